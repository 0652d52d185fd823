// NQCaller on a shop's screen (Xvfb at 1366 x 768, IceWM with its task bar), the
// program itself started from its folder: the tray window at the right edge, the
// call window at its place and the big pop-up that another PC's call brings up each
// lie with their frames inside the work area, titled exactly by their captions, the
// pop-up in front of the call window. The call window, dragged partly under the
// task bar or off the right edge and closed or left open, comes back from
// "발신자표시" wholly inside, moved no further than that needs.
#include "caller/form_kv_caller_main.h"
#include "caller/form_main_nq_caller.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "platform/ini_file.h"
#include "support/real_desktop.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWindow>

#include <unistd.h>

using namespace nq;
using namespace nq::test;

namespace {

const QString kTray = QStringLiteral(" 포인트관리(CID)");
const QString kCalls = QStringLiteral(" CID 수신내역");
const QString kBig = QStringLiteral(" 마우스 우측버튼을 클릭하면 글씨크기를 변경할 수 있습니다");

class CallerScreen : public DataFolderTest {
protected:
    // The window whose title begins with `title` once its frame has stood still for a moment (the
    // window manager has framed and placed it); 0 when none comes within `ms`.
    WId settledWindow(const DesktopView& view, const QString& title, int ms)
    {
        const QDeadlineTimer deadline(ms);
        WId found = 0;
        QRect last;
        int still = 0;
        while (!deadline.hasExpired()) {
            if (!found)
                for (WId w : view.stacking())
                    if (view.titleOf(w).startsWith(title))
                        found = w;
            if (found) {
                const QRect frame = view.frameOf(found);
                still = frame == last ? still + 1 : 0;
                last = frame;
                if (still >= 6)
                    return found;
            }
            QThread::msleep(50);
        }
        return found;
    }
};

} // namespace

TEST_F(CallerScreen, WindowsLieInTheWorkAreaUnderTheirOwnCaptions)
{
    RealDesktop desktop;
    if (!desktop.whyNot().isEmpty())
        GTEST_SKIP() << desktop.whyNot().toStdString();
    createInstalledTables(dataDir());
    IniFile calls(settingsFile("KVCALLER.INI"));
    ASSERT_TRUE(calls.writeString("SET", "BIGON", "Y").ok());
    ASSERT_TRUE(calls.writeString("SET", "CIDP1", "N").ok());
    // A pop-up stored taller than the screen: the screen's height at the top, then
    // made as small as its frame needs to fit.
    ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
    IniFile big(dataFile("LOG/KVCALLER.INI"));
    ASSERT_TRUE(big.writeString("BIG", "FormHeight", "900").ok());

    const QString exe = programDir() + "/NQCaller";
    const QString built = QStringLiteral(NQ_BINARY_DIR "/bin/NQCaller");
    if (::link(built.toLocal8Bit().constData(), exe.toLocal8Bit().constData()) != 0) {
        ASSERT_TRUE(QFile::copy(built, exe));
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [key, value] : desktop.environment())
        env.insert(key, value);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(exe, {});
    ASSERT_TRUE(program.waitForStarted());

    const DesktopView view(desktop.display());
    ASSERT_TRUE(view.connected());
    const QRect room = view.workArea();
    const auto expectPlaced = [&](WId w, const QString& caption) {
        ASSERT_NE(w, 0u) << "no window " << caption.toStdString() << "\n" << program.readAll().toStdString();
        EXPECT_EQ(view.titleOf(w).toStdString(), caption.toStdString());
        EXPECT_TRUE(room.contains(view.frameOf(w)))
            << caption.toStdString() << ": frame " << view.frameOf(w).x() << "," << view.frameOf(w).y() << " "
            << view.frameOf(w).width() << "x" << view.frameOf(w).height();
    };

    const WId tray = settledWindow(view, kTray, 20000);
    expectPlaced(tray, kTray);
    EXPECT_EQ(view.frameOf(tray).right(), room.right());
    EXPECT_EQ(view.frameOf(tray).top(), 30);
    const WId window = settledWindow(view, kCalls, 10000);
    expectPlaced(window, kCalls);
    EXPECT_EQ(view.frameOf(window).topLeft(), QPoint(130, 170));

    // Another PC logs a call: the poll shows it as a live call, in the big pop-up.
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.05.01"}, {"CIDTIME", "10:05"}, {"CIDTELE", "010-5555-0001"},
                             {"CIDDATA", "01055550001"}, {"CIDSNUM", "c240501-100500000-00001"}, {"CIDMODE", "P"},
                             {"CIDSTAT", "T"}});
    const WId popup = settledWindow(view, kBig, 15000);
    expectPlaced(popup, kBig);
    EXPECT_EQ(view.frameOf(popup).top(), room.top());
    EXPECT_EQ(view.frameOf(popup).bottom(), room.bottom());
    // The call window stays on top; the pop-up it brings up for the call comes up over it.
    EXPECT_EQ(view.inFrontFault(popup, window).toStdString(), "");

    program.kill();
    program.waitForFinished(5000);
}

// ---- the call window brought back by "발신자표시" ----

namespace {

const char* const kBackSeat = "NQ_CALLER_BACK_SEAT";

} // namespace

TEST_F(CallerScreen, TheButtonBringsTheCallWindowBackWhollyInside)
{
    RealDesktop desktop;
    if (!desktop.whyNot().isEmpty())
        GTEST_SKIP() << desktop.whyNot().toStdString();
    runSeatOn(desktop, QStringLiteral("CallerScreenSeat.*"), {{QString::fromLatin1(kBackSeat), QStringLiteral("1")}});
}

using CallerScreenSeat = CallerScreen;

namespace {

constexpr int kSettleMs = 20000;   // a busy machine's window manager may take its time

QString described(const QRect& frame)
{
    return QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// Waits, up to `ms`, until the window stands with its frame's top-left corner at `at`:
// the X server shows it there, and the program is done placing it (its window is
// exposed, so its placing on showing has run, and Qt's idea of where it is is what
// the X server shows, so no move of its own is under way). Empty then; otherwise
// what was seen meanwhile, each state once, in order.
QString standsAt(const DesktopView& view, QWidget& window, QPoint at, int ms)
{
    QStringList seen;
    const bool stood = QTest::qWaitFor(
        [&] {
            const WId id = window.winId();
            const QRect frame = view.frameOf(id);
            const bool shown = view.shown(id);
            const bool placed = window.windowHandle() && window.windowHandle()->isExposed();
            const bool followed = window.mapToGlobal(QPoint(0, 0)) == view.originOf(id);
            QString now = shown ? described(frame) : QStringLiteral("not shown");
            if (!placed)
                now += QStringLiteral(" (not exposed yet)");
            else if (!followed)
                now += QStringLiteral(" (the program has it at %1,%2)")
                           .arg(window.mapToGlobal(QPoint(0, 0)).x())
                           .arg(window.mapToGlobal(QPoint(0, 0)).y());
            if (seen.isEmpty() || seen.last() != now)
                seen << now;
            return shown && placed && followed && frame.topLeft() == at;
        },
        ms);
    if (stood)
        return {};
    return QStringLiteral("not standing at %1,%2 after %3 s; seen: %4")
        .arg(at.x())
        .arg(at.y())
        .arg(ms / 1000)
        .arg(seen.join(QStringLiteral(" -> ")));
}

} // namespace

// The child on the desktop: the tray window and the call window as the program makes
// them, the call window dragged by its title bar with the mouse, closed or left open,
// and brought back by a click on "발신자표시".
TEST_F(CallerScreenSeat, DragsClosesAndBringsBack)
{
    if (qEnvironmentVariableIsEmpty(kBackSeat))
        GTEST_SKIP() << "started by CallerScreen.TheButtonBringsTheCallWindowBackWhollyInside";
    createInstalledTables(dataDir());
    IniFile settings(settingsFile("KVCALLER.INI"));
    ASSERT_TRUE(settings.writeString("SET", "CIDP1", "N").ok());
    MessageRecorder messages;
    FormKVCallerMain calls;
    FormMainNQCaller tray(calls);
    tray.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tray) && QTest::qWaitForWindowExposed(&calls));
    const DesktopView view;
    DesktopMouse mouse;
    ASSERT_TRUE(view.connected() && mouse.connected()) << "no X server, or one without XTEST";
    const QRect room = view.workArea();
    const auto pressButton = [&] {
        // Where the X server shows the tray window: what Qt says of it may lag behind.
        QPushButton* button = tray.callerButton();
        mouse.click(view.originOf(tray.winId()) + button->mapTo(&tray, button->rect().center()));
    };

    QPoint stands(130, 170);   // the call window's first place
    ASSERT_EQ(standsAt(view, calls, stands, kSettleMs).toStdString(), "");
    const struct {
        QPoint at;
        bool closed;
    } moves[] = {{{434, 343}, true}, {{780, 450}, true}, {{434, 343}, false}, {{780, 450}, false}};
    for (const auto& m : moves) {
        SCOPED_TRACE(testing::Message() << "dragged to " << m.at.x() << "," << m.at.y()
                                        << (m.closed ? " and closed" : ", left open"));
        // The X window of the call window as it is now: Qt makes a new one when a
        // closed window is shown again.
        const WId window = calls.winId();
        const QRect before = view.frameOf(window);
        // By its title bar, between the frame's top and the window's own top.
        const QPoint grip(before.left() + 80, (before.top() + view.originOf(window).y()) / 2);
        ASSERT_EQ(mouse.drag(view, window, grip, grip + m.at - before.topLeft(), kSettleMs).toStdString(), "");
        ASSERT_EQ(standsAt(view, calls, m.at, kSettleMs).toStdString(), "") << "after the drag";
        if (m.closed) {
            calls.close();   // as its close button does
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view.shown(window); }, kSettleMs)) << "still shown after the close";
        }
        ASSERT_TRUE(view.covering(tray.winId()).isEmpty()) << "the tray window's button is covered";
        pressButton();
        // Wholly inside, moved no further than its frame needs.
        stands = QPoint(std::min(m.at.x(), room.right() + 1 - before.width()),
                        std::min(m.at.y(), room.bottom() + 1 - before.height()));
        ASSERT_EQ(standsAt(view, calls, stands, kSettleMs).toStdString(), "") << "back from 발신자표시";
        const QRect back = view.frameOf(calls.winId());
        EXPECT_TRUE(room.contains(back)) << described(back).toStdString();
        EXPECT_EQ(back.size(), before.size());
    }

    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
}
