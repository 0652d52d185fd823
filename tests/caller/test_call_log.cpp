// The call log: line labels and number rules, a KT call reported twice, the latest
// calls loaded, the spool that keeps calls the log could not take, and several PCs
// (real processes) logging into one table while a third one polls.
#include "caller/call_log.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "platform/ini_file.h"
#include "xbase/table.h"
#include "support/call_log_fixture.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QThread>

#include <map>

using namespace nq;
using namespace nq::test;

namespace {

IncomingCall call(const QString& number, const QString& dateTime = "2024.05.01 10:00", const QString& key = {})
{
    return deviceCall(number, dateTime, key);
}

std::map<QString, int> gridKeys(const CallRowsModel& model)
{
    std::map<QString, int> keys;
    for (const CallRow& r : model.rows())
        ++keys[r.key];
    return keys;
}

class CallLogTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        log = std::make_unique<CallLog>(model, spool());
        ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), table, false, false).ok());
        log->setTable(&table);
    }
    QString spool() const { return settingsFile("KVCIDT.SPL"); }

    QtTable table;
    CallRowsModel model;
    std::unique_ptr<CallLog> log;
};

} // namespace

TEST(CallLines, LabelsByLineAndPort)
{
    CallerSettings s = CallerSettings::defaults();
    s.set("CIDx07", "주방");
    const struct {
        int port, line;
        const char* callee;
        const char* label;
    } cases[] = {{1, 0, "KT 대표번호", "KT 대표번호"}, {1, 2, "", "회선1x2"}, {3, 7, "", "주방"},
                 {2, 23, "", "회선2x23"},            {5, 5, "", "회선5x5"}};
    for (const auto& c : cases)
        EXPECT_EQ(CallLineLabel(s, c.port, c.line, c.callee), QString::fromUtf8(c.label)) << c.line;
}

TEST_F(CallLogTest, NumberRulesDecideRowLookupAndSpam)
{
    const struct {
        const char* number;
        const char* switches;   // the switches on, among NOBAL NOLEN SPMON
        bool logged;
        bool lookedUp;
        const char* memo;
        const char* phone;
    } cases[] = {
        {"", "", true, false, "", "발신자표시제한"},
        {"", "NOBAL", false, false, "", ""},
        {"?", "NOBAL", false, false, "", ""},
        {"?", "SPMON", true, false, "", "?"},
        {"12", "NOLEN", false, false, "", ""},
        {"12", "SPMON", true, false, "스팸", "12"},
        {"555123", "SPMON", true, false, "스팸", "555123"},
        {"555123", "", true, false, "", "555123"},
        {"5551234", "SPMON NOLEN", true, false, "스팸", "5551234"},
        {"25551234", "SPMON NOLEN NOBAL", true, true, "찾음", "25551234"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " / " + c.switches);
        CallerSettings s = CallerSettings::defaults();
        for (const QString& on : QString(c.switches).split(' ', Qt::SkipEmptyParts))
            s.set(on, "Y");
        log->setSettings(s);
        bool lookedUp = false;
        log->setLookup([&](const QString&) {
            lookedUp = true;
            CallerData d;
            d.Memo = "찾음";
            return d;
        });
        const int before = liveRows("KVCIDT.DBF");
        const CallLog::Logged r = log->log(call(c.number));
        EXPECT_EQ(r.kind == CallLog::Logged::Added, c.logged);
        EXPECT_EQ(liveRows("KVCIDT.DBF"), before + (c.logged ? 1 : 0));
        EXPECT_EQ(lookedUp, c.lookedUp);
        if (c.logged) {
            ASSERT_TRUE(r.written.ok()) << r.written.message();
            EXPECT_EQ(model.row(r.row).memo, QString::fromUtf8(c.memo));
            EXPECT_EQ(model.row(r.row).phone, QString::fromUtf8(c.phone));
            EXPECT_EQ(model.row(r.row).key.size(), 23);
            EXPECT_TRUE(model.row(r.row).key.startsWith('c'));
        }
    }
    EXPECT_EQ(log->waiting(), 0);
    EXPECT_FALSE(QFile::exists(spool()));
}

TEST_F(CallLogTest, AKtCallReportedTwiceKeepsOneRowAndTakesTheMark)
{
    const CallLog::Logged first = log->log(call("01012345678", "2024.05.01 10:00", "q77"));
    ASSERT_EQ(first.kind, CallLog::Logged::Added);
    const CallLog::Logged again = log->log([] {
        IncomingCall c = call("01012345678", "2024.05.01 10:01", "q77");
        c.bufferedMark = "B";
        return c;
    }());
    EXPECT_EQ(again.kind, CallLog::Logged::Marked);
    EXPECT_EQ(again.row, first.row);
    EXPECT_EQ(liveRows("KVCIDT.DBF"), 1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.row(0).buff, "B");
    EXPECT_EQ(model.data(model.index(0, CallRowsModel::DateTime), Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::yellow));
    EXPECT_EQ(loggedCallKeys().at("q77"), 1);
    ASSERT_TRUE(table.go(1).ok());
    EXPECT_EQ(table.text("CIDBUFF"), "B");
}

TEST_F(CallLogTest, LoadsTheLatestCallsOldestFirst)
{
    // Stored out of date order: the latest by date and time are shown, in date order.
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(log->log(call(QString("0255500%1").arg(i, 2, 10, QChar('0')),
                                 QString("2024.05.%1 10:00").arg(1 + (i * 7) % 30, 2, 10, QChar('0'))))
                        .written.ok());
    ASSERT_TRUE(log->load(10).ok());
    ASSERT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.row(0).dateTime, "2024.05.21 10:00");
    EXPECT_EQ(model.row(9).dateTime, "2024.05.30 10:00");
    // Nothing new: a poll adds nothing.
    EXPECT_TRUE(log->poll(-1).added.empty());
}

// Held by another process: the call shows at once, waits in the spool, and is
// written (once) by the first poll after the other process let go.
TEST_F(CallLogTest, ACallTheLogCannotTakeWaitsInTheSpool)
{
    const QString markers = dataDir() + "/markers";
    ASSERT_TRUE(QDir().mkpath(markers));
    auto seat = startSeat("CallLogSeat.Acts", {{"NQ_CL_PROGRAM", programDir()}, {"NQ_CL_ACTION", "hold"},
                                               {"NQ_CL_MARKERS", markers}});
    ASSERT_TRUE(waitForFile(markers + "/held", 30000));
    log->setLockWait(300);
    const CallLog::Logged r = log->log(call("0255501234"));
    ASSERT_EQ(r.kind, CallLog::Logged::Added);
    EXPECT_FALSE(r.written.ok());
    EXPECT_EQ(r.written.kind(), xb::ErrorKind::Busy) << r.written.message();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.row(0).recNo, 0u);
    EXPECT_EQ(log->waiting(), 1);
    const QString key = model.row(0).key;

    touchFile(markers + "/release");
    ASSERT_TRUE(seat->waitForFinished(30000));
    ASSERT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    const CallLog::Polled polled = log->poll(0);
    EXPECT_TRUE(polled.status.ok()) << polled.status.message();
    EXPECT_EQ(log->waiting(), 0);
    EXPECT_FALSE(QFile::exists(spool()));
    EXPECT_GT(model.row(0).recNo, 0u);
    const std::map<QString, int> keys = loggedCallKeys();
    EXPECT_EQ(keys.at(key), 1);
    EXPECT_EQ(keys.at("q999"), 1);
    EXPECT_EQ(gridKeys(model), (std::map<QString, int>{{key, 1}, {"q999", 1}}));
    EXPECT_EQ(log->poll(0).added.size(), 0u);
}

// A program killed after its append and before it cleared the spool entry: the
// next start finds the key in the log and writes no second row.
TEST_F(CallLogTest, ASpoolEntryAlreadyInTheLogIsNotWrittenAgain)
{
    ASSERT_TRUE(log->log(call("0255501234")).written.ok());
    const QString key = model.row(0).key;
    // What the killed program left: the row in the log and its spool line.
    QFile::remove(spool());
    {
        CallRowsModel other;
        CallLog killed(other, spool());   // no table: the call only reaches the spool
        IncomingCall c = call("0255501234");
        c.callKey = key;   // the same call
        ASSERT_EQ(killed.log(c).kind, CallLog::Logged::Added);
    }
    ASSERT_EQ(log->waiting(), 1);
    CallRowsModel restarted;
    CallLog again(restarted, spool());
    again.setTable(&table);
    ASSERT_TRUE(again.load().ok());
    EXPECT_TRUE(again.poll(-1).status.ok());
    EXPECT_EQ(again.waiting(), 0);
    EXPECT_EQ(loggedCallKeys().at(key), 1);
    EXPECT_EQ(liveRows("KVCIDT.DBF"), 1);
    EXPECT_EQ(gridKeys(restarted).at(key), 1);
}

// Two PCs log calls into one log at once, with dates earlier than the rows before
// them; a third polls. Every PC's grid ends with every call exactly once.
TEST_F(CallLogTest, CallsOfSeveralPcsReachEveryGridExactlyOnce)
{
    ASSERT_TRUE(log->log(call("0255500000", "2024.06.01 09:00")).written.ok());
    ASSERT_TRUE(log->load().ok());
    const QString markers = dataDir() + "/markers";
    ASSERT_TRUE(QDir().mkpath(markers));
    std::vector<std::unique_ptr<QProcess>> seats;
    for (const char* pc : {"A", "B"}) {
        // Each PC has its own program folder (its LOG, its spool) over the one data folder.
        const QString program = dataDir() + "/../pc" + pc;
        ASSERT_TRUE(QDir().mkpath(program + "/LOG"));
        ASSERT_TRUE(IniFile(program + "/LOG/KVUSER.INI").writeString("SERVER", "ServerName", dataDir()).ok());
        seats.push_back(startSeat("CallLogSeat.Acts", {{"NQ_CL_PROGRAM", program}, {"NQ_CL_ACTION", pc},
                                                       {"NQ_CL_MARKERS", markers}}));
    }
    touchFile(markers + "/go");
    int polls = 0;
    while (!(QFile::exists(markers + "/done-A") && QFile::exists(markers + "/done-B")) && polls < 3000) {
        const CallLog::Polled p = log->poll(model.rowCount() - 1);
        ASSERT_TRUE(p.status.ok()) << p.status.message();
        ++polls;
        QThread::msleep(5);
    }
    ASSERT_TRUE(log->poll(-1).status.ok());
    touchFile(markers + "/all-done");
    for (auto& seat : seats) {
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }
    const std::map<QString, int> logged = loggedCallKeys();
    EXPECT_EQ(logged.size(), 1u + 2 * 40);
    EXPECT_EQ(gridKeys(model), logged);
}

// The other processes of the tests above.
TEST(CallLogSeat, Acts)
{
    const QString program = qEnvironmentVariable("NQ_CL_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the call log tests";
    const QString action = qEnvironmentVariable("NQ_CL_ACTION");
    const QString markers = qEnvironmentVariable("NQ_CL_MARKERS");
    setProgramFolder(program);
    QtTable table;
    ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), table, false, false).ok());
    if (action == "hold") {
        // Another program in the middle of its append holds the table's append lock.
        ASSERT_TRUE(table.append().ok());
        ASSERT_TRUE(table.setText("CIDSNUM", "q999").ok());
        ASSERT_TRUE(table.setText("CIDDATE", "2024.05.01").ok());
        touchFile(markers + "/held");
        ASSERT_TRUE(waitForFile(markers + "/release", 30000));
        ASSERT_TRUE(table.commit().ok());
        return;
    }
    CallRowsModel model;
    CallLog seatLog(model, settingsFile("KVCIDT.SPL"));
    seatLog.setTable(&table);
    // Each call written at once, so that the grids are compared with the log: this PC
    // waits out the other's append (the window never does; its spool is tested above).
    seatLog.setLockWait(3000);
    ASSERT_TRUE(seatLog.load().ok());
    ASSERT_TRUE(waitForFile(markers + "/go", 30000));
    for (int i = 0; i < 40; ++i) {
        // PC B's calls carry dates before every row logged so far.
        const QString when = action == "A" ? QString("2024.06.02 10:%1").arg(i, 2, 10, QChar('0'))
                                           : QString("2023.01.01 08:%1").arg(i, 2, 10, QChar('0'));
        const CallLog::Logged r = seatLog.log(call(QString("02555%1%2").arg(action == "A" ? 1 : 2).arg(i, 4, 10, QChar('0')), when));
        ASSERT_TRUE(r.written.ok()) << r.written.message();
        if (i % 3 == 0) {
            ASSERT_TRUE(seatLog.poll(model.rowCount() - 1).status.ok());
        }
    }
    touchFile(markers + "/done-" + action);
    ASSERT_TRUE(waitForFile(markers + "/done-" + QString(action == "A" ? "B" : "A"), 60000));
    ASSERT_TRUE(seatLog.poll(-1).status.ok());
    std::map<QString, int> grid = gridKeys(model);
    std::map<QString, int> logged = loggedCallKeys();
    EXPECT_EQ(grid, logged);
    EXPECT_EQ(logged.size(), 81u);
    ASSERT_TRUE(waitForFile(markers + "/all-done", 60000));
}
