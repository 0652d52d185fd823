// Selection marks: how a list window picks records for a bulk action (labels, SMS,
// reports, Excel). The window draws a four-digit tag when it opens; a record is
// marked when its mark field (the table's prefix and 99: KVM99, KVDM99, ...) holds
// that tag. Marks of an earlier tag simply stop counting; nothing clears them in bulk.
//
//     SelectionState selection;                        // the window's own
//     selection.tag = DrawSelectionTag();              // when the window opens
//     ToggleMark(customers, "KVM99", selection);        // Space on a row
//     if (ConfirmMarksHeld(customers, "KVM99", selection)
//         && FilterMarked(customers, "KVM99", selection, recNo) == FilterMarkedResult::Ready) {
//         runTheBulkAction();
//         RestoreFilter(customers, selection, recNo);
//     }
//
// Every mark is one locked write, committed at once, so seats marking the same table
// with their own tags never lose each other's marks. A record holds one tag, though:
// when two seats mark the same record the later mark wins, so a bulk action first
// checks that the records this window marked still carry its tag.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

namespace nq {

class QtTable;

struct SelectionState {
    QString tag;              // "0000" to "9998"
    int markedCount = 0;      // records carrying the tag
    QString filterText;       // the last selection condition
    int filteredCount = 0;    // the records it passed when set
    // The condition is the view until the user changes or clears it, also when it
    // passes no record: an empty range is a range, never "all records".
    bool filterInForce = false;
};

// The count label of a range in force: the records it holds now, as the grid lists
// them (after an add, a change or a delete here, or a change another window made
// that was read again), or the count when it was set while they cannot be counted.
int CountInRange(QtTable& table, int countWhenSet);

// A new tag: a random number 0 to 9998 as four digits with leading zeros.
QString DrawSelectionTag();

// Test seam: while alive, tags are drawn from these numbers in turn.
class ScopedSelectionTags {
public:
    explicit ScopedSelectionTags(QList<int> numbers);
    ~ScopedSelectionTags();
    ScopedSelectionTags(const ScopedSelectionTags&) = delete;
    ScopedSelectionTags& operator=(const ScopedSelectionTags&) = delete;

private:
    std::function<int()> previous_;
};

// Draws a new tag, filters the table by the expression (which stays in force) and
// marks every record that passes (at the normal commit level whatever the table's:
// marks are transient, and a flush per record would make marking a large table take
// minutes); the counts become the number marked, and a
// message tells the user how many of all records were selected (and how many other
// seats held). A table that fails to read or write ends the marking with its
// message; what was marked before stays marked and counted. An expression that
// does not compile shows a message and changes nothing (tag, counts, filter). 1, or
// 0 when the table is closed or nothing was done.
int MarkByFilter(QtTable& table, const QString& markField, const QString& expression, SelectionState& selection);

// A new tag (every mark stops counting), the filter removed, the last record current.
// False when the table is closed.
bool ClearMarks(QtTable& table, SelectionState& selection);

// The records a bulk action on the marks reaches: those carrying the tag, inside the
// condition while it is in force (a mark left outside a later range does not count).
QString MarkedCondition(const QString& markField, const SelectionState& selection);

enum class FilterMarkedResult {
    Closed = 0,   // the table is closed: nothing done
    Ready = 1,    // the view holds what the bulk action is for
    Refused = 2,  // records are marked but none of them is in the view: no bulk action
};

// Before a bulk action: remembers the current record in recNo; when records are
// marked, narrows the view to them (and to the condition while it is in force). When
// none of the marked records passes, the view and the record stay as they were, a
// message says why and the result is Refused: the action must not run, or it would
// go to every record of the view. With nothing marked the view stays as it is, and
// the action works on all of its records.
FilterMarkedResult FilterMarked(QtTable& table, const QString& markField, const SelectionState& selection,
                                std::uint32_t& recNo);

// After a bulk action: the selection condition again while it is in force (else no
// filter), even when it passes nothing, and the remembered record (the nearest one
// in view when the condition leaves it out). False when the table is closed.
bool RestoreFilter(QtTable& table, const SelectionState& selection, std::uint32_t recNo);

// Before a bulk action: counts the records of the whole table (whatever the view)
// that still carry the tag. When fewer than the window marked (another seat marked
// some of them since, with its own tag), asks whether to go on with those. True to
// go on: nothing marked, every mark still held, or the user said yes. False also
// when the table cannot be read (a message says why).
bool ConfirmMarksHeld(QtTable& table, const QString& markField, const SelectionState& selection);

// The marked records of the view a window took when it opened (labels, a report
// with its page set-up, an export, the e-invoice window): their count, over the whole
// table. Another seat may mark some of them with its own tag while the window is
// open; stillHeld, asked the moment the window prints, writes or sends, counts them
// again and, when fewer are left, asks the list's question. Inert (always held) when
// nothing was marked.
class MarksTaken {
public:
    MarksTaken() = default;
    MarksTaken(QtTable& table, const QString& markField, const SelectionState& selection);
    int count() const { return count_; }
    // True to go on: every mark still held, or the user said yes (the count it goes
    // on with is then the taken one, so a second print asks only about later losses).
    // False when the user said no or the table cannot be read (a message says why).
    bool stillHeld();

private:
    QString path_;
    QString condition_;   // empty: nothing was marked
    int count_ = 0;
};

// While a bulk action on the marks runs (from the list's button until the window it
// opened is closed), what it took; whatever prints, writes or exports inside it first
// asks ConfirmMarkedRun, so nothing the shop chose is left out without a word.
//     MarkedRun run(table, "KVM99", selection);   // after FilterMarked
//     openTheLabelWindow();                       // its print: if (!ConfirmMarkedRun()) return;
class MarkedRun {
public:
    MarkedRun(QtTable& table, const QString& markField, const SelectionState& selection);
    ~MarkedRun();
    MarkedRun(const MarkedRun&) = delete;
    MarkedRun& operator=(const MarkedRun&) = delete;
    MarksTaken& taken() { return taken_; }

private:
    MarksTaken taken_;
    MarkedRun* previous_;
};

// The check of the running bulk action on marks (true when none runs).
bool ConfirmMarkedRun();

// Marks the current record, or unmarks it when it carries the tag; the count follows;
// then the next record. 1, or 0 when the table is closed, stands on no record or the
// record cannot be written (a message says so).
int ToggleMark(QtTable& table, const QString& markField, SelectionState& selection);

} // namespace nq
