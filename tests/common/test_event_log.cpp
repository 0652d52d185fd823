// The audit log: the opener builds a missing index, each written event is one row
// with today's date and time, the arguments cut to their fields, and the user's id.
#include "common/data/event_log.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"
#include "platform/clock.h"
#include "support/table_fixture.h"

#include <QFile>

using namespace nq;

using EventLog = nq::test::DataFolderTest;

TEST_F(EventLog, WritesOneRowPerEventAndRebuildsAMissingIndex)
{
    nq::test::createTable(dataFile(QStringLiteral("KVEVENT.DBF")), findTable("KVEVENT.DBF")->fields);
    ScopedFixedClock clock(QDateTime(QDate(2024, 2, 29), QTime(9, 5, 41)));
    {
        QtTable log;
        ASSERT_TRUE(OpenEventLog(dataDir(), log, false).ok());
        ASSERT_TRUE(WriteEvent(kEventCustomer, QStringLiteral("입력"), QStringLiteral("        12"), {}, log).ok());
        ASSERT_TRUE(WriteEvent(kEventBulk, QStringLiteral("정리"), QStringLiteral("ALLCLEAR-AND-MORE"), {}, log).ok());
    }
    ASSERT_TRUE(QFile::remove(dataFile(QStringLiteral("KVEVENT.NSX"))));

    QtTable log;
    ASSERT_TRUE(OpenEventLog(dataDir(), log, false).ok());
    EXPECT_TRUE(QFile::exists(dataFile(QStringLiteral("KVEVENT.NSX"))));
    ASSERT_TRUE(log.setOrder(QStringLiteral("KVEVENT05")).ok());
    ASSERT_TRUE(log.goTop().ok());
    EXPECT_EQ(log.text(QStringLiteral("KVEVENT05")), QStringLiteral("        12"));
    EXPECT_EQ(log.text(QStringLiteral("KVEVENT01")), QStringLiteral("2024.02.29"));
    EXPECT_EQ(log.text(QStringLiteral("KVEVENT02")), QStringLiteral("09:05"));
    EXPECT_EQ(log.trimmed(QStringLiteral("KVEVENT03")), QStringLiteral("NQM"));
    EXPECT_EQ(log.trimmed(QStringLiteral("KVEVENT04")), QStringLiteral("입력"));
    EXPECT_EQ(log.trimmed(QStringLiteral("KVEVENT06")), QString());
    EXPECT_EQ(log.trimmed(QStringLiteral("KVEVENT07")), QString());   // the login is off: nobody
    ASSERT_TRUE(log.skip().ok());
    EXPECT_EQ(log.text(QStringLiteral("KVEVENT05")), QStringLiteral("ALLCLEAR-A"));
    EXPECT_EQ(log.trimmed(QStringLiteral("KVEVENT04")), QStringLiteral("정리"));
    EXPECT_EQ(log.recordCount(), 2u);
}

// The row names the user logged in on this PC, and nobody once the login is turned
// off, though the last user's id stays in the PC's settings.
TEST_F(EventLog, NamesTheLoggedInUserOrNone)
{
    nq::test::createTable(dataFile(QStringLiteral("KVEVENT.DBF")), findTable("KVEVENT.DBF")->fields);
    ASSERT_TRUE(WriteStringSetting("PASS", "ID", "ADMIN").ok());
    QStringList users;
    for (const char* login : {"N", "Y"}) {
        ASSERT_TRUE(WritePassNoUse(QString::fromLatin1(login)).ok());
        QtTable log;
        ASSERT_TRUE(OpenEventLog(dataDir(), log, false).ok());
        ASSERT_TRUE(WriteEvent(kEventCustomer, QStringLiteral("입력"), QStringLiteral("         1"), {}, log).ok());
        ASSERT_TRUE(log.goBottom().ok());
        users << log.trimmed(QStringLiteral("KVEVENT07"));
    }
    EXPECT_EQ(users, (QStringList{"ADMIN", ""}));
}
