#include "common/data/locked_write.h"

#include "common/data/qt_table.h"

namespace nq {

xb::Status WriteLocked(QtTable& table, const FieldTexts& values)
{
    if (xb::Status locked = table.lockRecord(); !locked)
        return locked;
    return WriteAndRelease(table, values);
}

xb::Status WriteAndRelease(QtTable& table, const FieldTexts& values)
{
    xb::Status status;
    for (const auto& [field, value] : values) {
        status = table.setText(field, value);
        if (!status)
            break;
    }
    // The lock is released whatever happened, so a failed write never leaves the
    // record locked for the other seats.
    const xb::Status unlocked = table.unlockRecord();
    if (!status)
        return status;
    if (!unlocked)
        return unlocked;
    return table.commit();
}

} // namespace nq
