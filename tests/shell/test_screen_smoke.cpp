// NQRun's windows on a real desktop: an X server (Xvfb) of 1366 x 768 pixels with a
// window manager that draws title bars and keeps a task bar (IceWM), the program's own
// main window and module windows over a small data folder made by NQSetup, every
// main-menu entry opened in turn. A window fails when its frame (title bar included)
// does not lie wholly in the work area the task bar leaves, when one of its buttons
// is hidden or cut, when a box or button is lower than its font, or when a grid
// cell's text can hardly be told from the cell's background; a dialog or window fails
// when the window manager does not stack it in front of the window it was opened from
// (also of one that stays on top), the lock-wait window among them, over the customer
// window saving a record that a second process holds. The main window, started not maximised
// (the walk runs under it so), has its frame at the top left of the work area, also
// once maximised and restored, and so has one started maximised once restored. The
// offscreen platform of the other tests sees none of this: it has no screen edge and
// paints nothing; a bare X server has no title bars and no task bar.
//
// The test starts the desktop (support/real_desktop.h) and runs its second half in a
// child process on that display; without Xvfb or IceWM, or when the desktop does not
// come up, it is skipped with the reason.
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/owner_window.h"
#include "common/settings/settings_files.h"
#include "common/widgets/lock_wait_window.h"
#include "common/widgets/program_start.h"
#include "common/widgets/tx_edit.h"
#include "platform/shell_service.h"
#include "shell/form_main_nq.h"
#include "shell/main_menu.h"
#include "shell/module_windows.h"
#include "support/real_desktop.h"
#include "support/seats.h"
#include "support/window_controls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTableView>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <iostream>

using namespace nq;

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kChildTimeoutMs = 120000;

QString describe(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString nameOf(const QWidget* w)
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w); b && !b->text().isEmpty())
        name += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    return name;
}

// Relative luminance and contrast ratio of two colours (1 = the same, 21 = black on white).
double luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor colourOf(const QVariant& value, const QColor& otherwise)
{
    if (value.canConvert<QBrush>() && value.value<QBrush>().style() != Qt::NoBrush)
        return value.value<QBrush>().color();
    if (value.canConvert<QColor>() && value.value<QColor>().isValid())
        return value.value<QColor>();
    return otherwise;
}

// Text that cannot be read on its cell: below this contrast (yellow on white is 1.07,
// black on yellow 19).
constexpr double kLeastContrast = 1.5;

// The window manager frames a window after it is mapped and tells its frame's size
// then: until it has, the frame is the client area alone.
void waitForFrame(QWidget* window)
{
    if (window->windowFlags() & (Qt::FramelessWindowHint | Qt::Popup | Qt::ToolTip))
        return;
    std::ignore = QTest::qWaitFor([window] { return window->frameGeometry() != window->geometry(); }, 2000);
}

// What keeps a shown dialog from being seen in front of its caller; empty when it is
// in front. The window manager stacks a window a moment after it frames it.
QString inFrontFault(const test::DesktopView& view, QWidget* dialog, QWidget* caller)
{
    waitForFrame(dialog);
    QString fault;
    std::ignore = QTest::qWaitFor(
        [&] {
            fault = view.inFrontFault(dialog->winId(), caller->winId());
            return fault.isEmpty();
        },
        1500);
    return fault;
}

// The frame the window manager shows the window in, once it stands still.
QRect settledFrame(const test::DesktopView& view, QWidget* window)
{
    waitForFrame(window);
    QRect last, frame;
    std::ignore = QTest::qWaitFor(
        [&] {
            last = std::exchange(frame, view.frameOf(window->winId()));
            return !frame.isEmpty() && frame == last;
        },
        2000);
    return frame;
}

// What is wrong with a shown window on this screen, one line per fault.
QStringList faultsOf(const test::DesktopView& view, QWidget* window, const QString& entry)
{
    QStringList faults;
    const QString where = entry + QStringLiteral(" / ") + nameOf(window) + QStringLiteral(": ");
    const QRect screen = window->screen()->availableGeometry();
    // A maximized window fills the work area; the window manager lays its borders
    // beyond it. Otherwise the frame is where the X server shows it once it stands
    // still: Qt's own idea may still hold a place the window manager told it off by
    // the title bar, until the program has followed the window to where it stands
    // (which comes later on a busy machine).
    QRect outline = window->isMaximized() ? window->geometry() : settledFrame(view, window);
    if (outline.isEmpty())
        outline = window->frameGeometry();
    if (!screen.contains(outline))
        faults << where + QStringLiteral("lies at %1 (its client area at %2), off the work area %3")
                              .arg(describe(outline), describe(window->geometry()), describe(screen));

    // What a scroll area holds is scrolled into view, not cut.
    const auto scrolls = [window](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(p))
                return true;
        return false;
    };
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window) || b->text().isEmpty() || b->window() != window || scrolls(b))
            continue;
        const QRect inWindow(b->mapTo(window, QPoint(0, 0)), b->size());
        const QString text = QString(b->text()).remove(QLatin1Char('&'));
        if (!window->rect().contains(inWindow))
            faults << where + nameOf(b) + QStringLiteral(" is cut by the window edge at ") + describe(inWindow);
        else if (b->visibleRegion() != QRegion(b->rect()))
            faults << where + nameOf(b) + QStringLiteral(" is partly hidden");
        else if (b->height() < b->fontMetrics().height())
            faults << where + nameOf(b) + QStringLiteral(" is lower (%1) than its font").arg(b->height());
        else if (qobject_cast<QPushButton*>(b) && b->fontMetrics().horizontalAdvance(text) > b->width())
            faults << where + nameOf(b) + QStringLiteral(" is narrower (%1) than its caption").arg(b->width());
    }
    const auto tooLow = [&](QWidget* box) {
        if (box->isVisibleTo(window) && box->window() == window && !scrolls(box)
            && box->height() < box->fontMetrics().height())
            faults << where + nameOf(box) + QStringLiteral(" is lower (%1) than its font").arg(box->height());
    };
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(box->parentWidget()))
            tooLow(box);
    for (QComboBox* box : window->findChildren<QComboBox*>())
        tooLow(box);

    // A masked box shows its whole mask: one that scrolls hides the first digits.
    for (TxEdit* box : window->findChildren<TxEdit*>()) {
        if (!box->isMasked() || !box->isVisibleTo(window) || box->window() != window || scrolls(box))
            continue;
        QStyleOptionFrame option;
        option.initFrom(box);
        option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
        const QMargins margins = box->textMargins();
        const int room = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width()
                         - margins.left() - margins.right() - 2 * 2;   // the line edit's own margin a side
        const int shown = box->fontMetrics().horizontalAdvance(box->QLineEdit::text());
        if (shown > room)
            faults << where + nameOf(box) + QStringLiteral(" shows %1 of the %2 pixels of \"%3\"")
                                                .arg(room).arg(shown).arg(box->QLineEdit::text());
    }

    // A caption's "&" marks the Alt key of its box; without a box it shows as it is.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->buddy() || label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        if (QString(label->text()).remove(QStringLiteral("&&")).contains(QLatin1Char('&')))
            faults << where + QStringLiteral("the caption \"%1\" shows its \"&\"").arg(label->text());
    }

    for (QAbstractItemView* grid : window->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* model = grid->model();
        if (!grid->isVisibleTo(window) || !model || qobject_cast<QHeaderView*>(grid))
            continue;   // a header paints its sections, not the cells
        // A window is as wide as its grid's columns where the screen has the room: a
        // grid that scrolls sideways cuts its captions and hides its last columns.
        if (auto* table = qobject_cast<QTableView*>(grid)) {
            const QHeaderView* header = table->horizontalHeader();
            const int columns = header->length();
            const int overflow = columns - table->viewport()->width();
            if (overflow > 0 && window->frameGeometry().width() + overflow <= screen.width())
                faults << where + nameOf(grid)
                              + QStringLiteral(" shows %1 of its %2 pixels of columns")
                                    .arg(table->viewport()->width()).arg(columns);
        }
        const QColor text = grid->palette().color(QPalette::Text);
        const QColor base = grid->palette().color(QPalette::Base);
        for (int row = 0; row < std::min(model->rowCount(), 20); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex cell = model->index(row, column);
                if (grid->selectionModel() && grid->selectionModel()->isSelected(cell))
                    continue;   // the selection paints its own colours
                const QColor fg = colourOf(model->data(cell, Qt::ForegroundRole), text);
                const QColor bg = colourOf(model->data(cell, Qt::BackgroundRole), base);
                if (contrast(fg, bg) < kLeastContrast) {
                    faults << where + nameOf(grid)
                                  + QStringLiteral(" row %1 column %2: text %3 on %4")
                                        .arg(row + 1).arg(column + 1).arg(fg.name(), bg.name());
                    row = model->rowCount();   // one line per grid is enough
                    break;
                }
            }
        }
    }
    return faults;
}

// A press inside a window that brings up another: a button by its caption, or a step
// of its own where a button alone does not reach the window.
struct InnerPress {
    QString caption;
    std::function<void(QWidget*)> step;   // done instead of the click when set
};

// What is pressed inside each window (by class), each press bringing up a window.
const std::map<QString, std::vector<InnerPress>>& innerPresses()
{
    const auto buttons = [](std::initializer_list<const char*> captions) {
        std::vector<InnerPress> presses;
        for (const char* caption : captions)
            presses.push_back({QString::fromUtf8(caption), {}});
        return presses;
    };
    static const std::map<QString, std::vector<InnerPress>> presses{
        {"FormNQPoint", buttons({"고객검색[F5]", "정렬순서[F6]", "메모장", "가족사항", "그림참조", "기념관리", "환경설정",
                                 "관계인자료", "문서파일", "포인트 적립,공제[F10]", "신상카드"})},
        {"FormNQPointRep", buttons({"관리번호변경[F2]", "자료검색[F5]", "정렬순서[F6]", "신상카드[F8]", "보 고 서[F9]",
                                    "범위설정[F10]", "우편라벨(D.M)인쇄"})},
        {"FormKVDM", buttons({"현재위치 하나만 인쇄[F7]", "환경설정[F10]"})},
        {"FormDMMake", buttons({"검색[F5]", "정렬[F6]", "보고서[F9]", "범위설정[F10]"})},
        {"FormNQGoods", buttons({"자료검색[F5]", "정렬순서[F6]", "관리대장[F7]", "재고관리[F8]"})},
        {"FormSGMain", buttons({"업체찾기[F5]", "정렬순서[F6]", "전체발행내역[F7]"})},
        {"FormKVTaxMain", buttons({"자료검색[F5]", "정렬순서[F6]", "범위설정[F11]", "환경설정"})},
        {"FormCorpMain",
         {{QStringLiteral("자료검색[F5]"), {}},
          {QStringLiteral("정렬[F6]"), {}},
          {QStringLiteral("출력[F9]"), {}},
          {QStringLiteral("신규등록[F2], 업체명 \"ACME\", Enter"),
           [](QWidget* window) {
               QTest::keyClick(window, Qt::Key_F2);
               auto* name = window->findChild<QLineEdit*>(QStringLiteral("xEditKVM01"));
               ASSERT_TRUE(name);
               name->setFocus();
               QTest::keyClicks(name, QStringLiteral("ACME"));
               QTest::keyClick(name, Qt::Key_Return);
           }}}},
        {"FormCorpRep", buttons({"자료검색[F5]", "정렬순서[F6]", "관리대장[F9]", "환경설정", " e-메일전송"})},
        {"FormKVFront", buttons({"검색[F5]", "정렬[F6]", "보고서[F9]", "환경설정"})},
        {"FormCoinMain", buttons({"자료찾기[F5]", "정렬순서[F6]"})},
        {"FormYearMain", buttons({"일자추가[F2]"})},
        {"FormYearData", buttons({"보 고 서[F9]"})},
    };
    return presses;
}

constexpr const char* kLookedAt = "screenSmokeLookedAt";

QWidgetList shownWindows()
{
    QWidgetList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

QString classOf(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    return QString::fromLatin1(w->metaObject()->className()).section(QStringLiteral("::"), -1);
}

// The windows looked at, the faults found, and where the walk stands.
struct Walk {
    QStringList faults;
    QStringList opened;
    QString where;            // the menu entry, then the presses that led here
    QSet<QString> pressedIn;  // the classes whose presses were done (once each)
    const test::DesktopView* view = nullptr;
    QWidget* caller = nullptr;   // the window whose press is under way

    void look(QWidget* window)
    {
        faults << faultsOf(*view, window, where);
        opened << nameOf(window);
    }

    // A dialog comes up in front of the window it was opened from.
    void lookInFront(QWidget* dialog)
    {
        if (!caller)
            return;
        if (const QString fault = inFrontFault(*view, dialog, caller); !fault.isEmpty())
            faults << where + QStringLiteral(" / ") + nameOf(dialog) + QStringLiteral(": ") + fault;
    }

    // Looks at the modeless windows that came up since `before` was taken, presses
    // what opens inside them, and closes them.
    void lookAtNew(const QWidgetList& before)
    {
        for (QWidget* w : shownWindows()) {
            if (before.contains(w) || w->isModal() || !QTest::qWaitForWindowExposed(w))
                continue;
            look(w);
            lookInFront(w);
            pressInside(w);
            w->close();
            // One that keeps itself open for an unsaved entry must not cover what
            // is looked at next (windows that stay on top would).
            w->hide();
        }
    }

    void pressInside(QWidget* window)
    {
        const auto found = innerPresses().find(classOf(window));
        if (found == innerPresses().end() || pressedIn.contains(found->first))
            return;
        pressedIn << found->first;
        const QString outer = where;
        QWidget* const outerCaller = std::exchange(caller, window);
        for (const InnerPress& press : found->second) {
            where = outer + QStringLiteral(" > ") + press.caption;
            const qsizetype before = opened.size();
            const QWidgetList open = shownWindows();
            if (press.step) {
                press.step(window);
            } else {
                QAbstractButton* button = nullptr;
                for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                    if (QString(b->text()).remove(QLatin1Char('&')) == press.caption && b->isVisibleTo(window))
                        button = b;
                if (!button || !button->isEnabled()) {
                    faults << where + QStringLiteral(": no such button to press");
                    continue;
                }
                button->click();
            }
            QTest::qWait(50);
            lookAtNew(open);
            if (opened.size() == before)
                faults << where + QStringLiteral(": nothing came up");
        }
        where = outer;
        caller = outerCaller;
    }
};

void addRecord(const QString& data, const char* file, std::initializer_list<std::pair<const char*, QString>> values)
{
    QtTable t;
    ASSERT_TRUE(OpenRegisteredTable(*findTable(file), data, t, true, false).ok()) << file;
    ASSERT_TRUE(t.append().ok());
    for (const auto& [field, value] : values)
        ASSERT_TRUE(t.setText(field, value).ok()) << field;
    ASSERT_TRUE(t.unlockRecord().ok());
    ASSERT_TRUE(t.commit().ok());
}

// The main window not maximised: its frame, title bar included, at the top left of the
// work area around the designed size.
QStringList mainWindowFaults(FormMainNQ& main, const test::DesktopView& view, const QString& when)
{
    const QRect work = view.workArea();
    const auto placed = [&] {
        const QRect frame = view.frameOf(main.winId());
        return !main.isMaximized() && frame.topLeft() == work.topLeft() && work.contains(frame)
               && main.size() == main.designedSize();
    };
    if (QTest::qWaitFor(placed, 3000))
        return {};
    return {QStringLiteral("main window %1: its frame lies at %2 around %3x%4, not at the top left of the work area %5 "
                           "around the designed %6x%7")
                .arg(when, describe(view.frameOf(main.winId())))
                .arg(main.width())
                .arg(main.height())
                .arg(describe(work))
                .arg(main.designedSize().width())
                .arg(main.designedSize().height())};
}

// Maximised by the window manager (it fills the work area), then restored.
void maximiseAndRestore(FormMainNQ& main, const test::DesktopView& view)
{
    if (!main.isMaximized())
        main.showMaximized();
    std::ignore = QTest::qWaitFor([&] { return view.frameOf(main.winId()).width() >= view.workArea().width(); }, 3000);
    main.showNormal();
}

const QString kHeld = QStringLiteral("/held"), kRelease = QStringLiteral("/release");

// The customer window (it stays on top) saves a customer whose record another process
// holds: the lock-wait window comes up over it and its "취소" ends the wait.
void lookAtLockWait(Walk& walk, ModuleWindows& modules, const QString& root)
{
    walk.where = QStringLiteral("고객 자료수정[F3], 다른 PC가 잡고 있는 레코드를 자료저장[F12]");
    auto holder = test::startSeat(QStringLiteral("ScreenSmokeLockHolder.*"),
                                  {{"NQ_SMOKE_HOLD", root}, {"QT_QPA_PLATFORM", "offscreen"}});
    ASSERT_TRUE(test::waitForFile(root + kHeld, 30000)) << holder->readAll().toStdString();
    QWidget* customers = modules.show(QStringLiteral("FormNQPoint"));
    ASSERT_TRUE(customers && QTest::qWaitForWindowExposed(customers));
    walk.caller = customers;
    test::click(customers, QStringLiteral("자료수정[F3]"));
    auto* name = test::control<QLineEdit>(customers, QStringLiteral("xEditKVM01"));
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("바꾼이름"));

    bool seen = false, shown = false, looking = false;
    QTimer user;
    user.setInterval(30);
    QObject::connect(&user, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* wait = dynamic_cast<LockWaitWindow*>(w);
            shown = shown || (wait && wait->isVisible());
            if (looking || !wait || !wait->isVisible() || !wait->windowHandle() || !wait->windowHandle()->isExposed())
                continue;
            looking = true;
            walk.look(wait);
            walk.lookInFront(wait);
            seen = true;
            wait->cancelButton()->click();
            looking = false;
        }
    });
    user.start();
    test::click(customers, QStringLiteral("자료저장[F12]"));
    user.stop();
    if (!seen)
        walk.faults << walk.where
                           + (shown ? QStringLiteral(": the lock-wait window is shown but nowhere to be seen (covered)")
                                    : QStringLiteral(": the lock-wait window did not come up"));
    test::click(customers, QStringLiteral("취소[Esc]"));
    customers->close();
    walk.caller = nullptr;
    test::touchFile(root + kRelease);
    EXPECT_TRUE(holder->waitForFinished(30000));
    EXPECT_EQ(holder->exitCode(), 0) << holder->readAll().toStdString();
}

// The program's folder on a seat, beside the data folder under `root`, and its
// settings: the SMS window of `smsVendor`, the main window not maximised ("3.
// 전체화면" unticked: it has a place to check), no log-in. Done once the task bar is up.
void prepareSeat(const QString& root, const QString& smsVendor)
{
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/prog/LOG")));
    setProgramFolder(root + QStringLiteral("/prog"));
    const QString server = QString::fromLatin1(kServerSection);
    ASSERT_TRUE(programUserIni().writeString(server, QStringLiteral("ServerName"), root + QStringLiteral("/DATA")));
    ASSERT_TRUE(programUserIni().writeString(server, QStringLiteral("DispFullMode"), QStringLiteral("0")));
    ASSERT_TRUE(programUserIni().writeString(QStringLiteral("SMS"), QStringLiteral("SMS"), smsVendor));
    ASSERT_TRUE(WritePassNoUse(QStringLiteral("Y")));
    // The task bar is up once the window manager has told the work area it leaves.
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->geometry(), QRect(0, 0, kScreenWidth, kScreenHeight));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->availableGeometry() != screen->geometry(); }, 20000))
        << "the window manager left no room for a task bar";
}

// The program as it runs on a seat: the main window shown, the module windows made;
// boxes are recorded, not shown, and nothing outside is opened.
struct SeatProgram {
    SeatProgram()
    {
        PrepareWindowedProgram();   // as the program does
        main.show();
    }
    MessageRecorder messages;
    RecordingShellService shell;
    FormMainNQ main;
    ModuleWindows modules{main};
};

// Runs the seat test named by `seat` ("Suite.*") in a child process on a shop's
// desktop, over a data folder made by NQSetup in the folder that the environment
// variable `rootVariable` names to it; `runs` times in a row over the same folders,
// as the program started again, NQ_SEAT_RUN telling each run its number.
void runSeatOnDesktop(const QString& seat, const QString& rootVariable, int runs = 1)
{
    test::RealDesktop desktop(QSize(kScreenWidth, kScreenHeight));
    if (!desktop.whyNot().isEmpty())
        GTEST_SKIP() << desktop.whyNot().toStdString();
    const QString root = desktop.folder();

    QProcess setup;
    setup.start(QStringLiteral(NQ_BINARY_DIR "/bin/NQSetup"), {root + QStringLiteral("/DATA")});
    ASSERT_TRUE(setup.waitForFinished(30000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();

    for (int run = 1; run <= runs; ++run) {
        SCOPED_TRACE(QStringLiteral("run %1").arg(run).toStdString());
        std::map<QString, QString> environment = desktop.environment();
        environment[rootVariable] = root;
        environment[QStringLiteral("NQ_SEAT_RUN")] = QString::number(run);
        auto child = test::startSeat(seat, environment);
        const bool finished = child->waitForFinished(kChildTimeoutMs);
        const QString output = QString::fromUtf8(child->readAll());
        if (!finished)
            child->kill();
        ASSERT_TRUE(finished) << "the windows did not all open and close within " << kChildTimeoutMs / 1000 << " s\n"
                              << output.toStdString() << "\nwindow manager: " << desktop.managerOutput().toStdString();
        EXPECT_EQ(child->exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    }
}

} // namespace

TEST(ScreenSmoke, EveryMenuEntryOpensWhollyOnARealScreenAndReadable)
{
    runSeatOnDesktop(QStringLiteral("ScreenSmokeSeat.*"), QStringLiteral("NQ_SMOKE_ROOT"));
}

// The other process of the lock wait: holds both customers' records until told to let go.
TEST(ScreenSmokeLockHolder, HoldsTheCustomers)
{
    const QString root = qEnvironmentVariable("NQ_SMOKE_HOLD");
    if (root.isEmpty())
        GTEST_SKIP() << "started by ScreenSmoke.EveryMenuEntryOpensWhollyOnARealScreenAndReadable";
    QtTable first, second;
    for (auto [table, record] : {std::pair{&first, 1u}, std::pair{&second, 2u}}) {
        ASSERT_TRUE(OpenRegisteredTable(*findTable("NQM.DBF"), root + QStringLiteral("/DATA"), *table, false, false).ok());
        ASSERT_TRUE(table->go(record).ok() && table->lockRecord().ok());
    }
    test::touchFile(root + kHeld);
    ASSERT_TRUE(test::waitForFile(root + kRelease, 120000));
}

// The child on the X server: the program's windows over the data folder.
TEST(ScreenSmokeSeat, OpensEveryEntry)
{
    const QString root = qEnvironmentVariable("NQ_SMOKE_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "started by ScreenSmoke.EveryMenuEntryOpensWhollyOnARealScreenAndReadable";
    const QString data = root + QStringLiteral("/DATA");
    ASSERT_NO_FATAL_FAILURE(prepareSeat(root, QStringLiteral("4")));   // the narrow SMS window

    // A few rows, so that the grids have cells to paint.
    const QString n7 = QStringLiteral("         7"), n8 = QStringLiteral("         8");
    addRecord(data, "NQM.DBF", {{"KVM05", n7}, {"KVM01", "홍길동"}, {"KVM07", "2024.01.02"}, {"NQM02", "1500"}});
    addRecord(data, "NQM.DBF", {{"KVM05", n8}, {"KVM01", "KIM"}, {"KVM07", "2024.03.04"}});
    addRecord(data, "NQS.DBF", {{"NQS01", "2024.02.01"}, {"NQS03", n8}, {"NQS04", "적립"}, {"NQS05", "500"}});
    addRecord(data, "KVFRONT.DBF", {{"KVFRONT01", "2024.02.01"}, {"KVFRONT06", "상담"}});
    addRecord(data, "KVFRONT.DBF", {{"KVFRONT01", "2024.02.02"}, {"KVFRONT06", "두번째 상담"}});
    // Two companies of one name: a third one typed shows the duplicate list.
    for (const char* number : {"         1", "         2"})
        addRecord(data, "KVC.DBF", {{"KVM05", QString::fromLatin1(number)}, {"KVM01", "ACME"}, {"KVM65", "ACME"}});

    SeatProgram program;
    FormMainNQ& main = program.main;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const test::DesktopView view;
    ASSERT_TRUE(view.connected());

    Walk walk;
    walk.view = &view;
    walk.faults << mainWindowFaults(main, view, QStringLiteral("started not maximised"));
    maximiseAndRestore(main, view);
    walk.faults << mainWindowFaults(main, view, QStringLiteral("maximised and restored"));
    walk.faults << faultsOf(view, &main, QStringLiteral("main window"));
    // The walk goes on under the main window not maximised: a dialog placed over it
    // then has little room above it.
    // A modal dialog is looked at once it is up, what opens inside it is opened, and it
    // is closed as Esc would close it.
    QTimer closer;
    closer.setInterval(30);
    QObject::connect(&closer, &QTimer::timeout, [&walk] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->windowHandle() || !modal->windowHandle()->isExposed()
            || modal->property(kLookedAt).toBool())
            return;
        modal->setProperty(kLookedAt, true);
        QTest::qWait(20);   // its layout settles
        walk.look(modal);
        walk.lookInFront(modal);
        // Pressed outside this handler, so that the closer sees the dialogs they open.
        QTimer::singleShot(0, modal, [&walk, modal] {
            walk.pressInside(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
    });
    closer.start();

    for (const MenuDef& menu : mainMenus()) {
        for (const MenuEntryDef& entry : menu.entries) {
            if (entry.opens == MenuOpens::Exit || entry.opens == MenuOpens::Caller || entry.opens == MenuOpens::Remote)
                continue;
            walk.where = entry.item;
            walk.caller = &main;
            if (!main.menuAction(entry.item)->isEnabled())
                continue;   // what it opens is not built yet
            const qsizetype before = walk.opened.size();
            const QWidgetList open = shownWindows();
            main.activate(entry.item);
            QTest::qWait(50);
            walk.lookAtNew(open);
            if (walk.opened.size() == before)
                walk.faults << entry.item + QStringLiteral(": nothing came up");
        }
    }
    closer.stop();
    lookAtLockWait(walk, program.modules, root);

    // Started maximised, then restored by the window manager: the designed place too.
    ASSERT_TRUE(programUserIni().writeString(QString::fromLatin1(kServerSection), QStringLiteral("DispFullMode"), QStringLiteral("1")));
    {
        FormMainNQ started;
        started.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&started));
        maximiseAndRestore(started, view);
        walk.faults << mainWindowFaults(started, view, QStringLiteral("started maximised, then restored"));
    }

    std::cout << "Looked at: " << walk.opened.join(QStringLiteral(", ")).toStdString() << std::endl;
    EXPECT_GE(walk.opened.size(), 20);
    EXPECT_TRUE(walk.faults.isEmpty()) << walk.faults.join(QLatin1Char('\n')).toStdString();
}

// ---- Modal windows over the windows that stay on top ----
//
// The customer window, the company window and the SMS window stay on top; the main
// window, which the user clicks to reach its menu, does not. A modal window opened
// then, from the menu or as a message box or Qt's own file dialog, must come up in
// front of all of them, uncovered, and take a real click; a real click on a window it
// blocks must not bury it. Once it is closed, the windows that stay on top still do,
// and a window that was modal once stays on top no longer.

namespace {

const QString kModalRoot = QStringLiteral("NQ_MODAL_ROOT");

// The button a real click closes the modal window with: the one Esc stands for, or
// Qt's own Cancel.
QAbstractButton* closingButton(QWidget* modal)
{
    for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->window() == modal && b->text().contains(QStringLiteral("[Esc]")))
            return b;
    if (auto* box = modal->findChild<QDialogButtonBox*>())
        return box->button(QDialogButtonBox::Cancel);
    return nullptr;
}

// The centre of a widget on the screen, as the X server has its window.
QPoint centreOnScreen(const test::DesktopView& view, const QWidget* w)
{
    return view.originOf(w->window()->winId()) + w->mapTo(w->window(), w->rect().center());
}

// What keeps `modal` from being seen in front of every window in `others`.
QString frontFault(const test::DesktopView& view, QWidget* modal, const QWidgetList& others)
{
    QStringList faults;
    for (QWidget* other : others)
        if (const QString fault = inFrontFault(view, modal, other); !fault.isEmpty() && !faults.contains(fault))
            faults << fault;
    return faults.join(QStringLiteral("; "));
}

// A point on a window's title bar, `x` from the frame's left edge: a click there
// reaches the window without pressing anything of its own.
QPoint titleBarOf(const test::DesktopView& view, QWidget* window, int x)
{
    const QRect frame = view.frameOf(window->winId());
    const int titleBar = view.originOf(window->winId()).y() - frame.top();
    return {frame.left() + x, frame.top() + std::max(titleBar / 2, 1)};
}

} // namespace

TEST(ScreenSmoke, ModalWindowsComeUpInFrontOfTheWindowsThatStayOnTop)
{
    runSeatOnDesktop(QStringLiteral("ScreenModalSeat.*"), kModalRoot);
}

TEST(ScreenModalSeat, OpensModalWindowsOverTheWindowsThatStayOnTop)
{
    const QString root = qEnvironmentVariable(kModalRoot.toLatin1().constData());
    if (root.isEmpty())
        GTEST_SKIP() << "started by ScreenSmoke.ModalWindowsComeUpInFrontOfTheWindowsThatStayOnTop";
    ASSERT_NO_FATAL_FAILURE(prepareSeat(root, QStringLiteral("5")));   // the SMS window " 문자메시지 ( 문자네2012 )"
    SeatProgram program;   // the SMS window's failed log-in is recorded, not shown
    FormMainNQ& main = program.main;
    ModuleWindows& modules = program.modules;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const test::DesktopView view;
    test::DesktopMouse mouse;
    ASSERT_TRUE(view.connected() && mouse.connected()) << "no X server, or one without XTEST";

    // The windows that stay on top, opened as the user opens them.
    QWidget* customers = modules.show(QStringLiteral("FormNQPoint"));
    QWidget* companies = modules.show(QStringLiteral("FormCorpMain"));
    main.activate(QStringLiteral("MenuKVArreo"));
    QWidget* sms = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QStringLiteral(" 문자메시지 ( 문자네2012 )"))
            sms = w;
    ASSERT_TRUE(customers && companies && sms);
    const QWidgetList onTop{customers, companies, sms};
    for (QWidget* w : onTop)
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w) && view.staysOnTop(w->winId())) << w->windowTitle().toStdString();
    auto* smsClose = qobject_cast<QPushButton*>(closingButton(sms));
    ASSERT_TRUE(smsClose) << "the SMS window has no 닫기[Esc]";

    // What is opened, and where on a window it blocks the user clicks while it is up.
    struct Opening {
        QString what;
        std::function<void()> open;
        QString blockedClick;                 // what is clicked, empty for nothing
        std::function<QPoint()> blockedAt;
    };
    const std::vector<Opening> openings{
        {QStringLiteral("MenuLogo"), [&] { main.activate(QStringLiteral("MenuLogo")); }, {}, {}},
        {QStringLiteral("MenuCalendar"), [&] { main.activate(QStringLiteral("MenuCalendar")); },
         QStringLiteral("the customer window's title bar"),
         [&] { return titleBarOf(view, customers, view.frameOf(customers->winId()).width() / 2); }},
        {QStringLiteral("MenuNQSureHelp"), [&] { main.activate(QStringLiteral("MenuNQSureHelp")); },
         QStringLiteral("the SMS window's 닫기[Esc]"), [&] { return centreOnScreen(view, smsClose); }},
        {QStringLiteral("message box"),
         [&] {
             FormKVMessage box(QStringLiteral("자료를 저장하였습니다."), QStringLiteral(" 확인"), ownerWindow());
             box.exec();
         },
         {}, {}},
        {QStringLiteral("Qt's file dialog"),
         [&] { PickFile(&main, {FileRequest::Open, QStringLiteral("파일 열기"), root, QStringLiteral("(*.xlsx)")}); }, {},
         {}},
    };

    QStringList faults;
    QString where;
    const Opening* opening = nullptr;
    QPointer<QWidget> seen;
    int looked = 0;
    const QWidgetList all = QWidgetList{&main} + onTop;
    // The modal window once it is up: looked at, a window it blocks clicked, and closed
    // by a real click.
    QTimer user;
    user.setInterval(30);
    bool busy = false;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (busy || !modal || modal == seen || !modal->windowHandle() || !modal->windowHandle()->isExposed())
            return;
        busy = true;
        seen = modal;
        ++looked;
        if (const QString fault = frontFault(view, modal, all); !fault.isEmpty())
            faults << where + QStringLiteral(": ") + fault;
        if (opening && opening->blockedAt) {
            const QPoint at = opening->blockedAt();
            const QString after = where + QStringLiteral(", after a click on ") + opening->blockedClick;
            if (view.frameOf(modal->winId()).contains(at))
                faults << after + QStringLiteral(": that lies under it, the click would not be on a blocked window");
            const QWidgetList open = shownWindows();
            mouse.click(at);
            QTest::qWait(300);   // the window manager raises the window clicked, the program answers
            if (const QString fault = frontFault(view, modal, all); !fault.isEmpty())
                faults << after + QStringLiteral(": ") + fault;
            if (shownWindows() != open)
                faults << after + QStringLiteral(": the click was not blocked");
        }
        // The user clicks once it has come up and taken the keyboard.
        if (!QTest::qWaitFor([modal] { return QApplication::activeWindow() == modal; }, 2000))
            faults << where + QStringLiteral(": it did not become the active window");
        QAbstractButton* button = closingButton(modal);
        if (!button) {
            faults << where + QStringLiteral(": no button to close it with");
        } else {
            mouse.click(centreOnScreen(view, button));
            if (!QTest::qWaitFor([modal] { return !modal->isVisible(); }, 3000))
                faults << where + QStringLiteral(": a real click on \"%1\" did not reach it").arg(button->text());
        }
        if (modal->isVisible())   // so that the walk goes on
            modal->close();
        busy = false;
    });
    user.start();

    for (const Opening& o : openings) {
        where = o.what;
        opening = &o;
        // The user clicks the main window to reach its menu; what stays on top stays over it.
        mouse.click(titleBarOf(view, &main, 80));
        if (!QTest::qWaitFor([&main] { return QApplication::activeWindow() == &main; }, 2000))
            faults << where + QStringLiteral(": a click on the main window's title bar did not make it the active one");
        const QList<WId> order = view.stacking();
        for (QWidget* w : onTop)
            if (order.indexOf(w->winId()) < order.indexOf(main.winId()) || !view.staysOnTop(w->winId()))
                faults << where + QStringLiteral(": \"%1\" no longer stays on top").arg(w->windowTitle());
        const int before = looked;
        o.open();
        if (looked == before)
            faults << where + QStringLiteral(": no modal window came up");
    }
    opening = nullptr;

    // A window that was modal once and is shown again without being modal is an
    // ordinary one.
    where = QStringLiteral("a dialog shown modal");
    QDialog again(&main);
    again.setWindowTitle(QStringLiteral(" 다시 여는 창"));
    auto* close = new QPushButton(QStringLiteral("닫기[Esc]"), &again);
    QObject::connect(close, &QPushButton::clicked, &again, &QDialog::reject);
    again.resize(300, 120);
    again.exec();
    user.stop();
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_FALSE(view.staysOnTop(again.winId())) << "shown again without being modal, it still stays on top";
    EXPECT_EQ(view.transientFor(again.winId()), main.winId())
        << "shown again without being modal, it is still held to a window that stays on top";
    for (QWidget* w : onTop)
        EXPECT_TRUE(view.staysOnTop(w->winId())) << w->windowTitle().toStdString() << " no longer stays on top";
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// ---- windows that come back where they stood ----
//
// Nobody moves a window, yet it must open where it stood, every time and after a
// restart of the program: what is written to the window places and what is read from
// them are the same point, whatever the window manager tells the program. Windows of
// every way of placing: the customer window (modeless, stays on top), its sort window,
// memo and print job dialog (modal over it; the print job dialog placed before it
// exists), and the company window. The program runs twice on the same folders, the
// second time as after a restart, with the company window moved in between down
// against the task bar; after the restart it is the first window placed, before the
// window manager has framed any of the program's (the main window is maximised), and
// must stand where it was left, not where a guessed title bar would put it.

namespace {

constexpr int kPlacesRounds = 3;   // openings in a row in the first run
constexpr int kMovedCompanyLeft = 40;

// Presses what opens a window inside `caller` and gives the frame of the window that
// comes up (modal or not), which is then closed with Esc as a user closes it.
QRect frameOfOpened(const test::DesktopView& view, QWidget* caller, const QString& press)
{
    const QWidgetList before = shownWindows();
    QRect frame;
    bool done = false;
    QTimer look;
    look.setInterval(30);
    QObject::connect(&look, &QTimer::timeout, [&] {
        QWidget* opened = QApplication::activeModalWidget();
        for (QWidget* w : shownWindows())
            if (!opened && !before.contains(w))
                opened = w;
        if (!opened || opened == caller || !opened->windowHandle() || !opened->windowHandle()->isExposed())
            return;
        look.stop();
        frame = settledFrame(view, opened);
        test::pressKey(opened, Qt::Key_Escape);
        if (opened->isVisible())
            opened->close();
        done = true;
    });
    look.start();
    EXPECT_TRUE(test::click(caller, press)) << press.toStdString();
    std::ignore = QTest::qWaitFor([&] { return done; }, 5000);
    look.stop();
    return frame;
}

QRect frameOfModule(const test::DesktopView& view, ModuleWindows& modules, const QString& name, QWidget** shown)
{
    QWidget* window = modules.show(name);
    if (!window || !QTest::qWaitForWindowExposed(window))
        return {};
    if (shown)
        *shown = window;
    return settledFrame(view, window);
}

QString placesFile(const QString& root)
{
    return root + QStringLiteral("/places.txt");
}

} // namespace

TEST(ScreenPlaces, WindowsOpenWhereTheyStoodAlsoAfterARestart)
{
    runSeatOnDesktop(QStringLiteral("ScreenPlacesSeat.*"), QStringLiteral("NQ_PLACES_ROOT"), 2);
}

// One run of the program: every window opened a few times in a row (once in the
// second run), each at the place of its first opening in the first run.
TEST(ScreenPlacesSeat, OpensWindowsInARow)
{
    const QString root = qEnvironmentVariable("NQ_PLACES_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "started by ScreenPlaces.WindowsOpenWhereTheyStoodAlsoAfterARestart";
    const bool restarted = qEnvironmentVariable("NQ_SEAT_RUN") == u"2";
    const QString data = root + QStringLiteral("/DATA");
    ASSERT_NO_FATAL_FAILURE(prepareSeat(root, QStringLiteral("4")));
    if (!restarted)
        addRecord(data, "NQM.DBF", {{"KVM05", QStringLiteral("         1")}, {"KVM01", "홍길동"}});

    SeatProgram program;
    FormMainNQ& main = program.main;
    ModuleWindows& modules = program.modules;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const test::DesktopView view;
    ASSERT_TRUE(view.connected());

    // Where each window opened first (in the first run), as "name x y".
    std::map<QString, QPoint> first;
    QFile kept(placesFile(root));
    if (restarted) {
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        for (const QByteArray& line : kept.readAll().split('\n'))
            if (const QList<QByteArray> parts = line.split(' '); parts.size() == 3)
                first[QString::fromUtf8(parts[0])] = QPoint(parts[1].toInt(), parts[2].toInt());
        kept.close();
    }
    QStringList faults;
    const auto seen = [&](const QString& name, int round, const QRect& frame) {
        if (frame.isEmpty()) {
            faults << QStringLiteral("%1 (opening %2): did not come up").arg(name).arg(round);
            return;
        }
        const auto [at, fresh] = first.try_emplace(name, frame.topLeft());
        if (!fresh && at->second != frame.topLeft())
            faults << QStringLiteral("%1 (opening %2%3): its frame at %4,%5, not at %6,%7 where it stood")
                          .arg(name).arg(round).arg(restarted ? QStringLiteral(", after a restart") : QString())
                          .arg(frame.x()).arg(frame.y()).arg(at->second.x()).arg(at->second.y());
    };

    const int rounds = restarted ? 1 : kPlacesRounds;
    std::optional<QPoint> movedCompany;
    const auto openCompany = [&](int round) {
        QWidget* companies = nullptr;
        seen(QStringLiteral("company"), round, frameOfModule(view, modules, QStringLiteral("FormCorpMain"), &companies));
        ASSERT_TRUE(companies);
        if (!restarted && round == rounds) {
            // Moved before it closes: it opens there after the restart.
            const QPoint low(kMovedCompanyLeft, view.workArea().bottom() + 1 - view.frameOf(companies->winId()).height());
            PlaceFrameAt(companies, low);
            EXPECT_TRUE(QTest::qWaitFor([&] { return view.frameOf(companies->winId()).topLeft() == low; }, 2000))
                << "the company window was not moved to " << low.x() << "," << low.y();
            movedCompany = low;
        }
        companies->close();
    };
    if (restarted) {
        // As the program starts by default: a maximised window tells nothing of the
        // frame the window manager gives the others.
        main.showMaximized();
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.frameOf(main.winId()).width() >= view.workArea().width(); }, 3000));
    }
    for (int round = 1; round <= rounds; ++round) {
        if (restarted)
            openCompany(round);
        QWidget* customers = nullptr;
        seen(QStringLiteral("customers"), round, frameOfModule(view, modules, QStringLiteral("FormNQPoint"), &customers));
        ASSERT_TRUE(customers);
        seen(QStringLiteral("sort"), round, frameOfOpened(view, customers, QStringLiteral("정렬순서[F6]")));
        seen(QStringLiteral("memo"), round, frameOfOpened(view, customers, QStringLiteral("메모장")));
        seen(QStringLiteral("print"), round, frameOfOpened(view, customers, QStringLiteral("신상카드")));
        customers->close();
        if (!restarted)
            openCompany(round);
    }
    if (!restarted) {
        if (movedCompany)
            first[QStringLiteral("company")] = *movedCompany;
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        for (const auto& [name, at] : first)
            kept.write(QStringLiteral("%1 %2 %3\n").arg(name).arg(at.x()).arg(at.y()).toUtf8());
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
