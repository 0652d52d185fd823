#include "xbase/os_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/magic.h>
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace xb {
namespace {

#ifdef _WIN32
std::string errorText(const std::string& what, const std::string& path)
{
    return what + " (" + path + "): Windows 오류 " + std::to_string(::GetLastError());
}
#else
std::string errorText(const std::string& what, const std::string& path)
{
    return what + " (" + path + "): " + std::strerror(errno);
}
#endif

// Waits for a lock by retrying with growing pauses: the OS calls that wait by
// themselves have no time-out, and a record lock must give up after its time-out.
template <class TryOnce>
Status waitForLock(TryOnce tryOnce, int timeoutMs, const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int pauseMs = 1;
    for (;;) {
        int rc = tryOnce();
        if (rc == 0)
            return {};
        if (rc < 0)
            return Status::failure(errorText("잠금 실패", path));
        if (Clock::now() >= deadline)
            return Status::failure("잠금 대기 시간 초과 (" + path + ")");
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        pauseMs = pauseMs < 50 ? pauseMs * 2 : 50;
    }
}

constexpr std::uint64_t kMappedWriteEnd = 4096;

// Slices of bytes (see readSlices()) from one place to another, one of them in a
// mapping; false when the mapped side faulted (the file was cut short under it).
struct Slices {
    std::size_t stride;
    std::size_t count;
    std::size_t length;
};
bool copySlicesGuarded(char* to, const char* from, const Slices& slices);

void copySlices(char* to, const char* from, const Slices& slices)
{
    for (std::size_t i = 0; i < slices.count; ++i)
        std::memcpy(to + i * slices.stride, from + i * slices.stride, slices.length);
}

bool copyGuarded(void* to, const void* from, std::size_t n)
{
    return copySlicesGuarded(static_cast<char*>(to), static_cast<const char*>(from), {n, 1, n});
}

} // namespace

OsFile::~OsFile() { close(); }

OsFile::OsFile(OsFile&& other) noexcept { *this = std::move(other); }

Status OsFile::readExact(std::uint64_t offset, void* buffer, std::size_t n) const
{
    std::size_t got = 0;
    Status s = readAt(offset, buffer, n, &got);
    if (!s)
        return s;
    if (got != n)
        return Status::failure("파일이 짧습니다 (" + path_ + ")");
    return {};
}

// As many system calls as it takes: each moves some of the rest (0: the end of the
// file, -1: failure).
Status OsFile::readAt(std::uint64_t offset, void* buffer, std::size_t n, std::size_t* got) const
{
    if (viewHolds(offset, n)) {
        if (copyGuarded(buffer, view_ + offset, n)) {
            // What the caller reads after these bytes (under a lock it takes next, or
            // from its cache) is not read ahead of them.
            std::atomic_thread_fence(std::memory_order_acquire);
            if (got)
                *got = n;
            return {};
        }
        const_cast<OsFile*>(this)->unmapFile();
    }
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < n) {
        const long long r = readSome(offset + done, out + done, n - done);
        if (r < 0)
            return Status::failure(errorText("읽기 실패", path_));
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    if (got)
        *got = done;
    if (view_ && done > 0)
        const_cast<OsFile*>(this)->fileReaches(offset + done);
    return {};
}

Status OsFile::readSlices(std::uint64_t offset, std::size_t stride, std::size_t count, std::size_t length,
                          char* out) const
{
    if (count == 0)
        return {};
    const std::size_t range = (count - 1) * stride + length;
    if (viewHolds(offset, range)) {
        if (copySlicesGuarded(out, view_ + offset, {stride, count, length})) {
            std::atomic_thread_fence(std::memory_order_acquire);
            return {};
        }
        const_cast<OsFile*>(this)->unmapFile();
    }
    return readExact(offset, out, range);
}

Status OsFile::writeAt(std::uint64_t offset, const void* buffer, std::size_t n)
{
    // Only the header goes through the mapping: every change rewrites it, so its page
    // stays dirty and a copy costs nothing, where the first store to a clean mapped
    // page costs the file system several times a write call.
    if (writable_ && offset + n <= kMappedWriteEnd && viewHolds(offset, n)) {
        // Everything written before (through the mapping or not) shows first.
        std::atomic_thread_fence(std::memory_order_release);
        if (copyGuarded(view_ + offset, buffer, n))
            return {};
        unmapFile();
    }
    const auto* in = static_cast<const char*>(buffer);
    for (std::size_t done = 0; done < n;) {
        const long long w = writeSome(offset + done, in + done, n - done);
        if (w <= 0)
            return Status::failure(errorText("쓰기 실패", path_));
        done += static_cast<std::size_t>(w);
    }
    if (view_)
        fileReaches(offset + n);
    return {};
}

Status OsFile::truncate(std::uint64_t length)
{
    // A mapped page wholly past the end of the file faults when touched (and Windows
    // refuses to cut a file under a view): the mapping goes first and comes back
    // over what the file then holds.
    const bool wasMapped = view_ != nullptr;
    unmapFile();
    Status s;
    if (!setLength(length))
        s = Status::failure(errorText("파일 자르기 실패", path_));
    if (wasMapped)
        mapFile();
    return s;
}

bool OsFile::mapFile()
{
    unmapFile();
    if (!isOpen() || !mappable())
        return false;
    auto length = size();
    if (!length)
        return false;
    const std::size_t viewSize = viewLength(*length);
    if (viewSize == 0)
        return false;
    view_ = mapView(viewSize, writable_);
    if (!view_)
        return false;
    viewSize_ = viewSize;
    fileSize_ = *length;
    viewEnd_ = std::min<std::uint64_t>(viewSize_, fileSize_);
    return true;
}

// A read or write through the file showed it this long (it only shrinks under an
// exclusive handle, which truncates through truncate()). The mapping grows when
// the file has outgrown it.
void OsFile::fileReaches(std::uint64_t end)
{
    if (end <= fileSize_)
        return;
    fileSize_ = end;
    if (fileSize_ > viewSize_) {
        const std::size_t wanted = viewLength(fileSize_);
        if (wanted > viewSize_ && growView(wanted))
            viewSize_ = wanted;
    }
    viewEnd_ = std::min<std::uint64_t>(viewSize_, fileSize_);
}

void OsFile::takeView(OsFile& other)
{
    writable_ = other.writable_;
    view_ = std::exchange(other.view_, nullptr);
    viewSize_ = std::exchange(other.viewSize_, 0);
    fileSize_ = std::exchange(other.fileSize_, 0);
    viewEnd_ = std::exchange(other.viewEnd_, 0);
}

void OsFile::unmapFile()
{
    if (view_)
        unmapView();
    view_ = nullptr;
    viewSize_ = 0;
    fileSize_ = 0;
    viewEnd_ = 0;
}

#ifndef _WIN32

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
        return Status::failure(errorText("파일을 열 수 없습니다", path));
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
        return Status::failure(errorText("파일을 만들 수 없습니다", path));
    OsFile f;
    f.fd_ = fd;
    f.path_ = path;
    f.writable_ = true;
    return f;
}

bool OsFile::isOpen() const { return fd_ >= 0; }

void OsFile::close()
{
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
        return Status::failure(errorText("파일 크기를 알 수 없습니다", path_));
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

bool copySlicesGuarded(char* to, const char* from, const Slices& slices)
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

} // namespace

Status OsFile::sync()
{
    if (::fdatasync(fd_) != 0)
        return Status::failure(errorText("디스크 기록 실패", path_));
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
} // namespace

Status OsFile::lock(std::uint64_t offset, std::uint64_t length, LockKind kind, int timeoutMs)
{
    const short type = kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK;
    return waitForLock([&] { return ofdLock(fd_, offset, length, type); }, timeoutMs, path_);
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
        return Status::failure(errorText("잠금 해제 실패", path_));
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
        return Status::failure(errorText("파일을 지울 수 없습니다", path));
    return {};
}

Status renameFile(const std::string& from, const std::string& to)
{
    if (::rename(from.c_str(), to.c_str()) != 0)
        return Status::failure(errorText("파일 이름을 바꿀 수 없습니다", from));
    return {};
}

Status publishNew(const std::string& from, const std::string& to)
{
    // A hard link fails when the name exists, atomically, also on most network
    // shares; where links are not supported a no-replace rename does the same.
    if (::link(from.c_str(), to.c_str()) == 0)
        return removeFile(from);
    if (errno == EEXIST)
        return Status::failure(errorText("파일이 이미 있습니다", to));
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    return Status::failure(errorText("파일을 만들 수 없습니다", to));
}

#else // _WIN32

namespace {

// Paths are UTF-8 above this file; Windows takes UTF-16.
std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

HANDLE handleOf(void* h) { return static_cast<HANDLE>(h); }

OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED ov {};
    ov.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ov;
}

// Every seat opens with all sharing allowed: locks, not share modes, keep seats
// apart, and FILE_SHARE_DELETE lets pack put a new file in the table's place.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Status openHandle(const std::string& path, DWORD access, DWORD disposition, const char* what, void*& handle)
{
    HANDLE h = ::CreateFileW(widen(path).c_str(), access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return Status::failure(errorText(what, path));
    handle = h;
    return {};
}

// One try at a byte-range lock: 0 taken, 1 held by another handle, -1 error.
int tryLockRange(void* handle, std::uint64_t offset, std::uint64_t length, LockKind kind)
{
    OVERLAPPED ov = at(offset);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == LockKind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (::LockFileEx(handleOf(handle), flags, 0, static_cast<DWORD>(length & 0xFFFFFFFFu),
                     static_cast<DWORD>(length >> 32), &ov))
        return 0;
    const DWORD error = ::GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? 1 : -1;
}

bool unlockRange(void* handle, std::uint64_t offset, std::uint64_t length)
{
    OVERLAPPED ov = at(offset);
    return ::UnlockFileEx(handleOf(handle), 0, static_cast<DWORD>(length & 0xFFFFFFFFu),
                          static_cast<DWORD>(length >> 32), &ov) != 0;
}

bool identity(HANDLE h, BY_HANDLE_FILE_INFORMATION* info) { return ::GetFileInformationByHandle(h, info) != 0; }

} // namespace

OsFile& OsFile::operator=(OsFile&& other) noexcept
{
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        handle_ = other.handle_;
        held_ = std::move(other.held_);
        takeView(other);
        other.handle_ = nullptr;
        other.held_.clear();
    }
    return *this;
}

Result<OsFile> OsFile::open(const std::string& path, OpenMode mode)
{
    OsFile f;
    const DWORD access = GENERIC_READ | (mode == OpenMode::ReadWrite ? GENERIC_WRITE : 0);
    if (Status s = openHandle(path, access, OPEN_EXISTING, "파일을 열 수 없습니다", f.handle_); !s)
        return s;
    f.path_ = path;
    f.writable_ = mode == OpenMode::ReadWrite;
    return f;
}

Result<OsFile> OsFile::createNew(const std::string& path)
{
    OsFile f;
    if (Status s = openHandle(path, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, "파일을 만들 수 없습니다", f.handle_); !s)
        return s;
    f.path_ = path;
    f.writable_ = true;
    return f;
}

bool OsFile::isOpen() const { return handle_ != nullptr; }

void OsFile::close()
{
    unmapFile();
    if (handle_)
        ::CloseHandle(handleOf(handle_));   // the system lets go of the handle's locks
    handle_ = nullptr;
    held_.clear();
}

long long OsFile::readSome(std::uint64_t offset, void* to, std::size_t n) const
{
    OVERLAPPED ov = at(offset);
    DWORD read = 0;
    if (::ReadFile(handleOf(handle_), to, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &read, &ov))
        return read;
    return ::GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

long long OsFile::writeSome(std::uint64_t offset, const void* from, std::size_t n)
{
    OVERLAPPED ov = at(offset);
    DWORD written = 0;
    if (::WriteFile(handleOf(handle_), from, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &written, &ov))
        return written;
    return -1;
}

Result<std::uint64_t> OsFile::size() const
{
    LARGE_INTEGER size {};
    if (!::GetFileSizeEx(handleOf(handle_), &size))
        return Status::failure(errorText("파일 크기를 알 수 없습니다", path_));
    return static_cast<std::uint64_t>(size.QuadPart);
}

bool OsFile::setLength(std::uint64_t length)
{
    FILE_END_OF_FILE_INFO info {};
    info.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
    return ::SetFileInformationByHandle(handleOf(handle_), FileEndOfFileInfo, &info, sizeof info) != 0;
}

// A file on a share answers this query; its views are not kept in step with other
// computers' writes, so it is read through the handle only.
bool OsFile::mappable() const
{
    FILE_REMOTE_PROTOCOL_INFO remote {};
    return !::GetFileInformationByHandleEx(handleOf(handle_), FileRemoteProtocolInfo, &remote, sizeof remote);
}

// A view cannot reach past the end of the file (a section that long would lengthen
// it), and while it exists nobody can cut the file shorter: the view is the file
// as it was when mapped; what grows later is read and written through the handle.
std::size_t OsFile::viewLength(std::uint64_t fileSize) const
{
    return static_cast<std::size_t>(fileSize);
}

char* OsFile::mapView(std::size_t length, bool writable) const
{
    HANDLE section = ::CreateFileMappingW(handleOf(handle_), nullptr, writable ? PAGE_READWRITE : PAGE_READONLY, 0, 0, nullptr);
    if (!section)
        return nullptr;
    void* at = ::MapViewOfFile(section, writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, length);
    ::CloseHandle(section);   // the view keeps the section
    return static_cast<char*>(at);
}

bool OsFile::growView(std::size_t) { return false; }

void OsFile::unmapView() { ::UnmapViewOfFile(view_); }

namespace {
bool copySlicesGuarded(char* to, const char* from, const Slices& slices)
{
    copySlices(to, from, slices);
    return true;
}
} // namespace

Status OsFile::sync()
{
    if (!::FlushFileBuffers(handleOf(handle_)))
        return Status::failure(errorText("디스크 기록 실패", path_));
    return {};
}

Status OsFile::lock(std::uint64_t offset, std::uint64_t length, LockKind kind, int timeoutMs)
{
    // A range this handle holds already: the same kind is kept; another kind is let
    // go and taken anew (Windows would stack the second lock on the first).
    std::optional<LockKind> had;
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        if (it->offset == offset && it->length == length) {
            if (it->kind == kind)
                return {};
            had = it->kind;
            unlockRange(handle_, offset, length);
            held_.erase(it);
            break;
        }
    }
    Status s = waitForLock([&] { return tryLockRange(handle_, offset, length, kind); }, timeoutMs, path_);
    if (s) {
        held_.push_back({offset, length, kind});
    } else if (had && tryLockRange(handle_, offset, length, *had) == 0) {
        held_.push_back({offset, length, *had});
    }
    return s;
}

bool OsFile::tryLock(std::uint64_t offset, std::uint64_t length, LockKind kind)
{
    for (const HeldLock& h : held_)
        if (h.offset < offset + length && offset < h.offset + h.length)
            return true;   // ours: as with OFD locks, a handle's own locks never conflict
    if (tryLockRange(handle_, offset, length, kind) != 0)
        return false;
    unlockRange(handle_, offset, length);
    return true;
}

Status OsFile::unlock(std::uint64_t offset, std::uint64_t length)
{
    for (auto it = held_.begin(); it != held_.end(); ++it) {
        if (it->offset == offset && it->length == length) {
            held_.erase(it);
            if (!unlockRange(handle_, offset, length))
                return Status::failure(errorText("잠금 해제 실패", path_));
            return {};
        }
    }
    return {};   // not held: nothing to let go, as with OFD locks
}

bool OsFile::isFileAt(const std::string& path) const
{
    HANDLE there = ::CreateFileW(widen(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (there == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION mine {}, theirs {};
    const bool same = identity(handleOf(handle_), &mine) && identity(there, &theirs)
        && mine.dwVolumeSerialNumber == theirs.dwVolumeSerialNumber && mine.nFileIndexHigh == theirs.nFileIndexHigh
        && mine.nFileIndexLow == theirs.nFileIndexLow;
    ::CloseHandle(there);
    return same;
}

int currentProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

bool fileExists(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Status removeFile(const std::string& path)
{
    if (!::DeleteFileW(widen(path).c_str())) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return Status::failure(errorText("파일을 지울 수 없습니다", path));
    }
    return {};
}

Status renameFile(const std::string& from, const std::string& to)
{
    // Replaces `to` in one step, also while other seats hold it open (they opened it
    // with FILE_SHARE_DELETE and keep reading the old file until they reopen).
    if (!::MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Status::failure(errorText("파일 이름을 바꿀 수 없습니다", from));
    return {};
}

Status publishNew(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists, atomically.
    if (::MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return Status::failure(errorText("파일이 이미 있습니다", to));
    return Status::failure(errorText("파일을 만들 수 없습니다", to));
}

#endif

} // namespace xb
