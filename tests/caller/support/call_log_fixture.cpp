/*
 * Builds calls as a device delivers them, counts the keys the live log holds, and lets a test run
 * this program again as a second process that gives a logged call an owner.
 * OtherPCGivesCallAnOwner passes the program folder, table, key, customer number and name to that
 * process in environment variables and waits up to a minute for it to exit with code 0.
 * GiveCallAnOwnerAsSeat, running in that process, reads them back, finds the record by key and
 * writes the owner with WriteLocked.
 */
#include "support/call_log_fixture.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/locked_write.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "support/seats.h"

#include <gtest/gtest.h>

namespace nq::test {

IncomingCall deviceCall(const QString& number, const QString& dateTime, const QString& key)
{
    IncomingCall c;
    c.port = 1;
    c.line = 1;
    c.dateTime = dateTime;
    c.number = number;
    c.callKey = key;
    return c;
}

std::map<QString, int> loggedCallKeys()
{
    QtTable t;
    EXPECT_TRUE(OpenTableKVCIDT(GetDataFolder(), t, false, false).ok());
    std::map<QString, int> keys;
    EXPECT_TRUE(t.setOrder(0).ok());
    // Walks the records in order 0 from the top and counts each trimmed CIDSNUM, so a count above
    // 1 means a duplicate key; the walk stops on a failing status or at end of file.
    for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
        ++keys[t.trimmed("CIDSNUM")];
    return keys;
}

void OtherPCGivesCallAnOwner(const QString& seatTest, const QString& programDir, const QString& table,
                             const QString& key, const QString& seri, const QString& name)
{
    auto seat = startSeat(seatTest, {{"NQ_OWNER_PROGRAM", programDir}, {"NQ_OWNER_TABLE", table},
                                     {"NQ_OWNER_KEY", key}, {"NQ_OWNER_SERI", seri}, {"NQ_OWNER_NAME", name}});
    ASSERT_TRUE(seat->waitForFinished(60000));
    ASSERT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
}

void GiveCallAnOwnerAsSeat()
{
    const QString program = qEnvironmentVariable("NQ_OWNER_PROGRAM");
    // Only OtherPCGivesCallAnOwner sets this variable, so running the seat test directly skips it.
    if (program.isEmpty())
        GTEST_SKIP() << "started by the look-up tests as the other PC";
    setProgramFolder(program);
    QtTable t;
    const bool live = qEnvironmentVariable("NQ_OWNER_TABLE") == "KVCIDT.DBF";
    ASSERT_TRUE((live ? OpenTableKVCIDT : OpenTableKVCID)(GetDataFolder(), t, false, false).ok());
    ASSERT_TRUE(t.setOrder(0).ok());
    xb::Status s;
    // The empty body leaves the table on the first record whose key matches; running off the end
    // or a failed status is rejected by the assertion below.
    for (s = t.goTop(); s && !t.eof() && t.trimmed("CIDSNUM") != qEnvironmentVariable("NQ_OWNER_KEY"); s = t.skip()) {
    }
    ASSERT_TRUE(s.ok() && !t.eof());
    ASSERT_TRUE(WriteLocked(t, {{"CIDSERI", qEnvironmentVariable("NQ_OWNER_SERI")},
                                {"CIDNAME", qEnvironmentVariable("NQ_OWNER_NAME")}})
                    .ok());
}

} // namespace nq::test
