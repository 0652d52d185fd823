// Selection marks: marking by a condition and one by one, narrowing the view to the
// marks before a bulk action and putting it back after, refusing a bulk action when
// none of the marked records is in view, and two seats marking one table at once.
#include "common/settings/messages.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "support/numbered_table.h"
#include "support/qt_print.h"
#include "support/seats.h"
#include "support/table_fixture.h"

#include <QDir>
#include <QFile>

using namespace nq;
using namespace nq::test;

namespace {

const QString kGroupA = QStringLiteral("GRP = \"A\"");

class SelectionMarks : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createNumberedTable(dataDir(), 10);
        openNumberedTable(dataDir(), table);
    }

    // Numbers of the records the view lets through, in order.
    QStringList view()
    {
        QStringList out;
        const std::uint32_t current = table.recNo();
        xb::Status s;
        for (s = table.goTop(); s && !table.eof(); s = table.skip())
            out << table.trimmed(QStringLiteral("KVM05"));
        EXPECT_TRUE(s.ok()) << s.message();
        EXPECT_TRUE(table.go(current).ok());
        return out;
    }

    void toggle(std::uint32_t recNo)
    {
        ASSERT_TRUE(table.go(recNo).ok());
        ASSERT_EQ(ToggleMark(table, QStringLiteral("KVM99"), selection), 1);
    }

    QtTable table;
    SelectionState selection;
    MessageRecorder messages;
};

} // namespace

TEST_F(SelectionMarks, MarkToggleAndNarrowTheViewForABulkAction)
{
    ScopedSelectionTags tags({1234, 7});
    ASSERT_EQ(MarkByFilter(table, QStringLiteral("KVM99"), kGroupA, selection), 1);
    EXPECT_EQ(selection.tag, QStringLiteral("1234"));
    EXPECT_EQ(selection.markedCount, 5);
    EXPECT_EQ(selection.filteredCount, 5);
    EXPECT_EQ(selection.filterText, kGroupA);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("전체 10개중에\r\r5개의 자료가 선택되었습니다.\r")});
    EXPECT_EQ(view(), (QStringList{"1", "3", "5", "7", "9"}));
    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM99")),
              (QStringList{"1234", "", "1234", "", "1234", "", "1234", "", "1234", ""}));

    // Twice on one record: unmarked, then marked again, the cursor one record on each time.
    ASSERT_TRUE(table.go(3).ok());
    ASSERT_EQ(ToggleMark(table, QStringLiteral("KVM99"), selection), 1);
    EXPECT_EQ(selection.markedCount, 4);
    EXPECT_EQ(table.recNo(), 5u);
    toggle(3);
    EXPECT_EQ(selection.markedCount, 5);
    toggle(5); // unmarked for good
    // On the last record of the view the cursor stays.
    toggle(9);
    EXPECT_EQ(table.recNo(), 9u);
    EXPECT_EQ(selection.markedCount, 3);

    ASSERT_TRUE(table.go(7).ok());
    std::uint32_t recNo = 0;
    ASSERT_EQ(FilterMarked(table, QStringLiteral("KVM99"), selection, recNo), FilterMarkedResult::Ready);
    EXPECT_EQ(recNo, 7u);
    EXPECT_EQ(view(), (QStringList{"1", "3", "7"}));

    ASSERT_TRUE(table.goTop().ok());
    ASSERT_TRUE(RestoreFilter(table, selection, recNo));
    EXPECT_EQ(table.recNo(), 7u);
    EXPECT_EQ(view(), (QStringList{"1", "3", "5", "7", "9"}));

    // All records: a new tag, no filter, the last record; the old marks stop counting.
    ASSERT_TRUE(ClearMarks(table, selection));
    EXPECT_EQ(selection.tag, QStringLiteral("0007"));
    EXPECT_EQ(selection.markedCount, 0);
    EXPECT_EQ(selection.filteredCount, 0);
    EXPECT_EQ(table.recNo(), 10u);
    EXPECT_EQ(view().size(), 10);
    ASSERT_EQ(FilterMarked(table, QStringLiteral("KVM99"), selection, recNo), FilterMarkedResult::Ready);
    EXPECT_EQ(recNo, 10u);
    EXPECT_EQ(view().size(), 10);
    EXPECT_EQ(messages.count(), 1);
}

TEST_F(SelectionMarks, AFilterTextWithOrStaysInsideTheMarks)
{
    selection.tag = QStringLiteral("0042");
    toggle(2);
    toggle(4);
    selection.filterText = QStringLiteral("GRP = \"A\" .or. GRP = \"B\"");
    selection.filteredCount = 10;
    selection.filterInForce = true;
    std::uint32_t recNo = 0;
    ASSERT_EQ(FilterMarked(table, QStringLiteral("KVM99"), selection, recNo), FilterMarkedResult::Ready);
    EXPECT_EQ(view(), (QStringList{"2", "4"}));
}

TEST_F(SelectionMarks, MarksOutsideTheViewRefuseTheBulkActionAndLeaveTheViewAlone)
{
    selection.tag = QStringLiteral("0042");
    toggle(1);
    toggle(3);
    // The view shows group B now; the marked records are all of group A.
    const QString groupB = QStringLiteral("GRP = \"B\"");
    ASSERT_TRUE(table.setFilter(groupB).ok());
    selection.filterText = groupB;
    selection.filteredCount = 5;
    selection.filterInForce = true;
    ASSERT_TRUE(table.go(6).ok());

    std::uint32_t recNo = 0;
    EXPECT_EQ(FilterMarked(table, QStringLiteral("KVM99"), selection, recNo), FilterMarkedResult::Refused);
    EXPECT_EQ(table.filter(), groupB);
    EXPECT_EQ(table.recNo(), 6u);
    EXPECT_EQ(view(), (QStringList{"2", "4", "6", "8", "10"}));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("작업을 중단합니다.")));
}

TEST_F(SelectionMarks, AConditionThatMatchesNothingOrDoesNotCompile)
{
    ScopedSelectionTags tags({5, 6});
    selection.tag = QStringLiteral("0042");
    toggle(2);

    // Nothing matches: a new tag, no marks, the filter in force, "0" reported.
    ASSERT_EQ(MarkByFilter(table, QStringLiteral("KVM99"), QStringLiteral("GRP = \"Z\""), selection), 1);
    EXPECT_EQ(selection.tag, QStringLiteral("0005"));
    EXPECT_EQ(selection.markedCount, 0);
    EXPECT_TRUE(view().isEmpty());
    EXPECT_EQ(messages.lastText(), QStringLiteral("전체 10개중에\r\r0개의 자료가 선택되었습니다.\r"));

    // Does not compile: a message, and tag, counts, marks and filter as they were.
    table.clearFilter();
    selection = {QStringLiteral("0042"), 1, kGroupA, 0};
    const QStringList marksBefore = fieldByRecord(table, QStringLiteral("KVM99"));
    messages.clear();
    EXPECT_EQ(MarkByFilter(table, QStringLiteral("KVM99"), QStringLiteral("GRP = \"A\" .or."), selection), 0);
    EXPECT_EQ(selection.tag, QStringLiteral("0042"));
    EXPECT_EQ(selection.markedCount, 1);
    EXPECT_EQ(selection.filterText, kGroupA);
    EXPECT_TRUE(table.filter().isEmpty());
    EXPECT_EQ(view().size(), 10);
    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM99")), marksBefore);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("선택 조건이 올바르지 않아")));
}

// A range set by the user stays the view through every bulk action until the user
// changes or clears it, also one that holds no record (never "all records"); the
// record the action began on comes back when it is in view, else the nearest one
// that is (or none); the marks a bulk action or the labels reach are those inside it.
TEST_F(SelectionMarks, ARangeStaysInForceThroughBulkActionsAlsoWhenEmpty)
{
    struct Case {
        const char* name;
        const char* range;
        std::vector<std::uint32_t> marked;   // before the range is set
        std::uint32_t standOn;                // before each action (0: where the range left it)
        FilterMarkedResult result;
        QStringList reached;                  // what the action's view holds
        QStringList after;                    // the view afterwards, each time
        std::uint32_t back;                   // the record afterwards (0: none)
        QStringList labelled;                 // what the labels take
    };
    const QStringList odd{"1", "3", "5", "7", "9"};
    const Case cases[] = {
        {"empty, nothing marked", "GRP = \"Z\"", {}, 0, FilterMarkedResult::Ready, {}, {}, 0, {}},
        {"empty, marks outside", "GRP = \"Z\"", {2, 3}, 0, FilterMarkedResult::Refused, {}, {}, 0, {}},
        {"some, nothing marked", "GRP = \"A\"", {}, 5, FilterMarkedResult::Ready, odd, odd, 5, {}},
        {"some, marks in and out", "GRP = \"A\"", {2, 3, 4}, 5, FilterMarkedResult::Ready, {"3"}, odd, 5, {"3"}},
        {"some, marks outside only", "GRP = \"A\"", {2, 4}, 5, FilterMarkedResult::Refused, odd, odd, 5, {}},
    };
    int tag = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table.clearFilter();
        selection = {};
        selection.tag = QStringLiteral("%1").arg(++tag, 4, 10, QLatin1Char('0'));
        for (const std::uint32_t r : c.marked)
            toggle(r);
        // The range, as a window's range dialog sets it: the filter, its count, in force.
        ASSERT_TRUE(table.go(6).ok());
        ASSERT_TRUE(table.setFilter(QString::fromUtf8(c.range)).ok());
        selection.filterText = QString::fromUtf8(c.range);
        selection.filterInForce = true;
        selection.filteredCount = int(view().size());
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            if (c.standOn != 0) {
                ASSERT_TRUE(table.go(c.standOn).ok());
            }
            std::uint32_t recNo = 99;
            const FilterMarkedResult result = FilterMarked(table, QStringLiteral("KVM99"), selection, recNo);
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(view(), c.reached);
            if (result == FilterMarkedResult::Ready) {
                ASSERT_TRUE(RestoreFilter(table, selection, recNo));
            }
            EXPECT_EQ(table.filter(), QString::fromUtf8(c.range));
            EXPECT_EQ(view(), c.after);
            EXPECT_EQ(table.recNo(), c.back);
            EXPECT_TRUE(selection.filterInForce);
        }
        // The labels take the same marks: those inside the range.
        QtTable labels;
        openNumberedTable(dataDir(), labels);
        ASSERT_TRUE(labels.setFilter(MarkedCondition(QStringLiteral("KVM99"), selection)).ok());
        QStringList labelled;
        for (xb::Status s = labels.goTop(); s && !labels.eof(); s = labels.skip())
            labelled << labels.trimmed(QStringLiteral("KVM05"));
        EXPECT_EQ(labelled, c.labelled);
        messages.clear();
    }

    // Cleared ("all"): no range, the whole table, and the old text narrows nothing.
    ASSERT_TRUE(ClearMarks(table, selection));
    EXPECT_FALSE(selection.filterInForce);
    selection.filterText = QStringLiteral("GRP = \"Z\"");
    toggle(2);
    std::uint32_t recNo = 0;
    ASSERT_EQ(FilterMarked(table, QStringLiteral("KVM99"), selection, recNo), FilterMarkedResult::Ready);
    EXPECT_EQ(view(), QStringList{"2"});
    ASSERT_TRUE(RestoreFilter(table, selection, recNo));
    EXPECT_EQ(view().size(), 10);
}

// The record a bulk action began on has left the range meanwhile (another seat
// changed it): the table comes back to the nearest record the range passes.
TEST_F(SelectionMarks, ARecordThatLeftTheRangeIsNotStoodOnAfterTheAction)
{
    ASSERT_TRUE(table.setFilter(kGroupA).ok());
    selection.tag = QStringLiteral("0042");
    selection.filterText = kGroupA;
    selection.filterInForce = true;
    ASSERT_TRUE(table.go(5).ok());
    std::uint32_t recNo = 0;
    ASSERT_EQ(FilterMarked(table, QStringLiteral("KVM99"), selection, recNo), FilterMarkedResult::Ready);
    QtTable other;
    openNumberedTable(dataDir(), other);
    ASSERT_TRUE(other.go(5).ok());
    ASSERT_TRUE(WriteLocked(other, {{QStringLiteral("GRP"), QStringLiteral("B")}}).ok());
    ASSERT_TRUE(RestoreFilter(table, selection, recNo));
    EXPECT_EQ(table.recNo(), 7u);
    EXPECT_TRUE(table.inView());
}

TEST_F(SelectionMarks, MarksTakenOverElsewhereAskBeforeTheBulkAction)
{
    selection.tag = QStringLiteral("0042");
    toggle(1);
    toggle(3);
    toggle(5);
    // Another data set (as another seat would) marks record 3 with its own tag.
    QtTable other;
    openNumberedTable(dataDir(), other);
    ASSERT_TRUE(other.go(3).ok());
    ASSERT_TRUE(WriteLocked(other, {{QStringLiteral("KVM99"), QStringLiteral("7777")}}).ok());
    // The count ignores the view, which must stay as it is.
    const QString groupB = QStringLiteral("GRP = \"B\"");
    ASSERT_TRUE(table.setFilter(groupB).ok());
    ASSERT_TRUE(table.go(6).ok());

    const QString question =
        QStringLiteral("다른 곳에서 선택이 바뀌어 3건 중 2건만 선택되어 있습니다. 계속하겠습니까?");
    for (const bool yes : {false, true}) {
        messages.clear();
        messages.queueAnswer(yes);
        EXPECT_EQ(ConfirmMarksHeld(table, QStringLiteral("KVM99"), selection), yes);
        EXPECT_EQ(messages.texts(), QStringList{question});
        EXPECT_EQ(table.filter(), groupB);
        EXPECT_EQ(table.recNo(), 6u);
    }

    // Every mark held, or nothing marked: no question.
    messages.clear();
    for (const int marked : {2, 0}) {
        selection.markedCount = marked;
        EXPECT_TRUE(ConfirmMarksHeld(table, QStringLiteral("KVM99"), selection));
    }
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(SelectionMarks, MarkingByConditionLeavesTheTablesCommitLevel)
{
    table.setCommitLevel(xb::CommitLevel::Full);
    ASSERT_EQ(MarkByFilter(table, QStringLiteral("KVM99"), kGroupA, selection), 1);
    EXPECT_EQ(table.commitLevel(), xb::CommitLevel::Full);
    EXPECT_EQ(table.engine().commitLevel(), xb::CommitLevel::Full);
}

TEST_F(SelectionMarks, EveryRoutineRefusesAClosedTable)
{
    QtTable closed;
    std::uint32_t recNo = 3;
    EXPECT_EQ(MarkByFilter(closed, QStringLiteral("KVM99"), kGroupA, selection), 0);
    EXPECT_FALSE(ClearMarks(closed, selection));
    EXPECT_EQ(FilterMarked(closed, QStringLiteral("KVM99"), selection, recNo), FilterMarkedResult::Closed);
    EXPECT_FALSE(RestoreFilter(closed, selection, recNo));
    EXPECT_EQ(ToggleMark(closed, QStringLiteral("KVM99"), selection), 0);
    EXPECT_EQ(messages.count(), 0);
}

// One of the two seats below: runs only inside a child process started by the test.
TEST(SelectionSeat, MarksItsGroup)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_MARK_DIR"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by TwoSeatsMarkingOneTableKeepEachOthersMarks";
    const QString group = QString::fromLocal8Bit(qgetenv("NQ_MARK_GROUP"));
    MessageRecorder messages;
    ScopedSelectionTags tags({qEnvironmentVariableIntValue("NQ_MARK_TAG")});
    QtTable table;
    openNumberedTable(dir, table);
    SelectionState selection;
    touchFile(dir + QStringLiteral("/ready-") + group);
    ASSERT_TRUE(waitForFile(dir + QStringLiteral("/go"), 20000));

    ASSERT_EQ(MarkByFilter(table, QStringLiteral("KVM99"), QStringLiteral("GRP = \"%1\"").arg(group), selection), 1);
    // Then one by one: every own record unmarked, then marked again.
    table.clearFilter();
    for (int round = 0; round < 2; ++round)
        for (std::uint32_t r = 1; r <= table.recordCount(); ++r) {
            ASSERT_TRUE(table.go(r).ok());
            if (table.trimmed(QStringLiteral("GRP")) == group) {
                ASSERT_EQ(ToggleMark(table, QStringLiteral("KVM99"), selection), 1);
            }
        }
    std::uint32_t recNo = 0;
    selection.filterText.clear();
    ASSERT_EQ(FilterMarked(table, QStringLiteral("KVM99"), selection, recNo), FilterMarkedResult::Ready);
    int passing = 0;
    xb::Status s;
    for (s = table.goTop(); s && !table.eof(); s = table.skip())
        ++passing;
    ASSERT_TRUE(s.ok()) << s.message();
    QFile result(dir + QStringLiteral("/count-") + group);
    ASSERT_TRUE(result.open(QIODevice::WriteOnly));
    result.write(QByteArray::number(selection.markedCount) + ' ' + QByteArray::number(passing));
}

TEST_F(SelectionMarks, TwoSeatsMarkingOneTableKeepEachOthersMarks)
{
    const QString dir = dataDir() + QStringLiteral("/seats");
    ASSERT_TRUE(QDir().mkpath(dir));
    createNumberedTable(dir, 200);
    const std::map<QString, QString> tags = {{"A", "1111"}, {"B", "2222"}};
    std::vector<std::unique_ptr<QProcess>> seats;
    for (const auto& [group, tag] : tags) {
        seats.push_back(startSeat(QStringLiteral("SelectionSeat.MarksItsGroup"),
                                  {{"NQ_MARK_DIR", dir}, {"NQ_MARK_GROUP", group}, {"NQ_MARK_TAG", tag}}));
        ASSERT_TRUE(waitForFile(dir + QStringLiteral("/ready-") + group, 20000));
    }
    touchFile(dir + QStringLiteral("/go"));
    for (auto& seat : seats) {
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    QtTable shared;
    openNumberedTable(dir, shared);
    const QStringList groups = fieldByRecord(shared, QStringLiteral("GRP"));
    const QStringList marks = fieldByRecord(shared, QStringLiteral("KVM99"));
    ASSERT_EQ(marks.size(), 200);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(marks[i], tags.at(groups[i])) << "record " << i + 1;
    for (const auto& [group, tag] : tags) {
        QFile result(dir + QStringLiteral("/count-") + group);
        ASSERT_TRUE(result.open(QIODevice::ReadOnly));
        EXPECT_EQ(result.readAll(), QByteArray("100 100")) << group.toStdString();
    }
}
