// The table lock: one seat holds a table still while it copies the table's files
// (the backup), so that header, records and memos agree.
//
// Owns: taking and letting go of the lock, through a handle of its own on the DBF.
// While it is held no other seat can open the table exclusively (pack, zap, index
// rebuild), append a record or lock one (and so change one); taking it waits up to
// the environment's lock time-out for the record and append locks other seats hold.
// Readers are never stopped. Never here: reading or copying the files.
//
// It is one exclusive range over the header byte and every record byte of the DBF
// lock convention (dbf_file.h), plus the shared open lock every opener holds.
//
//     auto lock = xb::TableLock::take(path);
//     if (!lock) return lock.status();
//     copy(path);                       // nobody writes meanwhile
//     lock->release();                  // or when it goes out of scope
#pragma once

#include "xbase/os_file.h"
#include "xbase/result.h"

#include <string>

namespace xb {

class TableLock {
public:
    TableLock() = default;
    TableLock(TableLock&&) noexcept = default;
    TableLock& operator=(TableLock&&) noexcept = default;
    ~TableLock() { release(); }

    // Takes the lock of the table at dbfPath (found without regard to case). Busy,
    // naming the table, when another seat holds the table alone or keeps a record or
    // append lock past the time-out.
    static Result<TableLock> take(const std::string& dbfPath);
    void release();
    bool held() const { return file_.isOpen(); }

private:
    OsFile file_;
};

} // namespace xb
