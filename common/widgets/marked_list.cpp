#include "common/widgets/marked_list.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/module_hooks.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/table_grid_view.h"

#include <QKeyEvent>
#include <QLabel>

namespace nq {

MarkedList::MarkedList(QtTable& table, TableGridView* grid, QLabel* counter, QString markField, QObject* parent)
    : QObject(parent), table_(table), grid_(grid), counter_(counter), markField_(std::move(markField))
{
    grid_->installEventFilter(this);
}

void MarkedList::open(const QString& formKey, const std::function<xb::Status()>& open)
{
    // A fresh tag each showing: marks of earlier showings stop counting.
    selection_ = SelectionState();
    selection_.tag = DrawSelectionTag();
    // The grid reads its rows once, around the last record: not after each step of
    // the opening (nor after its layout, which is applied before there is a table).
    grid_->loadLayout(formKey);
    TableWalk opening(table_);
    if (!ShowTableError(open()))
        return;
    const int order = int(ValInt(ReadStringSetting(formKey, QStringLiteral("SORT"), QStringLiteral("1"))));
    if (ShowTableError(table_.setOrder(order)))
        ShowTableError(table_.goBottom());
}

void MarkedList::close(const QString& formKey)
{
    if (!table_.isOpen())
        return;
    // Remembered for the next showing; unkept, it opens in the earlier order.
    std::ignore = WriteStringSetting(formKey, QStringLiteral("SORT"), QString::number(table_.order()));
    grid_->saveLayout(formKey);
    table_.close();
}

void MarkedList::showCount()
{
    if (!table_.isOpen()) {
        counter_->clear();
        return;
    }
    // The record's number among those not deleted, not its place in the order:
    // counting the place would walk the table at every move.
    if (selection_.filterInForce)
        counter_->setText(QString::number(CountInRange(table_, selection_.filteredCount)));
    else
        counter_->setText(QStringLiteral("%1 / %2").arg(table_.liveRecNo()).arg(table_.liveRecordCount()));
    grid_->setFocus();
}

bool MarkedList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space
        && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        toggleMark();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void MarkedList::toggleMark()
{
    ToggleMark(table_, markField_, selection_);
    showCount();
}

void MarkedList::markBy(const QString& expression)
{
    MarkByFilter(table_, markField_, expression, selection_);
    grid_->viewport()->update();
    showCount();
}

void MarkedList::clearAll()
{
    // The cleared condition must not narrow the next marks.
    if (ClearMarks(table_, selection_))
        selection_.filterText.clear();
    grid_->viewport()->update();
    showCount();
}

bool MarkedList::limitView(const QString& filter)
{
    WaitCursor hourglass;
    if (!ShowTableError(table_.setFilter(filter)))
        return false;
    selection_.filterText = filter;
    selection_.filterInForce = true;
    const xb::Result<int> counted = CountRecords(table_);
    ShowTableError(counted ? table_.goBottom() : counted.status());
    selection_.filteredCount = counted ? *counted : 0;
    showCount();
    return true;
}

bool MarkedList::runOnMarked(const std::function<void()>& action)
{
    if (!table_.isOpen() || !ConfirmMarksHeld(table_, markField_, selection_))
        return false;
    std::uint32_t recNo = 0;
    if (FilterMarked(table_, markField_, selection_, recNo) != FilterMarkedResult::Ready)
        return false;
    {
        // What the action's window prints or writes is what it opened with.
        MarkedRun run(table_, markField_, selection_);
        action();
    }
    RestoreFilter(table_, selection_, recNo);
    showCount();
    return true;
}

void MarkedList::printLabels(LabelRequest& request)
{
    // The label window takes the marks inside the view as its own filter, as the
    // other bulk actions do, and may leave the table without any filter: the
    // selection is set again after it.
    if (!table_.isOpen() || !ConfirmMarksHeld(table_, markField_, selection_))
        return;
    const std::uint32_t recNo = table_.eof() ? 0 : table_.recNo();
    request.dataSet = &table_;
    request.selectFilter = MarkedCondition(markField_, selection_);
    {
        MarkedRun run(table_, markField_, selection_);
        moduleHooks().printLabels(request);
    }
    RestoreFilter(table_, selection_, recNo);
    grid_->viewport()->update();
    showCount();
}

void MarkedList::forgetMarkOf(bool wasMarked)
{
    // A deleted record no longer counts as marked, nor as taken over by another PC.
    if (wasMarked)
        --selection_.markedCount;
    showCount();
}

} // namespace nq
