#include "common/widgets/table_grid_view.h"

#include "common/widgets/form_font_change.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QStyledItemDelegate>

namespace nq {
namespace {

// Selected cells keep the hook's colour for their text (drawn on the selection).
class GridCellDelegate : public QStyledItemDelegate {
public:
    GridCellDelegate(const TableGridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(option->state & QStyle::State_Selected))
            return;
        const QColor color = model_->cellColor(index.row(), index.column(), true);
        if (color.isValid())
            option->palette.setColor(QPalette::HighlightedText, color);
    }

private:
    const TableGridModel* model_;
};

} // namespace

TableGridView::TableGridView(QtTable& table, QVector<GridColumnDef> columns, QWidget* parent)
    : QTableView(parent), model_(new TableGridModel(table, std::move(columns), this))
{
    setModel(model_);
    setItemDelegate(new GridCellDelegate(model_, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are positions in the model's window: scrolling by rows keeps the
    // window's growth at the top from moving what is on screen.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    applyColumns(model_->columns());
    setGridFont(QStringLiteral("굴림체"), 9);

    connect(model_, &TableGridModel::currentRowChanged, this, &TableGridView::showTableRow);
    connect(model_, &TableGridModel::recordChanged, this, &TableGridView::recordChanged);
    // While a record is entered or changed nothing here moves the table.
    connect(model_, &TableGridModel::heldChanged, this, [this](bool held) { setEnabled(!held); });
    setEnabled(!table.held());
    // Shown once the read that failed is over: the model is never asked to read
    // again from inside its own read.
    connect(model_, &TableGridModel::readFailed, this, [](const QString& message) { ShowMessageOK(message); },
            Qt::QueuedConnection);
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        resetting_ = true;
        offsetBeforeReset_ = currentIndex().isValid() ? currentIndex().row() - verticalScrollBar()->value() : -1;
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!following_ && current.isValid())
                    model_->moveTableTo(current.row());
            });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value == verticalScrollBar()->minimum())
            topUp();
    });
    showTableRow(model_->currentRow());
}

bool TableGridView::event(QEvent* event)
{
    // The window's children hear when it stops and starts being the active window:
    // coming back to it (not its first showing) reads the rows again.
    if (event->type() == QEvent::WindowDeactivate) {
        // A dialog the window's own code opened (an editor, a print dialog, a message)
        // is no leaving: that code goes on with the record when the dialog closes.
        const QWidget* modal = QApplication::activeModalWidget();
        away_ = away_ || !modal || modal == window();
    } else if (event->type() == QEvent::WindowActivate && away_ && isVisible()) {
        away_ = false;
        // Once the window's code is done: a dialog of its own that just closed (an
        // editor) gives the activation back while that code still runs, inside the
        // dialog's last turn of events; a timer fires only on a later turn.
        QTimer::singleShot(0, model_, &TableGridModel::readAgain);
    }
    return QTableView::event(event);
}

void TableGridView::setCellColor(TableGridModel::CellColor hook)
{
    model_->setCellColor(std::move(hook));
    viewport()->update();
}

void TableGridView::setCellBackground(TableGridModel::CellColor hook)
{
    model_->setCellBackground(std::move(hook));
    viewport()->update();
}

// The table moved (or the window was read again): select its record's row without
// moving the table back.
void TableGridView::showTableRow(int row)
{
    following_ = true;
    const bool afterReset = resetting_;
    resetting_ = false;
    if (row < 0) {
        selectionModel()->clearCurrentIndex();
        clearSelection();
    } else {
        const int column = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex index = model_->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        updateGeometries();
        if (afterReset && offsetBeforeReset_ >= 0)
            verticalScrollBar()->setValue(row - offsetBeforeReset_);
        scrollTo(index);
    }
    following_ = false;
    topUp();
}

// At the first row of the window: read the rows before it, keeping the same rows
// on screen.
void TableGridView::topUp()
{
    QScrollBar* bar = verticalScrollBar();
    if (bar->value() != bar->minimum() || !model_->canFetchBefore())
        return;
    const int added = model_->fetchBefore();
    if (added == 0)
        return;
    updateGeometries();
    bar->setValue(bar->value() + added);
}

void TableGridView::applyColumns(const QVector<GridColumnDef>& columns)
{
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns.at(i).width);
}

GridLayout TableGridView::layout() const
{
    GridLayout grid;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const GridColumnDef& column = model_->columns().at(logical);
        grid.columns.append({column.field, columnWidth(logical), column.align});
    }
    grid.fontName = fontName_;
    grid.fontSize = fontSize_;
    return grid;
}

void TableGridView::loadLayout(const QString& windowKey)
{
    GridLayout grid = layout();
    LoadGridLayout(windowKey, grid);
    QVector<GridColumnDef> columns;
    for (int i = 0; i < grid.columns.size(); ++i) {
        const GridColumn& saved = grid.columns.at(i);
        const auto& designed = model_->designedColumns();
        const auto it = std::find_if(designed.begin(), designed.end(), [&](const GridColumnDef& c) {
            return c.field.compare(saved.fieldName, Qt::CaseInsensitive) == 0;
        });
        // A saved field the window does not show any more keeps the designed column.
        GridColumnDef column = it != designed.end() ? *it : designed.value(i);
        if (it != designed.end()) {
            column.width = saved.width;
            column.align = saved.align;
        }
        columns.append(column);
    }
    QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (header->logicalIndex(visual) != visual)
            header->moveSection(header->visualIndex(visual), visual);
    model_->setColumns(columns);
    applyColumns(columns);
    setGridFont(grid.fontName, grid.fontSize);
}

void TableGridView::saveLayout(const QString& windowKey) const
{
    // Kept as the window closes: a message then helps nobody, and the next showing
    // has the earlier layout.
    std::ignore = SaveGridLayout(windowKey, layout());
}

void TableGridView::setGridFont(const QString& name, int size)
{
    fontName_ = name;
    fontSize_ = size;
    const QFont font(name, size);
    setFont(font);
    horizontalHeader()->setFont(font);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
}

bool TableGridView::chooseFont()
{
    FormFontChange dialog(this);
    dialog.FontName = fontName_;
    dialog.FontSize = QString::number(fontSize_);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setGridFont(dialog.FontName, dialog.FontSize.toInt());
    return true;
}

void TableGridView::setFixedColor(const QColor& color)
{
    QPalette palette = horizontalHeader()->palette();
    palette.setColor(QPalette::Button, color);
    palette.setColor(QPalette::Window, color);
    horizontalHeader()->setPalette(palette);
}

void TableGridView::focusInEvent(QFocusEvent* event)
{
    // A grid read again has no current row until it follows the table; given the
    // focus meanwhile, Qt would make its first row current and so move the table to
    // the first record (a window focusing its grid after the record it changed was
    // found deleted elsewhere would stand there, not on the nearest one).
    if (!currentIndex().isValid())
        model_->syncNow();
    following_ = true;
    QTableView::focusInEvent(event);
    following_ = false;
    if (currentIndex().row() != model_->currentRow())
        showTableRow(model_->currentRow());
}

void TableGridView::keyPressEvent(QKeyEvent* event)
{
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    if (control && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        QtTable* table = model_->table();
        if (model_->canMoveTable() && !table->held()) {
            const xb::Status moved = event->key() == Qt::Key_Home ? table->goTop() : table->goBottom();
            model_->syncNow();
            if (ShowTableError(moved))
                emit recordChanged();
        }
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace nq
