// TableGridView: the list grid of a window, bound to one engine table. It shows
// the rows of a TableGridModel (a windowed cursor: opening it reads a few hundred
// records, never the whole table) with the grid conventions of the system: whole
// rows selected, nothing edited in place, the column of the current index tag
// yellow and the others white, an optional text colour per cell.
//
// It follows the table both ways: selecting a row makes its record the table's
// current one (and emits recordChanged for the window's detail fields); a seek,
// skip or write through the QtTable selects the new current row once the window's
// code returns to the event loop. While a long loop has the controls disabled it
// neither reads nor moves the table, and reads it again when they come back. While
// the data set is held (a record being entered or changed, QtTable::hold) the grid
// is off: a click never carries an entry onto another record.
// Each time its window becomes the active one again (after another window was) it
// reads its record and rows
// again: what another window (the customer window opened from a list) or another
// seat changed shows, and a record that left the range is left.
// Ctrl+Home and Ctrl+End go to the first and last record of the table. Taking the
// focus never moves the table: the grid stands on its record's row (Qt would make the
// first row current in a grid read again, and with it the first record).
//
// Usage in a window (the window keeps the QtTable; the grid keeps a reference):
//
//     grid_ = new TableGridView(table_, {{"KVEVENT01", "작업일자", 80},
//                                        {"KVEVENT05", "번호", 90, ColumnAlign::Right}}, this);
//     grid_->setCellColor([](const QString& field, const QString& text, bool selected) {
//         return field == "KVEVENT04" && text == "삭제" ? QColor(Qt::red) : QColor();
//     });
//     connect(grid_, &TableGridView::recordChanged, this, &MyWindow::showRecord);
//     // on show:  grid_->loadLayout("MyKey");      (saved columns, widths and font)
//     // on close: grid_->saveLayout("MyKey");
//     // menu:     grid_->chooseFont();  ResetGridLayout("MyKey");
#pragma once

#include "common/widgets/table_grid_model.h"

#include <QTableView>

namespace nq {

class TableGridView : public QTableView {
    Q_OBJECT
public:
    TableGridView(QtTable& table, QVector<GridColumnDef> columns, QWidget* parent = nullptr);

    TableGridModel* gridModel() const { return model_; }

    // See TableGridModel::setCellColor; selected cells use the colour asked for with
    // selected = true.
    void setCellColor(TableGridModel::CellColor hook);
    // See TableGridModel::setCellBackground.
    void setCellBackground(TableGridModel::CellColor hook);

    // The saved layout of the window key: columns (order, widths, alignment) when it
    // is to be applied, and the font in every case. Saving writes what is shown now; a
    // layout that cannot be kept is let go (the next showing has the earlier one).
    void loadLayout(const QString& windowKey);
    void saveLayout(const QString& windowKey) const;
    GridLayout layout() const;

    // Grid font; the column titles take the same name and size.
    void setGridFont(const QString& name, int size);
    QString gridFontName() const { return fontName_; }
    int gridFontSize() const { return fontSize_; }
    // The font dialog with the grid's font; on OK the grid takes the choice. True
    // when it was confirmed.
    bool chooseFont();

    // Background of the column titles (the window's form colour).
    void setFixedColor(const QColor& color);

signals:
    void recordChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showTableRow(int row);
    void topUp();
    void applyColumns(const QVector<GridColumnDef>& columns);

    TableGridModel* model_;
    QString fontName_;
    int fontSize_ = 9;
    bool following_ = false;   // the selection follows the table: do not move it back
    bool resetting_ = false;
    bool away_ = false;        // another window was the active one since
    int offsetBeforeReset_ = 0;
};

} // namespace nq
