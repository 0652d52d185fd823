// A table that cannot be read from one of its records on, under each routine that
// walks a table: the walk ends there (a failed move leaves the table where it stood,
// so a walk that does not look at it never ends), the user is told that the file
// could not be read with the system's words, and what was done before stays done.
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
        createNumberedTable(dataDir(), 10);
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
        // Records 4 and 5 are the dong the walk goes through; 5 has the building.
        const char* rows[][2] = {{"강남구 역삼동 123 4", ""}, {"강남구 역삼동 123 45", ""}, {"강남구 역삼동 123 0", ""},
                                 {"강남구 대치동 100 0", "대치빌딩"}, {"강남구 대치동 316 0", "은마아파트"}};
        for (const auto& [etc, building] : rows) {
            EXPECT_TRUE(table.append().ok());
            EXPECT_TRUE(table.setText(QStringLiteral("ETC"), QString::fromUtf8(etc)).ok());
            EXPECT_TRUE(table.setText(QStringLiteral("KNAME"), QString::fromUtf8(building)).ok());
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
    // Makes what the routine needs and gives the table file whose record 5 fails.
    std::function<QString(FailingReads&)> prepare;
    // Runs the routine under the failure and says what it did.
    std::function<QString(FailingReads&)> run;
    // Looked at once the file reads again.
    std::function<QString(FailingReads&)> after;
    const char* expected;
};

} // namespace

TEST_F(FailingReads, EveryWalkEndsAtTheRecordThatCannotBeReadAndSaysSo)
{
    const QString numbers = dataFile(QStringLiteral("NUMS.DBF"));
    SelectionState selection;
    const Case cases[] = {
        {"selection marks", [&](FailingReads&) { return numbers; },
         [&](FailingReads& f) {
             ScopedSelectionTags tags({1234});
             return QString::number(MarkByFilter(f.numbered, QStringLiteral("KVM99"), QStringLiteral(".T."), selection))
                    + QStringLiteral(" counted ") + QString::number(selection.markedCount);
         },
         [&](FailingReads& f) { return QStringLiteral("marked ") + f.marksOf(QStringLiteral("1234")); },
         "1 counted 4 / marked 4"},
        {"renumbering",
         [&](FailingReads& f) {
             createTable(f.dataFile(QStringLiteral("KVEVENT.DBF")), findTable("KVEVENT.DBF")->fields);
             return numbers;
         },
         [&](FailingReads& f) {
             QtTable log;
             EXPECT_TRUE(OpenEventLog(f.dataDir(), log, false).ok());
             NumberDialogScript script;
             script.queueStartNumber(QStringLiteral("101"));
             LibProcChange change;
             change.Table = &f.numbered;
             change.EventTable = &log;
             change.NumberField = QStringLiteral("KVM05");
             EXPECT_TRUE(f.numbered.go(1).ok());
             return QStringLiteral("changed ") + QString::number(RenumberAll(change));
         },
         [&](FailingReads& f) { return fieldByRecord(f.numbered, QStringLiteral("KVM05")).mid(0, 5).join(u' '); },
         "changed 3 / 101 102 103 4 5"},
        {"road address", [&](FailingReads& f) { return f.roadTable(); },
         [&](FailingReads& f) { return f.findApartment(); }, [&](FailingReads& f) { return f.findApartment(); },
         "not found / found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        messages.clear();
        const QString file = c.prepare(*this);
        QString outcome;
        {
            xb::ScopedFileFault broken(QFileInfo(file).fileName().toStdString(), recordOffset(file, 5));
            outcome = c.run(*this);
        }
        ASSERT_GE(messages.count(), 1);
        const QString told = messages.lastText();
        EXPECT_TRUE(told.contains(QStringLiteral("파일을 읽거나 쓰지 못했습니다."))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(EIO)))) << told.toStdString();
        EXPECT_EQ(outcome + QStringLiteral(" / ") + c.after(*this), QString::fromUtf8(c.expected));
    }
}
