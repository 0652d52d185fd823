// The call window as a shop meets it: another seat holding the call log (a real
// process) neither freezes the window nor keeps a call from the grid, and its red
// status line never widens the window; the grid's columns widen as calls arrive; a
// call another PC deletes leaves this PC's grid at the next poll; the screen
// settings lay the window out at once, the narrow screen at its size with every
// button inside; after a live call the grid keeps the focus.
#include "caller/call_commands.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_main_nq_caller.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "platform/ini_file.h"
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
#include <QPushButton>
#include <QScreen>
#include <QTableView>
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
    void start(std::initializer_list<std::pair<const char*, const char*>> settings = {})
    {
        setSettings(settings);
        window = std::make_unique<FormKVCallerMain>();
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

    QElapsedTimer beat;
    beat.start();
    qint64 longestGap = 0, last = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, beat.elapsed() - last);
        last = beat.elapsed();
    });
    ticker.start(20);

    for (const char* number : {"0255501234", "01055550001"}) {
        QElapsedTimer logging;
        logging.start();
        calls.LogIncomingCall(call(number));
        EXPECT_LT(logging.elapsed(), 500) << number;
        EXPECT_EQ(calls.rows().row(calls.rows().rowCount() - 1).data, number);   // in the grid at once
        const qint64 until = beat.elapsed() + 700;
        turnUntil([&] { return beat.elapsed() > until; }, 5000);
    }
    ticker.stop();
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
// size, and every command of the row it shows inside the window.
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
        EXPECT_EQ(calls.size(), QSize(std::min(c.width, screenRoom().width()), std::min(c.height, screenRoom().height())));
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

// The other PC of the tests above.
TEST(CallWindowSeat, Acts)
{
    const QString program = qEnvironmentVariable("NQ_CW_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the call window tests";
    const QString action = qEnvironmentVariable("NQ_CW_ACTION");
    const QString markers = qEnvironmentVariable("NQ_CW_MARKERS");
    setProgramFolder(program);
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
