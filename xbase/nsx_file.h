// The index file of a table, <table>.NSX: every tag of the table in one file, one
// B+tree per tag. This file owns the layout, the trees, the cache of pages and the
// lock protocol between seats; it knows nothing of records or expressions (callers
// hand it encoded keys, see index_key.h). It must never trust a page it has not
// checked, and never leave a half-made change that looks whole.
//
// Layout (all integers little-endian, but the record number inside an entry, which
// is big-endian so that one memcmp orders a whole entry):
//
//   Header, the first kHeaderPages pages (only headerLength bytes are used):
//     0  magic "NQ-NSX\x1A\0"         8 bytes
//     8  version (3)                   u16     10 reserved u16
//     12 page size                     u32     (4096)
//     16 header pages                  u32     (pages before the first tree page)
//     20 header length                 u32     (bytes used, checksum included)
//     24 change counter                u64     (bumped by every change)
//     32 write in progress             u32     (1 while a change is being written)
//     36 page count                    u32     (pages in the file, header included)
//     40 free list head                u32     (0: none)
//     44 free page count               u32
//     48 tag count                     u16
//     50 flags                         u8      (bit 0: the table's record count is kept;
//                                               bit 1: a seat found a damaged page)
//     51 reserved u8
//     52 table's record count          u32     (what the index was last in step with)
//     56..63 reserved
//     64 tag directory, one record per tag, in creation order:
//          name length u8, name (1-10 bytes), expression length u16, expression,
//          flags u8 (bit 0: descending), key type u8 ('C' or 'N'), key length u16,
//          root page u32, entry count u32
//     then the check value (nsx_checksum.h) of every header byte before it, u32.
//
//   Tree pages (page size bytes each, numbered from 0 at the start of the file):
//     0  type u8 (1 leaf, 2 branch, 3 free)   1 reserved u8   2 entry count u16
//     4  entry size u16 (leaf: key length + 4, branch: key length + 8, free: 0)
//     6  leaf: end of its packed entries u16 (branch: 0)   8 this page's number u32
//     12 previous leaf u32    16 next leaf (or next free page) u32    (0: none)
//     20 check value of bytes 0-19 and of the bytes in use after 24, u32
//     24 stamp u32: the low 32 bits of the change counter under which the page was
//        last written (0: by a bulk build). A page stamped after the header's
//        counter belongs to a change whose clean mark never reached the disk: it
//        is damage (a power cut in the middle of a flush), found where it is read.
//   Branch: 28 entries, sorted, each key, record number u32 big-endian, child u32.
//     A branch entry is the lowest entry its child's subtree may hold; the first
//     one of a branch stands for everything below the second.
//   Leaf: 28 restart count u16   30 padding byte u8   31 record number bytes u8 (3, 4)
//     32 entries, sorted, packed up to the end given at 6: bytes shared with the
//        key before (u8, u16 for keys over 255 bytes), key bytes stored (the same
//        size), those bytes, the record number big-endian in the bytes given at 27.
//        A key is its shared bytes, its stored bytes, then the padding byte to the
//        key length (character keys: a blank, numbers: 0; complemented for
//        descending tags): trailing padding is never stored.
//     At the page's end, growing down, one record per restart (an entry stored
//     with nothing shared; the first entry is one): its offset u16, its slot u16.
//     Restart i lies at page size - 4 * (i + 1), in slot order.
//   A tree page left empty by removals is freed (unlinked, put on the free list);
//   pages are never merged, so a tree stays valid but may hold underfull pages.
//
// Descending tags store every key byte complemented, so the tree is always ascending
// inside; cursors take and give plain keys in the tag's order. Entries with equal
// keys are ordered by record number.
//
// Sharing: one byte at kLockOffset (past any real file size) is the index file's
// lock. A writer holds it exclusively for one change (or one batch of changes),
// sets "write in progress" and bumps the counter before it writes a page, and clears
// the flag and bumps the counter again after the last page. A reader reads the
// counter; while it is the one its cached pages were read under, it works on them
// without a lock; when it moved, or a page is not cached, it takes the lock shared
// and reads again (see nsx_pager.h). A file found with the flag set (a writer died
// mid-change) is damaged: open() and every later operation report it, and the work
// area rebuilds the index. An exclusive handle keeps the flag set from its first
// change until it writes its pages back (closing).
//
// Checks: opening checks the header alone (its cost does not grow with the file);
// every page is checked as it is read (checksum, number, type, links, order at the
// leaf edges, depth). A seat that finds damage says so and notes it in the header
// (bit 1 of the flags), and an exclusive open of a file so noted fails, so the work
// area builds it again the next time the table is opened alone. verify() walks the
// whole file for the system check.
#pragma once

#include "xbase/os_file.h"
#include "xbase/result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xb {

namespace nsx {
struct Position;
class Tree;
class Pager;
} // namespace nsx

enum class KeyType : char { Character = 'C', Numeric = 'N' };

struct TagInfo {
    std::string name;        // 1-10 characters
    std::string expression;  // the key expression as the caller writes it
    bool descending = false;
    KeyType keyType = KeyType::Character;
    int keyLength = 0;       // bytes of one encoded key (see index_key.h), 1-512
};

// How a seat opens the index file.
//   ReadOnly:  reads only, shared with others (shared lock per operation).
//   Shared:    reads and writes, shared with others (locks per operation).
//   Exclusive: this handle keeps the file's lock for as long as it is open; nobody
//              else can read or write meanwhile, and no per-operation locking is done.
enum class NsxAccess { ReadOnly, Shared, Exclusive };

// The entries of a tag for a bulk build: keys of one fixed length, in any order.
class KeyList {
public:
    explicit KeyList(int keyLength) : keyLength_(keyLength) {}
    void reserve(std::size_t count);
    // The key must be keyLength bytes; a key of another length makes addTag() fail.
    void add(std::string_view key, std::uint32_t recNo);
    // Room for the key of recNo, keyLength bytes the caller fills before anything
    // else is added (the key is written where it is kept, not copied there).
    char* add(std::uint32_t recNo)
    {
        const std::size_t at = keys_.size();
        keys_.resize(at + static_cast<std::size_t>(keyLength_));
        recNos_.push_back(recNo);
        return keys_.data() + at;
    }
    std::size_t size() const { return recNos_.size(); }
    int keyLength() const { return keyLength_; }

private:
    friend class NsxFile;
    // Key bytes are written once by their maker: growing leaves them unset.
    struct Bytes : std::allocator<char> {
        template <class U> struct rebind { using other = Bytes; };
        void construct(char* p) { ::new (static_cast<void*>(p)) char; }
        void construct(char* p, char c) { *p = c; }
    };
    int keyLength_;
    bool wrongLength_ = false;
    std::vector<char, Bytes> keys_;     // size() keys back to back
    std::vector<std::uint32_t> recNos_;
};

class NsxFile;

// A position in one tag. Cheap to copy; the file must outlive it. After another seat
// (or this one) changed the file, the cursor finds its place again by its key and
// record number: on the same entry, or on the entry after it when that one is gone.
class NsxCursor {
public:
    // Stands on the first entry >= prefix (in tag order) and tells whether that entry
    // starts with the prefix (false also when it ran off the end: then !valid()).
    Result<bool> seek(std::string_view prefix);
    // Stands on the first entry >= (key, recNo); true when it is exactly that entry.
    Result<bool> seekEntry(std::string_view key, std::uint32_t recNo);
    Status first();
    Status last();
    Status next();   // past the last entry: !valid()
    Status prev();   // before the first entry: !valid()

    bool valid() const { return valid_; }
    const std::string& key() const { return key_; }     // plain key, as encoded by index_key.h
    std::uint32_t recNo() const { return recNo_; }
    int tag() const { return tag_; }

private:
    friend class NsxFile;
    NsxCursor(NsxFile* file, int tag) : file_(file), tag_(tag) {}
    template <class Move>
    Result<bool> run(Move move);
    Result<bool> standAt(Result<nsx::Position> at, const std::string* exact);
    Result<nsx::Position> place(bool* exact);
    Status step(bool forward);

    NsxFile* file_ = nullptr;
    int tag_ = 0;
    bool valid_ = false;
    std::string key_;             // plain key of the current entry
    std::uint32_t recNo_ = 0;
    std::uint32_t leaf_ = 0;      // where it was found, trusted while the generation holds
    int slot_ = 0;
    std::uint64_t generation_ = 0;
    std::string savedKey_;        // key_ before a read, for a read that must start again
};

class NsxFile {
public:
    static constexpr std::uint32_t kPageSize = 4096;
    static constexpr std::uint32_t kHeaderPages = 4;
    static constexpr int kMaxTags = 64;
    static constexpr int kMaxKeyLength = 512;
    static constexpr std::uint64_t kLockOffset = 0x7FFFFFF0ull;

    ~NsxFile();
    NsxFile(const NsxFile&) = delete;
    NsxFile& operator=(const NsxFile&) = delete;

    // True when the file at path is there and is not an index file of ours (another
    // program's index of the same name); false also when it cannot be read.
    static bool isForeign(const std::string& path);
    // Opens an existing index file and checks its header (magic, version, sizes,
    // checksum, unfinished change). A file that fails is an error with a message.
    // lockTimeoutMs: how long to wait for another seat's lock, here and later.
    static Result<std::unique_ptr<NsxFile>> open(const std::string& path, NsxAccess access,
                                                 int lockTimeoutMs = 60000);
    // Makes an empty index file (no tags), replacing one that exists: call it only
    // when no other seat can have the file open (the table is opened exclusively).
    // An old file keeps its length until fitFile().
    static Result<std::unique_ptr<NsxFile>> create(const std::string& path,
                                                   NsxAccess access = NsxAccess::Exclusive,
                                                   int lockTimeoutMs = 60000);

    const std::string& path() const;
    NsxAccess access() const { return access_; }
    void setLockTimeout(int ms);

    // The tags in creation order; tag numbers in the calls below index this list.
    const std::vector<TagInfo>& tags() const { return tags_; }
    // Tag number by name, without regard to case; -1 when there is none.
    int findTag(std::string_view name) const;
    // Entries in a tag now.
    Result<std::uint64_t> entryCount(int tag);
    // The table's record count the index was last in step with, as every append and
    // build of ours leaves it; nothing where the file does not keep it. A program
    // that adds records without our index leaves the table holding more.
    Result<std::optional<std::uint32_t>> tableRecords();
    // Inside a change: the table now holds n records.
    void noteTableRecords(std::uint32_t n);

    // Adds a tag built from these entries (sorted here; keys of info.keyLength bytes).
    Status addTag(const TagInfo& info, KeyList entries);

    // Keeps a tag up to date. key: encoded, exactly the tag's key length.
    // remove() fails (and changes nothing) when the entry is not there.
    Status insert(int tag, std::string_view key, std::uint32_t recNo);
    Status remove(int tag, std::string_view key, std::uint32_t recNo);

    // Groups several inserts and removes (say, every tag of one appended record) into
    // one change: one lock, one write-in-progress span. Calls may nest.
    Status beginChange();
    Status endChange();
    // Inside a change: writes it out now, leaving the file marked "write in progress"
    // until endChange(). The work area writes the record in between, so a process
    // killed there leaves an index that says it is damaged instead of a stale one.
    Status writeAhead();
    // Inside a change: the record it covers changed though no key did. The counter
    // moves all the same when the change ends, so other seats read the record again.
    Status noteChange();
    // Inside a change: the caller's own part failed; the change is thrown away when
    // it ends (a file whose pages were written ahead stays marked damaged).
    void cancelChange();

    // Groups several reads under one shared lock, so that no seat changes the file
    // between them. Calls nest, and a change may not start inside one.
    Status beginRead();
    void endRead();

    NsxCursor cursor(int tag) { return NsxCursor(this, tag); }

    // Full structural check: header, every page's checksum, key order within and
    // across pages, leaf links both ways, entry counts, every page used exactly once.
    Status verify();

    // Writes what waits in the cache and flushes the file to disk (commit level "full").
    // The file stays marked "write in progress" where it was: called inside a change
    // (after writeAhead()), the pages reach the disk before endChange() writes the
    // clean mark; an exclusive handle's mark is cleared when it closes. So a power cut
    // never leaves a clean-marked file with pages of before a change.
    Status sync();
    // After the tags of a new index are added: cuts what an older, longer file left
    // past the new end (create() writes over the old file instead of emptying it).
    Status fitFile();

private:
    friend class NsxCursor;
    struct Impl;
    explicit NsxFile(NsxAccess access);
    static Result<std::unique_ptr<NsxFile>> adopt(Result<std::unique_ptr<nsx::Pager>> pager, NsxAccess access);
    void syncTags();
    Status checkTag(int tag) const;
    Status update(int tag, std::string_view key, std::uint32_t recNo, bool adding);
    template <class Work>
    Status change(Work work);

    NsxAccess access_;
    std::vector<TagInfo> tags_;
    std::unique_ptr<Impl> impl_;
};

} // namespace xb
