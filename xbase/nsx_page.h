// One page of an index tree in memory: its fields, its sorted entries, and the
// checksum that seals it before it is written and is checked after it is read.
// It knows nothing of tags, files or locks.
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
constexpr std::size_t kTypeAt = 0, kCountAt = 2, kEntrySizeAt = 4, kNumberAt = 8, kPrevAt = 12,
                      kNextAt = 16, kCrcAt = 20, kEntriesAt = 24;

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
    void setPrev(std::uint32_t page) { put32(&bytes_[kPrevAt], page); }
    void setNext(std::uint32_t page) { put32(&bytes_[kNextAt], page); }

    // Empties the page and gives it a type, an entry size and its own number.
    void format(PageType type, int entrySize, std::uint32_t number);

    int capacity() const { return entrySize() ? static_cast<int>((size() - kEntriesAt) / entrySize()) : 0; }
    bool full() const { return count() >= capacity(); }
    // Bytes of an entry that order it: all of a leaf entry; a branch entry but its child.
    int orderSize() const { return isLeaf() ? entrySize() : entrySize() - 4; }
    unsigned char* entry(int i) { return &bytes_[kEntriesAt + static_cast<std::size_t>(i) * entrySize()]; }
    const unsigned char* entry(int i) const { return &bytes_[kEntriesAt + static_cast<std::size_t>(i) * entrySize()]; }
    std::uint32_t child(int i) const { return get32(entry(i) + orderSize()); }

    // First slot whose entry is >= target (target: orderSize() bytes); count() when none.
    int lowerBound(const unsigned char* target) const;
    // Last slot whose entry is <= target, at least 0: the child of a branch to descend to.
    int childSlot(const unsigned char* target) const;

    void insertAt(int slot, const unsigned char* entry);
    void removeAt(int slot);
    // Moves the entries from `from` on to the end of an empty page `to`.
    void moveTail(int from, Page& to);

    // Writes the checksum; check() fails with a reason when the page is not sound.
    void seal();
    bool check(std::uint32_t expectedNumber, std::string* reason) const;

    // How much of the page changed since it was last read or written, so that only
    // that goes to the file: the page's fields (always) and the entry bytes from
    // changedFrom() to changedTo() (none when they meet); the whole page after
    // markWhole() (a page new to the file). The entries past count() are no part of
    // the page, whatever the file holds there, so bytes a removal leaves behind
    // never need writing.
    void markWhole() { whole_ = true; }
    bool whole() const { return whole_; }
    std::size_t changedFrom() const { return std::min(changedFrom_, changedTo_); }
    std::size_t changedTo() const { return changedTo_; }
    void markWritten()
    {
        whole_ = false;
        changedFrom_ = size_;
        changedTo_ = kEntriesAt;
    }

private:
    std::uint32_t checksum() const;
    void changed(std::size_t from, std::size_t to)
    {
        changedFrom_ = std::min(changedFrom_, from);
        changedTo_ = std::max(changedTo_, to);
    }
    std::size_t offsetOf(int slot) const { return kEntriesAt + static_cast<std::size_t>(slot) * entrySize(); }

    std::vector<unsigned char> owned_;
    unsigned char* bytes_;
    std::uint32_t size_;
    bool whole_ = false;
    std::size_t changedFrom_ = size_;
    std::size_t changedTo_ = kEntriesAt;
};

} // namespace xb::nsx
