// The B+tree of one tag over the pager: descent, insert with splits, remove that
// frees empty pages, walking leaf to leaf, bulk building from sorted entries, and
// the structural check. Entries here are stored entries: the key as stored (already
// complemented for descending tags) followed by the record number, big-endian.
#pragma once

#include "xbase/nsx_pager.h"

#include <string>
#include <string_view>
#include <vector>

namespace xb::nsx {

// Where a cursor stands: a leaf and a slot in it; leaf 0 is "no entry".
struct Position {
    std::uint32_t leaf = 0;
    int slot = 0;
    bool valid() const { return leaf != 0; }
};

class Tree {
public:
    Tree(Pager& pager, int tag);

    int entrySize() const { return entrySize_; }

    // remove() and a duplicate insert() fail before they change anything.
    Status insert(const unsigned char* entry);
    Status remove(const unsigned char* entry);

    Result<Position> lowerBound(const unsigned char* entry);   // first entry >= this one
    Result<Position> first();
    Result<Position> last();
    Result<Position> next(Position at);
    Result<Position> prev(Position at);   // from "no entry": the last entry
    // The stored entry at a position.
    Result<const unsigned char*> entryAt(Position at);

    // Checks the whole tree; marks its pages in `used`.
    Status verify(std::vector<char>& used);

    // Builds a tree from sorted, distinct entries (see SortedEntries) and returns its root page.
    static Result<std::uint32_t> build(Pager& pager, const struct SortedEntries& entries, unsigned char pad);

private:
    struct Step {
        Page* page;
        int slot;
    };
    struct VerifyState;

    TagRecord& record();
    Result<Page*> treePage(std::uint32_t number);
    Result<Page*> descend(const unsigned char* entry, std::vector<Step>* path);
    Result<Page*> edgeLeaf(bool rightmost);
    Result<Page*> linkedLeaf(std::uint32_t number);
    Result<Position> settle(Page* leaf, int slot, bool forward);
    Result<Step> find(const unsigned char* entry, std::vector<Step>* path, bool present);
    Result<Page*> splitInsert(Page* page, int slot, const unsigned char* entry);
    Status rewriteLeaf(Page* leaf, const std::vector<unsigned char>& entries, std::vector<Step>& path, bool atEnd);
    void firstEntry(const Page* page, unsigned char* out) const;
    Status insertIntoParents(std::vector<Step>& path, Page* left, Page* right);
    Status unlinkLeaf(Page* leaf);
    Status verifyPage(std::uint32_t number, int depth, const unsigned char* low, const unsigned char* high,
                      VerifyState& state);

    Pager& pager_;
    int tag_;
    int entrySize_;
    unsigned char pad_;
    // The whole entry last decoded from a leaf, and where: a search leaves it for
    // the read of the entry it stands on.
    Position memoAt_;
    std::uint64_t memoGeneration_ = 0;
    unsigned char memo_[kMaxEntrySize];   // read only where memoAt_ says it holds an entry
};

// The byte a tag's keys are padded with, as stored: a blank for character keys,
// zero for numbers (complemented for descending tags). Leaves leave it out.
unsigned char keyPad(const TagInfo& info);

// The entries of a bulk build in order: keys as stored (complemented when descending)
// back to back, and the order to take them in, with their record numbers.
struct SortedEntries {
    struct Item {
        std::uint64_t head;   // the first eight key bytes, for quick comparisons
        std::uint32_t index;  // of the key
        std::uint32_t recNo;
    };
    const unsigned char* keys = nullptr;
    int keyLength = 0;
    std::vector<Item> order;
    std::size_t size() const { return order.size(); }
    const unsigned char* key(std::size_t i) const { return keys + std::size_t(order[i].index) * std::size_t(keyLength); }
    std::uint32_t recNo(std::size_t i) const { return order[i].recNo; }
    bool followRecords() const;
    std::uint32_t largestRecord() const;
};

// Sorts the keys (stored form, keyLength bytes each) with their record numbers. Fails
// on an entry given twice.
Result<SortedEntries> sortEntries(std::string_view keys, const std::vector<std::uint32_t>& recNos, int keyLength);

// A key as stored from a key in tag order, and back (the same operation).
void flipKey(unsigned char* key, std::size_t length);

} // namespace xb::nsx
