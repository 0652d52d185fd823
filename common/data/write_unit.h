// A write that spans records and tables as one unit: a row and the totals it moves,
// a header and its lines, a record and the rows that carry its name. The unit locks
// or appends the records, runs the caller's check once it holds them, keeps what
// each record held before the unit wrote it, and at the end either commits every
// table or puts every record back as it was, the last change first.
//
// Owns: the list of records it locked or appended, with the values its writes
// replaced. It never opens or closes a table, never shows a message and never
// drops a failure: a failed undo comes back inside the status of the call that
// ended the unit (from the destructor, which has no caller to tell, through the
// engine's notice).
//
// A data set holds one record at a time: a unit that writes a second record of the
// same table (the caller moves the table to it) lets the first one go, written;
// its undo locks it again and puts back only the fields that still hold what the
// unit wrote (a field another seat changed since stays theirs and is reported).
// The record locked first is let go last, so a lock that guards the rest (the
// customer of a booking, the header of an invoice) is held to the end.
//
// Every failing call has undone the unit before it returns; a failure of the
// caller's own ends it with undo(why). Leaving the scope without commit() undoes.
//
//     WriteUnit unit;                                    // after the tables it writes
//     if (xb::Status s = unit.lock(customers); !s) return s;
//     const Totals totals = totalsOf(customers) + entry;  // read under the lock
//     if (xb::Status s = unit.check([&] { return fits(totals); }); !s) return s;
//     if (xb::Status s = unit.append(ledger); !s) return s;
//     if (xb::Status s = unit.write(ledger, [&](QtTable& t) { return putRow(t, entry); }); !s) return s;
//     if (xb::Status s = unit.write(customers, [&](QtTable& t) { return putTotals(t, totals); }); !s) return s;
//     return unit.commit();
#pragma once

#include "xbase/result.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace nq {

class QtTable;

class WriteUnit {
public:
    using Writer = std::function<xb::Status(QtTable& table)>;
    using Check = std::function<xb::Status()>;

    WriteUnit();
    WriteUnit(const WriteUnit&) = delete;
    WriteUnit& operator=(const WriteUnit&) = delete;
    // Not committed: undoes; a failed undo is told through the engine's notice.
    ~WriteUnit();

    // Locks the record the table stands on (waiting up to the engine's time-out)
    // and reads it again, so what the caller reads next is what the unit holds.
    xb::Status lock(QtTable& table);
    // Appends a blank record, on which the table then stands. Undone, it is dropped
    // before it reaches the file, or (once the unit moved on from it, committing it)
    // blanked and deleted, so nothing of a half-made record stays live or can be recalled.
    xb::Status append(QtTable& table);
    // The caller's test while the unit holds its records (a number still free, a
    // balance still as read); its failure undoes the unit and comes back.
    xb::Status check(const Check& test);
    // Writes the record the table stands on, which this unit locked or appended:
    // the values `write` replaces (fields and the deletion mark) are kept for the
    // undo. A failing writer undoes the unit, its partial change included.
    xb::Status write(QtTable& table, const Writer& write);
    // Commits every table (the most recently used first) and lets every lock go;
    // when a commit fails, the unit is undone.
    xb::Status commit();
    // Puts every record back, the last change first, and lets every lock go. Gives
    // `why` back, with what could not be put back added; with `why` ok, the undo's
    // own failure or ok.
    xb::Status undo(const xb::Status& why = {});

    // Neither committed nor undone yet.
    bool active() const { return active_; }

private:
    struct Step;
    std::vector<std::unique_ptr<Step>> steps_;
    // The steps by table and record: a run writes thousands of records in one unit.
    std::map<std::pair<const QtTable*, std::uint32_t>, Step*> stepIndex_;
    bool active_ = true;

    void addStep(QtTable& table, bool appended);

    Step* stepOn(QtTable& table);
    xb::Status misuse(const char* what);
};

} // namespace nq
