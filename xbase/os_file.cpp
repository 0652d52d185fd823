// The OS layer's part that is the same on every platform: reads and writes through
// the mapping or through the handle, truncation around the mapping, and the
// mapping's bookkeeping (how much of the file it may copy, when it grows).
// It never calls the operating system itself: every system call is in the
// platform's file (os_file_posix.cpp or os_file_win32.cpp).
#include "xbase/os_file.h"

#include "xbase/os_file_platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <utility>

namespace xb {

using os_detail::copySlicesGuarded;
using os_detail::systemFailure;

namespace {

constexpr std::uint64_t kMappedWriteEnd = 4096;

bool copyGuarded(void* to, const void* from, std::size_t n)
{
    return copySlicesGuarded(static_cast<char*>(to), static_cast<const char*>(from), {n, 1, n});
}

// What a ScopedFileFault stands for: the system's failure of a disk that cannot
// read or write the place.
Status injectedFailure(const char* what, const std::string& path)
{
    return Status::failure(ErrorKind::IO, std::string(what) + " (" + path + "): " + std::strerror(EIO));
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
    // Bytes the file should hold and does not: it was cut short.
    if (got != n)
        return Status::failure(ErrorKind::Damaged, "파일이 짧습니다 (" + path_ + ")");
    return {};
}

// As many system calls as it takes: each moves some of the rest (0: the end of the
// file, -1: failure).
Status OsFile::readAt(std::uint64_t offset, void* buffer, std::size_t n, std::size_t* got) const
{
    if (faultHits(path_, offset, n, FaultOn::Read))
        return injectedFailure("읽기 실패", path_);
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
            return systemFailure("읽기 실패", path_);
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
    if (length == stride)
        return readExact(offset, out, range);   // one piece: one copy
    if (faultHits(path_, offset, range, FaultOn::Read))
        return injectedFailure("읽기 실패", path_);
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
    if (faultHits(path_, offset, n, FaultOn::Write))
        return injectedFailure("쓰기 실패", path_);
    written_ = true;
    // Only the header goes through the mapping: a copy stopped by a killed process
    // can leave any byte unwritten, where a write call leaves whole pages, and the
    // records' safety rests on that (record_journal.h). Its page stays dirty, so the
    // copy costs nothing.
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
            return systemFailure("쓰기 실패", path_);
        done += static_cast<std::size_t>(w);
    }
    if (view_)
        fileReaches(offset + n);
    return {};
}

Status OsFile::writeSpans(std::uint64_t offset, const void* buffer, std::initializer_list<Span> spans)
{
    if (spans.size() == 0)
        return {};
    const std::size_t first = spans.begin()->from, last = (spans.end() - 1)->to;
    const auto* bytes = static_cast<const char*>(buffer);
    if (writable_ && viewHolds(offset + first, last - first) && !faultHits(path_, offset + first, last - first, FaultOn::Write)) {
        written_ = true;
        std::atomic_thread_fence(std::memory_order_release);
        bool copied = true;
        for (const Span& span : spans)
            copied = copied && copyGuarded(view_ + offset + span.from, bytes + span.from, span.to - span.from);
        if (copied)
            return {};
        unmapFile();
    }
    return writeAt(offset + first, bytes + first, last - first);
}

Status OsFile::truncate(std::uint64_t length)
{
    // A mapped page wholly past the end of the file faults when touched (and Windows
    // refuses to cut a file under a view): the mapping goes first and comes back
    // over what the file then holds.
    const bool wasMapped = view_ != nullptr;
    written_ = true;
    unmapFile();
    Status s;
    if (!setLength(length))
        s = systemFailure("파일 자르기 실패", path_);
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

Status OsFile::syncWritten()
{
    if (!written_)
        return {};
    Status s = sync();
    if (s)
        written_ = false;
    return s;
}

void OsFile::takeView(OsFile& other)
{
    writable_ = other.writable_;
    written_ = std::exchange(other.written_, false);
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

} // namespace xb
