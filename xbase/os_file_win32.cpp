// The OS layer on Windows: handles opened with every sharing allowed, positioned
// reads and writes, length, flush to disk, LockFileEx byte-range locks kept per
// handle as OFD locks are on Linux, views of the file, and the file-system
// helpers. It holds the system calls and their error texts, and only those: what
// a read or write through the view means is os_file.cpp's. It must never stack a
// second lock on a range its handle holds (Windows would), and nothing of this
// platform may show above os_file.h.
#include "xbase/os_file.h"

#include "xbase/lock_order.h"
#include "xbase/os_file_platform.h"

#include <algorithm>
#include <optional>
#include <utility>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace xb {

using os_detail::systemFailure;
using os_detail::waitForLock;

Status os_detail::systemFailure(const std::string& what, const std::string& path)
{
    const DWORD error = ::GetLastError();
    const ErrorKind kind = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ErrorKind::NotFound
                           : error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS  ? ErrorKind::BadInput
                                                                                           : ErrorKind::IO;
    return Status::failure(kind, what + " (" + path + "): Windows 오류 " + std::to_string(error));
}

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
        return systemFailure(what, path);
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
    lock_order::forget(this);   // closing the handle lets every lock it holds go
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
        return systemFailure("파일 크기를 알 수 없습니다", path_);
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

void* allocateBlock(std::size_t bytes) { return ::VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void releaseBlock(void* block, std::size_t)
{
    if (block)
        ::VirtualFree(block, 0, MEM_RELEASE);
}

bool os_detail::copySlicesGuarded(char* to, const char* from, const Slices& slices)
{
    copySlices(to, from, slices);
    return true;
}

Status OsFile::sync()
{
    syncWatched(path_);
    if (faultHits(path_, 0, 1, FaultOn::Sync))
        return Status::failure(ErrorKind::IO, "디스크 기록 실패 (시험용 고장): " + path_);
    if (!::FlushFileBuffers(handleOf(handle_)))
        return systemFailure("디스크 기록 실패", path_);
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
    // Windows does not tell who holds a range.
    Status s = waitForLock([&] { return tryLockRange(handle_, offset, length, kind); }, [] { return std::string(); },
                           timeoutMs, path_);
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
                return systemFailure("잠금 해제 실패", path_);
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
            return systemFailure("파일을 지울 수 없습니다", path);
    }
    return {};
}

Status renameFile(const std::string& from, const std::string& to)
{
    // Replaces `to` in one step, also while other seats hold it open (they opened it
    // with FILE_SHARE_DELETE and keep reading the old file until they reopen).
    if (!::MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return systemFailure("파일 이름을 바꿀 수 없습니다", from);
    return {};
}

Status publishNew(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists, atomically.
    if (::MoveFileExW(widen(from).c_str(), widen(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
        return systemFailure("파일이 이미 있습니다", to);
    return systemFailure("파일을 만들 수 없습니다", to);
}

} // namespace xb
