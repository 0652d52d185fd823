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
    return table.commit();
}

xb::Status DeleteLocked(QtTable& table, const std::function<xb::Status(QtTable&)>& check)
{
    xb::Status s = table.lockRecord();
    if (!s)
        return s;
    s = check ? check(table) : xb::Status();
    if (s)
        s = table.deleteRecord();
    if (s = ReleaseRecord(table, s); !s)
        return s;
    s = table.skip(1);
    if (s && table.eof())
        s = table.goBottom();
    return s;
}

xb::Status DeleteWithChildren(QtTable& owner, QtTable& children, const std::vector<std::uint32_t>& rows)
{
    const std::uint32_t record = owner.recNo();
    for (std::uint32_t row : rows) {
        xb::Status s = children.go(row);
        if (s)
            s = children.lockRecord();
        if (s)
            s = ReleaseRecord(children, children.deleteRecord());
        if (!s)
            return s;
    }
    if (xb::Status s = owner.go(record); !s)
        return s;
    if (xb::Status s = owner.lockRecord(); !s)
        return s;
    return ReleaseRecord(owner, owner.deleteRecord());
}

} // namespace nq
