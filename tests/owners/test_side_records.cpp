// A customer's side records through its delete and its renumbering: customer 7 with
// a record or file of every kind, company 7 with its own, leftovers of older programs
// under 12. Also a process stopped after each step, and a side-window save racing a
// delete.
#include "owners/side_records.h"
#include "customers/stock_ledger.h"

#include "common/data/event_log.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/windows/renumber.h"
#include "platform/ini_file.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace nq;
using namespace nq::test;

namespace {

// Builds a data folder in which customer 7 owns a record or file in every side table, company 7
// owns its own set and number 12 holds orphans. It then checks deletes, renumberings and crash
// recovery against an inventory read straight from the tables, not through the routines under
// test. fill rebuilds the folder from nothing and inventory lists what one owner holds in a fixed
// table order. deleteCustomer and renumberCustomer drive the routines with the customer positioned
// and the event log open. Two tests start this same binary again as a second seat, chosen by
// environment variables, to die after a named cascade step or to write while a cascade holds the
// lock; marker files carry signals between the processes.
const QString N3 = ManagementNumber("3");
const QString N7 = ManagementNumber("7");
const QString N12 = ManagementNumber("12");



// Writes under the data folder, creating any missing folders first. A failed ASSERT here only
// returns from this helper, so the caller goes on with the file missing.
void writeFile(const QString& relative, const QByteArray& content)
{
    const QString path = GetDataFolder() + "/" + relative;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A file that is missing or can't be opened reads as an empty string, which inventory treats like
// an empty file: neither is listed.
QString readFile(const QString& relative)
{
    QFile f(GetDataFolder() + "/" + relative);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Keeps each picture's fit under STAT, keyed by the picture key: fill writes P7 for customer 7 and
// C7 for company 7.
IniFile pictureIni()
{
    return IniFile(GetDataFolder() + "/IMAGE/KVIMAGE.INI");
}

// Every installed table, empty, then the fixture's records and files.
void fill()
{
    // Removing and recreating the folder makes every call start clean, so tests that call fill
    // again inside a loop never see the previous round's changes.
    const QString data = GetDataFolder();
    ASSERT_TRUE(QDir(data).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(data));
    createInstalledTables(data);

    addRecord("NQM.DBF", {{"KVM05", N3}, {"KVM01", "이몽룡"}});
    addRecord("NQM.DBF", {{"KVM05", N7}, {"KVM01", "홍길동"}});
    addRecord("NQG.DBF", {{"NQG01", "볼펜"}});
    // The only stock movement not tied to a customer is 10 taken in. With the 2 on customer 7's
    // row below, the recalculated stock comes to 8 before and after the delete.
    addRecord("NQS.DBF", {{"NQS01", "2024.01.01"}, {"NQS06", "볼펜"}, {"NQS08", "입고"}, {"NQS11", "10"}, {"NQS77", "R"}});
    addRecord("NQS.DBF", {{"NQS01", "2024.02.01"}, {"NQS03", N7}, {"NQS04", "적립"}, {"NQS05", "100"}});
    addRecord("NQS.DBF", {{"NQS01", "2024.03.01"}, {"NQS03", N7}, {"NQS04", "적립"}, {"NQS06", "볼펜"}, {"NQS11", "2"}});
    addRecord("NQS.DBF", {{"NQS01", "2024.03.05"}, {"NQS03", N3}, {"NQS04", "적립"}, {"NQS05", "50"}});
    // The M-prefixed key is customer 7's and the C-prefixed key company 7's, so each of these
    // tables gets one row for each owner of number 7.
    for (const char* letter : {"M", "C"}) {
        addRecord("KVFAM.DBF", {{"KVFAM01", letter + N7}, {"KVFAM02", "1"}, {"KVFAM07", "가족"}});
        addRecord("KVMS.DBF", {{"KVMS00", N7}, {"KVMS01", letter + N7}, {"KVMS02", "2000.05.05"}, {"KVMS04", "결혼기념"}});
        addRecord("KVDOC.DBF", {{"KVDOC01", letter + N7}, {"KVDOC02", "1"}, {"KVDOC12", "홍길동_a.txt"}});
    }
    addRecord("KVREL.DBF", {{"KVREL01", N7}, {"KVREL03", "고객의 관계인"}});
    // Here a C suffix, not a prefix, marks the company's related person.
    addRecord("KVREL.DBF", {{"KVREL01", N7 + "C"}, {"KVREL03", "업체의 관계인"}});
    // Mode P rows are the customer's calls and mode C rows the company's, in both the call table
    // and the call history.
    for (const char* table : {"KVCID.DBF", "KVCIDT.DBF"})
        for (const char* mode : {"P", "C"})
            addRecord(table, {{"CIDDATE", "2024.04.01"}, {"CIDSERI", N7}, {"CIDMODE", mode}, {"CIDNAME", "홍길동"}});
    writeFile("MEMO/NQM-7.TXT", "고객 메모");
    writeFile("MEMO/KVC-7.TXT", "업체 메모");
    writeFile("IMAGE/MP7.OLE", "customer picture");
    writeFile("IMAGE/MC7.OLE", "company picture");
    ASSERT_TRUE(pictureIni().writeString("STAT", "P7", "C"));
    ASSERT_TRUE(pictureIni().writeString("STAT", "C7", "S"));

    // Left under 12 by older programs; nobody holds 12.
    addRecord("NQS.DBF", {{"NQS01", "2020.01.01"}, {"NQS03", N12}, {"NQS04", "적립"}, {"NQS05", "999"}});
    addRecord("KVFAM.DBF", {{"KVFAM01", "M" + N12}, {"KVFAM02", "1"}, {"KVFAM07", "남의 가족"}});
    addRecord("KVDOC.DBF", {{"KVDOC01", "M" + N12}, {"KVDOC02", "1"}});
    addRecord("KVREL.DBF", {{"KVREL01", N12}, {"KVREL03", "남의 관계인"}});
    // Only mode P, so this row counts toward customer 12's leftovers and toward no company.
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2020.01.01"}, {"CIDSERI", N12}, {"CIDMODE", "P"}});
    writeFile("MEMO/NQM-12.TXT", "남의 메모");
    writeFile("IMAGE/MP12.OLE", "other picture");
}

// What an owner has, table by table, read without the routines under test.
QStringList inventory(const Owner& o)
{
    // Each entry is a table name with one shown field, or a memo, picture or fit tag with its
    // content. The order of the calls below fixes the order of the list, which is why kCustomer7
    // is written in that same order.
    QStringList out;
    const auto count = [&](const char* file, const std::function<bool(const QtTable&)>& owns,
                           const std::function<QString(const QtTable&)>& show = {}) {
        QtTable t;
        EXPECT_TRUE(OpenRegisteredTable(*findTable(file), GetDataFolder(), t, false, false).ok());
        xb::Status s;
        // The loop stops at the end of the table or at the first failed move. The check after it
        // tells the two apart, so a read error can't pass for a short list.
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            if (owns(t))
                out << QString::fromLatin1(file) + ":" + (show ? show(t) : QString());
        EXPECT_TRUE(s.ok());
    };
    const QString key = o.key();
    // Point and stock rows exist only for customers, so a company never lists an NQS.DBF row, even
    // when its padded number matches.
    count("NQS.DBF", [&](const QtTable& t) { return o.kind == OwnerKind::Customer && t.text("NQS03") == o.paddedNumber(); },
          [](const QtTable& t) { return t.trimmed("NQS01"); });
    count("KVFAM.DBF", [&](const QtTable& t) { return t.text("KVFAM01") == key; },
          [](const QtTable& t) { return t.trimmed("KVFAM07"); });
    count("KVMS.DBF", [&](const QtTable& t) { return t.text("KVMS01") == key; },
          [](const QtTable& t) { return t.text("KVMS00"); });
    count("KVDOC.DBF", [&](const QtTable& t) { return t.text("KVDOC01") == key; });
    // Both sides are trimmed, so padding after the key doesn't decide the match.
    count("KVREL.DBF", [&](const QtTable& t) { return t.trimmed("KVREL01") == o.relatedPersonsKey().trimmed(); },
          [](const QtTable& t) { return t.trimmed("KVREL03"); });
    for (const char* calls : {"KVCID.DBF", "KVCIDT.DBF"})
        count(calls, [&](const QtTable& t) {
            return t.text("CIDSERI") == o.paddedNumber() && t.trimmed("CIDMODE") == o.receivedCallsKind();
        });
    // The owner's file names use backslashes; they become slashes before being read relative to
    // the data folder.
    const QString memo = readFile(QString(o.memoFile()).replace('\\', '/'));
    if (!memo.isEmpty())
        out << "memo:" + memo;
    const QString picture = readFile(QString(o.pictureFile()).replace('\\', '/'));
    if (!picture.isEmpty())
        out << "picture:" + picture;
    if (const auto fit = pictureIni().find("STAT", o.pictureKey()))
        out << "fit:" + *fit;
    return out;
}


// Positions the table on the given padded number through the KVM05 order. The routines under test
// act on the current record, so a missed seek must stop the test here.
void openCustomer(QtTable& customers, const QString& number)
{
    ASSERT_TRUE(OpenRegisteredTable(*findTable("NQM.DBF"), GetDataFolder(), customers, true, false).ok());
    ASSERT_TRUE(customers.setOrder("KVM05").ok());
    ASSERT_TRUE(*customers.seek(number));
}

// Counts the customer as present only when the seek succeeds, the table isn't at its end, and the
// row's KVM05 equals the number exactly.
bool holds(const QString& number)
{
    QtTable customers;
    EXPECT_TRUE(OpenRegisteredTable(*findTable("NQM.DBF"), GetDataFolder(), customers, false, false).ok());
    EXPECT_TRUE(customers.setOrder("KVM05").ok());
    const xb::Result<bool> hit = customers.seek(number);
    return hit.ok() && *hit && !customers.eof() && customers.text("KVM05") == number;
}

// Deletes the positioned customer with its side records and writes the delete to the event log
// opened here.
xb::Status deleteCustomer(const QString& number)
{
    QtTable customers, log;
    openCustomer(customers, number);
    EXPECT_TRUE(OpenEventLog(GetDataFolder(), log, true).ok());
    return DeleteOwnerWithSideRecords(customers, OwnerKind::Customer, log);
}

// The scripted dialog answers the number prompt with `to`. AttachSideRecordMoves is applied to the
// change before ChangeNumber, so the side records follow the number; the result is ChangeNumber's
// success flag.
bool renumberCustomer(const QString& from, const QString& to)
{
    QtTable customers, log;
    openCustomer(customers, from);
    EXPECT_TRUE(OpenEventLog(GetDataFolder(), log, true).ok());
    NumberDialogScript dialogs;
    dialogs.queueNewNumber(to);
    LibProcChange change;
    change.Table = &customers;
    change.EventTable = &log;
    change.NumberField = "KVM05";
    AttachSideRecordMoves(change, OwnerKind::Customer);
    return ChangeNumber(change);
}

// The stock of 볼펜 after a full recalculation.
std::int64_t recalculatedStock()
{
    // Reads NQG04 of the first product row, which is 볼펜 because fill adds no other product.
    const xb::Status s = RecalcProduct("볼펜");
    EXPECT_TRUE(s.ok()) << s.message();
    QtTable products;
    EXPECT_TRUE(OpenRegisteredTable(*findTable("NQG.DBF"), GetDataFolder(), products, false, false).ok());
    EXPECT_TRUE(products.goTop().ok());
    return products.integer("NQG04");
}

// Customer 7's full holding in inventory's order, eleven entries. KVMS shows its KVMS00 field,
// which holds the padded number itself, so a renumbering changes that one entry. KVDOC, KVCID and
// KVCIDT list no field.
const QStringList kCustomer7 = {
    "NQS.DBF:2024.02.01", "NQS.DBF:2024.03.01", "KVFAM.DBF:가족", "KVMS.DBF:" + N7, "KVDOC.DBF:",
    "KVREL.DBF:고객의 관계인", "KVCID.DBF:", "KVCIDT.DBF:", "memo:고객 메모", "picture:customer picture", "fit:C"};

class SideRecords : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        fill();
        // Taken before any test acts, as the baseline each test compares company 7 against to show
        // the customer's operations left it alone.
        company7 = inventory({OwnerKind::Company, "7"});
    }

    // Runs `cascade` with another seat (the test `seatTest`) started once it reaches
    // `step`: the seat's write then waits for the lock the cascade holds, which goes
    // on half a second later. Returns the folder of the seat's marker files.
    QString raceAfterStep(const char* step, const char* seatTest, const std::function<void()>& cascade)
    {
        const QString markers = programDir() + "/markers";
        EXPECT_TRUE(QDir().mkpath(markers));
        std::unique_ptr<QProcess> seat;
        ScopedCascadeStepHook hook([&](const QString& at) {
            if (at != QLatin1String(step))
                return;
            seat = startSeat(QString::fromLatin1(seatTest),
                             {{"NQ_RACE_PROGRAM", programDir()}, {"NQ_RACE_MARKERS", markers}});
            // Waiting for the seat's saving marker and then half a second lets the seat reach its
            // lock wait before the cascade goes on. Without the wait, the seat could start after
            // the cascade had finished and no race would happen.
            ASSERT_TRUE(waitForFile(markers + "/saving", 20000));
            QThread::msleep(500);
        });
        cascade();
        // An empty pointer means the named step never came, so the race never ran.
        EXPECT_TRUE(seat);
        if (seat) {
            EXPECT_TRUE(seat->waitForFinished(90000));
            EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
        }
        return markers;
    }

    QStringList company7;
    MessageRecorder messages;
};

} // namespace

TEST_F(SideRecords, DeleteTakesEveryRecordOfTheCustomerAndKeepsTheStock)
{
    ASSERT_EQ(inventory({OwnerKind::Customer, "7"}), kCustomer7);
    ASSERT_EQ(recalculatedStock(), 8);

    const xb::Status deleted = deleteCustomer(N7);
    ASSERT_TRUE(deleted.ok()) << deleted.message();

    EXPECT_EQ(inventory({OwnerKind::Customer, "7"}), QStringList());
    EXPECT_EQ(inventory({OwnerKind::Company, "7"}), company7);
    // With every side record gone, nothing depends on customer 7 any more.
    EXPECT_FALSE(*HasDependants(Owner{OwnerKind::Customer, "7"}));
    // The goods handed out stay counted; customer 3 and the leftovers of 12 are untouched.
    EXPECT_EQ(recalculatedStock(), 8);
    EXPECT_EQ(inventory({OwnerKind::Customer, "3"}), QStringList{"NQS.DBF:2024.03.05"});
    // Customer 12's seven leftovers are a point row, a family row, a document row, a related
    // person, a call, the memo and the picture.
    EXPECT_EQ(inventory({OwnerKind::Customer, "12"}).size(), 7);
    // Calls stay in the history as an unregistered caller's; the row is logged.
    EXPECT_EQ(liveRows("KVCIDT.DBF"), 3);
    // Only customer 3 remains in the customer table.
    EXPECT_EQ(liveRows("NQM.DBF"), 1);
    QtTable log;
    ASSERT_TRUE(OpenEventLog(GetDataFolder(), log, false).ok());
    // The delete's entry is the last one written to the log.
    ASSERT_TRUE(log.goBottom().ok());
    EXPECT_EQ(log.text(eventlog::Action), "삭제");
    EXPECT_EQ(log.text(eventlog::Number), N7);
}

TEST_F(SideRecords, RenumberingMovesEverythingOntoTheClearedNumber)
{
    // On failure, every message shown during the renumbering is printed.
    ASSERT_TRUE(renumberCustomer(N7, "12")) << messages.texts().join("|").toStdString();

    QStringList expected = kCustomer7;
    // Exactly customer 7's set, and nothing else, ends up under 12, so 12's older leftovers were
    // cleared rather than merged.
    expected.replaceInStrings("KVMS.DBF:" + N7, "KVMS.DBF:" + N12);
    EXPECT_EQ(inventory({OwnerKind::Customer, "12"}), expected);
    EXPECT_EQ(inventory({OwnerKind::Customer, "7"}), QStringList());
    EXPECT_EQ(inventory({OwnerKind::Company, "7"}), company7);
    // No pending move stays in KVMOVE.DBF once the change completes.
    EXPECT_EQ(liveRows("KVMOVE.DBF"), 0);
    EXPECT_FALSE(*NumberAwaitsMove(OwnerKind::Customer, "7"));
}

TEST_F(SideRecords, ARunThatLeavesACustomerItsOwnNumberLeavesItsRecordsWithIt)
{
    // From customer 3 on, in number order, from 3: customer 3 keeps 3, customer 7 takes 4.
    QtTable customers, log;
    openCustomer(customers, N3);
    ASSERT_TRUE(OpenEventLog(GetDataFolder(), log, true).ok());
    NumberDialogScript dialogs;
    dialogs.queueStartNumber("3");
    LibProcChange change;
    change.Table = &customers;
    change.EventTable = &log;
    change.NumberField = "KVM05";
    AttachSideRecordMoves(change, OwnerKind::Customer);
    // The result is expected to be 2, with two customers in the table.
    EXPECT_EQ(RenumberAll(change), 2);

    // Customer 3's single point row stays under 3, so a customer that keeps its number keeps its
    // records.
    EXPECT_EQ(inventory({OwnerKind::Customer, "3"}), QStringList{"NQS.DBF:2024.03.05"});
    QStringList expected = kCustomer7;
    expected.replaceInStrings("KVMS.DBF:" + N7, "KVMS.DBF:" + ManagementNumber("4"));
    EXPECT_EQ(inventory({OwnerKind::Customer, "4"}), expected);
    EXPECT_EQ(liveRows("KVMOVE.DBF"), 0);
}

TEST_F(SideRecords, DependantsOfAnyCustomerIncludeOrphans)
{
    EXPECT_TRUE(*HasDependants(OwnerKind::Customer));
    // Removing each holder's side records in turn shows that the check over a whole kind looks
    // beyond customers that exist.
    ASSERT_TRUE(RemoveSideRecords({OwnerKind::Customer, "7"}).ok());
    ASSERT_TRUE(RemoveSideRecords({OwnerKind::Customer, "3"}).ok());
    EXPECT_TRUE(*HasDependants(OwnerKind::Customer));   // the leftovers of 12
    ASSERT_TRUE(RemoveSideRecords({OwnerKind::Customer, "12"}).ok());
    // No customer's record remains, while company 7's records still count for companies.
    EXPECT_FALSE(*HasDependants(OwnerKind::Customer));
    EXPECT_TRUE(*HasDependants(OwnerKind::Company));
    // A lowercase memo file for a number no customer holds is enough to count again.
    writeFile("MEMO/nqm-40.txt", "orphan");
    EXPECT_TRUE(*HasDependants(OwnerKind::Customer));
}

TEST_F(SideRecords, EverySideTableCountsForItsKindOfOwnerAlone)
{
    // One record or file of one kind at a time, under number 7 of a customer or a
    // company that no longer exists: what remains is named for that kind of owner
    // (and for the number), and the other kind sees nothing.
    struct Case {
        OwnerKind kind;
        const char* file;   // a table, or a file under the data folder when it has a "/"
        std::initializer_list<std::pair<const char*, QString>> values;
        const char* what;
    };
    // Each case names the category the remaining list must report. Several tables share one
    // category: 가족, 기념일 covers both KVFAM.DBF and KVMS.DBF.
    const Case cases[] = {
        {OwnerKind::Customer, "NQS.DBF", {{"NQS03", N7}}, "포인트 내역"},
        {OwnerKind::Customer, "KVFAM.DBF", {{"KVFAM01", "M" + N7}}, "가족, 기념일"},
        {OwnerKind::Customer, "KVMS.DBF", {{"KVMS01", "M" + N7}}, "가족, 기념일"},
        {OwnerKind::Customer, "KVDOC.DBF", {{"KVDOC01", "M" + N7}}, "첨부문서"},
        {OwnerKind::Customer, "KVREL.DBF", {{"KVREL01", N7}}, "관련인물"},
        {OwnerKind::Customer, "KVCID.DBF", {{"CIDSERI", N7}, {"CIDMODE", "P"}}, "수신내역"},
        {OwnerKind::Customer, "KVCIDT.DBF", {{"CIDSERI", N7}, {"CIDMODE", "P"}}, "수신내역"},
        {OwnerKind::Customer, "KVFRONT.DBF", {{"KVFRONT10", N7}}, "상담내역"},
        {OwnerKind::Customer, "MEMO/NQM-7.TXT", {}, "메모"},
        {OwnerKind::Customer, "IMAGE/MP7.OLE", {}, "사진"},
        {OwnerKind::Company, "KVLST.DBF", {{"KVLST01", N7 + "C"}, {"KVLST13", "C"}}, "거래내역"},
        {OwnerKind::Company, "KVCOM.DBF", {{"KVCOM01", N7 + "C"}}, "기타내역(장비)"},
        {OwnerKind::Company, "KVCMEM.DBF", {{"KVCMEM06", N7}}, "사원정보"},
        {OwnerKind::Company, "KVMODEL.DBF", {{"KVMODEL01", "SN-1"}, {"KVMODEL07", N7}}, "출고내역"},
        {OwnerKind::Company, "JHDOC.DBF", {{"JHDOC01", N7}, {"JHDOC35", "C"}}, "사업자정보"},
        {OwnerKind::Company, "KVFAM.DBF", {{"KVFAM01", "C" + N7}}, "가족, 기념일"},
        {OwnerKind::Company, "KVDOC.DBF", {{"KVDOC01", "C" + N7}}, "첨부문서"},
        {OwnerKind::Company, "KVREL.DBF", {{"KVREL01", N7 + "C"}}, "관련인물"},
        {OwnerKind::Company, "KVCIDT.DBF", {{"CIDSERI", N7}, {"CIDMODE", "C"}}, "수신내역"},
        {OwnerKind::Company, "MEMO/KVC-7.TXT", {}, "메모"},
        {OwnerKind::Company, "IMAGE/MC7.OLE", {}, "사진"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The folder is rebuilt for every case, so only that one record or file exists.
        const QString data = GetDataFolder();
        ASSERT_TRUE(QDir(data).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(data));
        createInstalledTables(data);
        if (QByteArray(c.file).contains('/'))
            writeFile(QString::fromLatin1(c.file), "left");
        else
            addRecord(c.file, c.values);
        const OwnerKind other = c.kind == OwnerKind::Customer ? OwnerKind::Company : OwnerKind::Customer;
        EXPECT_EQ(*RemainingSideRecords(c.kind), QStringList{QString::fromUtf8(c.what)});
        EXPECT_EQ(*RemainingSideRecords(Owner{c.kind, N7}), QStringList{QString::fromUtf8(c.what)});
        EXPECT_TRUE(*HasDependants(c.kind));
        EXPECT_EQ(*RemainingSideRecords(other), QStringList());
        EXPECT_FALSE(*HasDependants(other));
        // The same record seen under number 12 finds nothing, so the match is on the number and
        // not just on the table.
        EXPECT_EQ(*RemainingSideRecords(Owner{c.kind, N12}), QStringList());
    }
}

// Runs only inside a child process: a delete or renumbering that stops dead after
// the named step.
TEST(CascadeSeat, StopsAfterStep)
{
    // The parent passes the program folder in NQ_CASCADE_PROGRAM; run directly, without it, this
    // test skips.
    const QString program = qEnvironmentVariable("NQ_CASCADE_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by AStopAfterAnyStepIsFinishedByTheNextCascade";
    setProgramFolder(program);
    const QString stop = qEnvironmentVariable("NQ_CASCADE_STOP");
    // _Exit ends the process at once, without destructors or flushing, so nothing the cascade
    // would do after the step runs. Exit code 3 tells the parent that the stop came from here.
    ScopedCascadeStepHook hook([stop](const QString& step) {
        if (step == stop)
            std::_Exit(3);
    });
    MessageRecorder messages;
    if (qEnvironmentVariable("NQ_CASCADE_OP") == "delete")
        EXPECT_TRUE(deleteCustomer(N7).ok());
    else
        EXPECT_TRUE(renumberCustomer(N7, "12"));
}

TEST_F(SideRecords, AStopAfterAnyStepIsFinishedByTheNextCascade)
{
    // A full run first records every step name the cascade reports. Then each step gets a fresh
    // folder and a child process that dies right after that step.
    for (const char* op : {"delete", "renumber"}) {
        fill();
        QStringList steps;
        {
            ScopedCascadeStepHook record([&](const QString& step) { steps << step; });
            if (QByteArray(op) == "delete")
                ASSERT_TRUE(deleteCustomer(N7).ok());
            else
                ASSERT_TRUE(renumberCustomer(N7, "12"));
        }
        ASSERT_GE(steps.size(), 8);
        for (const QString& step : steps) {
            SCOPED_TRACE(std::string(op) + " stopped after " + step.toStdString());
            fill();
            auto seat = startSeat("CascadeSeat.StopsAfterStep",
                                  {{"NQ_CASCADE_PROGRAM", programDir()}, {"NQ_CASCADE_OP", op},
                                   {"NQ_CASCADE_STOP", step}});
            // The child gets up to a minute. Any exit code other than 3 means it failed or
            // finished without reaching the step, and its output is shown.
            ASSERT_TRUE(seat->waitForFinished(60000));
            ASSERT_EQ(seat->exitCode(), 3) << seat->readAll().toStdString();

            if (QByteArray(op) == "delete") {
                // Whatever is left still belongs to 7; deleting again finishes.
                if (holds(N7)) {
                    ASSERT_TRUE(deleteCustomer(N7).ok());
                }
                EXPECT_EQ(inventory({OwnerKind::Customer, "7"}), QStringList());
            } else {
                // Another seat's next cascade (here the start-up's) settles the move.
                ASSERT_TRUE(FinishPendingMoves().ok());
                // Depending on where the child stopped, the customer is under 7 or under 12, never
                // both or neither. The whole set of side records must sit under whichever number
                // holds it.
                const bool kept = holds(N7);
                EXPECT_NE(kept, holds(N12));
                QStringList expected = kCustomer7;
                if (!kept)
                    expected.replaceInStrings("KVMS.DBF:" + N7, "KVMS.DBF:" + N12);
                EXPECT_EQ(inventory({OwnerKind::Customer, kept ? "7" : "12"}), expected);
                EXPECT_EQ(inventory({OwnerKind::Customer, kept ? "12" : "7"}), QStringList());
                EXPECT_EQ(liveRows("KVMOVE.DBF"), 0);
            }
            // Company 7 must be untouched, whichever step the stop came after.
            EXPECT_EQ(inventory({OwnerKind::Company, "7"}), company7);
        }
    }
}

// Runs only inside a child process: saves a related person of customer 7.
TEST(CascadeSeat, SavesARelatedPerson)
{
    // raceAfterStep starts this test with NQ_RACE_PROGRAM and NQ_RACE_MARKERS set; run directly,
    // it skips.
    const QString program = qEnvironmentVariable("NQ_RACE_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by ARelatedPersonSavedDuringTheDeleteIsRefused";
    setProgramFolder(program);
    // The saving marker tells the parent this seat is about to ask for the owner's lock.
    touchFile(qEnvironmentVariable("NQ_RACE_MARKERS") + "/saving");
    // By the time the lock comes free the customer is deleted, so the write must be refused with
    // kOwnerGone.
    const xb::Status s = WriteForOwner({OwnerKind::Customer, "7"}, [] {
        addRecord("KVREL.DBF", {{"KVREL01", N7}, {"KVREL03", "늦은 관계인"}});
        return xb::Status{};
    });
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), kOwnerGone);
}

TEST_F(SideRecords, ARelatedPersonSavedDuringTheDeleteIsRefused)
{
    // The delete is past the related persons and holds the customer: the other seat's
    // save starts now and has to wait for the lock.
    raceAfterStep("remove KVREL01", "CascadeSeat.SavesARelatedPerson", [] { ASSERT_TRUE(deleteCustomer(N7).ok()); });
    // The late related person must not appear: customer 7 holds nothing at all.
    EXPECT_EQ(inventory({OwnerKind::Customer, "7"}), QStringList());
}

// Runs only inside a child process: writes for the customer under its new number 12
// and notes how many of its point rows the write finds still under 7.
TEST(CascadeSeat, WritesUnderTheNewNumber)
{
    const QString program = qEnvironmentVariable("NQ_RACE_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by AWriteUnderTheNewNumberWaitsForTheWholeMove";
    setProgramFolder(program);
    const QString markers = qEnvironmentVariable("NQ_RACE_MARKERS");
    touchFile(markers + "/saving");
    // The value stays -1 if the callback never runs, which the parent's check against 0 also
    // catches.
    int left = -1;
    // The callback runs inside the write for the customer under 12 and counts every entry still
    // listed for 7.
    const xb::Status s = WriteForOwner({OwnerKind::Customer, N12}, [&] {
        left = static_cast<int>(inventory({OwnerKind::Customer, "7"}).size());
        return xb::Status{};
    });
    EXPECT_TRUE(s.ok()) << s.message();
    QFile out(markers + "/left");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The count goes back to the parent through a marker file, since the child's exit code only
    // says pass or fail.
    out.write(QByteArray::number(left));
}

TEST_F(SideRecords, AWriteUnderTheNewNumberWaitsForTheWholeMove)
{
    // A write for the customer (a ledger save whose balances run over its rows) must
    // not find it with some of its records still under the old number.
    const QString markers = raceAfterStep("number written", "CascadeSeat.WritesUnderTheNewNumber",
                                          [] { ASSERT_TRUE(renumberCustomer(N7, "12")); });
    QFile left(markers + "/left");
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    // 0 means the write waited until every side record had left 7.
    EXPECT_EQ(left.readAll(), "0");
}
