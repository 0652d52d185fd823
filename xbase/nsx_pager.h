// Pages of the index file in and out: the header, a cache of checked pages, the lock
// protocol between seats, page allocation and the free list, and the writing of one
// change (write-in-progress flag set, pages written, flag cleared, counter bumped).
// It knows nothing of keys or trees.
#pragma once

#include "xbase/nsx_file.h"
#include "xbase/nsx_header.h"
#include "xbase/nsx_page.h"
#include "xbase/os_file.h"

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace xb::nsx {

class Pager {
public:
    static Result<std::unique_ptr<Pager>> open(const std::string& path, NsxAccess access, int lockTimeoutMs);
    static Result<std::unique_ptr<Pager>> create(const std::string& path, NsxAccess access, int lockTimeoutMs);

    const std::string& path() const { return file_.path(); }
    void setLockTimeout(int ms) { lockTimeoutMs_ = ms; }

    // One operation: a read holds the shared lock, a write the exclusive one (none in
    // exclusive access). Calls nest; a read inside a write is part of the write.
    // Both bring the header and the cache up to date with the file first.
    Status beginRead();
    void endRead();
    Status beginWrite();
    // Writes the change out when the outermost write ends; a write marked failed is
    // thrown away (the file keeps its state from before the write).
    Status endWrite();
    void failWrite() { failed_ = true; }
    bool writing() const { return inWrite_; }
    // Inside a write: writes the changed pages now and leaves the file marked "write
    // in progress" until the write ends, so whatever the caller writes to other files
    // meanwhile is covered by the mark (a writer killed there leaves a damaged index).
    Status writeAhead();

    // Moves whenever what was read may have changed (here or by another seat).
    std::uint64_t generation() const { return generation_; }

    Header& header() { return header_; }
    const Header& header() const { return header_; }
    void headerChanged();

    // A checked page; a failure says the file is damaged.
    Result<Page*> page(std::uint32_t number);
    // Marks a page changed in this write.
    void touch(Page* page);
    Result<Page*> allocate(PageType type, int entrySize);
    void release(Page* page);

    // Damage report naming the file.
    Status damaged(const std::string& why) const;
    // Walks the free list for verify(): marks its pages used, checks the count.
    Status verifyFreeList(std::vector<char>& used);
    // Starts afresh from the file at the next operation (verify reads everything anew).
    void dropCache();
    Status sync() { return file_.sync(); }

private:
    Pager(OsFile file, NsxAccess access, int lockTimeoutMs);
    Status lock(LockKind kind);
    Status enter(LockKind kind);
    void unlock();
    Status refresh();
    Status loadHeader();
    Status writeHeader();
    Status writePages();
    Status flush();
    void discardChange();

    OsFile file_;
    NsxAccess access_;
    int lockTimeoutMs_;
    Header header_;
    bool loaded_ = false;  // header_ and cache_ follow the file (checked by the counter)
    bool known_ = false;   // header_ holds the file's tags
    std::unordered_map<std::uint32_t, std::unique_ptr<Page>> cache_;
    std::set<std::uint32_t> dirty_;
    bool headerDirty_ = false;
    int depth_ = 0;
    bool inWrite_ = false;
    bool failed_ = false;
    bool markedWriting_ = false;   // writeAhead() left the file marked "write in progress"
    std::uint64_t generation_ = 1;
};

// Holds a read for the lifetime of the scope.
class ReadScope {
public:
    explicit ReadScope(Pager& pager) : pager_(pager), status_(pager.beginRead()) {}
    ~ReadScope()
    {
        if (status_.ok())
            pager_.endRead();
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;
    const Status& status() const { return status_; }

private:
    Pager& pager_;
    Status status_;
};

} // namespace xb::nsx
