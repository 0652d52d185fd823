// Pages of the index file in and out: the header, a cache of checked pages, the lock
// protocol between seats, page allocation and the free list, and the writing of one
// change (write-in-progress flag set, pages written, flag cleared, counter bumped).
// It knows nothing of keys or trees.
//
// Reads of a shared seat cost no system call while nothing changed: the counter is
// read without a lock (through the file's mapping where it is on a local disk, else
// by one small read), and when it is the one the cache was filled under, the cached
// pages are the file's pages. A read that then needs a page it does not have takes
// the shared lock and looks at the counter again; if the file moved meanwhile, the
// read is done again from the start under the lock (reading()). Where the file is
// mapped, the header a change rewrites (mark, counter) is a copy into the mapping,
// not a system call; pages are still written by system calls (see os_file.h).
//
// An exclusive handle writes its changes back lazily: the file is marked "write in
// progress" at the first change and the changed pages stay in the cache until
// sync(), a full cache or the end of the handle. A process killed meanwhile leaves a
// file that says it is damaged, which is rebuilt; no other seat can be reading it.
#pragma once

#include "xbase/nsx_file.h"
#include "xbase/nsx_header.h"
#include "xbase/nsx_page.h"
#include "xbase/os_file.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace xb::nsx {

// The cached pages by number. Numbers are dense (below the header's page count,
// which the file's size bounds), so a table indexed by number finds a page with
// one load, where a hash map costs a division and a node to chase per tree level.
//
// The pages come from blocks the cache keeps until it goes (see allocateBlock in
// os_file.h): a seat that fills the cache after every other seat's change pays no
// allocation and no page fault per page. A page's fields lie just before its
// bytes, so that a step down a tree touches one place in memory, not two.
class PageCache {
public:
    PageCache() = default;
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    Page* find(std::uint32_t number) const { return number < slots_.size() ? slots_[number] : nullptr; }
    // A page of `size` bytes for the caller to read or format (its bytes hold
    // whatever they held before), owned by the cache, not found until put.
    Page* blank(std::uint32_t size);
    Page* put(std::uint32_t number, Page* page);
    // A blank page that will not be put: it serves the next one.
    void recycle(Page* page);
    void clear();
    std::size_t size() const { return count_; }

private:
    struct Block {
        unsigned char* bytes;
        std::size_t size;
    };
    unsigned char* take(std::uint32_t size);

    std::vector<Page*> slots_;
    std::size_t count_ = 0;
    std::uint32_t pageSize_ = 0;           // the size every block is cut into
    std::vector<Block> blocks_;
    std::size_t nextBlock_ = 0;            // blocks_[nextBlock_..] not cut up yet
    std::size_t cutInNext_ = 0;            // pages cut from blocks_[nextBlock_]
    std::vector<unsigned char*> spare_;    // places of pages given back
};

class Pager {
public:
    static Result<std::unique_ptr<Pager>> open(const std::string& path, NsxAccess access, int lockTimeoutMs);
    static Result<std::unique_ptr<Pager>> create(const std::string& path, NsxAccess access, int lockTimeoutMs);
    ~Pager();

    const std::string& path() const { return file_.path(); }
    void setLockTimeout(int ms) { lockTimeoutMs_ = ms; }

    // One operation: a write holds the exclusive lock (none in exclusive access), a
    // read looks at the counter and takes the shared lock only when it must (always
    // with holdLock). Calls nest; a read inside a write is part of the write. Both
    // bring the header and the cache up to date with the file first.
    Status beginRead(bool holdLock = false);
    void endRead();
    // Runs one read, again under the lock when the first try found the file moved.
    template <class F>
    auto reading(F f) -> decltype(f());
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

    // The leaf entry a walk through a tag last stood on, so that the step to the next
    // one decodes that entry alone (see Tree::entryAt); trusted while the generation holds.
    struct LeafWalk {
        std::uint32_t leaf = 0;
        int tag = -1;
        int slot = 0;
        std::uint64_t generation = 0;
        std::size_t next = 0;   // offset of the entry after it
        unsigned char entry[kMaxEntrySize] = {};
    };
    LeafWalk& walk() { return walk_; }

    Header& header() { return header_; }
    const Header& header() const { return header_; }
    void headerChanged();

    // A checked page; a failure says the file is damaged.
    Result<Page*> page(std::uint32_t number);
    // Marks a page changed in this write.
    void touch(Page* page);
    // A new page of this type (a leaf: its keys padded with `pad`).
    Result<Page*> allocate(PageType type, int entrySize, unsigned char pad = 0);
    void release(Page* page);
    // Writes sealed pages straight to the end of the file, past the cache (bulk builds);
    // the first gets the number header().pageCount had before.
    Status appendPages(const unsigned char* pages, std::uint32_t count);

    // Cuts the file to the pages in use (a new index made over a longer old one).
    Status fitFile();

    // Damage report naming the file. The file keeps a note of the damage (where its
    // lock can be had at once), so that an exclusive open fails and the next opener
    // alone builds it again.
    Status damaged(const std::string& why);
    // Walks the free list for verify(): marks its pages used, checks the count.
    Status verifyFreeList(std::vector<char>& used);
    // Writes what waits in the cache, then starts afresh from the file at the next
    // operation (verify reads everything anew).
    Status reloadAll();
    // Writes what waits in the cache and flushes the file to disk, leaving it marked
    // "write in progress" where it was (see sync() in nsx_file.h). Only pages need
    // the flush: when none was written since the last one, no call is made (a change
    // of the header alone, its counter, needs no disk).
    Status sync();

private:
    Pager(OsFile file, NsxAccess access, int lockTimeoutMs);
    struct Control {
        bool ours = false;       // an index header at all
        std::uint64_t counter = 0;
        bool writing = false;
    };
    bool lazy() const { return access_ == NsxAccess::Exclusive; }
    bool pending() const { return markedWriting_ || headerDirty_ || !dirty_.empty(); }
    Status lock(LockKind kind);
    Status enter(LockKind kind);
    void unlock();
    Status readControl(Control* control);
    bool unchanged(const Control& control) const;
    Status refresh();
    Status loadHeader();
    Status writeHeader();
    Status markWriting();
    Status writePages();
    Status flush();
    Status trimCache();
    void discardChange();
    void noteDamage();
    void dropCache();
    // The stamp of pages written now (see Page::stamp), never 0.
    std::uint32_t stampNow() const { return std::max<std::uint32_t>(1, static_cast<std::uint32_t>(header_.counter)); }

    OsFile file_;
    NsxAccess access_;
    int lockTimeoutMs_;
    Header header_;
    bool loaded_ = false;  // header_ and cache_ follow the file (checked by the counter)
    bool known_ = false;   // header_ holds the file's tags
    PageCache cache_;
    std::vector<std::uint32_t> dirty_;   // pages changed and not yet written (may repeat)
    bool headerDirty_ = false;
    bool markedWriting_ = false;   // the file says "write in progress" for this write
                                   // (pages written ahead, a bulk build under way, or
                                   // an exclusive handle's changes waiting in the cache)
    int depth_ = 0;
    bool inWrite_ = false;
    bool failed_ = false;
    bool holding_ = false;         // this operation holds the file's lock
    LockKind heldKind_ = LockKind::Shared;   // ...of this kind
    bool damageNoted_ = false;     // this handle noted damage in the file already
    bool optimistic_ = false;      // this read runs on the cache without the lock
    bool stale_ = false;           // ...and found the file moved: it must start again
    std::uint64_t generation_ = 1;
    bool pagesUnflushed_ = false;  // pages written since the last sync()
    LeafWalk walk_;
    int controlReadsBeforeMapping_ = 8;   // 0: mapped (or tried)
    std::string headerBytes_;      // buffers kept between writes
    std::string runBytes_;
};

template <class F>
auto Pager::reading(F f) -> decltype(f())
{
    for (int attempt = 0;; ++attempt) {
        if (Status s = beginRead(attempt > 0); !s)
            return s;
        auto result = f();
        const bool again = stale_ && depth_ == 1;
        endRead();
        if (!again)
            return result;
    }
}

} // namespace xb::nsx
