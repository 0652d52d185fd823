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
