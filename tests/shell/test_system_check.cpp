// The system check, the index deletion after a restore and the deletion of all data,
// on a data folder with every checked table and period tables, while another seat
// (a second handle: locks are per handle, as between PCs) holds a table.
#include "common/data/anniversary_tables.h"
#include "common/data/event_log.h"
#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/messages.h"
#include "platform/network_folder.h"
#include "shell/form_kv_system.h"
#include "shell/system_check.h"
#include "xbase/table.h"

#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTabWidget>

using namespace nq;

namespace {

class SystemCheck : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        test::DataFolderTest::SetUp();
        // KVPASS21.DBF is created even though it is not checked. The label test expects it to be
        // left out of the items, and the delete-all test expects it kept byte for byte.
        for (const TableDef& def : registeredTables())
            if (def.systemCheck || def.file == "KVPASS21.DBF")
                test::createTable(dataFile(QString::fromStdString(def.file)), test::layoutFor(def));
        // These two single-field tables belong to no check item. The delete-all test compares
        // their bytes before and after.
        for (const char* kept : {"POSTCODE.DBF", "KVSONG.DBF"})
            test::createTable(dataFile(QString::fromLatin1(kept)), {{"NOTE", xb::FieldType::Character, 10, 0}});
        QtTable t;
        // The period files exist only after their opener has run once. Each handle is closed at
        // once, so no lock from this setup is still held when a test runs the check.
        ASSERT_TRUE(OpenTableCoinMonth(dataDir(), t, false, false, QStringLiteral("201403")));
        t.close();
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), t, false, false, 2014));
        t.close();
        ASSERT_TRUE(OpenTableDocAut(dataDir(), t, false, false, QStringLiteral("201403")));
        t.close();
        // A cash-book file whose name fails the month test, with an index of its own.
        QDir().mkpath(dataFile("COIN"));
        // DB2014.DBF has the cash-book layout and the COIN tags, but its name carries a year and
        // no month. Two rows, the first deleted, show whether it was packed.
        test::createTable(dataFile("COIN/DB2014.DBF"), coinMonthFields());
        addRows(dataFile("COIN/DB2014.DBF"), 2, 1);
        buildIndex(dataFile("COIN/DB2014.DBF"), findPeriodTable("COIN")->tags);
        // NQM gets 3 rows with the first deleted: a pack leaves 2, and a check that stops before
        // packing leaves 3.
        addRows(dataFile("NQM.DBF"), 3, 1);
        addRows(dataFile("COIN/DB201403.DBF"), 2, 1);
    }

    // Appends rows and marks the first `deleted` of them deleted.
    static void addRows(const QString& path, int rows, int deleted)
    {
        // Each row is committed on its own, and a deletion only marks the record, so recordCount
        // still counts it until a pack. For example, addRows(path, 3, 1) leaves 3 records, the
        // first one marked.
        auto t = xb::Table::open(path.toStdString());
        ASSERT_TRUE(t) << t.message();
        for (int i = 0; i < rows; ++i) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->commit());
            if (i < deleted) {
                ASSERT_TRUE((*t)->deleteRecord());
                ASSERT_TRUE((*t)->commit());
            }
        }
    }
    static void buildIndex(const QString& path, const xb::TagList& tags)
    {
        // The index is built on an exclusive handle, so no other handle may hold the file at this
        // point.
        auto t = xb::Table::open(path.toStdString(), xb::ShareMode::Exclusive);
        ASSERT_TRUE(t) << t.message();
        ASSERT_TRUE((*t)->createIndex(tags));
    }
    static std::uint32_t records(const QString& path)
    {
        auto t = xb::Table::open(path.toStdString());
        // If the table cannot be opened, 9999 is returned, which matches no count these tests
        // expect, so the failure shows as a mismatch.
        return t ? (*t)->recordCount() : 9999;
    }
    // The returned handle stands for another seat and holds the table for as long as it lives.
    // EXPECT is used because gtest's ASSERT can only return from a void function.
    static std::unique_ptr<xb::Table> holdShared(const QString& path)
    {
        auto t = xb::Table::open(path.toStdString());
        EXPECT_TRUE(t) << t.message();
        return t ? std::move(*t) : nullptr;
    }
    bool has(const QString& relative) const { return QFile::exists(dataFile(relative)); }
    // Runs every item with an empty second argument and keeps only the failures, dropping the list
    // of missing tables.
    QStringList check() { return runSystemCheck(systemCheckItems(dataDir()), {}).failures; }
};

} // namespace

TEST_F(SystemCheck, PacksEveryTableAndBuildsItsTagsButLeavesMisnamedPeriodFilesUnpacked)
{
    const auto items = systemCheckItems(dataDir());
    QStringList labels;
    for (const SystemCheckItem& item : items)
        labels << item.label;
    // The item order starts with JHDOC.DBF. Period tables are labelled by folder and file, as in
    // /DocAut/a201403.DBF.
    EXPECT_EQ(labels.first(), "JHDOC.DBF/SMT");
    EXPECT_TRUE(labels.contains("NQM.DBF/SMT"));
    EXPECT_TRUE(labels.contains("/DocAut/a201403.DBF"));
    EXPECT_FALSE(labels.contains("KVPASS21.DBF"));

    EXPECT_EQ(check(), QStringList());
    // Packing removed the one deleted row from each month-named table: NQM goes from 3 to 2,
    // DB201403 from 2 to 1.
    EXPECT_EQ(records(dataFile("NQM.DBF")), 2u);
    EXPECT_EQ(records(dataFile("COIN/DB201403.DBF")), 1u);
    for (const char* index : {"NQM.NSX", "KVC.NSX", "KVEVENT.NSX", "COIN/DB201403.NSX", "TIME/KV2014.NSX",
                              "DOCAUT/a201403.NSX"})
        EXPECT_TRUE(has(QString::fromLatin1(index))) << index;
    auto nqm = xb::Table::open(dataFile("NQM.DBF").toStdString());
    ASSERT_TRUE(nqm);
    // The rebuilt NQM index carries exactly the tags the registry defines for it.
    EXPECT_EQ(test::describeTags((*nqm)->tags()), test::describeTags(findTable("NQM.DBF")->tags));
    // DB2014.DBF fails the month test: it loses its index and keeps its deleted row.
    EXPECT_FALSE(has("COIN/DB2014.NSX"));
    EXPECT_EQ(records(dataFile("COIN/DB2014.DBF")), 2u);
}

TEST_F(SystemCheck, ATableInUseKeepsItsIndexIsListedAndStopsThePacking)
{
    // A missing table goes into result.missing, not into the failures.
    ASSERT_TRUE(QFile::remove(dataFile("KVREL.DBF")));
    // The one QtTable is reused for both opens. Opening through the registered opener builds
    // KVC.NSX and KVM.NSX.
    QtTable kvm;   // KVC, and a table after the failures, with their indexes
    ASSERT_TRUE(OpenRegisteredTable(*findTable("KVC.DBF"), dataDir(), kvm, false, false));
    ASSERT_TRUE(OpenRegisteredTable(*findTable("KVM.DBF"), dataDir(), kvm, false, false));
    kvm.close();
    // The second handle keeps KVC.DBF open, so the check cannot rebuild its index.
    auto other = holdShared(dataFile("KVC.DBF"));
    ASSERT_TRUE(has("KVC.NSX"));

    const SystemCheckResult result = runSystemCheck(systemCheckItems(dataDir()), {});
    EXPECT_EQ(result.failures, QStringList({"인덱스검사 : KVC.DBF/SMT"}));
    EXPECT_EQ(result.missing, QStringList({"KVREL.DBF"})) << "a missing table is passed over, no failure";
    EXPECT_TRUE(has("KVC.NSX")) << "the index of a table another seat has open stays";
    EXPECT_TRUE(has("KVM.NSX")) << "later tables get their index built again";
    // The packing stops at the first failure, so NQM still counts its deleted row.
    EXPECT_EQ(records(dataFile("NQM.DBF")), 3u) << "nothing is packed after the first failure";
    // KVM's index is removed and then rebuilt by reopening below, so the index deletion has an
    // index of a free table to remove.
    ASSERT_TRUE(QFile::remove(dataFile("KVM.NSX")));
    // The other seat's handle still reads after the check has run.
    ASSERT_TRUE(other->goTop());

    // After a restore: every index goes but that of the table in use.
    ASSERT_TRUE(OpenRegisteredTable(*findTable("KVM.DBF"), dataDir(), kvm, false, false));
    kvm.close();
    // DeleteIndexFiles returns the tables whose index it could not delete, here only the held
    // KVC.DBF. Every other index, the period tables' included, is gone.
    EXPECT_EQ(DeleteIndexFiles(dataDir()), QStringList({"KVC.DBF"}));
    EXPECT_TRUE(has("KVC.NSX"));
    EXPECT_FALSE(has("KVM.NSX"));
    EXPECT_FALSE(has("COIN/DB201403.NSX"));
}

// A folder made by NQSetup holds only the tables it installs: the check passes over
// the others, and a deleted and a damaged index both come back built.
TEST(SystemCheckOnSetup, CompletesOnAFreshFolderAndBuildsADeletedAndADamagedIndex)
{
    QTemporaryDir root;
    const QString data = root.path() + "/DATA";
    QProcess setup;
    // NQSetup runs as its own process with the data folder as its only argument. The test gives up
    // after 30 seconds.
    setup.start(QStringLiteral(NQ_BINARY_DIR "/bin/NQSetup"), {data});
    ASSERT_TRUE(setup.waitForFinished(30000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    for (const char* table : {"NQM.DBF", "NQS.DBF"}) {
        QtTable t;   // as the programs first open them: with their indexes
        // Opening through the registered opener is what builds NQM.NSX and NQS.NSX.
        ASSERT_TRUE(OpenRegisteredTable(*findTable(table), data, t, false, false));
    }
    ASSERT_TRUE(QFile::remove(data + "/NQS.NSX"));
    QFile nsx(data + "/NQM.NSX");
    ASSERT_TRUE(nsx.open(QIODevice::ReadWrite));
    // Overwrites 2000 bytes of NQM.NSX from offset 600 with 'x', so the index is damaged but the
    // file still exists.
    ASSERT_TRUE(nsx.seek(600));
    nsx.write(QByteArray(2000, 'x'));
    nsx.close();

    const SystemCheckResult result = runSystemCheck(systemCheckItems(data), {});
    EXPECT_EQ(result.failures, QStringList());
    // Setup installs only some tables, so the rest are reported missing, not failed.
    EXPECT_FALSE(result.missing.isEmpty());
    EXPECT_FALSE(result.missing.contains("NQM.DBF/SMT"));
    for (const char* table : {"NQM.DBF", "NQS.DBF"}) {
        auto t = xb::Table::open((data + "/" + table).toStdString());
        ASSERT_TRUE(t) << t.message();
        EXPECT_EQ(test::describeTags((*t)->tags()), test::describeTags(findTable(table)->tags)) << table;
    }
}

// A data folder made before the family relation took six bytes: setup run over it
// again and the check leave its family table as it is (its four-byte relation, its
// rows byte for byte), report nothing, and the table opens with its tags.
TEST(SystemCheckOnSetup, AnOlderFamilyTableWithItsNarrowRelationComesThroughWhole)
{
    QTemporaryDir root;
    const QString data = root.path() + "/DATA";
    // The ASSERTs are inside a lambda returning void, which gtest allows. They end the test if
    // setup fails either time it runs.
    const auto runSetup = [&] {
        QProcess setup;
        setup.start(QStringLiteral(NQ_BINARY_DIR "/bin/NQSetup"), {data});
        ASSERT_TRUE(setup.waitForFinished(30000));
        ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    };
    runSetup();
    // KVFAM03 is narrowed to 4 bytes so the table has the older layout. The rest of the registry
    // layout is unchanged.
    xb::FieldList older = kvfamFields();
    for (xb::FieldDef& f : older)
        if (f.name == "KVFAM03")
            f.width = 4;
    // Setup's own family table and index are removed, so the older one replaces them under the
    // same name.
    for (const char* file : {"KVFAM.DBF", "KVFAM.NSX"})
        QFile::remove(data + "/" + file);
    test::createTable(data + "/KVFAM.DBF", older);
    {
        auto t = xb::Table::open((data + "/KVFAM.DBF").toStdString());
        ASSERT_TRUE(t) << t.message();
        // Two rows share KVFAM01 and differ only in the slot written to KVFAM02.
        for (const char* slot : {"1", "2"}) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->putString("KVFAM01", "M         7"));
            ASSERT_TRUE((*t)->putString("KVFAM02", slot));
            ASSERT_TRUE((*t)->putString("KVFAM03", "배우"));
            ASSERT_TRUE((*t)->putString("KVFAM07", "김영희"));
            ASSERT_TRUE((*t)->commit());
        }
    }
    // The descriptors and the records; the header's date of change may move.
    const auto bytes = [&] {
        QFile f(data + "/KVFAM.DBF");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // mid(4) skips the dBase version byte and the three bytes of the last-update date.
        // Everything from the record count on is compared.
        return f.readAll().mid(4);
    };
    const QByteArray before = bytes();

    runSetup();
    const SystemCheckResult result = runSystemCheck(systemCheckItems(data), {});
    EXPECT_EQ(result.failures, QStringList());
    EXPECT_FALSE(result.missing.contains("KVFAM.DBF")) << result.missing.join(", ").toStdString();
    // Neither setup nor the check rewrote the narrow table.
    EXPECT_EQ(bytes(), before);
    QtTable t;
    ASSERT_TRUE(OpenRegisteredTable(*findTable("KVFAM.DBF"), data, t, false, false));
    ASSERT_TRUE(t.setOrder(QStringLiteral("KVFAM01")));
    // The key is KVFAM01 followed by slot "2", so the seek lands on the second row.
    ASSERT_TRUE(*t.seek(QStringLiteral("M         72")));
    EXPECT_EQ(t.trimmed("KVFAM03"), "배우");
    EXPECT_EQ(t.trimmed("KVFAM07"), "김영희");
}

TEST_F(SystemCheck, DeleteAllEmptiesTheLogBeforeItsRowAndKeepsTheKeptTables)
{
    QtTable log;
    ASSERT_TRUE(OpenEventLog(dataDir(), log, true));
    // One event is written before the delete-all, so the log later shows whether it was emptied.
    ASSERT_TRUE(WriteEvent(kEventCustomer, QStringLiteral("입력"), QStringLiteral("1"), QString(), log));
    log.close();
    // KVWITH and KVPASS21 each get a row, so the byte comparison below would show them being
    // emptied.
    addRows(dataFile("KVWITH.DBF"), 1, 0);
    addRows(dataFile("KVPASS21.DBF"), 1, 0);
    std::map<QString, QByteArray> kept;
    for (const char* name : {"KVWITH.DBF", "KVPASS21.DBF", "POSTCODE.DBF", "KVSONG.DBF"}) {
        QFile f(dataFile(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept[QString::fromLatin1(name)] = f.readAll();
    }
    // Holding KVD.DBF from another handle makes it the only table the delete-all reports.
    auto other = holdShared(dataFile("KVD.DBF"));

    const QStringList failures = DeleteAllData(dataDir(), {});
    EXPECT_EQ(failures, QStringList({"KVD.DBF"}));

    ASSERT_TRUE(OpenEventLog(dataDir(), log, false));
    // Only the delete-all's own ALLCLEAR row remains: the earlier event was removed before that
    // row was written.
    ASSERT_EQ(log.recordCount(), 1u);
    ASSERT_TRUE(log.goTop());
    EXPECT_EQ(log.trimmed(eventlog::Number), "ALLCLEAR");
    EXPECT_EQ(log.trimmed(eventlog::Kind), "ALL");
    EXPECT_EQ(log.trimmed(eventlog::Action), "정리");
    log.close();
    for (const auto& [name, bytes] : kept) {
        QFile f(dataFile(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes) << name.toStdString();
    }
    EXPECT_EQ(records(dataFile("NQM.DBF")), 0u);
    EXPECT_FALSE(has("COIN/DB201403.DBF"));
    // DB2014.DBF has no month in its name, so it stays. The month-named DB201403.DBF and the year
    // file under TIME are deleted.
    EXPECT_TRUE(has("COIN/DB2014.DBF")) << "only month names are deleted";
    EXPECT_FALSE(has("TIME/KV2014.DBF"));
}

TEST_F(SystemCheck, TheWindowRefusesOnAClientSeatAndTheCodeEnablesTheDeleteAll)
{
    MessageRecorder messages;
    FormKVSystem window;
    window.show();
    auto* pages = test::control<QTabWidget>(&window, "PageControl1");
    // Page 2 holds the delete-all button, which starts disabled.
    pages->setCurrentIndex(2);
    auto* deleteAll = test::control<QPushButton>(&window, "모든자료삭제");
    EXPECT_FALSE(deleteAll->isEnabled());
    // Seven digits leave the button disabled. Only the full eight-digit code enables it.
    test::typeInto(&window, "EditCode", "9081472");
    EXPECT_FALSE(deleteAll->isEnabled());
    test::typeInto(&window, "EditCode", "90814726");
    EXPECT_TRUE(deleteAll->isEnabled());

    // The predicate marks every folder as a network folder, so the window treats this seat as a
    // client.
    ScopedNetworkFolders network([](const QString&) { return true; });
    // KVD gets a row, so a refused delete-all can be told apart by its count staying at 1.
    addRows(dataFile("KVD.DBF"), 1, 0);
    EXPECT_TRUE(test::click(&window, "모든자료삭제"));
    pages->setCurrentIndex(0);
    EXPECT_TRUE(test::click(&window, "일반검사진행"));
    // Both actions are refused, one message each, and each message names the data folder.
    ASSERT_EQ(messages.count(), 2);
    for (const QString& text : messages.texts()) {
        EXPECT_TRUE(text.startsWith("이 작업은 서버(Server)에서만 가능합니다.")) << text.toStdString();
        EXPECT_TRUE(text.endsWith(dataDir())) << text.toStdString();
    }
    EXPECT_EQ(records(dataFile("KVD.DBF")), 1u);
    // The general check did not pack either: NQM keeps its deleted row.
    EXPECT_EQ(records(dataFile("NQM.DBF")), 3u);
}
