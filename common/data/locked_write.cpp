/*
 * Carries out the locked edits of shared tables. Each path takes the record lock (or the file
 * lock), checks that another seat has not deleted the record meanwhile, writes, and then goes
 * through ReleaseRecord, which drops a failed write before unlocking and commits only after a
 * clean unlock. DeleteWithChildren works inside a WriteUnit while holding the children's file
 * lock, so that the unit's undo can put back rows already deleted; it also reports whether every
 * record was left as it was. DeleteFailedMessage turns that outcome into the user's text, and
 * UnderFileLock wraps a step in the file lock unless this handle holds it already.
 */
#include "common/data/locked_write.h"

#include "common/data/qt_table.h"
#include "common/data/write_unit.h"
#include "xbase/table.h"

#include <tuple>

namespace nq {

xb::Status LockToChange(QtTable& table)
{
    if (xb::Status locked = table.lockRecord(); !locked)
        return locked;
    // The end of the table counts like a deleted record: there is nothing there to change.
    if (!table.eof() && !table.deleted())
        return {};
    std::ignore = table.unlockRecord();   // nothing was written under it
    // The record stays current after the refusal, so the caller decides where to go.
    return xb::Status::failure(xb::ErrorKind::NotFound, kDeletedNotSaved);
}

xb::Status WriteLocked(QtTable& table, const FieldTexts& values)
{
    if (xb::Status locked = table.lockRecord(); !locked)
        return locked;
    return WriteAndRelease(table, values);
}

xb::Status WriteAndRelease(QtTable& table, const FieldTexts& values)
{
    // Starts as success, so an empty value list writes nothing and goes straight to unlock and
    // commit.
    xb::Status status;
    for (const auto& [field, value] : values) {
        status = table.setText(field, value);
        // The first failing field stops the loop, and ReleaseRecord then drops the fields written
        // before it.
        if (!status)
            break;
    }
    return ReleaseRecord(table, status);
}

xb::Status ReleaseRecord(QtTable& table, const xb::Status& status)
{
    // A write that failed part-way is dropped whole before the unlock, which would
    // otherwise commit the fields written before the failure (or a half-made record).
    if (!status) {
        const xb::Status dropped = table.discardChange();
        const xb::Status unlocked = table.unlockRecord();
        if (!dropped || !unlocked)
            return xb::Status::failure(status.kind(), status.message() + "\r\r" + (!dropped ? dropped : unlocked).message());
        return status;
    }
    const xb::Status unlocked = table.unlockRecord();
    if (!unlocked)
        return unlocked;
    // Committing only after a successful unlock means a failed unlock never publishes the write.
    return table.commit();
}

xb::Status DeleteLocked(QtTable& table, const std::function<xb::Status(QtTable&)>& check)
{
    xb::Status s = table.lockRecord();
    if (!s)
        return s;
    if (table.deleted()) {
        std::ignore = table.unlockRecord();   // nothing was written under it
        // A deleted record is left for the nearest live one; if that move fails, its error
        // replaces the refusal.
        if (s = table.goNearest(); !s)
            return s;
        return xb::Status::failure(xb::ErrorKind::NotFound, kDeletedElsewhere);
    }
    // Without a check the delete goes ahead; a refusing check skips the delete and is passed to
    // ReleaseRecord as the failure.
    s = check ? check(table) : xb::Status();
    if (s)
        s = table.deleteRecord();
    // A failed check or delete is dropped and unlocked here, and the table then stays on the
    // record.
    if (s = ReleaseRecord(table, s); !s)
        return s;
    return table.goNearest();
}

xb::Status LockToDelete(WriteUnit& unit, QtTable& table)
{
    if (xb::Status s = unit.lock(table); !s)
        return s;
    if (!table.deleted())
        return {};
    std::ignore = unit.undo();   // nothing was written under it
    if (xb::Status s = table.goNearest(); !s)
        return s;
    return xb::Status::failure(xb::ErrorKind::NotFound, kDeletedElsewhere);
}

OwnerDelete DeleteWithChildren(QtTable& owner, QtTable& children, const RowsOf& rowsOf)
{
    OwnerDelete out;
    WriteUnit unit;
    if (out.status = unit.lock(owner); !out.status)
        return out;
    // The owner is read again under the lock, so a record deleted elsewhere is refused before its
    // number is used to look for rows.
    if (owner.eof() || owner.deleted()) {
        std::ignore = unit.undo();   // nothing was written under it
        // The refusal is reported only when the move to the nearest record worked; otherwise the
        // move's own failure is returned.
        if (out.status = owner.goNearest(); out.status)
            out.status = xb::Status::failure(xb::ErrorKind::NotFound, kDeletedElsewhere);
        return out;
    }
    // The children's file lock is taken before any row is searched for, so no other seat can add
    // or remove a row between the search and the deletes.
    if (xb::Status held = children.lockFile(); !held) {
        out.status = unit.undo(held);
        return out;
    }
    // The failure of a step of ours; the unit gives it back unchanged exactly when it
    // put every record back.
    xb::Status cause;
    // Set once any delete has succeeded; while it is false, no record was touched, whatever failed
    // afterwards.
    bool written = false;
    const auto remove = [&](QtTable& t) {
        cause = t.deleteRecord();
        written = written || cause.ok();
        return cause;
    };
    out.status = [&]() -> xb::Status {
        const xb::Result<std::vector<std::uint32_t>> rows = rowsOf(children);
        if (!rows)
            return unit.undo(cause = rows.status());
        for (const std::uint32_t row : *rows) {
            if (xb::Status at = children.go(row); !at)
                return unit.undo(cause = at);
            if (xb::Status s = unit.lock(children); !s)
                return s;
            if (xb::Status s = unit.write(children, remove); !s)
                return s;
        }
        if (xb::Status s = unit.write(owner, remove); !s)
            return s;
        return unit.commit();
    }();
    const xb::Status released = children.unlockFile();
    if (!out.status) {
        // If nothing was deleted, the records are untouched. Otherwise the unit's result equals
        // `cause` only when its undo restored every record, so a changed message means some
        // records may not have been put back.
        out.untouched = !written || out.status.message() == cause.message();
        return out;
    }
    // An unlock failure after a successful commit is reported, and the records are then counted as
    // changed.
    if (!released) {
        out.status = released;
        out.untouched = false;
    }
    return out;
}

QString DeleteFailedMessage(const OwnerDelete& outcome, const QString& what)
{
    const xb::Status& s = outcome.status;
    const QString detail = QString::fromStdString(s.message());
    // The text is compared as well as the kind, so that only a refusal for a record deleted
    // elsewhere gets the short message; other NotFound failures get the full one.
    if (s.kind() == xb::ErrorKind::NotFound && detail == QString::fromUtf8(kDeletedElsewhere))
        return detail;   // nothing of it was left to delete
    if (!outcome.untouched)
        return QStringLiteral("삭제하던 중에 오류가 나서 삭제한 자료를 모두 되돌리지 못했을 수 있습니다.\r\r") + detail;
    const QString kept = QStringLiteral("아무것도 삭제하지 않았습니다. %1 모두 그대로 있습니다.").arg(what);
    if (s.kind() == xb::ErrorKind::Busy)
        return QStringLiteral("다른 곳에서 이 자료를 사용하고 있어 삭제하지 못했습니다.\r") + kept
               + QStringLiteral("\r잠시 후 다시 삭제하십시오.\r\r") + detail;
    return QStringLiteral("삭제하지 못했습니다.\r") + kept + QStringLiteral("\r\r") + messageOf(s);
}

xb::Status UnderFileLock(QtTable& table, const std::function<xb::Status()>& step)
{
    // A handle that already holds the file lock runs the step in place and leaves the lock alone,
    // so nested calls neither lock twice nor release the outer hold early.
    if (table.engine().fileLocked())
        return step();
    if (xb::Status s = table.lockFile(); !s)
        return s;
    const xb::Status done = step();
    const xb::Status released = table.unlockFile();
    // The step's failure outranks the release's; a release failure is returned only when the step
    // succeeded.
    return done ? released : done;
}

} // namespace nq
