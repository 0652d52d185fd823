/*
 * Helpers that build and adjust widgets for the customer windows. windowButton and valueBox create
 * parented controls with their caption, hint, name and entry format. moveOnWithEnter installs a
 * key filter on a combo box and its line edit so that Enter moves the focus along the Tab chain
 * instead of reaching the dialog. highlightColumn gives a grid a delegate that paints one field's
 * column in a chosen background.
 */
#include "customers/window_parts.h"

#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace nq {

QPushButton* windowButton(const QString& caption, QWidget* parent, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    // Without auto-default, the button does not become the dialog's default when it takes the
    // focus, so Enter typed in a field never presses it.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

TxEdit* valueBox(const QString& objectName, const QString& format, QWidget* parent)
{
    auto* edit = new TxEdit(parent);
    edit->setObjectName(objectName);
    edit->setTextFormat(format);
    return edit;
}

namespace {

class EnterMovesOn : public QObject {
public:
    // The combo box is the filter's parent, so the filter is deleted together with the box.
    explicit EnterMovesOn(QComboBox* combo) : QObject(combo), combo_(combo) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The next control that takes the focus by Tab, past the box's own line edit.
                for (QWidget* next = combo_->nextInFocusChain(); next && next != combo_;
                     next = next->nextInFocusChain())
                    if (next != combo_->lineEdit() && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled()
                        && next->isVisibleTo(combo_->window())) {
                        next->setFocus(Qt::TabFocusReason);
                        break;
                    }
                // Enter is swallowed even when no control qualifies, so it never reaches the
                // dialog's default button.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* combo_;
};

} // namespace

void moveOnWithEnter(QComboBox* combo)
{
    // One filter object serves both the box and its line edit; both deliver their key presses to
    // the same eventFilter.
    auto* filter = new EnterMovesOn(combo);
    combo->installEventFilter(filter);
    // An editable box's line edit receives the key presses first, so it needs the filter as well.
    if (combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

namespace {

class ColumnHighlight : public QStyledItemDelegate {
public:
    ColumnHighlight(const TableGridModel* model, QString field, QColor color, QObject* parent)
        : QStyledItemDelegate(parent), model_(model), field_(std::move(field)), color_(std::move(color))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The column's field is looked up on every paint, so the highlight follows the field
        // wherever its column sits.
        if (model_->columns().value(index.column()).field == field_)
            option->backgroundBrush = color_;
    }

private:
    const TableGridModel* model_;
    QString field_;
    QColor color_;
};

} // namespace

void highlightColumn(TableGridView* grid, const QString& field, const QColor& color)
{
    // This replaces the grid's delegate for every column, with the grid as its parent.
    grid->setItemDelegate(new ColumnHighlight(grid->gridModel(), field, color, grid));
}

} // namespace nq
