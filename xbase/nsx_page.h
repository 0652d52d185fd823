// One page of an index tree in memory: its fields, its sorted entries, and the
// checksum that seals it before it is written and is checked after it is read.
// It knows nothing of tags, files or locks.
#pragma once

#include "xbase/nsx_bytes.h"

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
    explicit Page(std::uint32_t size) : bytes_(size) {}

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(bytes_.size()); }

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

private:
    std::uint32_t checksum() const;
    std::vector<unsigned char> bytes_;
};

} // namespace xb::nsx
