#include "common/data/selection_marks.h"

#include "common/data/locked_write.h"
#include "common/settings/messages.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/wait_cursor.h"
#include "xbase/expr.h"
#include "xbase/table.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <memory>
#include <optional>

namespace nq {
namespace {

constexpr int kTagBound = 9999; // tags 0 to 9998

const QString kBadCondition = QStringLiteral("선택 조건이 올바르지 않아 자료를 선택할 수 없습니다.");
const QString kNoMarkedInView = QStringLiteral(
    "작업을 중단합니다.\r\r선택된 자료 중에 현재 목록에 해당하는 자료가 없습니다.\r"
    "자료를 다시 선택하거나, 선택을 해제한 후에 전체 자료로 작업하십시오.");

std::function<int()>& tagSource()
{
    static std::function<int()> source;
    return source;
}

QString tagText(int number)
{
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

// The condition "the mark field holds the tag", the tag entering as a literal.
QString markCondition(const QString& markField, const QString& tag)
{
    return markField + QStringLiteral(" = ") + QString::fromStdString(xb::quoteLiteral(tag.toStdString()));
}

// Puts a filter back as it was: the expression, or none.
xb::Status putFilterBack(QtTable& table, const QString& filter)
{
    if (!filter.isEmpty())
        return table.setFilter(filter);
    table.clearFilter();
    return {};
}

} // namespace

QString MarkedCondition(const QString& markField, const SelectionState& selection)
{
    const QString marks = markCondition(markField, selection.tag);
    if (!selection.filterInForce || selection.filterText.isEmpty())
        return marks;
    // Both sides in parentheses: a filter text with ".or." must not reach past the marks.
    return QLatin1Char('(') + marks + QStringLiteral(") .and. (") + selection.filterText + QLatin1Char(')');
}

int CountInRange(QtTable& table, int countWhenSet)
{
    const std::optional<std::uint32_t> shown = table.isOpen() ? table.shownCount() : std::nullopt;
    return shown ? int(*shown) : countWhenSet;
}

QString DrawSelectionTag()
{
    const int number = tagSource() ? tagSource()() : QRandomGenerator::global()->bounded(kTagBound);
    return tagText(number % kTagBound);
}

ScopedSelectionTags::ScopedSelectionTags(QList<int> numbers) : previous_(tagSource())
{
    auto next = std::make_shared<qsizetype>(0);
    tagSource() = [numbers, next]() {
        const int number = numbers.isEmpty() ? 0 : numbers.at(*next % numbers.size());
        ++*next;
        return number;
    };
}

ScopedSelectionTags::~ScopedSelectionTags()
{
    tagSource() = previous_;
}

int MarkByFilter(QtTable& table, const QString& markField, const QString& expression, SelectionState& selection)
{
    if (!table.isOpen())
        return 0;
    // The condition is tried first: one that does not compile leaves the selection,
    // the marks and the filter as they were (never "all records").
    if (const xb::Status filtered = table.setFilter(expression); !filtered) {
        ShowMessageOK(kBadCondition + QStringLiteral("\r\r") + messageOf(filtered));
        return 0;
    }
    SelectionState next;
    next.tag = DrawSelectionTag();
    next.filterText = expression;
    next.filterInForce = true;
    int busy = 0;
    xb::Status s;
    {
        WaitCursor hourglass;
        // The table shows the first marked record afterwards.
        TableWalk walk(table, AfterWalk::StayThere);
        // Each mark is still locked and committed on its own; only the flush to disk
        // per record is spared.
        const xb::CommitLevel level = table.commitLevel();
        table.setCommitLevel(xb::CommitLevel::Normal);
        xb::Status failed;
        s = walk.forEach([&](QtTable& t) {
            const xb::Status marked = WriteLocked(t, {{markField, next.tag}});
            if (marked)
                ++next.markedCount;
            else if (marked.kind() == xb::ErrorKind::Busy)
                ++busy;   // another seat has it: the others are still marked
            else
                failed = marked;   // a file that fails fails for every record
            return failed.ok();
        });
        if (s)
            s = failed;
        table.setCommitLevel(level);
        const xb::Status top = table.goTop();
        s = walk.end(s ? top : s);
    }
    next.filteredCount = next.markedCount;
    selection = next;
    ShowMessageOK(QStringLiteral("전체 %1개중에\r\r%2개의 자료가 선택되었습니다.\r")
                      .arg(table.liveRecordCount())
                      .arg(selection.markedCount));
    if (busy > 0)
        ShowMessageOK(QStringLiteral("다른 곳에서 사용중인 자료 %1개는 선택하지 못했습니다.").arg(busy));
    // The records marked before the failure stay marked and counted.
    ShowTableError(s);
    return 1;
}

bool ClearMarks(QtTable& table, SelectionState& selection)
{
    if (!table.isOpen())
        return false;
    selection.tag = DrawSelectionTag();
    selection.markedCount = 0;
    table.clearFilter();
    selection.filterInForce = false;
    selection.filteredCount = 0;
    ShowTableError(table.goBottom());
    QCoreApplication::processEvents();
    return true;
}

FilterMarkedResult FilterMarked(QtTable& table, const QString& markField, const SelectionState& selection,
                                std::uint32_t& recNo)
{
    if (!table.isOpen())
        return FilterMarkedResult::Closed;
    recNo = table.recNo();
    if (selection.markedCount <= 0)
        return FilterMarkedResult::Ready;

    const QString previous = table.filter();
    const QString condition = MarkedCondition(markField, selection);
    QString refusal;
    {
        WaitCursor hourglass;
        if (const xb::Status filtered = table.setFilter(condition); !filtered) {
            refusal = messageOf(filtered);
        } else if (const xb::Status top = table.goTop(); !top) {
            refusal = messageOf(top);
        } else if (table.eof()) {
            refusal = kNoMarkedInView;
        }
        if (!refusal.isEmpty()) {
            xb::Status back = putFilterBack(table, previous);
            if (back)
                back = table.go(recNo);
            if (!back)
                refusal += QStringLiteral("\r\r") + messageOf(back);
        }
        QCoreApplication::processEvents();
    }
    if (refusal.isEmpty())
        return FilterMarkedResult::Ready;
    ShowMessageOK(refusal);
    return FilterMarkedResult::Refused;
}

bool RestoreFilter(QtTable& table, const SelectionState& selection, std::uint32_t recNo)
{
    if (!table.isOpen())
        return false;
    if (selection.filterInForce && !selection.filterText.isEmpty())
        ShowTableError(table.setFilter(selection.filterText));
    else
        table.clearFilter();
    ShowTableError(table.goInView(recNo));
    return true;
}

namespace {

// The records of the whole table (whatever the view) that pass the condition, counted
// on a handle of its own in record order, so the view and its current record are not
// touched. Empty when the table cannot be read (a message says why).
std::optional<int> countPassing(const QString& path, const QString& condition)
{
    int passing = 0;
    xb::Status s;
    {
        WaitCursor hourglass;
        auto counting = xb::Table::open(path.toStdString());
        if (!counting) {
            s = counting.status();
        } else {
            xb::Table& t = **counting;
            s = t.setOrder(0);
            if (s)
                s = t.setFilter(condition.toStdString());
            if (s)
                for (s = t.goTop(); s && !t.eof(); s = t.skip())
                    ++passing;
        }
    }
    if (!ShowTableError(s))
        return std::nullopt;
    return passing;
}

// The list's question when fewer records carry the marks than the window took.
bool askMarksChanged(int taken, int held)
{
    return AskYesNo(QStringLiteral("다른 곳에서 선택이 바뀌어 %1건 중 %2건만 선택되어 있습니다. 계속하겠습니까?")
                        .arg(taken)
                        .arg(held));
}

MarkedRun*& runningMarks()
{
    static MarkedRun* running = nullptr;
    return running;
}

} // namespace

bool ConfirmMarksHeld(QtTable& table, const QString& markField, const SelectionState& selection)
{
    if (!table.isOpen() || selection.markedCount <= 0)
        return true;
    const std::optional<int> held = countPassing(table.path(), markCondition(markField, selection.tag));
    if (!held)
        return false;
    return *held >= selection.markedCount || askMarksChanged(selection.markedCount, *held);
}

MarksTaken::MarksTaken(QtTable& table, const QString& markField, const SelectionState& selection)
{
    if (!table.isOpen() || selection.markedCount <= 0)
        return;
    path_ = table.path();
    condition_ = MarkedCondition(markField, selection);
    // Unreadable now, it is told at the check: counted as none taken.
    count_ = countPassing(path_, condition_).value_or(0);
}

bool MarksTaken::stillHeld()
{
    if (condition_.isEmpty())
        return true;
    const std::optional<int> held = countPassing(path_, condition_);
    if (!held)
        return false;
    if (*held >= count_ || askMarksChanged(count_, *held)) {
        // Asked once: a second print of the same window asks only about marks taken since.
        count_ = *held;
        return true;
    }
    return false;
}

MarkedRun::MarkedRun(QtTable& table, const QString& markField, const SelectionState& selection)
    : taken_(table, markField, selection), previous_(runningMarks())
{
    runningMarks() = this;
}

MarkedRun::~MarkedRun()
{
    runningMarks() = previous_;
}

bool ConfirmMarkedRun()
{
    MarkedRun* running = runningMarks();
    return !running || running->taken().stillHeld();
}

int ToggleMark(QtTable& table, const QString& markField, SelectionState& selection)
{
    if (!table.isOpen() || table.eof())
        return 0;
    const bool marked = table.trimmed(markField) == selection.tag;
    if (!ShowTableError(WriteLocked(table, {{markField, marked ? QString() : selection.tag}})))
        return 0;
    selection.markedCount += marked ? -1 : 1;
    // On to the next record; the last one stays current.
    const std::uint32_t current = table.recNo();
    xb::Status next = table.skip();
    if (next && table.eof())
        next = table.go(current);
    ShowTableError(next);   // the mark is written; only the move failed
    return 1;
}

} // namespace nq
