// A walk over the records of a window's table (a count, a report, an export, a run
// of writes): while it lasts the table's controls are off, so the views bound to it
// neither read nor follow it; when it ends the table gets back the filter, order and
// record it had (past the last record when it stood there) and its controls, whatever
// ended the walk: its last record, a failure, a return or an exception. The guard
// never reports anything: the walk's status is the caller's to show or return.
//
//     TableWalk walk(table_);
//     const xb::Status walked = walk.forEach([&](QtTable& t) { sum += t.integer("NQM03"); return true; });
//     ShowTableError(walk.end(walked));   // the walk's failure, else going back's
//
//     const xb::Result<int> rows = CountRecords(table_);
//
// A table that is not open yet when the guard starts only has its controls off until
// the end: a window opening its tables under it is read by its views once, afterwards.
#pragma once

#include "xbase/result.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace nq {

class QtTable;

// Where the table stands once the walk ends: where it stood before (the rule), or
// where the walk left it (a run whose own moves are what the user is to see next).
enum class AfterWalk { PutBack, StayThere };

// Where forEach starts: at the first record in view, or at the current one.
enum class WalkFrom { First, Here };

class TableWalk {
public:
    explicit TableWalk(QtTable& table, AfterWalk after = AfterWalk::PutBack);
    // Ends the walk when end() was not called (a return or an exception left early):
    // the reason it was left is the one its caller reports.
    ~TableWalk();
    TableWalk(const TableWalk&) = delete;
    TableWalk& operator=(const TableWalk&) = delete;

    // Calls visit on every record in view up to the end, moving on after each call;
    // visit returns false to stop there. The first failure to move, or ok.
    [[nodiscard]] xb::Status forEach(const std::function<bool(QtTable& table)>& visit,
                                     WalkFrom from = WalkFrom::First);

    // Puts the table back (unless StayThere) and its controls on. Returns `walked`
    // when it is a failure (the walk's own failure comes first), else how going back
    // went. Only the first call acts; a later one returns `walked`.
    [[nodiscard]] xb::Status end(xb::Status walked = {});

private:
    struct Place {
        QString filter;
        int order = 0;
        std::uint32_t record = 0;   // 0: past the last record
    };

    QtTable& table_;
    std::optional<Place> place_;   // none: nothing to put back
    bool ended_ = false;

    xb::Status putBack();
};

// The records in the table's view, counted with its controls off; the table stands
// where it stood afterwards.
[[nodiscard]] xb::Result<int> CountRecords(QtTable& table);

} // namespace nq
