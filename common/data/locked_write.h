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
class WriteUnit;

// A record another seat deleted while this one showed it: met at a change, a cancel
// or a delete (kDeletedElsewhere), at a save (kDeletedNotSaved).
inline constexpr const char* kDeletedElsewhere = "다른 곳에서 삭제된 자료입니다.";
inline constexpr const char* kDeletedNotSaved = "다른 곳에서 삭제된 자료입니다. 저장하지 않았습니다.";

// Field name and text, in the order they are written.
using FieldTexts = QList<std::pair<QString, QString>>;

// Locks the current record for a change saved on a path of its own (which reads it
// again, waiting up to the engine's time-out). A record another seat deleted
// meanwhile is let go at once and refused (NotFound, kDeletedNotSaved): nothing may
// be written into it, and the table stays on it for the caller to leave.
xb::Status LockToChange(QtTable& table);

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
// then stands on the nearest record (QtTable::goNearest). A record another seat
// deleted meanwhile is refused (NotFound, kDeletedElsewhere), the table then on the
// nearest record left.
xb::Status DeleteLocked(QtTable& table, const std::function<xb::Status(QtTable&)>& check = {});

// Locks the current record in the unit for a delete that moves more with it. A
// record another seat deleted meanwhile is let go (the unit undone, nothing written)
// and refused (NotFound, kDeletedElsewhere), the table then on the nearest record left.
xb::Status LockToDelete(WriteUnit& unit, QtTable& table);

// A run that reads a table's rows and writes what it works out of them (a running
// balance), done as one step across seats: under the table's file lock, so that no
// other seat changes a row between the read and the last write, nor runs the same
// work meanwhile (other seats read on; their record locks and appends wait up to
// their time-out). Taken and let go here unless this handle holds it already. A
// lock that cannot be had runs nothing and says why.
xb::Status UnderFileLock(QtTable& table, const std::function<xb::Status()>& step);

// What the delete of an owner with its rows did.
struct OwnerDelete {
    xb::Status status;       // ok: the owner and every row are gone
    bool untouched = true;   // failed: every record is as it was before the delete
};

// The rows of the owner, found in `children` (the table under its file lock).
using RowsOf = std::function<xb::Result<std::vector<std::uint32_t>>(QtTable& children)>;

// Deletes the owner `owner` stands on with its dependent rows, as one write unit:
// the owner is locked and read again, then the rows' table is locked whole (its file
// lock, which waits up to that handle's lock wait for the records other seats hold),
// the rows are found under that hold, and only then is anything deleted. Either all
// of them go or none does: a lock that cannot be had deletes nothing, and a failure
// after the first delete puts back what was deleted. `owner` stays on its record. An
// owner another seat deleted meanwhile is refused (NotFound, kDeletedElsewhere) before
// any row is looked for (its number may have gone to another owner since), the
// table then on the nearest record left.
OwnerDelete DeleteWithChildren(QtTable& owner, QtTable& children, const RowsOf& rowsOf);

// The message of a failed delete: why, and that `kept` (with its particle:
// "문서정보와 품목리스트는") are all still there, or that not all could be put back.
QString DeleteFailedMessage(const OwnerDelete& outcome, const QString& kept);

} // namespace nq
