// The rows of a grid bound to an engine table: a windowed cursor over the table's
// current order, filter and scope. It never counts or loads the whole table; it
// reads the rows around the current record (a few hundred, by skipping from it)
// and grows the window at either end as the grid scrolls there, so a list of
// 100,000 records opens as fast as one of 100. Row numbers are positions in that
// window, not in the table; the grid's scroll bar spans what has been read so far.
//
// The model follows the table by itself (it listens to the QtTable): a move of the
// record selects another row (or reads a new window around it), a write or a new
// order, filter or scope reads the window again. These follow-ups run once the
// window's code returns to the event loop (several changes in a row cost one read
// of the window), or at once when the window's code uses the table again before
// that (the table tells its views first), so no window ever syncs a grid by hand. While a long loop has the
// controls disabled the model neither reads nor moves the table; it reads the
// window again when the controls come back. It never moves a record that is locked
// (a change in progress): it waits for the unlock. A read of the table that fails
// ends the window there (the rows read so far stay) and is told by readFailed.
//
// Most windows use it through TableGridView (table_grid_view.h), which owns one.
#pragma once

#include "common/settings/settings_files.h"
#include "xbase/result.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <deque>
#include <functional>

namespace nq {

class QtTable;

// One designed column: the field it shows, its title, width in pixels, alignment,
// optionally how the stored text is shown (amounts with separators, ...), and
// whether it is computed by the window (a delegate paints it, or `compute` gives its
// text from the record the row is read from) rather than a field.
struct GridColumnDef {
    QString field;
    QString caption;
    int width = 80;
    ColumnAlign align = ColumnAlign::Left;
    std::function<QString(const QString& stored)> format = {};
    bool computed = false;
    std::function<QString(const QtTable& record)> compute = {};
};

class TableGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // How many rows a fresh window reads before and after the current record, and
    // how many each growth at an end adds.
    static constexpr int kRowsBefore = 100;
    static constexpr int kRowsAfter = 200;
    static constexpr int kGrowBy = 200;

    TableGridModel(QtTable& table, QVector<GridColumnDef> columns, QObject* parent = nullptr);
    ~TableGridModel() override;

    // The table shown; null once the data set is destroyed.
    QtTable* table() const { return table_; }

    // Columns: the designed set, and the one shown (after a saved layout reordered it).
    const QVector<GridColumnDef>& designedColumns() const { return designed_; }
    const QVector<GridColumnDef>& columns() const { return columns_; }
    void setColumns(QVector<GridColumnDef> columns);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Growth at the bottom (Qt's views ask for it when they scroll to the end) and
    // at the top (TableGridView asks when it scrolls to the first row).
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    bool canFetchBefore() const;
    int fetchBefore();   // the number of rows put in front

    // The stored text of a cell without its trailing blanks (before any format), and
    // the record of a row.
    QString cellText(int row, int column) const;
    std::uint32_t recNoAt(int row) const;
    // The row of the table's current record in the window, -1 when it is not there.
    int currentRow() const;

    // True while the model may read and move the table: it is open, the controls
    // are enabled and no record is locked (a change in progress).
    bool canMoveTable() const;

    // Makes the row's record the table's current one (as a click in the grid does);
    // false while the controls are disabled, a record is locked, the data set is held
    // (a record being entered or changed) or the row is unknown, and when the table
    // cannot go there (told by readFailed).
    bool moveTableTo(int row);

    // Reads the window again around the table's current record.
    void refresh();
    // Runs the follow-up of the table's last changes now instead of from the event loop.
    void syncNow();
    // The shop came back to the window (another window may have changed its records
    // meanwhile): the current record and the rows are read again, and a record that
    // left the range is left as after a save here. Nothing while a record is entered,
    // changed or locked, or a long loop has the controls.
    void readAgain();

    // The name of the current index tag (empty in record order): the column of the
    // field of that name is painted yellow, the others white.
    QString orderTag() const { return orderTag_; }

    // Text colour of a cell from its field and shown text; selected: the cell is on
    // the selected row. An invalid colour keeps the grid's own.
    using CellColor = std::function<QColor(const QString& field, const QString& text, bool selected)>;
    void setCellColor(CellColor hook) { cellColor_ = std::move(hook); }
    // Text colour of a whole row from its cells (a state column colours the row);
    // asked when the cell hook gives no colour.
    using RowColor = std::function<QColor(const TableGridModel& model, int row, bool selected)>;
    void setRowColor(RowColor hook) { rowColor_ = std::move(hook); }
    // The shown column of the field, -1 when none.
    int columnOf(const QString& field) const;
    QColor cellColor(int row, int column, bool selected) const;
    // Background of a cell from its field and shown text (selected as above); an
    // invalid colour keeps the order column's yellow and the others' white. The
    // text keeps the grid's colour, so it stays readable on any background.
    void setCellBackground(CellColor hook) { cellBackground_ = std::move(hook); }
    QColor cellBackground(int row, int column, bool selected) const;

    // Every record the model positioned the table on (to read a row or move to it):
    // what showing the grid cost.
    std::uint64_t recordsRead() const { return recordsRead_; }

signals:
    // The table's current record is now at this row (-1: not shown); the view selects it.
    void currentRowChanged(int row);
    // The grid moved the table to another record (a click, the keys): windows show it.
    void recordChanged();
    // Reading or moving the table failed (the message worded for the user); emitted
    // once per read of the window, after it.
    void readFailed(const QString& message);
    // The data set was held or let go (QtTable::hold): the view is off while held.
    void heldChanged(bool held);

private:
    struct Row {
        std::uint32_t recNo = 0;
        QStringList values;
    };
    enum Pending { None = 0, Follow = 1, Reload = 2 };

    void listen();
    void onTableChange(int change);
    void schedule(Pending pending);
    Row readCurrent() const;
    // Reads up to `count` rows past the table's record in direction dir (+1/-1);
    // reached: the end of the table was met on the way.
    std::vector<Row> readOnward(int dir, int count, bool& reached);
    // Puts the table back where the window's code left it.
    struct Place {
        std::uint32_t recNo = 0;
        bool eof = false;
    };
    Place place() const;
    void restore(const Place& place);
    // Keeps the first failure of a read of the window, told when the read is done.
    void failed(const xb::Status& status);
    void tellFailure();
    int rowOf(std::uint32_t recNo) const;
    void updateOrderTag();
    void follow();
    // From the event loop: the follow-ups owed, then off a record the view leaves out.
    void settle();
    void leaveHidden();

    QtTable* table_;
    int listenerId_ = 0;
    QVector<GridColumnDef> designed_;
    QVector<GridColumnDef> columns_;
    std::deque<Row> rows_;
    bool atTop_ = true;
    bool atBottom_ = true;
    bool reading_ = false;   // the model itself is moving the table
    int pending_ = None;
    bool scheduled_ = false;
    QString orderTag_;
    CellColor cellColor_;
    CellColor cellBackground_;
    RowColor rowColor_;
    std::uint64_t recordsRead_ = 0;
    xb::Status failure_;
};

} // namespace nq
