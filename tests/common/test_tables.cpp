// The table registry and the openers: every table has one entry, every opener opens
// a fresh table with its tags in creation order, a missing index is built again; and
// what a data set counts for a window.
#include "common/data/customer_tables.h"
#include "common/settings/messages.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "support/table_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <map>
#include <set>

using namespace nq;
using nq::test::createTable;
using nq::test::describeTags;
using nq::test::layoutFor;
using nq::test::namedOpeners;


using Openers = nq::test::DataFolderTest;

TEST_F(Openers, EachOpenerOpensAFreshTableWithItsTagsInOrder)
{
    for (const auto& [name, opener] : namedOpeners()) {
        const auto def = std::find_if(registeredTables().begin(), registeredTables().end(),
                                      [&](const TableDef& t) { return t.opener == name; });
        ASSERT_NE(def, registeredTables().end());
        // The entry's file is created afresh in the data folder with the fields layoutFor gives
        // for that entry, so each opener meets a table that holds only its layout.
        createTable(dataFile(QString::fromStdString(def->file)), layoutFor(*def));
        QtTable table;
        // The two false arguments ask for no full commit and no index rebuild; the tests of those
        // two arguments below set them one at a time.
        const xb::Status opened = opener(dataDir(), table, false, false);
        ASSERT_TRUE(opened.ok()) << name << ": " << opened.message();
        EXPECT_EQ(table.engine().shareMode(), xb::ShareMode::Shared) << name;
        EXPECT_EQ(describeTags(table.engine().tags()), describeTags(def->tags)) << name;
        // The expected order is 0 for an entry without tags, otherwise the entry's firstOrder;
        // KVC, for example, starts on order 3.
        EXPECT_EQ(table.order(), def->tags.empty() ? 0 : def->firstOrder) << name;
        EXPECT_EQ(table.commitLevel(), xb::CommitLevel::Normal) << name;
    }
}

// Two records go in with KVM05 out of order, "2" then "1", so the rebuilt index has to sort them
// and not just follow record order.
TEST_F(Openers, AMissingIndexIsBuiltAgainFromTheRecords)
{
    createTable(dataFile("NQM.DBF"), nqmFields());
    QtTable nqm;
    // The empty path works because customer tables open in the settings' data folder whatever path
    // is passed, as a later test shows; true asks for a full commit.
    ASSERT_TRUE(OpenTableNQM(QString(), nqm, true, false).ok());
    // Each number is blank-padded to ten characters, the same form the refresh test builds with
    // rightJustified(10).
    for (const char* number : {"         2", "         1"}) {
        ASSERT_TRUE(nqm.append().ok());
        ASSERT_TRUE(nqm.setText("KVM05", number).ok());
        ASSERT_TRUE(nqm.setText("KVM01", "홍길동").ok());
        ASSERT_TRUE(nqm.commit().ok());
    }
    nqm.close();
    // Removing the index file after closing the table means the next open finds the records but no
    // index.
    ASSERT_TRUE(QFile::remove(dataFile("NQM.NSX")));

    ASSERT_TRUE(OpenTableNQM(QString(), nqm, false, false).ok());
    EXPECT_TRUE(QFileInfo::exists(dataFile("NQM.NSX")));
    EXPECT_EQ(nqm.trimmed("KVM05"), "1");   // order 1 is KVM05, on its first record
    ASSERT_TRUE(nqm.setOrder(QStringLiteral("KVM01")).ok());
    // Finding the prefix "홍길" of "홍길동" shows that the rebuilt KVM01 tag holds the record's key as
    // well as the KVM05 tag.
    EXPECT_TRUE(*nqm.seek(QStringLiteral("홍길")));
}

TEST_F(Openers, ARebuildRequestIsHonouredOnlyWhereTheTableSaysSo)
{
    // The index file's modification time tells whether an open rewrote it.
    auto indexStamp = [&](const char* nsx) { return QFileInfo(dataFile(nsx)).lastModified(); };
    for (const char* file : {"KVLST.DBF", "KVMS.DBF"})
        createTable(dataFile(file), layoutFor(*findTable(file)));
    QtTable table;
    // This first pass, without a rebuild request, creates both index files so there is a stamp to
    // compare against.
    ASSERT_TRUE(OpenTableKVLST(dataDir(), table, false, false).ok());
    ASSERT_TRUE(OpenTableKVMS(dataDir(), table, false, false).ok());
    table.close();
    const auto lst = indexStamp("KVLST.NSX");
    const auto ms = indexStamp("KVMS.NSX");
    // The pause lets a rewrite get a later modification time, even where the file system stores
    // times coarsely.
    QThread::msleep(30);

    ASSERT_TRUE(OpenTableKVLST(dataDir(), table, false, true).ok());
    ASSERT_TRUE(OpenTableKVMS(dataDir(), table, false, true).ok());
    table.close();
    // KVLST honours the rebuild request and rewrites its index; KVMS leaves its index untouched
    // even though it got the same request.
    EXPECT_GT(indexStamp("KVLST.NSX"), lst);
    EXPECT_EQ(indexStamp("KVMS.NSX"), ms);
}

TEST_F(Openers, CustomerTablesAlwaysOpenInTheDataFolderOfTheSettings)
{
    createTable(dataFile("NQG.DBF"), nqgFields());
    QtTable table;
    // "/nowhere" does not exist, so the open can succeed only because the path is ignored.
    const xb::Status opened = OpenTableNQG(QStringLiteral("/nowhere"), table, false, false);
    ASSERT_TRUE(opened.ok()) << opened.message();
    // Canonical paths are compared so that differences in relative parts or links between the two
    // spellings of the file do not count.
    EXPECT_EQ(QFileInfo(table.path()).canonicalFilePath(), QFileInfo(dataFile("NQG.DBF")).canonicalFilePath());
}

TEST_F(Openers, FullCommitOnlyWhenTheCallerWritesAndAutomaticSavingIsOn)
{
    createTable(dataFile("NQS.DBF"), nqsFields());
    struct Case {
        bool autoSave, fullCommit;
        xb::CommitLevel level;
    };
    // Of the four combinations of automatic saving and the caller's full-commit flag, only both
    // true gives a Full commit level.
    for (const Case c : {Case{true, true, xb::CommitLevel::Full}, Case{true, false, xb::CommitLevel::Normal},
                         Case{false, true, xb::CommitLevel::Normal}, Case{false, false, xb::CommitLevel::Normal}}) {
        setAutoSave(c.autoSave);
        QtTable table;
        ASSERT_TRUE(OpenTableNQS(QString(), table, c.fullCommit, false).ok());
        // Both flags are streamed so a failure names its row.
        EXPECT_EQ(table.engine().commitLevel(), c.level) << c.autoSave << c.fullCommit;
    }
}

// KVC.DBF is never created here, so the open fails. The table must then stay closed: writes fail
// and it reports eof.
TEST_F(Openers, AMissingTableIsAnErrorNotACrash)
{
    QtTable table;
    const xb::Status opened = OpenTableKVC(dataDir(), table, false, false);
    EXPECT_FALSE(opened.ok());
    EXPECT_FALSE(opened.message().empty());
    EXPECT_FALSE(table.isOpen());
    EXPECT_FALSE(table.setText("KVM01", "x").ok());
    EXPECT_TRUE(table.eof());

    MessageRecorder messages;
    // ShowTableError returns false for a failed status and true for a default status. Exactly one
    // message is recorded, so the default status shows none, and that message names the missing
    // file.
    EXPECT_FALSE(ShowTableError(opened));
    EXPECT_TRUE(ShowTableError(xb::Status()));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("KVC.DBF")) << messages.lastText().toStdString();
}

TEST_F(Openers, NamesAreFoundWithoutRegardToCase)
{
    // The file is created in lower case while the registry holds "KVREL.DBF"; opening it and
    // finding its one tag proves the name is matched without regard to case.
    createTable(dataDir() + "/kvrel.dbf", layoutFor(*findTable("KVREL.DBF")));
    QtTable table;
    const xb::Status opened = OpenTableKVREL(dataDir(), table, false, false);
    ASSERT_TRUE(opened.ok()) << opened.message();
    EXPECT_EQ(table.engine().tags().size(), 1u);
}

TEST_F(Openers, PostCodesComeFromTheProgramFolderOnlyWithBothTablesThere)
{
    const QString programZip = programDir() + "/ZIPCODE";
    ASSERT_TRUE(QDir().mkpath(programZip));
    const xb::FieldList fields = {{"ZIPCODE", xb::FieldType::Character, 7, 0}, {"ETC", xb::FieldType::Character, 60, 0}};
    createTable(dataFile("POSTCODE.DBF"), fields);
    createTable(programZip + "/POSTCODE.DBF", fields);

    // Each call opens POSTCODE from the data folder argument and returns the folder the table
    // actually came from. Its two tags are expected to be named after, and to index, their own
    // fields.
    auto openedFolder = [&] {
        QtTable table;
        const xb::Status s = OpenTablePOSTCODE(dataDir(), table, false, false);
        EXPECT_TRUE(s.ok()) << s.message();
        EXPECT_EQ(describeTags(table.engine().tags()), (std::vector<std::string>{"ZIPCODE=ZIPCODE", "ETC=ETC"}));
        return QFileInfo(table.path()).absolutePath();
    };
    EXPECT_EQ(openedFolder(), QFileInfo(dataDir()).absoluteFilePath());   // POSTCODE.DBF alone is ignored
    // Only once ZIPCODE.DBF also exists in the program folder's ZIPCODE directory does POSTCODE
    // switch to that folder.
    createTable(programZip + "/ZIPCODE.DBF", fields);
    EXPECT_EQ(openedFolder(), QFileInfo(programZip).absoluteFilePath());

    QtTable zip;
    // The ZIPCODE opener ignores the path it is given and always uses the program folder's ZIPCODE
    // directory.
    ASSERT_TRUE(OpenTableZIPCODE(QStringLiteral("/ignored"), zip, false, false).ok());
    EXPECT_EQ(QFileInfo(zip.path()).absolutePath(), QFileInfo(programZip).absoluteFilePath());
}

TEST_F(Openers, ARegionTableIsTheCallersFileInTheZipcodeFolder)
{
    // The folder and the file are both lower case, while the table name set on the table is upper
    // case; the opener looks in the data folder's zipcode folder for the name the caller set.
    ASSERT_TRUE(QDir().mkpath(dataDir() + "/zipcode"));
    createTable(dataDir() + "/zipcode/zipsw.dbf", {{"ETC", xb::FieldType::Character, 60, 0}});
    QtTable table;
    table.setTableName(QStringLiteral("ZIPSW.DBF"));
    const xb::Status opened = OpenTableZipRegion(dataDir(), table, false, false);
    ASSERT_TRUE(opened.ok()) << opened.message();
    EXPECT_EQ(describeTags(table.engine().tags()), (std::vector<std::string>{"ETC=ETC"}));
}

TEST_F(Openers, CallerNamedTablesKeepTheCallersSharingAndHaveNoIndex)
{
    createTable(dataFile("KVWITH.DBF"), {{"KVWITH01", xb::FieldType::Character, 10, 0}});
    QtTable table;
    table.setTableName(QStringLiteral("KVWITH.DBF"));
    table.setExclusive(true);
    // The caller's exclusive flag survives the open, and a table opened by its caller-set name
    // gets no index.
    ASSERT_TRUE(OpenTableAsNamed(dataDir(), table, false, false).ok());
    EXPECT_EQ(table.engine().shareMode(), xb::ShareMode::Exclusive);
    EXPECT_FALSE(table.engine().hasIndex());

    setAutoSave(true);
    createTable(dataFile("KVPASS21.DBF"), {{"PASS01", xb::FieldType::Character, 10, 0}});
    QtTable users;
    users.setTableName(QStringLiteral("KVPASS21.DBF"));
    // With automatic saving on, this opener gives a Full commit level even though its last
    // argument is false, unlike the standard openers tested above.
    ASSERT_TRUE(OpenTableInDataFolder(dataDir(), users, false).ok());
    EXPECT_EQ(users.engine().commitLevel(), xb::CommitLevel::Full);
}

// What a window counts: the records less the deleted ones, and the current record's
// number among them. Another data set's deletion counts once this one is read again
// (↻); one that grows the table counts at once.
using DataSet = nq::test::DataFolderTest;

TEST_F(DataSet, LiveCountsLeaveOutDeletedRecords)
{
    createTable(dataFile("NQM.DBF"), nqmFields());
    // Two data sets on one file: "shown" plays the window, and "other" changes the table behind
    // its back.
    QtTable shown, other;
    ASSERT_TRUE(OpenTableNQM(QString(), shown, false, false).ok());
    ASSERT_TRUE(OpenTableNQM(QString(), other, false, false).ok());
    for (const char* number : {"         1", "         2", "         3"}) {
        ASSERT_TRUE(shown.append().ok());
        ASSERT_TRUE(shown.setText("KVM05", number).ok());
        ASSERT_TRUE(shown.commit().ok());
    }
    EXPECT_EQ(shown.liveRecordCount(), 3u);
    // After three appends, shown stands on record 3, the third live record.
    EXPECT_EQ(shown.liveRecNo(), 3u);
    // The other data set deletes record 2 and releases its lock. Shown's counts do not see the
    // deletion until it reads the table again.
    ASSERT_TRUE(other.go(2).ok() && other.deleteRecord().ok() && other.unlockRecord().ok());
    ASSERT_TRUE(shown.reread().ok());
    EXPECT_EQ(shown.liveRecordCount(), 2u);
    // Shown still stands on record 3, which is now the second live record because record 2 is
    // gone.
    EXPECT_EQ(shown.liveRecNo(), 2u);
    ASSERT_TRUE(shown.go(2).ok());
    EXPECT_EQ(shown.liveRecNo(), 0u) << "a deleted record has no number among the live ones";
    // A record appended by the other data set shows up without a reread: the live records are now
    // 1, 3 and 4.
    ASSERT_TRUE(other.append().ok() && other.setText("KVM05", "         4").ok() && other.unlockRecord().ok());
    ASSERT_TRUE(shown.go(4).ok());
    EXPECT_EQ(shown.liveRecordCount(), 3u);
    EXPECT_EQ(shown.liveRecNo(), 3u);
    // Shown deletes record 1 itself, which leaves 3 and 4, so record 4 becomes live number 2.
    ASSERT_TRUE(shown.go(1).ok() && shown.deleteRecord().ok() && shown.unlockRecord().ok());
    ASSERT_TRUE(shown.go(4).ok());
    EXPECT_EQ(shown.liveRecordCount(), 2u);
    EXPECT_EQ(shown.liveRecNo(), 2u);
    shown.close();
    // A closed table counts no records.
    EXPECT_EQ(shown.liveRecordCount(), 0u);
}

// "↻" on a record another data set deleted meanwhile stands on the nearest one still
// there in the current order: the next, else the previous; none left, on no record.
// A refresh of a record still there stays on it.
TEST_F(DataSet, ARefreshOfADeletedRecordStandsOnTheNearestOneLeft)
{
    struct Case {
        const char* order;
        std::uint32_t standOn;
        std::vector<std::uint32_t> deleted;   // by the other data set
        std::uint32_t then;                   // 0: no record
    };
    // Numbers 1 to 4 in record order; the names run the other way ("라" to "가").
    const Case cases[] = {
        {"KVM05", 2, {2}, 3},         // the next in number order
        {"KVM01", 2, {2}, 1},         // the next in name order is record 1
        {"KVM05", 4, {4}, 3},         // the last: the previous one
        {"KVM01", 1, {1}, 2},         // the last in name order
        {"KVM05", 2, {2, 3}, 4},      // past every deleted one
        {"KVM05", 3, {3, 4}, 2},
        {"KVM05", 2, {1, 2, 3, 4}, 0},
        {"KVM05", 2, {3}, 2},         // not deleted: stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.order << " on " << c.standOn);
        // Each case starts from a new file and a new index, so no earlier case's deletions carry
        // over.
        QFile::remove(dataFile("NQM.DBF"));
        QFile::remove(dataFile("NQM.NSX"));
        createTable(dataFile("NQM.DBF"), nqmFields());
        QtTable shown, other;
        ASSERT_TRUE(OpenTableNQM(QString(), shown, false, false).ok());
        ASSERT_TRUE(OpenTableNQM(QString(), other, false, false).ok());
        // Record i+1 gets names[i], so in KVM01 order the records run 4, 3, 2, 1. In the second
        // case, standing on 2 with 2 deleted, the next in that order is record 1.
        const char* names[] = {"라", "다", "나", "가"};
        for (int i = 0; i < 4; ++i) {
            ASSERT_TRUE(shown.append().ok());
            ASSERT_TRUE(shown.setText("KVM05", QString::number(i + 1).rightJustified(10)).ok());
            ASSERT_TRUE(shown.setText("KVM01", QString::fromUtf8(names[i])).ok());
            ASSERT_TRUE(shown.commit().ok());
        }
        ASSERT_TRUE(shown.setOrder(QString::fromLatin1(c.order)).ok());
        ASSERT_TRUE(shown.go(c.standOn).ok());
        // The deletions are made by the other data set, so shown learns of them only when it
        // refreshes.
        for (std::uint32_t n : c.deleted)
            ASSERT_TRUE(other.go(n).ok() && other.deleteRecord().ok() && other.unlockRecord().ok());
        ASSERT_TRUE(shown.refresh().ok());
        // A refresh that leaves shown on no record is read as 0, which matches the cases where
        // every record is deleted.
        EXPECT_EQ(shown.eof() ? 0u : shown.recNo(), c.then);
        EXPECT_FALSE(shown.deleted());
        // After the refresh, the live count reflects every deletion the other data set made.
        EXPECT_EQ(shown.liveRecordCount(), 4u - c.deleted.size());
        if (c.then) {
            EXPECT_EQ(shown.text("KVM05").trimmed(), QString::number(c.then));
        }
    }
}
