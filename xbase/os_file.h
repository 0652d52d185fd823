// The engine's only window on the operating system: a file handle with positioned
// reads and writes, size, truncate, flush to disk, and byte-range locks.
//
// Locks are per handle, not per process: on Linux they are open-file-description
// (OFD) locks, so closing another handle of the same file in this process does not
// drop them (plain POSIX record locks would); on Windows LockFileEx gives the same.
// Nothing above this file knows which platform it runs on.
#pragma once

#include "xbase/result.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace xb {

enum class OpenMode { ReadOnly, ReadWrite };
enum class LockKind { Shared, Exclusive };

class OsFile {
public:
    OsFile() = default;
    ~OsFile();
    OsFile(OsFile&& other) noexcept;
    OsFile& operator=(OsFile&& other) noexcept;
    OsFile(const OsFile&) = delete;
    OsFile& operator=(const OsFile&) = delete;

    // Opens an existing file.
    static Result<OsFile> open(const std::string& path, OpenMode mode);
    // Creates a new file; fails when it exists already (two seats creating the same
    // file at once: exactly one of them succeeds).
    static Result<OsFile> createNew(const std::string& path);

    bool isOpen() const;
    const std::string& path() const { return path_; }
    void close();

    // Reads up to n bytes at offset; *got receives how many were read (short at end of file).
    Status readAt(std::uint64_t offset, void* buffer, std::size_t n, std::size_t* got) const;
    // Reads exactly n bytes or fails.
    Status readExact(std::uint64_t offset, void* buffer, std::size_t n) const;
    Status writeAt(std::uint64_t offset, const void* buffer, std::size_t n);
    // Writes the pieces [from, to) of buffer, which stands for the file's bytes from
    // offset on (pieces in order, not overlapping). Through the mapping, wherever it
    // holds them, each piece is a copy of its own; through the handle one write takes
    // everything from the first piece's start to the last one's end, the bytes
    // between included (they must be what the file holds or may hold): a write call
    // costs more than the bytes it copies. Only for writes whose cut by a killed
    // process is covered otherwise (index pages under "write in progress"): a copy
    // can stop at any byte.
    struct Span {
        std::size_t from;
        std::size_t to;
    };
    Status writeSpans(std::uint64_t offset, const void* buffer, std::initializer_list<Span> spans);
    // Reads `count` slices of `length` bytes each, `stride` bytes apart from offset
    // on, into out at the same distances; the bytes between may be read too (they
    // are when the file is not mapped: then the whole range is read) or left as
    // they were. Fails unless the file holds the whole range.
    Status readSlices(std::uint64_t offset, std::size_t stride, std::size_t count, std::size_t length, char* out) const;
    Result<std::uint64_t> size() const;
    Status truncate(std::uint64_t length);
    Status sync();
    // Flushes the file to disk when this handle wrote to it since its last flush
    // through here; else nothing is left of this handle's to flush, and no call is made.
    Status syncWritten();

    // Locks bytes [offset, offset+length). Waits up to timeoutMs milliseconds for a
    // conflicting lock held by another handle to go (0: try once); then the failure
    // is Busy, naming the holder where the platform tells it. Any other failure is IO.
    // A handle may change its own lock from shared to exclusive and back.
    Status lock(std::uint64_t offset, std::uint64_t length, LockKind kind, int timeoutMs);
    // True when the range could be locked now (the lock is not kept).
    bool tryLock(std::uint64_t offset, std::uint64_t length, LockKind kind);
    Status unlock(std::uint64_t offset, std::uint64_t length);

    // True when path names this very file (not a file put in its place since).
    bool isFileAt(const std::string& path) const;

    // Maps the file, with room to grow, so that reads within what the file is known
    // to hold are memory copies instead of system calls (the counters other seats
    // change, index pages, records), and so are writes to the first 4 KiB (the
    // headers every change rewrites) and writeSpans(). Only where every write through any
    // handle shows in the mapping at once: a file on a local disk. Elsewhere (a
    // network share) nothing is mapped, everything goes to the file as before, and
    // false says so. A file cut short under the mapping by another program makes a
    // copy fail, not the process: the mapping is dropped and the system call made.
    bool mapFile();
    // Drops the mapping (Windows will not let another file take this one's name
    // while a view of it exists).
    void unmapFile();

private:
    // One system call: bytes moved (0: the end of the file), -1 on failure.
    long long readSome(std::uint64_t offset, void* to, std::size_t n) const;
    long long writeSome(std::uint64_t offset, const void* from, std::size_t n);
    bool setLength(std::uint64_t length);
    bool mappable() const;                    // mappings follow every write at once
    // Bytes [offset, offset+n) lie in the mapping and in the file as last seen.
    bool viewHolds(std::uint64_t offset, std::size_t n) const
    {
        return view_ && offset <= viewEnd_ && n <= viewEnd_ - offset;
    }
    void fileReaches(std::uint64_t end);      // the file holds at least `end` bytes
    void takeView(OsFile& other);             // moves the mapping over
    // The platform's part: a shared view of length bytes from the start, its
    // growing in place, its end.
    char* mapView(std::size_t length, bool writable) const;
    bool growView(std::size_t length);
    void unmapView();
    std::size_t viewLength(std::uint64_t fileSize) const;

    std::string path_;
    bool writable_ = false;        // opened for writing
    bool written_ = false;         // written since the last syncWritten()
    char* view_ = nullptr;         // the mapping (none: nullptr)
    std::size_t viewSize_ = 0;     // bytes mapped, past the end of the file too
    std::uint64_t fileSize_ = 0;   // bytes the file is known to hold
    std::uint64_t viewEnd_ = 0;    // min(viewSize_, fileSize_): what copies may touch
#ifdef _WIN32
    // Windows locks do not change kind in place and stack when taken twice: the
    // ranges this handle holds, so that lock() can change a kind as OFD locks do.
    struct HeldLock {
        std::uint64_t offset;
        std::uint64_t length;
        LockKind kind;
    };
    void* handle_ = nullptr;
    std::vector<HeldLock> held_;
#else
    int fd_ = -1;
#endif
};

// Test seam for a failing disk: while a guard lives, every read (or write) through
// any handle of the file of this name that touches its bytes from `from` on fails
// as the system fails one, with an I/O error (Sync: every flush to disk fails). The name is compared without its
// folder and without regard to case; one guard at a time. Tests only.
//
//     ScopedFileFault bad("NUMS.DBF", offsetOfRecord5);   // reading record 5 fails
enum class FaultOn { Read, Write, Sync };
class ScopedFileFault {
public:
    ScopedFileFault(std::string fileName, std::uint64_t from, FaultOn on = FaultOn::Read);
    ~ScopedFileFault();
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;
};

// The OS layer asks before each read or write whether a ScopedFileFault fails it.
bool faultHits(const std::string& path, std::uint64_t offset, std::size_t n, FaultOn on);

// Test seam for the order of writes around a flush: while a guard lives, `watch` is
// called with the path of every file about to be flushed to disk (what the file
// holds then is what a power cut during the flush may leave). One at a time; tests only.
class ScopedSyncWatch {
public:
    explicit ScopedSyncWatch(std::function<void(const std::string& path)> watch);
    ~ScopedSyncWatch();
    ScopedSyncWatch(const ScopedSyncWatch&) = delete;
    ScopedSyncWatch& operator=(const ScopedSyncWatch&) = delete;
};
void syncWatched(const std::string& path);

// A lock that another handle holds (Busy), said in the caller's terms with the OS
// layer's words after them; a lock the OS refused for any other reason stays the
// I/O error it is.
inline Status lockFailure(const Status& s, const std::string& what)
{
    if (s.kind() != ErrorKind::Busy)
        return s;
    return Status::failure(ErrorKind::Busy, what + ": " + s.message());
}

// Memory for the engine's caches, in blocks of whole system pages, backed by memory
// before it is returned where the platform can: a cache that fills thousands of
// pages pays one call per block, not one page fault per page. A block of whole
// kHugeBlock pieces gets huge pages where the platform gives them. Released only
// by releaseBlock with the same size; nullptr when the system has none to give.
constexpr std::size_t kHugeBlock = std::size_t(2) << 20;
void* allocateBlock(std::size_t bytes);
void releaseBlock(void* block, std::size_t bytes);

// File-system helpers the engine needs besides open files.
int currentProcessId();
bool fileExists(const std::string& path);
Status removeFile(const std::string& path);
Status renameFile(const std::string& from, const std::string& to);
// Gives the finished file `from` the name `to` only when no file has that name yet
// (then `from` is gone); fails, leaving both as they are, when `to` exists. Two
// seats publishing the same name at once: exactly one succeeds.
Status publishNew(const std::string& from, const std::string& to);

} // namespace xb
