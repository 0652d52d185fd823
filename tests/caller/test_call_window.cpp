// The call window as a shop meets it: another seat holding the call log (a real
// process) neither freezes the window nor keeps a call from the grid, and its red
// status line never widens the window; nor does a seat holding the log alone as the
// program starts (a log of another make, once opened, stops the service once), and
// a load that failed never replays the log as new calls; the grid's columns widen
// as calls arrive; a call another PC deletes leaves this PC's grid at the next poll;
// the screen settings lay the window out at once, the narrow screen at its size with
// every button inside and the frame inside the screen; after a live call the grid
// keeps the focus; a status line never takes the place of a memo being typed.
#include "caller/call_commands.h"
#include "caller/caller_records.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_main_nq_caller.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "platform/ini_file.h"
#include "xbase/nsx_file.h"
#include "xbase/os_file.h"
#include "xbase/table.h"
#include "xbase/table_lock.h"
#include "support/call_log_fixture.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <map>

using namespace nq;
using namespace nq::test;

namespace {

IncomingCall call(const QString& number)
{
    return deviceCall(number);
}

// Runs the event loop until the condition holds; false after `ms`.
template <typename Condition>
bool turnUntil(Condition condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A source that only says what the test has it say (a device's status line).
class SayingSource : public CallSource {
public:
    void start(const CallerSettings&) override {}
    void stop() override {}
    void say(const QString& line) { status(line); }
};

// Runs the event loop this long.
void turnFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The longest the event loop went without turning while `work` ran it.
template <typename Work>
qint64 longestStall(Work work)
{
    QElapsedTimer beat;
    beat.start();
    qint64 longest = 0, last = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.elapsed() - last);
        last = beat.elapsed();
    });
    ticker.start(20);
    work();
    return std::max(longest, beat.elapsed() - last);
}

class CallWindowTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        markers = dataDir() + "/markers";
        ASSERT_TRUE(QDir().mkpath(markers));
    }
    // Opens the program (tray window, tables, call window) with these settings.
    // The windows are made here, inside this test's program folder: the call log's
    // spool lies in LOG beside the program.
    void start(std::initializer_list<std::pair<const char*, const char*>> settings = {},
               std::unique_ptr<CallSource> source = nullptr)
    {
        setSettings(settings);
        window = std::make_unique<FormKVCallerMain>();
        if (source)
            window->addSource(std::move(source));
        tray = std::make_unique<FormMainNQCaller>(*window);
        tray->show();
        commands = std::make_unique<CallCommands>(*window, nullptr);
        window->hide();
        showActive(window.get());
    }
    void setSettings(std::initializer_list<std::pair<const char*, const char*>> settings)
    {
        IniFile ini(settingsFile("KVCALLER.INI"));
        for (const auto& [key, value] : settings)
            ASSERT_TRUE(ini.writeString("SET", key, value).ok());
    }
    std::unique_ptr<QProcess> seat(const QString& action, const QString& key = {})
    {
        return startSeat("CallWindowSeat.Acts", {{"NQ_CW_PROGRAM", programDir()},
                                                  {"NQ_CW_ACTION", action},
                                                  {"NQ_CW_MARKERS", markers},
                                                  {"NQ_CW_KEY", key}});
    }
    QLabel* status() { return window->findChild<QLabel*>("LabelLogStatus"); }
    // The command button of the row the screen setting shows.
    QPushButton* shownButton(const char* name)
    {
        for (QPushButton* b : window->findChildren<QPushButton*>(name))
            if (b->isVisible())
                return b;
        ADD_FAILURE() << "no shown button " << name;
        return nullptr;
    }
    // The page the memo panel shows ("TabSheet1" the left pane, "TabSheet2" the memo).
    std::string memoPage()
    {
        return window->findChild<QStackedWidget*>("PageControl1")->currentWidget()->objectName().toStdString();
    }
    QSize screenRoom() const { return QApplication::primaryScreen()->availableGeometry().size(); }

    QString markers;
    MessageRecorder messages;
    std::unique_ptr<FormKVCallerMain> window;
    std::unique_ptr<FormMainNQCaller> tray;
    std::unique_ptr<CallCommands> commands;
};

} // namespace

// A backup holds the call log for a while; two calls arrive meanwhile. The window
// keeps answering (a timer keeps its beat through the poll's retries), both calls
// are in the grid at once, the status line stays inside the narrow window, and
// after the lock goes each call is written exactly once.
TEST_F(CallWindowTest, ALogHeldByAnotherSeatNeitherFreezesTheWindowNorHidesACall)
{
    start({{"SCRIS", "2"}});
    FormKVCallerMain& calls = *window;
    const QSize size = calls.size();
    calls.pollTimer()->setInterval(100);   // retries close together: each one would stall a waiting window
    auto holder = seat("hold");
    ASSERT_TRUE(waitForFile(markers + "/held", 30000));

    const qint64 longestGap = longestStall([&] {
        for (const char* number : {"0255501234", "01055550001"}) {
            QElapsedTimer logging;
            logging.start();
            calls.LogIncomingCall(call(number));
            EXPECT_LT(logging.elapsed(), 500) << number;
            EXPECT_EQ(calls.rows().row(calls.rows().rowCount() - 1).data, number);   // in the grid at once
            turnFor(700);
        }
    });
    EXPECT_LT(longestGap, 1000);
    ASSERT_EQ(calls.rows().rowCount(), 2);
    EXPECT_EQ(calls.log().waiting(), 2);
    ASSERT_TRUE(status()->isVisible());
    EXPECT_TRUE(status()->toolTip().contains("대기 2건")) << status()->toolTip().toStdString();
    EXPECT_EQ(calls.size(), size) << "the status line widened the window";
    EXPECT_LE(status()->geometry().right(), calls.rect().right());
    EXPECT_LE(status()->fontMetrics().horizontalAdvance(status()->text()), status()->width());   // cut short, not spilled
    EXPECT_TRUE(status()->toolTip().contains("KVCIDT.DBF"));   // the whole text

    touchFile(markers + "/release");
    ASSERT_TRUE(holder->waitForFinished(30000));
    ASSERT_EQ(holder->exitCode(), 0) << holder->readAll().toStdString();
    ASSERT_TRUE(turnUntil([&] { return calls.log().waiting() == 0; }, 10000));
    const std::map<QString, int> keys = loggedCallKeys();
    ASSERT_EQ(keys.size(), 2u);
    for (const CallRow& r : calls.rows().rows()) {
        EXPECT_EQ(keys.count(r.key), 1u) << r.key.toStdString();
        EXPECT_GT(r.recNo, 0u);
    }
    EXPECT_TRUE(turnUntil([&] { return !status()->isVisible(); }, 5000));
}

// The program starts while another seat holds the call log alone (the system
// check's repair): its windows come up at once with the call waiting in the spool,
// say the log cannot be opened, take clicks ("설정" opens its window), and poll
// without waiting. Once the seat lets go the log opens: the grid shows it, the
// waiting call is written exactly once, and no call of the log is taken for a new one.
TEST_F(CallWindowTest, StartingWhileAnotherSeatHoldsTheLogAloneNeverWaits)
{
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.04.30"}, {"CIDTIME", "09:00"}, {"CIDTELE", "02  -555-0101"},
                             {"CIDDATA", "025550101"}, {"CIDSNUM", "c240430-090000000-00001"}, {"CIDSTAT", "T"}});
    {
        // A call of the last run that the log did not take: it waits in the spool.
        CallRowsModel rows;
        CallLog earlier(rows, settingsFile("KVCIDT.SPL"));
        ASSERT_FALSE(earlier.log(call("01055550001")).written.ok());
        ASSERT_EQ(earlier.waiting(), 1);
    }
    auto holder = seat("alone");
    ASSERT_TRUE(waitForFile(markers + "/held", 30000));

    QElapsedTimer starting;
    starting.start();
    start();
    EXPECT_LT(starting.elapsed(), 3000) << "the start waited for the seat";
    FormKVCallerMain& calls = *window;
    int live = 0;
    calls.onLiveCall = [&](const CallInfo&) { ++live; };
    ASSERT_TRUE(calls.isVisible());
    ASSERT_EQ(calls.rows().rowCount(), 1);
    EXPECT_EQ(calls.rows().row(0).data, "01055550001");
    ASSERT_TRUE(status()->isVisible());
    EXPECT_TRUE(status()->toolTip().startsWith("수신내역을 열지 못했습니다")) << status()->toolTip().toStdString();
    EXPECT_TRUE(status()->toolTip().contains("KVCIDT.DBF"));

    calls.pollTimer()->setInterval(100);   // polls close together: each one would stall a waiting window
    bool settingsShown = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->objectName() == "FormKVCallerSet") {
            settingsShown = true;
            closer.stop();
            turnFor(300);   // the polls go on under the settings window
            modal->close();
        }
    });
    closer.start(50);
    const qint64 stall = longestStall([&] {
        turnFor(500);
        QTest::mouseClick(shownButton("SpeedButtonSet"), Qt::LeftButton);
        turnFor(500);
    });
    closer.stop();
    EXPECT_TRUE(settingsShown) << "the click on 설정 was swallowed";
    EXPECT_LT(stall, 1000);
    EXPECT_TRUE(status()->isVisible());

    touchFile(markers + "/release");
    ASSERT_TRUE(holder->waitForFinished(30000));
    ASSERT_EQ(holder->exitCode(), 0) << holder->readAll().toStdString();
    ASSERT_TRUE(turnUntil([&] { return calls.log().isOpen() && calls.log().waiting() == 0; }, 10000));
    EXPECT_TRUE(turnUntil([&] { return !status()->isVisible(); }, 5000));
    ASSERT_EQ(calls.rows().rowCount(), 2);
    EXPECT_EQ(calls.rows().row(0).key, "c240430-090000000-00001");
    EXPECT_EQ(calls.rows().row(1).data, "01055550001");
    const std::map<QString, int> keys = loggedCallKeys();
    ASSERT_EQ(keys.size(), 2u);
    for (const auto& [key, count] : keys)
        EXPECT_EQ(count, 1) << key.toStdString();
    EXPECT_EQ(live, 0) << "a call of the log was shown as a new one";
}

// The grid is loaded again (a command's reload) while another PC, having logged a
// call, writes the log's index: the load fails and says so, and the polls load
// again rather than take the log's calls for new ones; once the PC is done the grid
// holds each call once.
TEST_F(CallWindowTest, AFailedLoadIsDoneAgainBeforeAnyPoll)
{
    start();
    FormKVCallerMain& calls = *window;
    calls.pollTimer()->stop();
    for (const char* number : {"0255500001", "0255500002"})
        calls.LogIncomingCall(call(number));
    int live = 0;
    calls.onLiveCall = [&](const CallInfo&) { ++live; };
    auto holder = seat("index");
    ASSERT_TRUE(waitForFile(markers + "/held", 30000));
    calls.LoadRecentCalls();
    EXPECT_TRUE(status()->isVisible());
    for (int i = 0; i < 2; ++i)
        calls.TimerNetworkTimer();
    EXPECT_EQ(live, 0) << "a call of the log was shown as a new one";
    EXPECT_LE(calls.rows().rowCount(), 2);

    touchFile(markers + "/release");
    ASSERT_TRUE(holder->waitForFinished(30000));
    ASSERT_EQ(holder->exitCode(), 0) << holder->readAll().toStdString();
    calls.TimerNetworkTimer();
    calls.TimerNetworkTimer();
    EXPECT_EQ(live, 0);
    EXPECT_FALSE(status()->isVisible());
    ASSERT_EQ(calls.rows().rowCount(), 3);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(calls.rows().row(row).data.trimmed(), QString("025550000%1").arg(row + 1));
}

// The log another seat held alone at the start turns out, once opened, to be of
// another make: the service stops with its message, once; the log stays closed and
// the status line no longer promises another try.
TEST_F(CallWindowTest, ALogOfAnotherMakeOpenedLateStopsTheServiceOnce)
{
    for (const char* file : {"KVCIDT.DBF", "KVCIDT.NSX", "KVCIDT.SMT"})
        QFile::remove(dataFile(file));
    xb::FieldList fields = findTable("KVCIDT.DBF")->fields;
    for (xb::FieldDef& f : fields)
        if (f.name == "CIDSNUM")
            f = {"CIDSNUM", xb::FieldType::Numeric, 10, 0};
    createTable(dataFile("KVCIDT.DBF"), fields);
    auto holder = seat("alone");
    ASSERT_TRUE(waitForFile(markers + "/held", 30000));
    start();
    FormKVCallerMain& calls = *window;
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(status()->isVisible());

    touchFile(markers + "/release");
    ASSERT_TRUE(holder->waitForFinished(30000));
    for (int i = 0; i < 3; ++i)
        calls.TimerNetworkTimer();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("프로그램 버전과 데이타베이스 버전이 일치하지 않아"));
    EXPECT_FALSE(tray->callTable().isOpen());
    EXPECT_FALSE(tray->callerButton()->isEnabled());
    EXPECT_FALSE(status()->isVisible());
}

// Every cell fits its column, however the rows came: the first short number, longer
// numbers after it, another PC's row with a long name, and row numbers past 99.
TEST_F(CallWindowTest, ColumnsFollowTheirContentsAsRowsArrive)
{
    start();
    FormKVCallerMain& calls = *window;
    calls.pollTimer()->stop();
    calls.LogIncomingCall(call("5551234"));
    calls.LogIncomingCall(call("01055550001"));
    calls.LogIncomingCall(call("0215880000"));
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.05.01"}, {"CIDTIME", "10:05"}, {"CIDTELE", "031-5557-7881"},
                             {"CIDNAME", "가나다라마바사 아자차카타파하 상사/본점"}, {"CIDADDR", "경기도 수원시 팔달구 인계로 100"},
                             {"CIDSNUM", "c240501-100500000-00001"}, {"CIDMODE", "P"}, {"CIDSTAT", "T"}});
    calls.TimerNetworkTimer();
    ASSERT_EQ(calls.rows().rowCount(), 4);
    for (int i = 0; i < 100; ++i)
        calls.LogIncomingCall(call(QString("55%1").arg(i, 5, 10, QChar('0'))));
    const QTableView* grid = calls.grid();
    for (int r = 0; r < calls.rows().rowCount(); ++r)
        for (int c = 0; c < CallRowsModel::Count; ++c) {
            const int needed = grid->sizeHintForIndex(calls.rows().index(r, c)).width();
            ASSERT_GE(grid->columnWidth(c), std::min(needed, 400)) << "row " << r << " column " << c;
        }
}

// Another PC deletes calls (a real process): this PC's grid loses them at the next
// poll, keeps the selected call selected, and a row that is gone cannot be acted on.
TEST_F(CallWindowTest, ACallDeletedOnAnotherPcLeavesTheGrid)
{
    start();
    FormKVCallerMain& calls = *window;
    calls.pollTimer()->stop();
    for (const char* number : {"0255500001", "0255500002", "0255500003", "0255500004"})
        calls.LogIncomingCall(call(number));
    ASSERT_EQ(calls.rows().rowCount(), 4);
    const QString first = calls.rows().row(0).key, selected = calls.rows().row(2).key;
    calls.selectRow(2);

    for (const QString& gone : {first, calls.rows().row(3).key}) {
        auto other = seat("delete", gone);
        ASSERT_TRUE(other->waitForFinished(30000));
        ASSERT_EQ(other->exitCode(), 0) << other->readAll().toStdString();
        calls.TimerNetworkTimer();
        EXPECT_EQ(calls.rows().findKey(gone), -1);
    }
    ASSERT_EQ(calls.rows().rowCount(), 2);
    ASSERT_GE(calls.selectedRow(), 0);
    EXPECT_EQ(calls.rows().row(calls.selectedRow()).key, selected);
    EXPECT_EQ(loggedCallKeys().size(), 2u);
}

// The screen settings, saved while the window is open, lay it out at once: its
// size, its frame in the screen, and every command of the row it shows inside the
// window.
TEST_F(CallWindowTest, TheScreenSettingsLayTheWindowOutAtOnce)
{
    start();
    FormKVCallerMain& calls = *window;
    const struct {
        const char* scris;
        const char* linis;
        const char* memoff;
        int width, height;
    } cases[] = {
        {"2", "06", "Y", 477, 249}, {"2", "11", "Y", 477, 325}, {"2", "11", "N", 477, 550},
        {"2", "06", "N", 477, 474}, {"1", "11", "N", 922, 520}, {"1", "06", "Y", 922, 219},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scris) + " " + c.linis + " " + c.memoff);
        setSettings({{"SCRIS", c.scris}, {"LINIS", c.linis}, {"MEMOFF", c.memoff}});
        calls.LoadCallerSettings();
        QApplication::processEvents();
        // As designed where the screen has room for it with its frame; the frame in the
        // screen's work area wherever the window stood.
        const QSize frame = calls.frameGeometry().size() - calls.size();
        EXPECT_EQ(calls.size(), QSize(std::min(c.width, screenRoom().width() - frame.width()),
                                      std::min(c.height, screenRoom().height() - frame.height())));
        EXPECT_TRUE(QApplication::primaryScreen()->availableGeometry().contains(calls.frameGeometry()));
        const bool narrow = QString(c.scris) == "2";
        QWidget* row = calls.findChild<QWidget*>(narrow ? "PanelMenu2" : "PanelMenu1");
        ASSERT_TRUE(row->isVisible());
        EXPECT_FALSE(calls.findChild<QWidget*>(narrow ? "PanelMenu1" : "PanelMenu2")->isVisible());
        const QList<QPushButton*> buttons = row->findChildren<QPushButton*>();
        EXPECT_EQ(buttons.size(), 10);
        for (QPushButton* b : buttons) {
            const QRect at(b->mapTo(&calls, QPoint(0, 0)), b->size());
            EXPECT_TRUE(calls.rect().contains(at)) << b->text().toStdString();
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
    }
}

// A live call leaves the focus with the grid, so that the menu key opens the
// grid's own menu and the function keys act on the call.
TEST_F(CallWindowTest, ALiveCallLeavesTheFocusInTheGrid)
{
    start();
    FormKVCallerMain& calls = *window;
    calls.findChild<QWidget*>("MemoCID_L")->setFocus();
    calls.LogIncomingCall(call("0255501234"));
    EXPECT_TRUE(calls.grid()->hasFocus()) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
}

// A memo is being typed (real keys) when a device's status line arrives: the memo
// stays in view with the caret, what is typed next goes on where it was, and the
// line waits in the left pane. "점검" answered "no" to saving shows the left pane;
// picking a row brings the memo back as typed, and "저장" saves all of it.
TEST_F(CallWindowTest, AStatusLineNeverTakesTheMemoBeingTyped)
{
    addRecord("NQM.DBF", {{"KVM05", "         7"}, {"KVM01", "홍길동"}, {"KVM27", "02-555-0101"},
                          {"KVM65", "홍길동025550101"}});
    auto owned = std::make_unique<SayingSource>();
    SayingSource* source = owned.get();
    start({{"MEMON", "Y"}}, std::move(owned));
    FormKVCallerMain& calls = *window;
    calls.pollTimer()->stop();
    calls.LogIncomingCall(call("025550101"));
    calls.LogIncomingCall(call("0255509999"));
    ASSERT_EQ(calls.rows().rowCount(), 2);
    ASSERT_FALSE(calls.rows().row(0).seri.trimmed().isEmpty());

    auto* memo = control<QPlainTextEdit>(&calls, "MemoCall");
    auto* left = control<QPlainTextEdit>(&calls, "MemoCID_L");
    keyTo(calls.grid(), Qt::Key_Up);   // the registered caller's row: the memo page, its caret
    ASSERT_EQ(memoPage(), "TabSheet2");
    ASSERT_TRUE(memo->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    ASSERT_TRUE(control<QPushButton>(&calls, "저장")->isEnabled());

    source->say("COM1: 잡음 3건 무시");
    EXPECT_EQ(memoPage(), "TabSheet2");
    EXPECT_TRUE(memo->hasFocus());
    QTest::keyClicks(QApplication::focusWidget(), "def");
    EXPECT_TRUE(memo->toPlainText().contains("abcdef")) << memo->toPlainText().toStdString();
    EXPECT_TRUE(left->toPlainText().contains("COM1: 잡음 3건 무시"));

    messages.queueAnswer(false);   // "편집중이던 메모창을 저장하겠습니까 ?" no
    QTest::mouseClick(shownButton("SpeedButtonChk"), Qt::LeftButton);
    ASSERT_EQ(messages.pendingAnswers(), 0);
    EXPECT_EQ(memoPage(), "TabSheet1");
    keyTo(calls.grid(), Qt::Key_Down);
    EXPECT_EQ(memoPage(), "TabSheet2");
    EXPECT_TRUE(memo->toPlainText().contains("abcdef"));
    ASSERT_TRUE(click(&calls, "저장"));
    QPlainTextEdit saved;
    Owner owner{OwnerKind::Customer, "         7"};
    LoadCallerMemo(saved, owner);
    EXPECT_TRUE(saved.toPlainText().contains("abcdef")) << saved.toPlainText().toStdString();
}

// The other PC of the tests above.
TEST(CallWindowSeat, Acts)
{
    const QString program = qEnvironmentVariable("NQ_CW_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the call window tests";
    const QString action = qEnvironmentVariable("NQ_CW_ACTION");
    const QString markers = qEnvironmentVariable("NQ_CW_MARKERS");
    setProgramFolder(program);
    if (action == "index") {
        // Another PC logs a call, and is in the middle of its next write of the index.
        QtTable calls;
        ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), calls, false, false).ok());
        ASSERT_TRUE(calls.append().ok());
        for (const auto& [field, value] : {std::pair{"CIDDATE", "2024.05.01"}, {"CIDTIME", "10:09"},
                                           {"CIDDATA", "0255500003"}, {"CIDSNUM", "c240501-100900000-00003"}})
            ASSERT_TRUE(calls.setText(field, value).ok());
        ASSERT_TRUE(calls.commit().ok());
        auto index = xb::OsFile::open(QDir(GetDataFolder()).filePath("KVCIDT.NSX").toStdString(), xb::OpenMode::ReadWrite);
        ASSERT_TRUE(index.ok()) << index.message();
        ASSERT_TRUE(index->lock(xb::NsxFile::kLockOffset, 1, xb::LockKind::Exclusive, 0).ok());
        touchFile(markers + "/held");
        ASSERT_TRUE(waitForFile(markers + "/release", 60000));
        return;
    }
    if (action == "alone") {
        // As the system check's repair does: the table opened by this seat alone.
        auto alone = xb::Table::open(QDir(GetDataFolder()).filePath("KVCIDT.DBF").toStdString(), xb::ShareMode::Exclusive);
        ASSERT_TRUE(alone.ok()) << alone.message();
        touchFile(markers + "/held");
        ASSERT_TRUE(waitForFile(markers + "/release", 60000));
        return;
    }
    if (action == "hold") {
        // As a backup does: the table held still, nobody appending.
        auto lock = xb::TableLock::take(QDir(GetDataFolder()).filePath("KVCIDT.DBF").toStdString());
        ASSERT_TRUE(lock.ok()) << lock.message();
        touchFile(markers + "/held");
        ASSERT_TRUE(waitForFile(markers + "/release", 60000));
        return;
    }
    QtTable table;
    ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), table, false, false).ok());
    ASSERT_TRUE(table.setOrder("CIDSNUM").ok());
    const xb::Result<bool> found = table.seek(qEnvironmentVariable("NQ_CW_KEY"));
    ASSERT_TRUE(found.ok() && *found);
    ASSERT_TRUE(table.lockRecord().ok());
    ASSERT_TRUE(table.deleteRecord().ok());
    ASSERT_TRUE(table.unlockRecord().ok());
    ASSERT_TRUE(table.commit().ok());
}
