/*
 * Builds the grid that pick-list windows share: the SEQ column first, then the list's field, then
 * a "구분" column when the list has two. A delegate on column 0 replaces SEQ's cell text with the
 * row's record number, right-aligned on yellow.
 */
#include "common/widgets/code_list_grid.h"

#include "common/widgets/table_grid_view.h"

#include <QPushButton>
#include <QStyledItemDelegate>

namespace nq {
namespace {

const QString kSequenceField = QStringLiteral("SEQ");

// SEQ is no field of the table: its text is the row's record number.
class SequenceDelegate : public QStyledItemDelegate {
public:
    SequenceDelegate(const TableGridModel* model, QObject* parent) : QStyledItemDelegate(parent), model_(model) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Any other column keeps the base style; an index past the column list gets a default
        // definition from value(), whose field is not SEQ.
        if (model_->columns().value(index.column()).field != kSequenceField)
            return;
        option->text = sequenceText(model_->recNoAt(index.row()));
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
        option->backgroundBrush = QColor(Qt::yellow);
    }

private:
    const TableGridModel* model_;
};

} // namespace

TableGridView* makeCodeListGrid(QtTable& table, const CodeListColumns& columns, const QString& title,
                                QWidget* parent)
{
    // The first field's width is 200 when the 80-wide second column follows, else 300.
    QVector<GridColumnDef> defs = {{kSequenceField, kSequenceField, 44, ColumnAlign::Right, {}, true},
                                   {columns.first, title, columns.twoColumns() ? 200 : 300}};
    if (columns.twoColumns())
        defs.push_back({columns.second, QStringLiteral("구분"), 80});
    auto* grid = new TableGridView(table, defs, parent);
    // Column 0 is SEQ because defs lists it first; the grid owns the delegate.
    grid->setItemDelegateForColumn(0, new SequenceDelegate(grid->gridModel(), grid));
    return grid;
}

QPushButton* codeListButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace nq
