// One page of an index tree in memory: its fields, its sorted entries, and the
// checksum that seals it before it is written and is checked after it is read.
// It knows nothing of tags, files or locks.
//
// Branch pages hold entries of one fixed size, searched by halves. Leaves hold
// them packed (see nsx_file.h for the layout): each key after the bytes it shares
// with the key before it, without its trailing padding, the record number in three
// bytes (four where a page needs them); every so often a key is stored whole (a
// restart), and the restarts' places, kept at the end of the page, let a search
// and a reach for any slot start near it instead of at the page's first entry.
// Leaf operations take and give whole entries (key, record number big-endian).
#pragma once

#include "xbase/nsx_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xb::nsx {

enum class PageType : std::uint8_t { Leaf = 1, Branch = 2, Free = 3 };

// Page fields (see nsx_file.h for the whole layout).
constexpr std::size_t kTypeAt = 0, kCountAt = 2, kEntrySizeAt = 4, kEntriesEndAt = 6, kNumberAt = 8, kPrevAt = 12,
                      kNextAt = 16, kCrcAt = 20, kStampAt = 24, kEntriesAt = 28;
// Leaves only: restart count u16, padding byte, record number bytes; entries from 32.
constexpr std::size_t kRestartsAt = 28, kPadAt = 30, kRecordBytesAt = 31, kLeafEntriesAt = 32;
// A whole key at least every so many entries of a leaf built in one go (and at
// most about twice as many apart after inserts).
constexpr int kRestartEvery = 16;
// The longest whole entry of any tag (key and record number).
constexpr std::size_t kMaxEntrySize = 512 + 4;

class Page {
public:
    // A page of its own, zero-filled.
    explicit Page(std::uint32_t size) : owned_(size), bytes_(owned_.data()), size_(size) {}
    // A page laid over someone else's bytes (bulk builds fill a run of pages in place).
    Page(unsigned char* bytes, std::uint32_t size) : bytes_(bytes), size_(size) {}
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    bool ownsBytes() const { return !owned_.empty(); }
    unsigned char* data() { return bytes_; }
    const unsigned char* data() const { return bytes_; }
    std::uint32_t size() const { return size_; }

    PageType type() const { return static_cast<PageType>(bytes_[kTypeAt]); }
    bool isLeaf() const { return type() == PageType::Leaf; }
    int count() const { return get16(&bytes_[kCountAt]); }
    int entrySize() const { return get16(&bytes_[kEntrySizeAt]); }
    std::uint32_t number() const { return get32(&bytes_[kNumberAt]); }
    std::uint32_t prev() const { return get32(&bytes_[kPrevAt]); }
    std::uint32_t next() const { return get32(&bytes_[kNextAt]); }
    void setCount(int count) { put16(&bytes_[kCountAt], static_cast<std::uint16_t>(count)); }
    // The change counter (its low 32 bits) under which the page was last written;
    // 0: not known (pages of a bulk build, older than any change).
    std::uint32_t stamp() const { return get32(&bytes_[kStampAt]); }
    void setStamp(std::uint32_t counter) { put32(&bytes_[kStampAt], counter); }
    void setPrev(std::uint32_t page) { put32(&bytes_[kPrevAt], page); }
    void setNext(std::uint32_t page) { put32(&bytes_[kNextAt], page); }

    // Empties the page and gives it a type, an entry size and its own number; a
    // leaf also the byte its keys are padded with (not stored) and the bytes of
    // its record numbers (3, or 4 for numbers from 2^24 on).
    void format(PageType type, int entrySize, std::uint32_t number, unsigned char pad = 0, int recordBytes = 3);

    // ---- branch pages: entries of entrySize() bytes, the child's number last.
    int capacity() const { return entrySize() ? static_cast<int>((size() - kEntriesAt) / entrySize()) : 0; }
    bool full() const { return count() >= capacity(); }
    // Bytes of an entry that order it: all of it but the child.
    int orderSize() const { return entrySize() - 4; }
    unsigned char* entry(int i) { return &bytes_[kEntriesAt + static_cast<std::size_t>(i) * entrySize()]; }
    const unsigned char* entry(int i) const { return &bytes_[kEntriesAt + static_cast<std::size_t>(i) * entrySize()]; }
    std::uint32_t child(int i) const { return get32(entry(i) + orderSize()); }
    // Last slot whose entry is <= target, at least 0: the child to descend to.
    int childSlot(const unsigned char* target) const;
    void insertAt(int slot, const unsigned char* entry);
    void removeAt(int slot);
    // Moves the entries from `from` on to the end of an empty page `to`.
    void moveTail(int from, Page& to);

    // ---- leaves: whole entries are entrySize() bytes (key, record number).
    int keyLength() const { return entrySize() - 4; }
    unsigned char pad() const { return bytes_[kPadAt]; }
    int recordBytes() const { return bytes_[kRecordBytesAt]; }
    // First slot whose entry is >= target; count() when none. The entry found goes
    // to *found (entrySize() bytes; left undefined when count() is returned).
    int leafLowerBound(const unsigned char* target, unsigned char* found) const;
    // The entry at a slot; the offset of the entry after it, for leafNext().
    std::size_t leafEntry(int slot, unsigned char* out) const;
    // The entry at an offset leafEntry() or leafNext() gave, decoded over the whole
    // entry before it in `entry`; the offset of the entry after it.
    std::size_t leafNext(std::size_t offset, unsigned char* entry) const { return decodeAt(offset, entry); }
    // Every entry, entrySize() bytes each.
    std::vector<unsigned char> leafEntries() const;
    // An entry in at a slot, or one out; false (the page unchanged) when the page
    // has no room for the change (or the record number needs a fourth byte).
    bool leafInsert(int slot, const unsigned char* entry);
    bool leafRemove(int slot);
    // Empties a leaf (keeping its links) and fills it with sorted entries, their
    // record numbers in recordBytes bytes; false when they do not fit.
    bool leafFill(const unsigned char* entries, int count, int recordBytes);
    // Bytes of the page in use, fields and restarts included.
    std::size_t leafBytesUsed() const { return entriesEnd() + 4u * restarts(); }

    // Writes the checksum; check() fails with a reason when the page is not sound
    // (for a leaf: every packed entry is walked, so that later reads can trust it).
    void seal();
    bool check(std::uint32_t expectedNumber, std::string* reason) const;

    // How much of the page changed since it was last read or written, so that only
    // that goes to the file: the page's fields (always, up to fieldsEnd()), the
    // entry bytes from changedFrom() to changedTo() (none when they meet) and, of a
    // leaf, the restarts from restartsFrom() to the page's end; the whole page
    // after markWhole() (a page new to the file). Bytes past the entries in use are
    // no part of the page, whatever the file holds there, so bytes a removal leaves
    // behind never need writing.
    void markWhole() { whole_ = true; }
    bool whole() const { return whole_; }
    std::size_t fieldsEnd() const { return isLeaf() ? kLeafEntriesAt : kEntriesAt; }
    std::size_t changedFrom() const { return std::min(changedFrom_, changedTo_); }
    std::size_t changedTo() const { return changedTo_; }
    std::size_t restartsFrom() const { return restartsFrom_; }
    void markWritten()
    {
        whole_ = false;
        changedFrom_ = size_;
        changedTo_ = kEntriesAt;
        restartsFrom_ = size_;
    }

private:
    friend class LeafWriter;
    std::uint32_t checksum() const;
    void changed(std::size_t from, std::size_t to)
    {
        changedFrom_ = std::min(changedFrom_, from);
        changedTo_ = std::max(changedTo_, to);
    }
    std::size_t offsetOf(int slot) const { return kEntriesAt + static_cast<std::size_t>(slot) * entrySize(); }

    // Leaf internals.
    std::size_t entriesEnd() const { return get16(&bytes_[kEntriesEndAt]); }
    void setEntriesEnd(std::size_t end) { put16(&bytes_[kEntriesEndAt], static_cast<std::uint16_t>(end)); }
    int restarts() const { return get16(&bytes_[kRestartsAt]); }
    void setRestarts(int n) { put16(&bytes_[kRestartsAt], static_cast<std::uint16_t>(n)); }
    std::size_t restartsStart() const { return size_ - 4u * restarts(); }
    unsigned char* restartAt(int i) { return &bytes_[size_ - 4u * static_cast<std::size_t>(i + 1)]; }
    const unsigned char* restartAt(int i) const { return &bytes_[size_ - 4u * static_cast<std::size_t>(i + 1)]; }
    std::size_t restartOffset(int i) const { return get16(restartAt(i)); }
    int restartSlot(int i) const { return get16(restartAt(i) + 2); }
    void insertRestart(int index, std::size_t offset, int slot);
    void removeRestart(int index);
    // Restarts from `index` on: slots moved by slotStep, offsets by offsetStep.
    void shiftRestarts(int index, int slotStep, std::ptrdiff_t offsetStep);
    int headerBytes() const { return keyLength() > 255 ? 2 : 1; }
    void readHeader(std::size_t offset, std::size_t* shared, std::size_t* stored) const;
    std::size_t entryLength(std::size_t stored) const { return 2u * headerBytes() + stored + recordBytes(); }
    // Decodes the entry at offset over the one before it in `key` (entrySize() bytes);
    // the offset of the next entry.
    std::size_t decodeAt(std::size_t offset, unsigned char* key) const;
    // The same for a key of which only the bytes before *valid are written (the rest
    // is padding, written by finish()), and without the record number: a walk over
    // many entries copies only what each one stores.
    std::size_t decodeKey(std::size_t offset, unsigned char* key, std::size_t* valid) const;
    // Pads such a key and gives it the record number of the entry at offset.
    void finish(std::size_t offset, unsigned char* key, std::size_t valid) const;
    // The whole entry at a restart against a target: <0, 0, >0.
    int compareRestart(std::size_t offset, const unsigned char* target) const;
    // Padding from `from` to the key's end against the target's bytes there.
    int comparePadding(const unsigned char* target, std::size_t from, std::size_t* matched) const;
    std::uint32_t recordAt(std::size_t offset) const;
    void encodeAt(std::size_t offset, const unsigned char* entry, std::size_t shared, std::size_t stored);
    void encodeAt(std::size_t offset, const unsigned char* key, std::uint32_t recNo, std::size_t shared, std::size_t stored);
    // The restart at or before a slot: its index.
    int restartBefore(int slot) const;
    // Decodes the entries up to slot - 1 (the last into *before) and gives the offset
    // of the entry at slot, with the index of the last restart before slot (-1: none).
    std::size_t reach(int slot, unsigned char* before, int* restart) const;
    // The stored bytes of a key after `shared` bytes: none of its trailing padding.
    std::size_t storedBytes(const unsigned char* key, std::size_t shared) const;

    std::vector<unsigned char> owned_;
    unsigned char* bytes_;
    std::uint32_t size_;
    bool whole_ = false;
    std::size_t changedFrom_ = size_;
    std::size_t changedTo_ = kEntriesAt;
    std::size_t restartsFrom_ = size_;
};

// Fills an empty leaf with sorted entries, one after the other, a restart every
// kRestartEvery entries.
class LeafWriter {
public:
    explicit LeafWriter(Page& page);
    // Adds the entry when the page's bytes in use stay within limit; false otherwise.
    bool add(const unsigned char* entry, std::size_t limit);
    // The same for a key and its record number. The entry after it is coded by what
    // it shares with this key, which is read again then: its bytes must stay as they
    // are until the next add.
    bool add(const unsigned char* key, std::uint32_t recNo, std::size_t limit);

private:
    // The page's fields as this writer, their only writer meanwhile, left them.
    Page& page_;
    std::size_t length_;
    std::size_t headerBytes_;
    std::size_t recordBytes_;
    unsigned char pad_;
    int count_;
    std::size_t end_;
    int restarts_;
    const unsigned char* last_ = nullptr;
    int sinceRestart_ = 0;
};

// Bytes two keys share at their start (at most length).
std::size_t sharedBytes(const unsigned char* a, const unsigned char* b, std::size_t length);

// The bytes of a key after its first `shared` up to its trailing padding, a word at a time.
inline std::size_t unpaddedBytes(const unsigned char* key, std::size_t length, unsigned char pad, std::size_t shared)
{
    std::size_t end = length;
    const std::uint64_t pads = pad * 0x0101010101010101ull;
    for (std::uint64_t word; end >= shared + 8 && (std::memcpy(&word, key + end - 8, 8), word == pads);)
        end -= 8;
    while (end > shared && key[end - 1] == pad)
        --end;
    return end - shared;
}

} // namespace xb::nsx
