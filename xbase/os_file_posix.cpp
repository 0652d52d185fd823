// The OS layer on POSIX systems (Linux: open-file-description locks, mremap,
// statfs): opening and closing, positioned reads and writes, length, flush to
// disk, byte-range locks, shared mappings and the file-system helpers. It holds
// the system calls and their error texts, and only those: what a read or write
// through the mapping means is os_file.cpp's. It must never let a file cut short
// under a mapping end the process (the copy fails instead), and nothing of this
// platform may show above os_file.h.
#include "xbase/os_file.h"

#include "xbase/lock_order.h"
#include "xbase/os_file_platform.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <linux/magic.h>
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace xb {

using os_detail::systemFailure;
using os_detail::waitForLock;

Status os_detail::systemFailure(const std::string& what, const std::string& path)
{
    const int error = errno;
    const ErrorKind kind = error == ENOENT || error == ENOTDIR ? ErrorKind::NotFound
                           : error == EEXIST                   ? ErrorKind::BadInput
                                                               : ErrorKind::IO;
    return Status::failure(kind, what + " (" + path + "): " + std::strerror(error));
}

OsFile& OsFile::operator=(OsFile&& other) noexcept
{
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        takeView(other);
        other.fd_ = -1;
    }
    return *this;
}

Result<OsFile> OsFile::open(const std::string& path, OpenMode mode)
{
    const int flags = (mode == OpenMode::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return systemFailure("파일을 열 수 없습니다", path);
    OsFile f;
    f.fd_ = fd;
    f.path_ = path;
    f.writable_ = mode == OpenMode::ReadWrite;
    return f;
}

Result<OsFile> OsFile::createNew(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return systemFailure("파일을 만들 수 없습니다", path);
    OsFile f;
    f.fd_ = fd;
    f.path_ = path;
    f.writable_ = true;
    return f;
}

bool OsFile::isOpen() const { return fd_ >= 0; }

void OsFile::close()
{
    lock_order::forget(this);   // closing the handle lets every lock it holds go
    unmapFile();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

long long OsFile::readSome(std::uint64_t offset, void* to, std::size_t n) const
{
    ssize_t r;
    do
        r = ::pread(fd_, to, n, static_cast<off_t>(offset));
    while (r < 0 && errno == EINTR);
    return r;
}

long long OsFile::writeSome(std::uint64_t offset, const void* from, std::size_t n)
{
    ssize_t w;
    do
        w = ::pwrite(fd_, from, n, static_cast<off_t>(offset));
    while (w < 0 && errno == EINTR);
    return w;
}

Result<std::uint64_t> OsFile::size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return systemFailure("파일 크기를 알 수 없습니다", path_);
    return static_cast<std::uint64_t>(st.st_size);
}

bool OsFile::setLength(std::uint64_t length) { return ::ftruncate(fd_, static_cast<off_t>(length)) == 0; }

namespace {
// File systems whose mappings share the page cache with every read and write on
// this machine. Network file systems are left out: there another computer's write
// reaches a mapping late, and a seat would trust pages older than the file.
bool localFileSystem(int fd)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:   // ext2, ext3 and ext4
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
        return true;
    default:
        return false;
    }
}
} // namespace

bool OsFile::mappable() const { return localFileSystem(fd_); }

// Room to grow: appends by this seat stay inside the mapping for a while, and a
// mapping may reach past the end of the file as long as nothing touches that part.
std::size_t OsFile::viewLength(std::uint64_t fileSize) const
{
    const std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const std::uint64_t wanted = fileSize + fileSize / 2 + (1u << 20);
    return static_cast<std::size_t>((wanted + page - 1) / page * page);
}

char* OsFile::mapView(std::size_t length, bool writable) const
{
    const int protection = PROT_READ | (writable ? PROT_WRITE : 0);
    void* at = ::mmap(nullptr, length, protection, MAP_SHARED, fd_, 0);
    return at == MAP_FAILED ? nullptr : static_cast<char*>(at);
}

// In place or moved, the pages already mapped stay mapped (no faults to pay again).
bool OsFile::growView(std::size_t length)
{
    void* at = ::mremap(view_, viewSize_, length, MREMAP_MAYMOVE);
    if (at == MAP_FAILED)
        return false;
    view_ = static_cast<char*>(at);
    return true;
}

void OsFile::unmapView() { ::munmap(view_, viewSize_); }

// A block of whole 2 MiB pieces lies on a 2 MiB boundary and asks for huge pages:
// a cache that the trees are walked through then costs the processor a few
// address translations instead of one per page.
void* allocateBlock(std::size_t bytes)
{
    if (bytes == 0 || bytes % kHugeBlock != 0) {
        void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        return at == MAP_FAILED ? nullptr : at;
    }
    void* raw = ::mmap(nullptr, bytes + kHugeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugeBlock - 1) / kHugeBlock * kHugeBlock;
    if (aligned > start)
        ::munmap(raw, aligned - start);
    if (const std::uintptr_t end = start + bytes + kHugeBlock; end > aligned + bytes)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    void* at = reinterpret_cast<void*>(aligned);
    ::madvise(at, bytes, MADV_HUGEPAGE);   // hints: without them, ordinary pages
#ifdef MADV_POPULATE_WRITE
    ::madvise(at, bytes, MADV_POPULATE_WRITE);   // backed now, not at first touch
#endif
    return at;
}

void releaseBlock(void* block, std::size_t bytes)
{
    if (block)
        ::munmap(block, bytes);
}

namespace {

// A mapped page past the end of a file that another program cut short raises
// SIGBUS when touched. A copy in or out of a mapping notes where to come back to;
// the handler jumps back there and the copy reports failure. A SIGBUS outside such
// a copy goes to whoever handled it before (by default: the process ends, as ever).
// A handler installed after this one takes the place of the guard, and a file cut
// short under a mapping then ends the process: nothing in these programs does so.
thread_local sigjmp_buf* copyLanding = nullptr;
struct sigaction busBefore {};

void onBusError(int, siginfo_t*, void*)
{
    if (sigjmp_buf* landing = copyLanding) {
        copyLanding = nullptr;
        siglongjmp(*landing, 1);
    }
    ::sigaction(SIGBUS, &busBefore, nullptr);   // the fault repeats under it
}

void catchBusErrors()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        // NODEFER: the jump out of the handler leaves SIGBUS unblocked, with no
        // system call to save and restore the signal mask around every copy.
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &busBefore);
    });
}

} // namespace

bool os_detail::copySlicesGuarded(char* to, const char* from, const Slices& slices)
{
    catchBusErrors();
    sigjmp_buf landing;
    if (sigsetjmp(landing, 0) != 0)
        return false;
    copyLanding = &landing;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    copySlices(to, from, slices);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    copyLanding = nullptr;
    return true;
}

Status OsFile::sync()
{
    syncWatched(path_);
    if (faultHits(path_, 0, 1, FaultOn::Sync))
        return Status::failure(ErrorKind::IO, "디스크 기록 실패 (시험용 고장): " + path_);
    if (::fdatasync(fd_) != 0)
        return systemFailure("디스크 기록 실패", path_);
    return {};
}

namespace {
int ofdLock(int fd, std::uint64_t offset, std::uint64_t length, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return 0;
    if (errno == EAGAIN || errno == EACCES || errno == EINTR)
        return 1;
    return -1;
}

// Who holds a lock in the way, where the system says: a classic record lock (of
// another program) names its process; an open-file-description lock (another seat
// of ours) names none, and then neither does this.
std::string lockHolder(int fd, std::uint64_t offset, std::uint64_t length, short type)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK || fl.l_pid <= 0)
        return {};
    return "프로세스 " + std::to_string(fl.l_pid) + "이(가) 잠그고 있습니다";
}
} // namespace

Status OsFile::lock(std::uint64_t offset, std::uint64_t length, LockKind kind, int timeoutMs)
{
    const short type = kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
    return waitForLock([&] { return ofdLock(fd_, offset, length, type); },
                       [&] { return lockHolder(fd_, offset, length, type); }, timeoutMs, path_);
}

bool OsFile::tryLock(std::uint64_t offset, std::uint64_t length, LockKind kind)
{
    struct flock fl {};
    fl.l_type = kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    if (::fcntl(fd_, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type == F_UNLCK;
}

Status OsFile::unlock(std::uint64_t offset, std::uint64_t length)
{
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    if (::fcntl(fd_, F_OFD_SETLK, &fl) != 0)
        return systemFailure("잠금 해제 실패", path_);
    return {};
}

bool OsFile::isFileAt(const std::string& path) const
{
    struct stat mine {};
    struct stat there {};
    return ::fstat(fd_, &mine) == 0 && ::stat(path.c_str(), &there) == 0 && mine.st_dev == there.st_dev
        && mine.st_ino == there.st_ino;
}

int currentProcessId() { return static_cast<int>(::getpid()); }

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Status removeFile(const std::string& path)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        return systemFailure("파일을 지울 수 없습니다", path);
    return {};
}

Status renameFile(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return systemFailure("파일 이름을 바꿀 수 없습니다", from);
    return {};
}

Status publishNew(const std::string& from, const std::string& to)
{
    // A hard link fails when the name exists, atomically, also on most network
    // shares; where links are not supported a no-replace rename does the same.
    if (::link(from.c_str(), to.c_str()) == 0)
        return removeFile(from);
    if (errno == EEXIST)
        return systemFailure("파일이 이미 있습니다", to);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    return systemFailure("파일을 만들 수 없습니다", to);
}

} // namespace xb
