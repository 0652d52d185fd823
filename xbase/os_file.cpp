#include "xbase/os_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xb {
namespace {

std::string errorText(const std::string& what, const std::string& path)
{
    return what + " (" + path + "): " + std::strerror(errno);
}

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

} // namespace

OsFile::~OsFile() { close(); }

OsFile::OsFile(OsFile&& other) noexcept { *this = std::move(other); }

#ifndef _WIN32

OsFile& OsFile::operator=(OsFile&& other) noexcept
{
    if (this != &other) {
        close();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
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
    return f;
}

bool OsFile::isOpen() const { return fd_ >= 0; }

void OsFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

Status OsFile::readAt(std::uint64_t offset, void* buffer, std::size_t n, std::size_t* got) const
{
    std::size_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < n) {
        const ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Status::failure(errorText("읽기 실패", path_));
        }
        if (r == 0)
            break;
        done += static_cast<std::size_t>(r);
    }
    if (got)
        *got = done;
    return {};
}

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

Status OsFile::writeAt(std::uint64_t offset, const void* buffer, std::size_t n)
{
    std::size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < n) {
        const ssize_t w = ::pwrite(fd_, in + done, n - done, static_cast<off_t>(offset + done));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return Status::failure(errorText("쓰기 실패", path_));
        }
        done += static_cast<std::size_t>(w);
    }
    return {};
}

Result<std::uint64_t> OsFile::size() const
{
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        return Status::failure(errorText("파일 크기를 알 수 없습니다", path_));
    return static_cast<std::uint64_t>(st.st_size);
}

Status OsFile::truncate(std::uint64_t length)
{
    if (::ftruncate(fd_, static_cast<off_t>(length)) != 0)
        return Status::failure(errorText("파일 자르기 실패", path_));
    return {};
}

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
#error "The Windows file layer (CreateFileW, LockFileEx) is not written yet."
#endif

} // namespace xb
