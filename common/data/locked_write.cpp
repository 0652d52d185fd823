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
    return ReleaseRecord(table, status);
}

xb::Status ReleaseRecord(QtTable& table, const xb::Status& status)
{
    const xb::Status unlocked = table.unlockRecord();
    if (!status)
        return status;
    if (!unlocked)
        return unlocked;
    return table.commit();
}

} // namespace nq
