/*
 * Shows the caller's sort items in a two-column list over a QtTable and switches the table's index
 * order as items are chosen. The constructor sizes the list from the captions and selects the item
 * matching the current order. Both clicks and row changes go through choose, which calls setOrder
 * only when the order differs. Keys reach pickByKey through the event filter while the list has
 * focus, and through keyPressEvent otherwise. A pick key chooses and accepts. Enter and Esc also
 * accept, so no path puts back the earlier order.
 */
#include "common/windows/sort_dialog.h"

#include "common/data/qt_table.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

// The keys that pick an item, in the order of the items they pick.
constexpr char kPickKeys[] = "123456789ABCDE";

// Returns the key's index in kPickKeys, or -1. Qt key codes for digits and capital letters equal
// their character codes, so Qt::Key_C gives 11. A letter pressed without Shift also reports the
// capital's code.
int pickPosition(int key)
{
    for (int i = 0; kPickKeys[i] != '\0'; ++i)
        if (key == kPickKeys[i])
            return i;
    return -1;
}

} // namespace

SortDialog::SortDialog(QtTable& table, QVector<SortItem> items, const QString& placeKey, int top, int left,
                       QWidget* parent, const QString& closeCaption)
    : PlacedDialog(placeKey, top, left, parent), table_(table), items_(std::move(items))
{
    setWindowTitle(QStringLiteral(" 정렬순서"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBoxSort"));
    list_->setFlow(QListView::TopToBottom);
    list_->setWrapping(true);
    list_->setResizeMode(QListView::Adjust);
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    int widest = 0;
    for (const SortItem& item : items_) {
        list_->addItem(item.caption);
        widest = std::max(widest, list_->fontMetrics().horizontalAdvance(item.caption));
    }
    // Two columns whatever the dialog's height: a column holds half the items
    // (the first column the odd one), and the list is just that high.
    const int rows = (int(items_.size()) + 1) / 2;
    const int rowHeight = items_.isEmpty() ? list_->fontMetrics().height() : list_->sizeHintForRow(0);
    // Each grid column is the widest caption plus three average characters of padding. The minimum
    // width holds two such columns plus the frame.
    const int column = widest + 3 * list_->fontMetrics().averageCharWidth();
    list_->setGridSize(QSize(column, rowHeight));
    // The list is exactly rows rows high, so the wrapping top-to-bottom flow breaks into a second
    // column. For example, 5 items give rows = (5 + 1) / 2 = 3, so the first column holds three
    // items and the second holds two.
    list_->setFixedHeight(rows * rowHeight + 2 * list_->frameWidth() + 2);
    list_->setMinimumWidth(2 * column + 2 * list_->frameWidth() + 2);
    list_->installEventFilter(this);
    auto* close = new QPushButton(closeCaption, this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(close, 0, Qt::AlignRight);
    resize(std::max(320, layout->minimumSize().width()), layout->minimumSize().height());

    // This runs before the signals are connected, so opening on the current item does not call
    // setOrder. A result of -1 leaves no row selected.
    list_->setCurrentRow(currentItem());
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    // currentRowChanged also fires when the arrow keys move the selection, so browsing with the
    // arrows changes the table's order at once.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { choose(row); });
}

int SortDialog::currentItem() const
{
    if (!table_.isOpen())
        return -1;
    const int order = table_.order();
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].order == order)
            return i;
    return -1;
}

void SortDialog::choose(int item)
{
    // Ignores rows out of range (including -1 from a cleared selection), a closed table, and an
    // order already in effect, so picking the current item again does nothing.
    if (item < 0 || item >= items_.size() || !table_.isOpen() || table_.order() == items_[item].order)
        return;
    ShowTableError(table_.setOrder(items_[item].order));
}

bool SortDialog::pickByKey(int key)
{
    const int position = pickPosition(key);
    if (position < 0 || items_.isEmpty())
        return false;
    // A position past the last item is clamped. With 4 items, key '9' (position 8) picks item 3.
    const int item = std::min(position, int(items_.size()) - 1);
    // setCurrentRow already triggers choose through currentRowChanged. The second call then finds
    // the order set and returns.
    list_->setCurrentRow(item);
    choose(item);
    accept();
    return true;
}

bool SortDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Keypad digits carry KeypadModifier. Ctrl or Alt combinations skip picking but can still
        // close with Enter below.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier || key->modifiers() == Qt::KeypadModifier) {
            if (pickByKey(key->key()))
                return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return PlacedDialog::eventFilter(watched, event);
}

void SortDialog::keyPressEvent(QKeyEvent* event)
{
    if (pickByKey(event->key()))
        return;
    // Esc accepts rather than rejects, so exec() reports Accepted however the dialog is closed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    PlacedDialog::keyPressEvent(event);
}

} // namespace nq
