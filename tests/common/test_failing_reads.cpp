// A table that cannot be read from one of its records on, under each routine that
// walks a table: the walk ends there (a failed move leaves the table where it stood,
// so a walk that does not look at it never ends), the user is told that the file
// could not be read with the system's words, and what was done before stays done.
// The tables are longer than the 4 KiB an open reads, so that they open and the
// failure meets the walk.
#include "common/data/event_log.h"
#include "common/data/qt_table.h"
#include "common/data/road_address.h"
#include "common/data/selection_marks.h"
#include "common/data/table_walk.h"
#include "common/data/table_registry.h"
#include "common/settings/messages.h"
#include "common/windows/renumber.h"
#include "support/numbered_table.h"
#include "support/qt_print.h"
#include "support/table_fixture.h"
#include "xbase/dbf_file.h"
#include "xbase/os_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>

using namespace nq;
using namespace nq::test;

namespace {

// Where a record of a table file starts, from the file's own header.
std::uint64_t recordOffset(const QString& dbfPath, std::uint32_t recNo)
{
    QFile file(dbfPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const auto layout = xb::parseDbfHeader(file.read(4096).toStdString(), dbfPath.toStdString());
    EXPECT_TRUE(layout) << layout.message();
    return layout ? layout->recordOffset(recNo) : 0;
}

class FailingReads : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createNumberedTable(dataDir(), 200);
        openNumberedTable(dataDir(), numbered);
    }

    // A small region table of the road-address reference data, its index built.
    QString roadTable()
    {
        const QString folder = programDir() + QStringLiteral("/ZIPCODE");
        EXPECT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/ZIPSW.DBF");
        createTable(path, {charField("ETC", 60), charField("SIDO", 20), charField("GUGUN", 20),
                           charField("DNAME", 40), charField("KBON", 5), charField("KBU", 5), charField("DONG", 20),
                           charField("KNAME", 40), charField("ZIPCODE", 6)});
        QtTable table;
        table.setFolder(folder);
        table.setTableName(QStringLiteral("ZIPSW.DBF"));
        EXPECT_TRUE(table.open().ok());
        // Twenty parcels of another dong, then the dong the walk goes through: its
        // second record (the table's last) has the building.
        QStringList rows;
        for (int n = 1; n <= 20; ++n)
            rows << QStringLiteral("강남구 역삼동 %1 0|").arg(n);
        rows << QStringLiteral("강남구 대치동 100 0|대치빌딩") << QStringLiteral("강남구 대치동 316 0|은마아파트");
        for (const QString& row : rows) {
            EXPECT_TRUE(table.append().ok());
            EXPECT_TRUE(table.setText(QStringLiteral("ETC"), row.section(u'|', 0, 0)).ok());
            EXPECT_TRUE(table.setText(QStringLiteral("KNAME"), row.section(u'|', 1, 1)).ok());
            EXPECT_TRUE(table.setText(QStringLiteral("ZIPCODE"), QStringLiteral("135280")).ok());
            EXPECT_TRUE(table.commit().ok());
        }
        EXPECT_TRUE(table.unlockRecord().ok());
        table.close();
        EXPECT_EQ(findApartment(), QStringLiteral("found"));   // builds the index, which reads every record
        messages.clear();
        return path;
    }

    QString findApartment()
    {
        QString address1, postCode, address2;
        return ConvertToRoadAddress(programDir(), QStringLiteral("서울 강남구 대치동 은마아파트 101동"), address1,
                                    postCode, address2)
                   ? QStringLiteral("found")
                   : QStringLiteral("not found");
    }

    QString marksOf(const QString& tag)
    {
        return QString::number(fieldByRecord(numbered, QStringLiteral("KVM99")).count(tag));
    }

    QtTable numbered;
    MessageRecorder messages;
};

struct Case {
    const char* routine;
    // Makes what the routine needs and gives the table file and the record from
    // which it cannot be read.
    std::function<std::pair<QString, std::uint32_t>()> prepare;
    // Runs the routine under the failure and says what it did.
    std::function<QString()> run;
    // Looked at once the file reads again.
    std::function<QString()> after;
    const char* expected;
};

} // namespace

TEST_F(FailingReads, EveryWalkEndsAtTheRecordThatCannotBeReadAndSaysSo)
{
    const QString numbers = dataFile(QStringLiteral("NUMS.DBF"));
    SelectionState selection;
    const Case cases[] = {
        {"selection marks", [&]() { return std::pair(numbers, 150u); },
         [&]() {
             ScopedSelectionTags tags({1234});
             const int done = MarkByFilter(numbered, QStringLiteral("KVM99"), QStringLiteral(".T."), selection);
             return QString::number(done) + QStringLiteral(" counted ") + QString::number(selection.markedCount);
         },
         [&]() { return QStringLiteral("marked ") + marksOf(QStringLiteral("1234")); },
         "1 counted 149 / marked 149"},
        {"renumbering",
         [&]() {
             createTable(dataFile(QStringLiteral("KVEVENT.DBF")), findTable("KVEVENT.DBF")->fields);
             return std::pair(numbers, 150u);
         },
         [&]() {
             QtTable log;
             EXPECT_TRUE(OpenEventLog(dataDir(), log, false).ok());
             NumberDialogScript script;
             script.queueStartNumber(QStringLiteral("1001"));
             LibProcChange change;
             change.Table = &numbered;
             change.EventTable = &log;
             change.NumberField = QStringLiteral("KVM05");
             EXPECT_TRUE(numbered.go(147).ok());
             return QStringLiteral("changed ") + QString::number(RenumberAll(change));
         },
         [&]() { return fieldByRecord(numbered, QStringLiteral("KVM05")).mid(145, 5).join(u' '); },
         "changed 2 / 146 1001 1002 149 150"},   // 149's look-ahead is the read that fails
        {"road address", [&]() { return std::pair(roadTable(), 22u); },
         [&]() { return findApartment(); }, [&]() { return findApartment(); },
         "not found / found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        messages.clear();
        const auto [file, record] = c.prepare();
        QString outcome;
        {
            xb::ScopedFileFault broken(QFileInfo(file).fileName().toStdString(), recordOffset(file, record));
            outcome = c.run();
        }
        ASSERT_GE(messages.count(), 1);
        const QString told = messages.lastText();
        EXPECT_TRUE(told.contains(QStringLiteral("파일을 읽거나 쓰지 못했습니다."))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(EIO)))) << told.toStdString();
        EXPECT_EQ(outcome + QStringLiteral(" / ") + c.after(), QString::fromUtf8(c.expected)) << messages.texts().join(u'|').toStdString();
    }
}

// However a walk ends (at the last record, stopped after changing the view, left by a
// return or an exception, or at a record that cannot be read), the table stands again
// on its filter, order and record, or past its last record, with its controls on;
// the walk's own failure is the one it returns.
TEST_F(FailingReads, AWalkPutsTheTableBackHoweverItEnds)
{
    const QString numbers = dataFile(QStringLiteral("NUMS.DBF"));
    const QString odd = QStringLiteral("GRP = 'A'");
    const auto all = [](QtTable&) { return true; };
    int counted = -1;
    struct Ending {
        const char* name;
        std::function<xb::Status()> walk;
        bool fails;
    };
    const Ending endings[] = {
        {"counted to the last record",
         [&]() {
             const xb::Result<int> n = CountRecords(numbered);
             counted = n ? *n : -1;
             return n.status();
         },
         false},
        {"view changed, then stopped",
         [&]() {
             TableWalk walk(numbered);
             numbered.clearFilter();
             EXPECT_TRUE(numbered.setOrder(0).ok());
             int seen = 0;
             return walk.end(walk.forEach([&](QtTable&) { return ++seen < 5; }));
         },
         false},
        {"left by a return",
         [&]() {
             TableWalk walk(numbered);
             numbered.clearFilter();
             std::ignore = walk.forEach(all);   // not ended: the guard ends it as it goes
             return xb::Status();
         },
         false},
        {"left by an exception",
         [&]() {
             try {
                 TableWalk walk(numbered);
                 EXPECT_TRUE(numbered.setOrder(0).ok());
                 std::ignore = walk.forEach([](QtTable&) -> bool { throw std::runtime_error("stop"); });
             } catch (const std::runtime_error&) {
             }
             return xb::Status();
         },
         false},
        {"a record cannot be read",
         [&]() {
             xb::ScopedFileFault broken("NUMS.DBF", recordOffset(numbers, 150));
             TableWalk walk(numbered);
             EXPECT_TRUE(numbered.controlsDisabled());
             return walk.end(walk.forEach(all));
         },
         true},
    };
    for (const bool pastTheEnd : {false, true}) {
        for (const Ending& e : endings) {
            SCOPED_TRACE(std::string(e.name) + (pastTheEnd ? ", past the end" : ", on a record"));
            ASSERT_TRUE(numbered.setFilter(odd).ok());
            ASSERT_TRUE(numbered.setOrder(QStringLiteral("KVM05")).ok());
            ASSERT_TRUE((pastTheEnd ? numbered.go(0) : numbered.go(21)).ok());
            ASSERT_EQ(numbered.eof(), pastTheEnd);
            const xb::Status s = e.walk();
            EXPECT_EQ(s.kind(), e.fails ? xb::ErrorKind::IO : xb::ErrorKind::None) << s.message();
            EXPECT_FALSE(numbered.controlsDisabled());
            EXPECT_EQ(numbered.filter(), odd);
            EXPECT_EQ(numbered.order(), 1);
            EXPECT_EQ(numbered.eof(), pastTheEnd);
            EXPECT_EQ(numbered.recNo(), pastTheEnd ? 0u : 21u);
        }
        EXPECT_EQ(counted, 100);
    }
    EXPECT_EQ(messages.count(), 0);   // the guard tells nothing: its callers do
}
