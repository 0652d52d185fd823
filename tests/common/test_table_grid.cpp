// The grid bound to a table: it opens a large table by reading only the rows
// around the current record, follows the table's moves and writes, stays off the
// table while a long loop has the controls, and keeps its layout and colours.
#include "common/settings/messages.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "support/table_fixture.h"
#include "xbase/table.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

using namespace nq;

namespace {

const xb::FieldList kFields = {{"NUM", xb::FieldType::Character, 6, 0},
                               {"NAME", xb::FieldType::Character, 20, 0},
                               {"KIND", xb::FieldType::Character, 4, 0}};
const xb::TagList kTags = {{"NUM", "NUM", false}, {"NAME", "NAME", false}};

QString number(int n)
{
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

// Read calls this process made so far (Linux): what the engine really read.
qint64 readCalls()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("syscr:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

class TableGrid : public nq::test::DataFolderTest {
protected:
    // A table of `count` records numbered 1..count, names in reverse order.
    void makeTable(int count)
    {
        const QString path = dataFile(QStringLiteral("GRID.DBF"));
        nq::test::createTable(path, kFields);
        {
            auto opened = xb::Table::open(path.toStdString(), xb::ShareMode::Exclusive);
            ASSERT_TRUE(opened.ok()) << opened.message();
            xb::Table& t = **opened;
            for (int n = 1; n <= count; ++n) {
                ASSERT_TRUE(t.append().ok());
                ASSERT_TRUE(t.putString("NUM", number(n).toStdString()).ok());
                ASSERT_TRUE(t.putString("NAME", ("name" + number(count + 1 - n)).toStdString()).ok());
                ASSERT_TRUE(t.putString("KIND", n % 2 ? "삭제" : "수정").ok());
            }
            ASSERT_TRUE(t.commit().ok());
        }
        table.setFolder(dataDir());
        table.setTableName(QStringLiteral("GRID.DBF"));
        const xb::Status opened = table.openIndexed(kTags, false, 1);
        ASSERT_TRUE(opened.ok()) << opened.message();
    }

    std::unique_ptr<TableGridView> makeGrid()
    {
        auto grid = std::make_unique<TableGridView>(
            table, QVector<GridColumnDef>{{"NUM", "번호", 70, ColumnAlign::Right}, {"NAME", "이름", 120},
                                          {"KIND", "작업", 50, ColumnAlign::Center}});
        grid->resize(400, 300);
        return grid;
    }

    static void settle() { QApplication::processEvents(); }

    QString currentNumber(const TableGridView& grid) const
    {
        return grid.gridModel()->cellText(grid.currentIndex().row(), 0);
    }

    MessageRecorder messages;
    QtTable table;
};

TEST_F(TableGrid, OpensAHundredThousandRowsReadingOnlyTheRowsAroundTheRecord)
{
    makeTable(100000);
    ASSERT_TRUE(table.seek(QStringLiteral("050000")).value());

    const qint64 callsBefore = readCalls();
    auto grid = makeGrid();
    grid->show();
    settle();
    const qint64 calls = readCalls() - callsBefore;

    const TableGridModel& model = *grid->gridModel();
    RecordProperty("records_read_first_screen", int(model.recordsRead()));
    RecordProperty("read_calls_first_screen", int(calls));
    EXPECT_LE(model.recordsRead(), 400u);
    EXPECT_EQ(model.rowCount(), 1 + TableGridModel::kRowsBefore + TableGridModel::kRowsAfter);
    if (callsBefore >= 0) {
        EXPECT_LT(calls, 5000) << "the engine read far more than the first screen";
    }
    EXPECT_EQ(currentNumber(*grid), "050000");
    EXPECT_EQ(model.cellText(0, 0), number(50000 - TableGridModel::kRowsBefore));
    EXPECT_EQ(table.trimmed("NUM"), "050000");   // reading the window left the record where it was

    // The window grows at both ends as the grid scrolls there, in order.
    grid->scrollToBottom();
    settle();
    EXPECT_EQ(model.cellText(model.rowCount() - 1, 0), number(50000 + TableGridModel::kRowsAfter + TableGridModel::kGrowBy));
    grid->verticalScrollBar()->setValue(0);
    settle();
    EXPECT_EQ(model.cellText(0, 0), number(50000 - TableGridModel::kRowsBefore - TableGridModel::kGrowBy));
    EXPECT_EQ(currentNumber(*grid), "050000");
    for (int row = 1; row < model.rowCount(); ++row)
        ASSERT_LT(model.cellText(row - 1, 0), model.cellText(row, 0)) << row;
    EXPECT_LE(model.recordsRead(), 1000u);
}

TEST_F(TableGrid, FollowsTheTableAndMovesItWhenARowIsChosen)
{
    makeTable(1000);
    auto grid = makeGrid();
    grid->show();
    settle();
    EXPECT_EQ(currentNumber(*grid), "000001");

    // A seek far outside the window reads a new window around the record found.
    ASSERT_TRUE(table.seek(QStringLiteral("000900")).value());
    settle();
    EXPECT_EQ(currentNumber(*grid), "000900");

    // Choosing a row moves the table and tells the window.
    int told = 0;
    QObject::connect(grid.get(), &TableGridView::recordChanged, [&] { ++told; });
    grid->setCurrentIndex(grid->gridModel()->index(grid->currentIndex().row() + 3, 1));
    EXPECT_EQ(table.trimmed("NUM"), "000903");
    EXPECT_EQ(told, 1);

    // Ctrl+End goes to the table's last record.
    QTest::keyClick(grid.get(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(table.trimmed("NUM"), "001000");
    EXPECT_EQ(currentNumber(*grid), "001000");

    // A write shows at once, new records too (after the row it belongs to).
    ASSERT_TRUE(table.seek(QStringLiteral("000500")).value());
    ASSERT_TRUE(table.setText("NAME", "바뀐 이름").ok());
    ASSERT_TRUE(table.commit().ok());
    settle();
    EXPECT_EQ(grid->gridModel()->cellText(grid->currentIndex().row(), 1), "바뀐 이름");
    ASSERT_TRUE(table.append().ok());
    ASSERT_TRUE(table.setText("NUM", "000500").ok());
    ASSERT_TRUE(table.setText("NAME", "새 자료").ok());
    ASSERT_TRUE(table.unlockRecord().ok());
    settle();
    const int row = grid->currentIndex().row();
    EXPECT_EQ(grid->gridModel()->cellText(row, 1), "새 자료");
    EXPECT_EQ(grid->gridModel()->cellText(row - 1, 1), "바뀐 이름");

    // A change left pending is written when the table moves on; the grid shows it.
    ASSERT_TRUE(table.setText("NAME", "이동하며 저장").ok());
    ASSERT_TRUE(table.skip(-1).ok());
    settle();
    EXPECT_EQ(grid->gridModel()->cellText(grid->currentIndex().row() + 1, 1), "이동하며 저장");

    // A record deleted and not yet left is no row of the list any more, and once the
    // window's code is done the table stands on the nearest record.
    ASSERT_TRUE(table.deleteRecord().ok());
    ASSERT_TRUE(table.commit().ok());
    settle();
    const TableGridModel& model = *grid->gridModel();
    EXPECT_FALSE(table.deleted());
    EXPECT_EQ(model.cellText(model.currentRow(), 1), table.trimmed("NAME"));
    for (int row = 0; row < model.rowCount(); ++row)
        ASSERT_NE(model.cellText(row, 1), "바뀐 이름") << row;
}

// A window acts on the table right after a move, without going back to the event
// loop: the grid catches up first (the table tells it before the lock), so it shows
// the record the window locks, not the one it stood on before.
TEST_F(TableGrid, CatchesUpBeforeTheWindowLocksOrMovesAgain)
{
    makeTable(1000);
    auto grid = makeGrid();
    grid->show();
    settle();
    ASSERT_TRUE(table.seek(QStringLiteral("000700")).value());
    ASSERT_TRUE(table.lockRecord().ok());   // no settle() in between
    EXPECT_EQ(currentNumber(*grid), "000700");
    EXPECT_EQ(table.trimmed("NUM"), "000700");
    ASSERT_TRUE(table.unlockRecord().ok());

    ASSERT_TRUE(table.seek(QStringLiteral("000020")).value());
    ASSERT_TRUE(table.skip(2).ok());
    EXPECT_EQ(currentNumber(*grid), "000020");   // the seek was followed; the skip is owed
    EXPECT_EQ(table.trimmed("NUM"), "000022");   // and the catching up left the record alone
    settle();
    EXPECT_EQ(currentNumber(*grid), "000022");
}

TEST_F(TableGrid, StaysOffTheTableWhileALongLoopHasTheControls)
{
    makeTable(300);
    auto grid = makeGrid();
    grid->show();
    settle();
    const TableGridModel& model = *grid->gridModel();
    const std::uint64_t readBefore = model.recordsRead();

    table.disableControls();
    xb::Status s;
    for (s = table.goTop(); s && !table.eof(); s = table.skip()) {
        ASSERT_TRUE(table.setText("KIND", "정리").ok());
        settle();   // the loop lets events run: the grid must not read or move the table
    }
    ASSERT_TRUE(s.ok()) << s.message();
    ASSERT_TRUE(table.go(150).ok());
    grid->setCurrentIndex(model.index(5, 0));
    grid->scrollToBottom();
    settle();
    EXPECT_EQ(model.recordsRead(), readBefore);
    EXPECT_EQ(table.recNo(), 150u);
    EXPECT_EQ(model.cellText(0, 2), "삭제");

    table.enableControls();
    settle();
    EXPECT_EQ(currentNumber(*grid), "000150");
    EXPECT_EQ(model.cellText(grid->currentIndex().row(), 2), "정리");
}

TEST_F(TableGrid, FilteredWindowGrowsToTheMatchingRowsOnly)
{
    makeTable(1000);
    ASSERT_TRUE(table.setFilter(QStringLiteral("substr(NUM,6,1) = '7'")).ok());
    ASSERT_TRUE(table.goTop().ok());
    auto grid = makeGrid();
    TableGridModel& model = *grid->gridModel();
    while (model.canFetchMore())
        model.fetchMore();
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_EQ(model.cellText(99, 0), "000997");
}

// A filter or scope that leaves the current record out: the table stands on the
// nearest record in view (the next in its order, else the last one) or on none, and
// the grid lists only the records in view, also after the window's code went to one
// outside it by its number. The grid is open on the record before the range is set
// and catches up between the window's steps (count, then the last record), as a
// range dialog's window does.
TEST_F(TableGrid, ARangeLeavesNoRecordOutsideItOnTheScreen)
{
    struct Case {
        int order;                // 1: by number, 2: by name (the numbers run the other way)
        int standOn;
        const char* filter;       // or, when empty, the scope of numbers from .. to
        const char* from;
        const char* to;
        int then;                 // the record stood on; 0: none
        std::vector<int> rows;    // the grid's records, in its order
    };
    const Case cases[] = {
        {1, 4, "KIND = '삭제'", "", "", 5, {1, 3, 5, 7, 9}},
        {2, 4, "KIND = '삭제'", "", "", 3, {9, 7, 5, 3, 1}},   // the next by name is record 3
        {1, 10, "KIND = '삭제'", "", "", 9, {1, 3, 5, 7, 9}},  // none after: the last one
        {1, 5, "KIND = '삭제'", "", "", 5, {1, 3, 5, 7, 9}},   // in view: stays
        {1, 3, "NUM = 'none'", "", "", 0, {}},                 // an empty range: no record
        {1, 2, "", "000004", "000006", 4, {4, 5, 6}},
        {1, 8, "", "000004", "000006", 6, {4, 5, 6}},
        {1, 8, "", "000011", "000012", 0, {}},
    };
    makeTable(10);
    auto grid = makeGrid();
    grid->show();
    const TableGridModel& model = *grid->gridModel();
    const auto shown = [&] {
        std::vector<int> records;
        for (int row = 0; row < model.rowCount(); ++row)
            records.push_back(int(model.recNoAt(row)));
        return records;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "order " << c.order << " on " << c.standOn << " " << c.filter << c.from);
        table.clearFilter();
        table.clearScope();
        ASSERT_TRUE(table.setOrder(c.order).ok());
        ASSERT_TRUE(table.go(std::uint32_t(c.standOn)).ok());
        settle();
        const xb::Status set = *c.filter ? table.setFilter(QString::fromUtf8(c.filter))
                                         : table.setScope(QString::fromLatin1(c.from), QString::fromLatin1(c.to));
        ASSERT_TRUE(set.ok()) << set.message();
        EXPECT_EQ(int(table.recNo()), c.then);
        EXPECT_EQ(table.inView(), c.then != 0);
        const std::uint32_t current = table.recNo();
        const xb::Result<int> counted = CountRecords(table);
        ASSERT_TRUE(counted.ok());
        EXPECT_EQ(*counted, int(c.rows.size()));
        EXPECT_EQ(table.recNo(), current);
        settle();
        EXPECT_EQ(shown(), c.rows);
        EXPECT_EQ(model.currentRow() >= 0, c.then != 0);

        // The window's code goes to a record outside by its number: no row lists it,
        // and going back "into the view" stands on the nearest record in it.
        ASSERT_TRUE(table.go(std::uint32_t(c.standOn)).ok());
        grid->gridModel()->refresh();
        EXPECT_EQ(shown(), c.rows);
        ASSERT_TRUE(table.goInView(std::uint32_t(c.standOn)).ok());
        EXPECT_EQ(int(table.recNo()), c.then);
    }
}

TEST_F(TableGrid, PaintsTheOrderColumnAndTheHookColoursAndKeepsItsLayout)
{
    makeTable(20);
    auto grid = makeGrid();
    grid->loadLayout(QStringLiteral("uGrid"));   // as a window does when it is shown
    grid->setCellColor([](const QString& field, const QString& text, bool selected) {
        if (field != "KIND")
            return QColor();
        if (selected)
            return QColor(Qt::yellow);
        return text == "삭제" ? QColor(Qt::red) : QColor(Qt::blue);
    });
    const TableGridModel& model = *grid->gridModel();
    auto background = [&](int column) { return model.index(0, column).data(Qt::BackgroundRole).value<QColor>(); };
    EXPECT_EQ(background(0), QColor(Qt::yellow));
    EXPECT_EQ(background(1), QColor(Qt::white));
    ASSERT_TRUE(table.setOrder(QStringLiteral("NAME")).ok());
    settle();
    EXPECT_EQ(background(0), QColor(Qt::white));
    EXPECT_EQ(background(1), QColor(Qt::yellow));
    EXPECT_EQ(model.index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(model.cellColor(0, 2, true), QColor(Qt::yellow));
    EXPECT_FALSE(model.index(0, 1).data(Qt::ForegroundRole).isValid());
    // A background hook paints the cell and leaves the text its colour.
    grid->setCellBackground([](const QString& field, const QString&, bool) {
        return field == "KIND" ? QColor(Qt::cyan) : QColor();
    });
    EXPECT_EQ(model.index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
    EXPECT_EQ(background(1), QColor(Qt::yellow)) << "the hook's invalid colour keeps the order column";
    grid->setCellBackground({});

    // The user's column order, widths and font come back at the next opening.
    grid->horizontalHeader()->moveSection(2, 0);
    grid->setColumnWidth(1, 155);   // NAME, shown last after the move
    grid->setGridFont(QStringLiteral("NanumGothicCoding"), 12);
    grid->saveLayout(QStringLiteral("uGrid"));
    grid.reset();

    auto again = makeGrid();
    again->loadLayout(QStringLiteral("uGrid"));
    const TableGridModel& shown = *again->gridModel();
    ASSERT_EQ(shown.columnCount(), 3);
    EXPECT_EQ(shown.columns()[0].field, "KIND");
    EXPECT_EQ(shown.columns()[1].field, "NUM");
    EXPECT_EQ(shown.headerData(0, Qt::Horizontal).toString(), "작업");
    EXPECT_EQ(again->columnWidth(2), 155);
    EXPECT_EQ(again->gridFontName(), "NanumGothicCoding");
    EXPECT_EQ(again->gridFontSize(), 12);
    EXPECT_EQ(again->horizontalHeader()->font().pointSize(), 12);

    // After a reset the designed columns come back once.
    ASSERT_TRUE(ResetGridLayout(QStringLiteral("uGrid")));
    auto designed = makeGrid();
    designed->loadLayout(QStringLiteral("uGrid"));
    EXPECT_EQ(designed->gridModel()->columns()[0].field, "NUM");
    EXPECT_EQ(designed->gridFontSize(), 12);
}

TEST_F(TableGrid, ADestroyedTableLeavesAnEmptyGrid)
{
    auto owned = std::make_unique<QtTable>();
    owned->setFolder(dataDir());
    nq::test::createTable(dataFile(QStringLiteral("T.DBF")), kFields);
    owned->setTableName(QStringLiteral("T.DBF"));
    ASSERT_TRUE(owned->openIndexed(kTags, false, 1).ok());
    TableGridView grid(*owned, {{"NUM", "번호", 70}});
    owned.reset();
    settle();
    EXPECT_EQ(grid.gridModel()->rowCount(), 0);
    EXPECT_EQ(grid.gridModel()->table(), nullptr);
}

} // namespace
