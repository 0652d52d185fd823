// One record changed the way every shared-table edit is made: lock the record,
// write the fields, unlock and commit at once, so other seats see the change and no
// lock is held across records.
#pragma once

#include "xbase/result.h"

#include <QString>

#include <QList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace nq {

class QtTable;

// Field name and text, in the order they are written.
using FieldTexts = QList<std::pair<QString, QString>>;

// Locks the current record (waiting up to the engine's time-out), writes the text
// fields, unlocks and commits. When the lock cannot be had nothing is written.
xb::Status WriteLocked(QtTable& table, const FieldTexts& values);

// Ends the write on a record the caller locked: unlocks it whatever `status` says
// (so a failed write never leaves it locked for the other seats), then reports
// `status` when it failed, else the unlock's failure, else commits. A failed write
// is dropped whole first: nothing of it is committed, and a record appended for it
// is gone.
xb::Status ReleaseRecord(QtTable& table, const xb::Status& status);

// The same for a record the caller has locked already: writes, unlocks, commits.
xb::Status WriteAndRelease(QtTable& table, const FieldTexts& values);

// Deletes the current record of a list: locks it (a check, when given, runs on the
// record read again under the lock and may refuse), deletes, unlocks and commits,
// then stands on the next record, or on the last when it was the last.
xb::Status DeleteLocked(QtTable& table, const std::function<xb::Status(QtTable&)>& check = {});

// Deletes an owner with its dependent rows: the rows of `children` (record numbers)
// first, one by one, then the record `owner` stands on. A row another seat holds
// stops the delete there with the owner and the other rows kept, so that deleting
// again finishes it.
xb::Status DeleteWithChildren(QtTable& owner, QtTable& children, const std::vector<std::uint32_t>& rows);

} // namespace nq
