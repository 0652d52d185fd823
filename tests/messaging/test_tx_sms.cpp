// The dispatcher: the vendor code, the default sender number and the group walk over
// a customer-shaped table.
#include "messaging/tx_sms_dispatch.h"

#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "common/settings/messages.h"
#include "support/table_fixture.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

using namespace nq;

namespace {

// One customer row as makeTable writes it; permission lands in KVM49, the field groupJob names as
// the job's SmsField, so an empty or "0" value there decides whether the row may take an SMS.
struct Row {
    QString name, phone, phone2, permission;
};

// KVM05 number, KVM01 name, KVM12 / KVM13 phones, KVM49 permission.
void makeTable(QtTable& table, const QString& folder, const QVector<Row>& rows)
{
    // The table is created fresh in the folder with the five character fields named above, then
    // opened and filled one committed record per row.
    test::createTable(folder + QStringLiteral("/NQM.DBF"),
                      {charField("KVM05", 10), charField("KVM01", 30), charField("KVM12", 20), charField("KVM13", 20),
                       charField("KVM49", 1)});
    table.setFolder(folder);
    table.setTableName(QStringLiteral("NQM.DBF"));
    ASSERT_TRUE(table.open().ok());
    // Keys run 1, 2, 3… in row order, right-justified to the 10-wide KVM05, so the fifth row's key
    // is "         5", which is why the test trims it before comparing.
    int n = 0;
    for (const Row& r : rows) {
        ASSERT_TRUE(table.append().ok());
        ASSERT_TRUE(table.setText("KVM05", QString::number(++n).rightJustified(10)).ok());
        ASSERT_TRUE(table.setText("KVM01", r.name).ok());
        ASSERT_TRUE(table.setText("KVM12", r.phone).ok());
        ASSERT_TRUE(table.setText("KVM13", r.phone2).ok());
        ASSERT_TRUE(table.setText("KVM49", r.permission).ok());
        ASSERT_TRUE(table.commit().ok());
    }
}

// The job points at the caller's table, so that table must outlive the job and any BuildGroupList
// call on it.
TxSMS groupJob(QtTable& table)
{
    TxSMS job;
    job.Mode = QStringLiteral("A");
    job.DataSet = &table;
    job.KeyField = QStringLiteral("KVM05");
    job.SmsField = QStringLiteral("KVM49");
    job.Name = QStringLiteral("KVM01");
    job.Phone = QStringLiteral("KVM12");
    job.Phone2 = QStringLiteral("KVM13");
    return job;
}

} // namespace

// Traced from the expectations: 가, 나 and 다 share one number in three spellings, so 나 and 다 are the
// two repeats marked "*"; 라 is a landline and 바 has permission "0", so neither is taken; 마's "123"
// gives way to its second phone. That makes four entries, with no row counted as excluded.
TEST(TxSms, GroupWalkLaysOutNumbersMarksRepeatsAndSkipsWhatCannotTakeAnSms)
{
    test::TempProgramFolder root;
    MessageRecorder messages;
    QtTable table;
    makeTable(table, root.path(), {{"가", "010-1234-5678", "", "1"},
                                   {"나", "01012345678", "", ""},
                                   {"다", "010 1234 5678", "", "1"},
                                   {"라", "02-555-1234", "", "1"},
                                   {"마", "123", "010-9999-0000", "1"},
                                   {"바", "010-7777-0000", "", "0"}});
    TxSMS job = groupJob(table);
    const GroupListResult r = BuildGroupList(job);
    const SmsRecipients& list = job.Recipients;
    ASSERT_EQ(list.Count, 4);
    EXPECT_EQ(list.DupCount, 2);
    EXPECT_EQ(list.ExcludeCount, 0);
    EXPECT_EQ(list.at(1).Phone, "010-1234-5678");
    EXPECT_EQ(list.at(2).Mark, "*");
    EXPECT_EQ(list.at(3).Mark, "*");
    EXPECT_EQ(list.at(4).Phone, "010-9999-0000");
    EXPECT_EQ(list.at(4).Key.trimmed(), "5");
    // Line index 1 is the second entry, the repeat from the row keyed 2.
    EXPECT_EQ(r.lines.value(1).trimmed(), QStringLiteral("*    2)  010-1234-5678   나"));
    EXPECT_TRUE(table.eof()); // the walk leaves the table at its end
    EXPECT_EQ(messages.count(), 0);

    // Without a permission field the "0" row is taken.
    job.SmsField.clear();
    // Five is the four taken above plus 바, whose "0" is no longer read.
    EXPECT_EQ(BuildGroupList(job).taken, 5);
}

TEST(TxSms, VendorCodeAndDefaultSender)
{
    test::TempProgramFolder root;
    // The expectations chain: with no LOG folder the code is "0". With a LOG folder but no SMS key
    // it is "5". KVUSER.INI's SMS key then sets the code, and UserTele becomes the sender beside
    // OKTele=Y.
    EXPECT_EQ(GetSmsVendor(), "0"); // no LOG folder beside the program
    root.writeFile("LOG/other.txt", "");
    EXPECT_EQ(GetSmsVendor(), "5");
    EXPECT_EQ(defaultSenderNumber(), "");
    root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nSMS=3\r\nOKTele=Y\r\nUserTele=02-555-0000\r\n");
    EXPECT_EQ(GetSmsVendor(), "3");
    EXPECT_EQ(defaultSenderNumber(), "02-555-0000");
}

TEST(TxSms, SendHandsTheJobToTheChosenVendorOrSaysThereIsNone)
{
    test::TempProgramFolder root;
    root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nOKTele=Y\r\nUserTele=1588\r\n");
    MessageRecorder messages;
    QString filledWith;
    // The fake vendor only records what it is handed, so the test can check the mode, the phone,
    // the sender from UserTele and the code "5" chosen when the INI has no SMS key.
    registerSmsVendor("5", {[&](TxSMS& job, const QString& sender, const QString& code) {
                                filledWith = job.Mode + "|" + job.Phone + "|" + sender + "|" + code;
                            },
                            {}});
    TxSMS job;
    job.Mode = QStringLiteral("P");
    job.Phone = QStringLiteral("02-1");
    EXPECT_EQ(SendSms(job), 1);
    EXPECT_EQ(filledWith, "P|02-1|1588|5");
    EXPECT_EQ(messages.count(), 0);

    // No vendor is registered under "4", so the send shows one message instead; it still returns
    // 1.
    root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nSMS=4\r\n");
    EXPECT_EQ(SendSms(job), 1);
    EXPECT_EQ(messages.count(), 1);
    job.AutoSend = true; // a quiet job shows nothing
    EXPECT_EQ(SendSms(job), 1);
    EXPECT_EQ(messages.count(), 1);
    // The fake captures filledWith by reference, so it is unregistered before that string goes out
    // of scope.
    registerSmsVendor("5", {});
}
