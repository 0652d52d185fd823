/*
 * Tests saving, deleting and numbering companies in a fresh data folder. The fixture keeps KVC and
 * the event log open, and each save first sets the EntryGroup state, New or Change, then hands the
 * entry to SaveRecord with both tables. Memo files and KVREL or KVDOC rows steer the proposed
 * number or raise questions, which MessageRecorder answers from a queue. The last test starts two
 * copies of CompanySeat.SavesANewCompany as child processes, paced by marker files, so both save
 * the same proposed number while the parent holds an append.
 */
#include "companies/company_records.h"

#include "owners/side_records.h"

#include "common/data/event_log.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "platform/path_resolver.h"
#include "platform/text.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::addRecord;
using test::liveRows;

class CompanyRecords : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createInstalledTables(dataDir());
        ASSERT_TRUE(OpenTableKVC(GetDataFolder(), companies, true, false).ok());
        ASSERT_TRUE(OpenEventLog(GetDataFolder(), log, true).ok());
        group.setCaptions(QStringLiteral("조회"), QStringLiteral("입력"), QStringLiteral("수정"));
    }
    void TearDown() override
    {
        companies.close();
        log.close();
        DataFolderTest::TearDown();
    }

    // The helpers set the group state before SaveRecord, so one entry can be added with saveNew
    // and then changed in place with saveChange, as the head-office and memo tests do.
    bool saveNew(CompanyEntry& e)
    {
        group.setState(EntryGroup::State::New);
        return SaveRecord(group, companies, log, e);
    }
    bool saveChange(CompanyEntry& e)
    {
        group.setState(EntryGroup::State::Change);
        return SaveRecord(group, companies, log, e);
    }
    void goNumber(const QString& number)
    {
        ASSERT_TRUE(companies.setOrder("KVM05").ok());
        ASSERT_TRUE(*companies.seek(ManagementNumber(number)));
    }

    QtTable companies;
    QtTable log;
    EntryGroup group{nullptr};
    MessageRecorder messages;
};

CompanyEntry entry(const QString& number, const QString& name)
{
    CompanyEntry e;
    e.fields["KVM05"] = number;
    e.fields["KVM01"] = name;
    return e;
}

// The proposal skips numbers still used by side records and keeps the table's order. An empty
// table proposes 1, and "      0099" is followed by "      0100" with its zeros kept. With 7 and 8
// stored and a memo file KVC-9.TXT left, 9 is passed over and 10 proposed. With 3 stored, the
// KVREL row "         4C", ending in C, blocks 4, while the plain "         5" does not block 5.
TEST_F(CompanyRecords, TheNumberProposalPassesOverNumbersWithSideRecords)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* last;
        const char* next;
    };
    const Case cases[] = {
        {"empty table", [] {}, "         0", "         1"},
        {"after 0099", [] { addRecord("KVC.DBF", {{"KVM05", "      0099"}}); }, "      0099", "      0100"},
        {"deleted last number with a memo file left",
         [this] {
             addRecord("KVC.DBF", {{"KVM05", "         7"}});
             addRecord("KVC.DBF", {{"KVM05", "         8"}});
             QDir().mkpath(dataFile("MEMO"));
             QFile memo(dataFile("MEMO/KVC-9.TXT"));
             ASSERT_TRUE(memo.open(QIODevice::WriteOnly));
             memo.write("left\r\n");
         },
         "         8", "        10"},
        {"deleted last number with a related person left",
         [] {
             addRecord("KVC.DBF", {{"KVM05", "         3"}});
             addRecord("KVREL.DBF", {{"KVREL01", "         4C"}});
             addRecord("KVREL.DBF", {{"KVREL01", "         5"}});   // a customer's: no matter
         },
         "         3", "         5"},
    };
    // Each case starts from freshly made KVC and KVREL files with no MEMO folder, so no case sees
    // rows or memo files left by an earlier one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        companies.close();
        test::createInstalledTables(dataDir());
        QDir(dataFile("MEMO")).removeRecursively();
        for (const char* file : {"KVC.DBF", "KVC.NSX", "KVREL.DBF", "KVREL.NSX"})
            QFile::remove(dataFile(file));
        test::createInstalledTables(dataDir());
        c.arrange();
        ASSERT_TRUE(OpenTableKVC(GetDataFolder(), companies, true, false).ok());
        // The KVM01 order is set so the check that order() is still 1 shows that the proposal puts
        // back the order it found.
        ASSERT_TRUE(companies.setOrder("KVM01").ok());
        const xb::Result<NumberProposal> p = SuggestOwnerNumber(companies, OwnerKind::Company);
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p->lastNumber, c.last);
        EXPECT_EQ(p->number, c.next);
        EXPECT_EQ(companies.order(), 1);
    }
}

// KVM39 codes the ticked mailing boxes: site alone 1, office alone 2, both 3, none 0. KVM17 takes
// KVM21's post code only when the site box alone is ticked, and KVM31's otherwise, even with none.
// KVM49 follows smsAllowed, which is true for odd n.
TEST_F(CompanyRecords, MailingBoxesGiveTheChoiceAndItsPostCode)
{
    struct Case {
        bool site, office;
        const char* kvm39;
        const char* kvm17;
    };
    const Case cases[] = {{true, true, "3", "200-002"}, {true, false, "1", "100-001"},
                          {false, true, "2", "200-002"}, {false, false, "0", "200-002"}};
    int n = 0;
    for (const Case& c : cases) {
        CompanyEntry e = entry(QString::number(++n), "업체");
        e.fields["KVM21"] = "100-001";
        e.fields["KVM31"] = "200-002";
        e.siteMail = c.site;
        e.officeMail = c.office;
        e.smsAllowed = n % 2;
        ASSERT_TRUE(saveNew(e)) << messages.texts().join('|').toStdString();
        EXPECT_EQ(companies.text("KVM39"), c.kvm39);
        EXPECT_EQ(companies.trimmed("KVM17"), c.kvm17);
        EXPECT_EQ(companies.text("KVM49"), n % 2 ? "1" : "0");
    }
}

// The search keys are built from the entry's texts with spaces removed and case kept. KVM65 joins
// the date, name and KVC08 value, then, comma-separated, the KVM12 and KVM27 numbers as digits
// only and five empty slots. KVM66 joins KVM22 and KVM33, and KVM64 holds KVC41.
TEST_F(CompanyRecords, SearchKeysFollowTheWindowTexts)
{
    CompanyEntry e = entry("1", "대한 상사");
    e.fields["KVM07"] = "2024.03.05";
    e.fields["KVC08"] = "홍 길동";
    e.fields["KVM27"] = "02-555-0147";
    e.fields["KVM12"] = "010-1234-5678";
    e.fields["KVM22"] = "서울 중구";
    e.fields["KVM33"] = "Apt 3";
    e.fields["KVC41"] = "기타 하나";
    ASSERT_TRUE(saveNew(e));
    EXPECT_EQ(companies.trimmed("KVM65"), "2024.03.05대한상사홍길동,01012345678,025550147,,,,,");
    EXPECT_EQ(companies.trimmed("KVM66"), "서울중구Apt3");   // the typed case stays
    EXPECT_EQ(companies.trimmed("KVM64"), "기타하나");
}

// For both address pairs the flag becomes Y with the box ticked and N without, and the new texts
// land in the shown fields. Only a change of form, lot to road or road to lot, moves the old post
// code and detail into the other fields; when the form stays, those stay empty. Each case adds its
// own record and works on it as the last one.
TEST_F(CompanyRecords, AddressPairsKeepTheOtherFormForBothAddresses)
{
    struct Case {
        const char* what;
        bool storedRoad;
        bool box;
        const char* flag;
        bool moved;
    };
    const Case cases[] = {{"lot to road", false, true, "Y", true},
                          {"lot stays", false, false, "N", false},
                          {"road stays", true, true, "Y", false},
                          {"road to lot", true, false, "N", true}};
    for (const AddressPair& pair : {kSiteAddress, kOfficeAddress}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pair.flag) + " " + c.what);
            addRecord("KVC.DBF", {{pair.flag, c.storedRoad ? "Y" : "N"},
                                  {pair.shown[0], "111-111"},
                                  {pair.shown[1], "옛 주소"},
                                  {pair.shown[2], "옛 상세"}});
            ASSERT_TRUE(companies.go(companies.recordCount()).ok());
            CompanyEntry e;
            e.fields[pair.shown[0]] = "222-222";
            e.fields[pair.shown[1]] = "새 주소";
            e.fields[pair.shown[2]] = "새 상세";
            ASSERT_TRUE(companies.lockRecord().ok());
            ASSERT_TRUE(WriteAddressPair(companies, pair, c.box, e).ok());
            ASSERT_TRUE(companies.unlockRecord().ok() && companies.commit().ok());
            EXPECT_EQ(companies.text(pair.flag), c.flag);
            EXPECT_EQ(companies.trimmed(pair.shown[1]), "새 주소");
            EXPECT_EQ(companies.trimmed(pair.other[0]), c.moved ? "111-111" : "");
            EXPECT_EQ(companies.trimmed(pair.other[2]), c.moved ? "옛 상세" : "");
        }
    }
}

// Twenty-four Hangul characters at two CP949 bytes each plus "AB" make exactly 50 bytes. Switching
// the head office to road form moves that line into KVM93 whole. Switching back returns it to
// KVM33 while the road detail moves to KVM93, so neither move cuts it.
TEST_F(CompanyRecords, AFiftyByteHeadOfficeLineSurvivesTwoSwitches)
{
    const QString line2 = QString("가").repeated(24) + "AB";   // 50 bytes
    ASSERT_EQ(cp949Length(line2), 50);
    CompanyEntry e = entry("1", "업체");
    e.fields["KVM33"] = line2;
    ASSERT_TRUE(saveNew(e));
    e.officeRoad = true;
    e.fields["KVM33"] = "도로명 상세";
    ASSERT_TRUE(saveChange(e));
    EXPECT_EQ(companies.trimmed("KVM93"), line2);
    e.officeRoad = false;
    e.fields["KVM33"] = companies.trimmed("KVM93");
    ASSERT_TRUE(saveChange(e));
    EXPECT_EQ(companies.trimmed("KVM33"), line2);
    EXPECT_EQ(companies.trimmed("KVM93"), "도로명 상세");
}

// Of the two KVCIDT rows, the second is deleted first. Four saves follow, keyed to the live row,
// the deleted row, an unknown key and none, and only the live row is rewritten. Its CIDSERI gets
// company 1's number, CIDNAME its name, CIDMODE C, and CIDADDR the trimmed KVM22 and KVM23 joined
// by one space. The other keys raise no message and leave row 2 as it was.
TEST_F(CompanyRecords, TheCallRowGoesToTheSavedCompany)
{
    addRecord("KVCIDT.DBF", {{"CIDSNUM", "c240401-101010123-11111"}, {"CIDTELE", "0255501"}, {"CIDMODE", "P"}});
    addRecord("KVCIDT.DBF", {{"CIDSNUM", "c240401-101010123-22222"}, {"CIDTELE", "0255502"}, {"CIDMODE", "P"}});
    {
        QtTable calls;
        ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), calls, true, false).ok());
        ASSERT_TRUE(calls.setOrder("CIDSNUM").ok() && *calls.seek("c240401-101010123-22222"));
        ASSERT_TRUE(calls.lockRecord().ok() && calls.deleteRecord().ok() && calls.unlockRecord().ok());
        ASSERT_TRUE(calls.commit().ok());
    }
    struct Case {
        const char* key;
        bool rewritten;
    };
    const Case cases[] = {{"c240401-101010123-11111", true}, {"c240401-101010123-22222", false},
                          {"c999999-000000000-00000", false}, {"", false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ++n;
        CompanyEntry e = entry(QString::number(n), "대한상사" + QString::number(n));
        e.fields["KVM22"] = "서울 중구  ";
        e.fields["KVM23"] = " 1번지";
        e.callKey = c.key;
        ASSERT_TRUE(saveNew(e));
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    QtTable calls;
    calls.setFolder(GetDataFolder());
    calls.setTableName("KVCIDT.DBF");
    ASSERT_TRUE(calls.open().ok());
    ASSERT_TRUE(calls.go(1).ok());
    EXPECT_EQ(calls.text("CIDSERI"), "         1");
    EXPECT_EQ(calls.trimmed("CIDNAME"), "대한상사1");
    EXPECT_EQ(calls.text("CIDMODE"), "C");
    EXPECT_EQ(calls.trimmed("CIDADDR"), "서울 중구 1번지");
    ASSERT_TRUE(calls.go(2).ok());
    EXPECT_EQ(calls.trimmed("CIDSERI"), "");
    EXPECT_EQ(calls.text("CIDMODE"), "P");
}

// Saving an empty memo after one with lines must remove MEMO/KVC-5.TXT, and closing and reopening
// KVC must not bring the file back.
TEST_F(CompanyRecords, AClearedMemoStaysClearedAfterAReopen)
{
    CompanyEntry e = entry("5", "업체");
    e.memo = QStringList{"첫 줄", "둘째 줄"};
    ASSERT_TRUE(saveNew(e));
    const QString file = resolvePath(joinPath(GetDataFolder(), "MEMO/KVC-5.TXT"));
    ASSERT_TRUE(QFile::exists(file));
    e.memo.clear();
    ASSERT_TRUE(saveChange(e));
    companies.close();
    ASSERT_TRUE(OpenTableKVC(GetDataFolder(), companies, true, false).ok());
    EXPECT_FALSE(QFile::exists(file));
}

// A second company with number 1 raises the duplicate question. On no, SaveRecord returns false,
// the group stays in New, and neither KVC nor the event log gains a row. On yes, the entry is
// saved under the next number, which is written back into its KVM05, and a second audit row is
// added.
TEST_F(CompanyRecords, ADeclinedDuplicateSavesNothingAndWritesNoAuditRow)
{
    CompanyEntry first = entry("1", "첫 업체");
    ASSERT_TRUE(saveNew(first));
    const int audits = liveRows("KVEVENT.DBF");
    EXPECT_EQ(audits, 1);
    CompanyEntry again = entry("1", "둘째 업체");
    messages.queueAnswer(false);
    EXPECT_FALSE(saveNew(again));
    EXPECT_EQ(group.state(), EntryGroup::State::New);
    EXPECT_EQ(liveRows("KVC.DBF"), 1);
    EXPECT_EQ(liveRows("KVEVENT.DBF"), audits);
    // Yes: the next number is taken.
    messages.queueAnswer(true);
    ASSERT_TRUE(saveNew(again));
    EXPECT_EQ(again.fields["KVM05"], "         2");
    EXPECT_EQ(liveRows("KVEVENT.DBF"), 2);
}

// A KVDOC row for company 4 makes a typed 4 raise a question. No saves nothing, yes saves the
// record, and no queued answer is left over, so each save asked once.
TEST_F(CompanyRecords, ATypedNumberWithSideRecordsIsTakenOnlyAfterTheQuestion)
{
    addRecord("KVDOC.DBF", {{"KVDOC01", "C         4"}, {"KVDOC02", "1"}});
    CompanyEntry e = entry("4", "새 업체");
    messages.queueAnswer(false);
    EXPECT_FALSE(saveNew(e));
    EXPECT_EQ(liveRows("KVC.DBF"), 0);
    messages.queueAnswer(true);
    EXPECT_TRUE(saveNew(e));
    EXPECT_EQ(messages.unansweredQuestions(), 0);
    EXPECT_EQ(liveRows("KVC.DBF"), 1);
}

// Deleting company 3 removes its KVC row but keeps its KVREL row, so HasDependants still reports
// it, and the last event row records 삭제 for KVC. On the now empty table DeleteCompany returns
// false and shows only kNothingToDelete, consuming no answer.
TEST_F(CompanyRecords, DeleteKeepsTheSideRecordsAndLogsTheNumber)
{
    CompanyEntry e = entry("3", "지울 업체");
    e.memo = QStringList{"메모"};
    ASSERT_TRUE(saveNew(e));
    addRecord("KVREL.DBF", {{"KVREL01", "         3C"}});
    messages.queueAnswer(true);
    ASSERT_TRUE(DeleteCompany(companies, log));
    EXPECT_EQ(liveRows("KVC.DBF"), 0);
    EXPECT_EQ(liveRows("KVREL.DBF"), 1);
    EXPECT_TRUE(*HasDependants(Owner{OwnerKind::Company, "3"}));
    QtTable events;
    ASSERT_TRUE(OpenEventLog(GetDataFolder(), events, false).ok());
    ASSERT_TRUE(events.goBottom().ok());
    EXPECT_EQ(events.text(eventlog::Action).trimmed(), "삭제");
    EXPECT_EQ(events.text(eventlog::Kind).trimmed(), "KVC");
    // The empty table: a message, nothing asked.
    messages.clear();
    EXPECT_FALSE(DeleteCompany(companies, log));
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kNothingToDelete)});
}

// Runs in a child process that gets the program folder, seat name and marker folder from the
// environment. The number is proposed before the ready marker is written, so both seats hold the
// same one, and the save waits up to 20 seconds for the go marker.
TEST(CompanySeat, SavesANewCompany)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_CORP_PROGRAM"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by TwoSeatsSavingNewCompaniesStoreTwoNumbers";
    const QString seat = QString::fromLocal8Bit(qgetenv("NQ_CORP_SEAT"));
    const QString markers = QString::fromLocal8Bit(qgetenv("NQ_CORP_MARKERS"));
    setProgramFolder(dir);
    MessageRecorder messages;
    messages.queueAnswer(true);   // the duplicate question: take the next number
    QtTable companies, log;
    ASSERT_TRUE(OpenTableKVC(GetDataFolder(), companies, true, false).ok());
    ASSERT_TRUE(OpenEventLog(GetDataFolder(), log, true).ok());
    EntryGroup group(nullptr);
    group.setCaptions("조회", "입력", "수정");
    group.setState(EntryGroup::State::New);
    CompanyEntry e = entry(SuggestOwnerNumber(companies, OwnerKind::Company)->number, "업체 " + seat);
    test::touchFile(markers + "/ready-" + seat);
    ASSERT_TRUE(test::waitForFile(markers + "/go", 20000));
    EXPECT_TRUE(SaveRecord(group, companies, log, e)) << messages.texts().join('|').toStdString();
}

// Both seats propose the same number and press save while a third holds the append
// lock: the second is caught under the lock and takes the next number.
TEST_F(CompanyRecords, TwoSeatsSavingNewCompaniesStoreTwoNumbers)
{
    companies.close();
    log.close();
    const QString markers = dataDir() + "/markers";
    ASSERT_TRUE(QDir().mkpath(markers));
    // Seat B starts only after seat A has written its ready marker, so both have proposed a number
    // before any save.
    std::vector<std::unique_ptr<QProcess>> seats;
    for (const char* seat : {"A", "B"}) {
        seats.push_back(test::startSeat("CompanySeat.SavesANewCompany", {{"NQ_CORP_PROGRAM", programDir()},
                                                                          {"NQ_CORP_SEAT", seat},
                                                                          {"NQ_CORP_MARKERS", markers}}));
        ASSERT_TRUE(test::waitForFile(markers + "/ready-" + QString(seat), 30000)) << seats.back()->readAll().toStdString();
    }
    QtTable holder;
    ASSERT_TRUE(OpenTableKVC(GetDataFolder(), holder, false, false).ok());
    // The holder's append is kept while go is sent, and the 1.5 second sleep lets both seats reach
    // their save under it. Only then is the blank record deleted and the lock let go.
    ASSERT_TRUE(holder.append().ok());
    test::touchFile(markers + "/go");
    QThread::msleep(1500);
    ASSERT_TRUE(holder.deleteRecord().ok() && holder.unlockRecord().ok() && holder.commit().ok());
    for (auto& seat : seats) {
        ASSERT_TRUE(seat->waitForFinished(120000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }
    holder.close();
    QtTable check;
    ASSERT_TRUE(OpenTableKVC(GetDataFolder(), check, false, false).ok());
    QStringList numbers;
    // Walks the records from the top while each move succeeds. The expected list shows that each
    // seat stored its own number and that the holder's deleted record is not among them.
    for (xb::Status s = check.goTop(); s && !check.eof(); s = check.skip())
        numbers << check.text("KVM05");
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"         1", "         2"}));
}

} // namespace
} // namespace nq
