#include "xbase/table_lock.h"

#include "xbase/dbf_file.h"
#include "xbase/environment.h"
#include "xbase/file_names.h"

namespace xb {
namespace {

// From the header byte to the byte of the highest record number.
constexpr std::uint64_t kFrom = DbfFile::kHeaderLock;
constexpr std::uint64_t kLength = DbfFile::kRecordLockBase + 0x100000000ULL - DbfFile::kHeaderLock;

Status busy(const Status& s, const std::string& path)
{
    if (s.kind() != ErrorKind::Busy)
        return s;
    return Status::failure(ErrorKind::Busy, "다른 사용자가 사용 중인 테이블입니다 (" + path + ")");
}

} // namespace

Result<TableLock> TableLock::take(const std::string& dbfPath)
{
    const std::string path = findFileNoCase(dbfPath);
    const int timeout = environment().lockTimeoutMs;
    TableLock lock;
    // A pack puts a new file in the table's place: the lock must be on the file
    // that is there now.
    for (int attempt = 0;; ++attempt) {
        auto file = OsFile::open(path, OpenMode::ReadWrite);
        if (!file)
            return file.status();
        if (Status s = file->lock(DbfFile::kOpenLock, 1, LockKind::Shared, timeout); !s)
            return busy(s, path);
        if (file->isFileAt(path) || attempt == 10) {
            lock.file_ = std::move(*file);
            break;
        }
    }
    if (Status s = lock.file_.lock(kFrom, kLength, LockKind::Exclusive, timeout); !s) {
        lock.file_.close();
        return busy(s, path);
    }
    return lock;
}

void TableLock::release()
{
    // Closing the handle lets every lock it holds go.
    file_.close();
}

} // namespace xb
