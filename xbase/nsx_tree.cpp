#include "xbase/nsx_tree.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace xb::nsx {
namespace {

constexpr int kMaxDepth = 32;

// Keys are taken in sorted order, from all over the list: the one some entries
// ahead is asked for early, so that it is in the cache by the time it is read.
constexpr std::size_t kAhead = 8;
inline void prefetch(const unsigned char* at)
{
#if defined(__GNUC__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

// memcmp's order, a word at a time (most keys compared here are equal or differ
// late: the rest of names after their first eight bytes).
inline int compareBytes(const unsigned char* a, const unsigned char* b, std::size_t n)
{
    if (n < 8)
        return std::memcmp(a, b, n);
    // Whole words, then the last eight bytes (overlapping the words before them,
    // which were equal).
    for (std::size_t i = 0;; i += 8) {
        const std::size_t at = std::min(i, n - 8);
        const std::uint64_t x = getBe64(a + at), y = getBe64(b + at);
        if (x != y)
            return x < y ? -1 : 1;
        if (at == n - 8)
            return 0;
    }
}

} // namespace

void flipKey(unsigned char* key, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        key[i] = static_cast<unsigned char>(~key[i]);
}

unsigned char keyPad(const TagInfo& info)
{
    const unsigned char pad = info.keyType == KeyType::Character ? ' ' : 0;
    return info.descending ? static_cast<unsigned char>(~pad) : pad;
}

Tree::Tree(Pager& pager, int tag)
    : pager_(pager), tag_(tag), entrySize_(pager.header().tags[static_cast<std::size_t>(tag)].info.keyLength + 4),
      pad_(keyPad(pager.header().tags[static_cast<std::size_t>(tag)].info))
{
}

TagRecord& Tree::record()
{
    return pager_.header().tags[static_cast<std::size_t>(tag_)];
}

// A page of this tree: a leaf or a branch with this tag's entry size.
Result<Page*> Tree::treePage(std::uint32_t number)
{
    auto p = pager_.page(number);
    if (!p)
        return p;
    const Page* page = *p;
    const bool fits = (page->type() == PageType::Leaf && page->entrySize() == entrySize_)
        || (page->type() == PageType::Branch && page->entrySize() == entrySize_ + 4 && page->count() > 0);
    if (!fits)
        return pager_.damaged("태그 " + record().info.name + "의 페이지 " + std::to_string(number) + "이(가) 잘못됨");
    return p;
}

Result<Page*> Tree::descend(const unsigned char* entry, std::vector<Step>* path)
{
    std::uint32_t number = record().root;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        auto p = treePage(number);
        if (!p || (*p)->isLeaf())
            return p;
        const int slot = (*p)->childSlot(entry);
        if (path)
            path->push_back({*p, slot});
        number = (*p)->child(slot);
    }
    return pager_.damaged("태그 " + record().info.name + "의 트리가 너무 깊음");
}

Result<Page*> Tree::edgeLeaf(bool rightmost)
{
    std::uint32_t number = record().root;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        auto p = treePage(number);
        if (!p || (*p)->isLeaf())
            return p;
        number = (*p)->child(rightmost ? (*p)->count() - 1 : 0);
    }
    return pager_.damaged("태그 " + record().info.name + "의 트리가 너무 깊음");
}

// The leaf a link points to; nullptr when the link is empty.
Result<Page*> Tree::linkedLeaf(std::uint32_t number)
{
    if (number == 0)
        return static_cast<Page*>(nullptr);
    auto p = treePage(number);
    if (p && !(*p)->isLeaf())
        return pager_.damaged("잎 페이지 연결이 잘못됨");
    return p;
}

// The first entry at or after (leaf, slot) going forward, or at or before it going
// backward (slot may be -1 or count()), across leaves.
Result<Position> Tree::settle(Page* leaf, int slot, bool forward)
{
    // The entry a step leaves from: the next leaf must begin past it (end before it,
    // going back), or the chain runs in a circle and a walk would never end. Pages
    // of this tree (treePage) all have its entry size.
    unsigned char edge[kMaxEntrySize], across[kMaxEntrySize];
    bool haveEdge = false;
    for (std::uint32_t steps = 0; forward ? slot >= leaf->count() : slot < 0; ++steps) {
        if (steps > pager_.header().pageCount)
            return pager_.damaged("잎 페이지 연결이 돌고 있음");
        if (leaf->count() > 0) {
            leaf->leafEntry(forward ? leaf->count() - 1 : 0, edge);
            haveEdge = true;
        }
        auto p = linkedLeaf(forward ? leaf->next() : leaf->prev());
        if (!p)
            return p.status();
        if (!*p)
            return Position{};
        leaf = *p;
        if (haveEdge && leaf->count() > 0) {
            leaf->leafEntry(forward ? 0 : leaf->count() - 1, across);
            const int order = std::memcmp(across, edge, static_cast<std::size_t>(entrySize_));
            if (forward ? order <= 0 : order >= 0)
                return pager_.damaged("잎 페이지 연결이 돌고 있음");
        }
        slot = forward ? 0 : leaf->count() - 1;
    }
    return Position{leaf->number(), slot};
}

Result<Position> Tree::lowerBound(const unsigned char* entry)
{
    auto leaf = descend(entry, nullptr);
    if (!leaf)
        return leaf.status();
    const int slot = (*leaf)->leafLowerBound(entry, memo_);
    if (slot < (*leaf)->count()) {
        memoAt_ = Position{(*leaf)->number(), slot};
        memoGeneration_ = pager_.generation();
    }
    return settle(*leaf, slot, true);
}

Result<Position> Tree::first()
{
    auto leaf = edgeLeaf(false);
    if (!leaf)
        return leaf.status();
    return settle(*leaf, 0, true);
}

Result<Position> Tree::last()
{
    auto leaf = edgeLeaf(true);
    if (!leaf)
        return leaf.status();
    return settle(*leaf, (*leaf)->count() - 1, false);
}

Result<Position> Tree::next(Position at)
{
    if (!at.valid())
        return Position{};
    auto leaf = treePage(at.leaf);
    if (!leaf)
        return leaf.status();
    return settle(*leaf, at.slot + 1, true);
}

Result<Position> Tree::prev(Position at)
{
    if (!at.valid())
        return last();
    auto leaf = treePage(at.leaf);
    if (!leaf)
        return leaf.status();
    return settle(*leaf, at.slot - 1, false);
}

Result<const unsigned char*> Tree::entryAt(Position at)
{
    auto leaf = treePage(at.leaf);
    if (!leaf)
        return leaf.status();
    if (!(*leaf)->isLeaf() || at.slot < 0 || at.slot >= (*leaf)->count())
        return pager_.damaged("커서 위치가 잘못됨");
    if (memoAt_.leaf == at.leaf && memoAt_.slot == at.slot && memoGeneration_ == pager_.generation())
        return static_cast<const unsigned char*>(memo_);
    // A walk steps to the next entry most of the time: that one alone is decoded.
    Pager::LeafWalk& walk = pager_.walk();
    const bool same = walk.leaf == at.leaf && walk.tag == tag_ && walk.generation == pager_.generation();
    if (same && walk.slot + 1 == at.slot) {
        walk.next = (*leaf)->leafNext(walk.next, walk.entry);
        walk.slot = at.slot;
    } else if (!same || walk.slot != at.slot) {
        walk.next = (*leaf)->leafEntry(at.slot, walk.entry);
        walk.leaf = at.leaf;
        walk.tag = tag_;
        walk.slot = at.slot;
        walk.generation = pager_.generation();
    }
    return static_cast<const unsigned char*>(walk.entry);
}

// Splits a full branch page while adding an entry; returns the new right-hand page.
// A page that grows at its end (keys arriving in order) keeps its entries and the
// new page starts with the new entry alone, so such pages stay full.
Result<Page*> Tree::splitInsert(Page* page, int slot, const unsigned char* entry)
{
    auto fresh = pager_.allocate(page->type(), page->entrySize());
    if (!fresh)
        return fresh;
    Page* right = *fresh;
    const int cut = slot == page->count() ? slot : page->count() / 2;
    page->moveTail(cut, *right);
    if (slot < cut)
        page->insertAt(slot, entry);
    else
        right->insertAt(slot - cut, entry);
    pager_.touch(page);
    return right;
}

// Lays a leaf's entries (whole, sorted) over it again when a change did not fit in
// place: in the leaf alone when they fit there, else over the leaf and a new leaf to
// its right, cut where half their bytes are, or (atEnd: keys arriving in order) with
// the old entries left where they are and the last one alone in the new leaf, so
// that such leaves stay full. The parents learn of a new leaf.
Status Tree::rewriteLeaf(Page* leaf, const std::vector<unsigned char>& entries, std::vector<Step>& path, bool atEnd)
{
    const auto size = static_cast<std::size_t>(entrySize_);
    const auto keyLength = size - 4;
    const int count = static_cast<int>(entries.size() / size);
    std::uint32_t largest = 0;
    for (int i = 0; i < count; ++i)
        largest = std::max(largest, getBe32(entries.data() + size * static_cast<std::size_t>(i) + keyLength));
    const int recordBytes = largest >= (1u << 24) ? 4 : 3;
    if (!atEnd && leaf->leafFill(entries.data(), count, recordBytes)) {
        pager_.touch(leaf);
        return {};
    }
    // The cut: by the bytes each entry takes after the one before it.
    int cut = count - 1;
    if (!atEnd) {
        std::vector<std::size_t> bytes(static_cast<std::size_t>(count));
        std::size_t total = 0;
        for (int i = 0; i < count; ++i) {
            const unsigned char* e = entries.data() + size * static_cast<std::size_t>(i);
            const std::size_t shared = i == 0 ? 0 : sharedBytes(e - size, e, keyLength);
            std::size_t end = keyLength;
            while (end > shared && e[end - 1] == pad_)
                --end;
            bytes[static_cast<std::size_t>(i)] = 8 + end - shared;
            total += bytes[static_cast<std::size_t>(i)];
        }
        std::size_t left = 0;
        for (cut = 0; cut < count - 1 && left + bytes[static_cast<std::size_t>(cut)] <= total / 2; ++cut)
            left += bytes[static_cast<std::size_t>(cut)];
        cut = std::max(cut, 1);
    }
    auto after = linkedLeaf(leaf->next());
    if (!after)
        return after.status();
    auto fresh = pager_.allocate(PageType::Leaf, entrySize_, pad_);
    if (!fresh)
        return fresh.status();
    Page* right = *fresh;
    // Keys arriving in order leave the old leaf as it is (its entries fitted there).
    if ((!atEnd && !leaf->leafFill(entries.data(), cut, recordBytes))
        || !right->leafFill(entries.data() + size * static_cast<std::size_t>(cut), count - cut, recordBytes))
        return Status::failure(ErrorKind::BadInput, "색인 항목이 페이지에 들어가지 않습니다 (태그 " + record().info.name + ")");
    right->setPrev(leaf->number());
    right->setNext(leaf->next());
    if (*after) {
        (*after)->setPrev(right->number());
        pager_.touch(*after);
    }
    leaf->setNext(right->number());
    pager_.touch(leaf);
    pager_.touch(right);
    return insertIntoParents(path, leaf, right);
}

void Tree::firstEntry(const Page* page, unsigned char* out) const
{
    if (page->isLeaf())
        page->leafEntry(0, out);
    else
        std::memcpy(out, page->entry(0), static_cast<std::size_t>(entrySize_));
}

// After `left` split off `right`, enters right's first entry in the parents,
// splitting them in turn, and grows a new root when the old root split.
Status Tree::insertIntoParents(std::vector<Step>& path, Page* left, Page* right)
{
    std::vector<unsigned char> branchEntry(static_cast<std::size_t>(entrySize_) + 4);
    for (;;) {
        firstEntry(right, branchEntry.data());
        put32(branchEntry.data() + entrySize_, right->number());
        if (path.empty())
            break;
        Step step = path.back();
        path.pop_back();
        if (!step.page->full()) {
            step.page->insertAt(step.slot + 1, branchEntry.data());
            pager_.touch(step.page);
            return {};
        }
        auto split = splitInsert(step.page, step.slot + 1, branchEntry.data());
        if (!split)
            return split.status();
        left = step.page;
        right = *split;
    }
    auto root = pager_.allocate(PageType::Branch, entrySize_ + 4);
    if (!root)
        return root.status();
    std::vector<unsigned char> lowest(branchEntry.size(), 0);
    if (left->count() > 0)
        firstEntry(left, lowest.data());
    put32(lowest.data() + entrySize_, left->number());
    (*root)->insertAt(0, lowest.data());
    (*root)->insertAt(1, branchEntry.data());
    record().root = (*root)->number();
    pager_.headerChanged();
    return {};
}

// The leaf where the entry is (present) or would be (absent), its slot there, and
// the branches above; a failure when the entry is not as expected.
Result<Tree::Step> Tree::find(const unsigned char* entry, std::vector<Step>* path, bool present)
{
    auto found = descend(entry, path);
    if (!found)
        return found.status();
    Page* leaf = *found;
    unsigned char at[kMaxEntrySize];
    const int slot = leaf->leafLowerBound(entry, at);
    const bool there = slot < leaf->count() && std::memcmp(at, entry, static_cast<std::size_t>(entrySize_)) == 0;
    if (there != present)
        return Status::failure(ErrorKind::Damaged, (present ? "색인에 없는 항목입니다 (태그 " : "색인에 이미 있는 항목입니다 (태그 ")
                               + record().info.name + ")");
    return Step{leaf, slot};
}

Status Tree::insert(const unsigned char* entry)
{
    std::vector<Step> path;
    auto found = find(entry, &path, false);
    if (!found)
        return found.status();
    Page* leaf = found->page;
    const int slot = found->slot;
    ++record().entries;
    pager_.headerChanged();
    if (leaf->leafInsert(slot, entry)) {
        pager_.touch(leaf);
        return {};
    }
    const auto size = static_cast<std::size_t>(entrySize_);
    std::vector<unsigned char> entries = leaf->leafEntries();
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(size * static_cast<std::size_t>(slot)), entry, entry + size);
    return rewriteLeaf(leaf, entries, path, slot == leaf->count());
}

Status Tree::unlinkLeaf(Page* leaf)
{
    auto before = linkedLeaf(leaf->prev());
    if (!before)
        return before.status();
    auto after = linkedLeaf(leaf->next());
    if (!after)
        return after.status();
    if (*before) {
        (*before)->setNext(leaf->next());
        pager_.touch(*before);
    }
    if (*after) {
        (*after)->setPrev(leaf->prev());
        pager_.touch(*after);
    }
    pager_.release(leaf);
    return {};
}

// Removes the entry; a leaf left empty leaves the tree (and so may its parents), and
// a root with a single child gives way to that child. Other pages may stay underfull.
Status Tree::remove(const unsigned char* entry)
{
    std::vector<Step> path;
    auto found = find(entry, &path, true);
    if (!found)
        return found.status();
    Page* leaf = found->page;
    --record().entries;
    pager_.headerChanged();
    if (!leaf->leafRemove(found->slot)) {
        // The entry after it grew by more than it took: the leaf is laid out again.
        const auto size = static_cast<std::size_t>(entrySize_);
        std::vector<unsigned char> entries = leaf->leafEntries();
        const auto from = entries.begin() + static_cast<std::ptrdiff_t>(size * static_cast<std::size_t>(found->slot));
        entries.erase(from, from + static_cast<std::ptrdiff_t>(size));
        return rewriteLeaf(leaf, entries, path, false);
    }
    pager_.touch(leaf);
    if (leaf->count() > 0 || path.empty())
        return {};
    if (Status s = unlinkLeaf(leaf); !s)
        return s;
    while (!path.empty()) {
        Step step = path.back();
        path.pop_back();
        step.page->removeAt(step.slot);
        pager_.touch(step.page);
        if (step.page->count() > 0)
            break;
        if (path.empty()) { // the root lost its last child: it becomes an empty leaf
            step.page->format(PageType::Leaf, entrySize_, step.page->number(), pad_);
            return {};
        }
        pager_.release(step.page);
    }
    for (;;) {
        auto root = treePage(record().root);
        if (!root)
            return root.status();
        if ((*root)->isLeaf() || (*root)->count() > 1)
            return {};
        record().root = (*root)->child(0);
        pager_.release(*root);
    }
}

namespace {

constexpr std::uint32_t kRun = 64;   // pages appended to the file in one write

// Writes the branch level of a bulk build over `below` (the level under it: each
// page's first entry, then its number), into pages appended to the file in runs,
// each with an eighth of its room free. Returns the entries of the level above.
Result<std::string> writeBranches(Pager& pager, int entrySize, const std::string& below)
{
    const std::uint32_t pageSize = pager.header().pageSize;
    const std::uint32_t first = pager.header().pageCount;
    const auto size = static_cast<std::size_t>(entrySize);
    const std::size_t count = below.size() / size;
    const std::size_t capacity = (pageSize - kEntriesAt) / size;
    const std::size_t perPage = capacity >= 4 ? capacity - std::max<std::size_t>(1, capacity / 8) : capacity;
    const std::size_t pages = std::max<std::size_t>(1, (count + perPage - 1) / perPage);
    std::vector<unsigned char> run(static_cast<std::size_t>(std::min<std::size_t>(pages, kRun)) * pageSize);
    std::string upper;
    std::size_t done = 0;
    for (std::size_t p = 0; p < pages; ++p) {
        const auto number = static_cast<std::uint32_t>(first + p);
        Page page(run.data() + (p % kRun) * pageSize, pageSize);
        page.format(PageType::Branch, entrySize, number);
        const std::size_t take = std::min(perPage, count - done);
        std::memcpy(page.entry(0), below.data() + done * size, take * size);
        page.setCount(static_cast<int>(take));
        upper.append(reinterpret_cast<const char*>(page.entry(0)), size - 4);
        unsigned char child[4];
        put32(child, number);
        upper.append(reinterpret_cast<const char*>(child), 4);
        page.seal();
        done += take;
        if (p % kRun == kRun - 1 || p + 1 == pages) {
            if (Status s = pager.appendPages(run.data(), static_cast<std::uint32_t>(p % kRun + 1)); !s)
                return s;
        }
    }
    return upper;
}

// Writes the leaves of a bulk build, packed, into pages appended to the file in
// runs. Leaves keep a part of their room free (1/`spare`), so that the first keys
// that arrive later do not split every leaf they land in. Returns the entries of
// the level above: each leaf's first entry and its number.
Result<std::string> writeLeaves(Pager& pager, const SortedEntries& entries, std::size_t spare, unsigned char pad)
{
    const std::uint32_t pageSize = pager.header().pageSize;
    const std::uint32_t first = pager.header().pageCount;
    const auto length = static_cast<std::size_t>(entries.keyLength);
    const auto size = length + 4;
    const int recordBytes = entries.largestRecord() >= (1u << 24) ? 4 : 3;
    const std::size_t limit = pageSize - (pageSize - kLeafEntriesAt) / spare;
    std::vector<unsigned char> run(static_cast<std::size_t>(kRun) * pageSize);
    std::string upper;
    std::size_t done = 0;
    std::uint32_t inRun = 0;
    // Each leaf's first entry goes to the level above, with the leaf's number.
    const auto lead = [&](const unsigned char* key, std::uint32_t recNo, std::uint32_t number) {
        unsigned char tail[8];
        putBe32(tail, recNo);
        put32(tail + 4, number);
        upper.append(reinterpret_cast<const char*>(key), length);
        upper.append(reinterpret_cast<const char*>(tail), 8);
    };
    for (std::uint32_t p = 0;; ++p) {
        const std::uint32_t number = first + p;
        Page page(run.data() + static_cast<std::size_t>(inRun) * pageSize, pageSize);
        page.format(PageType::Leaf, static_cast<int>(size), number, pad, recordBytes);
        page.setPrev(p > 0 ? number - 1 : 0);
        LeafWriter writer(page);
        while (done < entries.size() && writer.add(entries.key(done), entries.recNo(done), page.count() == 0 ? pageSize : limit)) {
            if (done + kAhead < entries.size())
                prefetch(entries.key(done + kAhead));
            if (page.count() == 1)
                lead(entries.key(done), entries.recNo(done), number);
            ++done;
        }
        const bool pending = done < entries.size();
        if (page.count() == 0) {   // an empty tree: one empty leaf
            const std::string none(length, '\0');
            lead(reinterpret_cast<const unsigned char*>(none.data()), 0, number);
        }
        page.setNext(pending ? number + 1 : 0);
        page.seal();
        ++inRun;
        if (inRun == kRun || !pending) {
            if (Status s = pager.appendPages(run.data(), inRun); !s)
                return s;
            inRun = 0;
        }
        if (!pending)
            return upper;
    }
}

} // namespace

std::uint32_t SortedEntries::largestRecord() const
{
    std::uint32_t largest = 0;
    for (const Item& item : order)
        largest = std::max(largest, item.recNo);
    return largest;
}

// True when the keys in tag order mostly belong to records in the order they were
// added (numbers, dates of entry): new keys then arrive at the end of the tree.
bool SortedEntries::followRecords() const
{
    std::size_t rising = 0;
    for (std::size_t i = 1; i < order.size(); ++i)
        rising += order[i].recNo > order[i - 1].recNo;
    return rising >= (order.size() - std::min<std::size_t>(order.size(), 1)) / 10 * 9;
}

Result<std::uint32_t> Tree::build(Pager& pager, const SortedEntries& entries, unsigned char pad)
{
    // Leaves keep a quarter free where later keys land anywhere (names, phone
    // numbers), about what pages keep in a tree grown by such keys, so the first
    // thousands of additions after a build do not split nearly every leaf; where
    // they arrive at the end, pages that will not grow again keep only an eighth.
    const int entrySize = entries.keyLength + 4;
    auto level = writeLeaves(pager, entries, entries.followRecords() ? 8 : 4, pad);
    const auto branchSize = static_cast<std::size_t>(entrySize) + 4;
    while (level && level->size() > branchSize) {
        const std::string below = std::move(*level);
        level = writeBranches(pager, entrySize + 4, below);
    }
    if (!level)
        return level.status();
    return get32(reinterpret_cast<const unsigned char*>(level->data()) + entrySize);
}

struct Tree::VerifyState {
    std::vector<char>& used;
    int leafDepth = -1;
    std::uint32_t previousLeaf = 0;
    std::uint32_t expectedNext = 0;   // what the previous leaf says comes next
    std::uint64_t entries = 0;
};

Status Tree::verifyPage(std::uint32_t number, int depth, const unsigned char* low, const unsigned char* high,
                        VerifyState& state)
{
    const std::string where = "태그 " + record().info.name + ", 페이지 " + std::to_string(number);
    if (depth >= kMaxDepth)
        return pager_.damaged(where + ": 트리가 너무 깊음");
    if (number >= state.used.size() || state.used[number])
        return pager_.damaged(where + ": 페이지가 두 번 쓰임");
    state.used[number] = 1;
    auto p = treePage(number);
    if (!p)
        return p.status();
    Page* page = *p;
    const auto order = static_cast<std::size_t>(entrySize_);
    if (page->count() == 0 && number != record().root)
        return pager_.damaged(where + ": 빈 페이지");
    const std::vector<unsigned char> leafEntries = page->isLeaf() ? page->leafEntries() : std::vector<unsigned char>();
    const auto entryOf = [&](int i) {
        return page->isLeaf() ? leafEntries.data() + order * static_cast<std::size_t>(i) : page->entry(i);
    };
    for (int i = page->isLeaf() ? 0 : 1; i < page->count(); ++i) {
        const unsigned char* e = entryOf(i);
        if ((i > 0 && (page->isLeaf() || i > 1) && std::memcmp(entryOf(i - 1), e, order) >= 0)
            || (low && std::memcmp(e, low, order) < 0) || (high && std::memcmp(e, high, order) >= 0))
            return pager_.damaged(where + ": 키 순서가 어긋남");
    }
    if (page->isLeaf()) {
        if (state.leafDepth >= 0 && state.leafDepth != depth)
            return pager_.damaged(where + ": 잎 페이지 깊이가 다름");
        state.leafDepth = depth;
        if (page->prev() != state.previousLeaf || (state.previousLeaf != 0 && state.expectedNext != number))
            return pager_.damaged(where + ": 잎 페이지 연결이 어긋남");
        state.previousLeaf = number;
        state.expectedNext = page->next();
        state.entries += static_cast<std::uint64_t>(page->count());
        return {};
    }
    for (int i = 0; i < page->count(); ++i) {
        const unsigned char* childLow = i == 0 ? low : page->entry(i);
        const unsigned char* childHigh = i + 1 < page->count() ? page->entry(i + 1) : high;
        if (Status s = verifyPage(page->child(i), depth + 1, childLow, childHigh, state); !s)
            return s;
    }
    return {};
}

Status Tree::verify(std::vector<char>& used)
{
    VerifyState state{used};
    if (Status s = verifyPage(record().root, 0, nullptr, nullptr, state); !s)
        return s;
    const std::string where = "태그 " + record().info.name;
    if (state.expectedNext != 0)
        return pager_.damaged(where + ": 마지막 잎 페이지 연결이 어긋남");
    if (state.entries != record().entries)
        return pager_.damaged(where + ": 항목 수가 맞지 않음");
    return {};
}

namespace {

// Items in (head, index) order. They come in index order, so a stable sort by head
// alone gives it: a byte-wise radix sort, least significant byte first, which skips
// a byte all heads share (with Hangul and blanks in the keys, several do).
void sortByHead(std::vector<SortedEntries::Item>& items)
{
    using Item = SortedEntries::Item;
    const std::size_t count = items.size();
    std::vector<std::array<std::uint32_t, 256>> counts(8);
    for (const Item& item : items)
        for (int b = 0; b < 8; ++b)
            ++counts[static_cast<std::size_t>(b)][(item.head >> (8 * b)) & 0xFF];
    std::vector<Item> other(count);
    for (int b = 0; b < 8; ++b) {
        std::array<std::uint32_t, 256>& bucket = counts[static_cast<std::size_t>(b)];
        if (std::find(bucket.begin(), bucket.end(), count) != bucket.end())
            continue;   // every head has the same byte here
        std::uint32_t start = 0;
        for (std::uint32_t& c : bucket) {
            const std::uint32_t n = c;
            c = start;
            start += n;
        }
        for (const Item& item : items)
            other[bucket[(item.head >> (8 * b)) & 0xFF]++] = item;
        items.swap(other);
    }
}

} // namespace

Result<SortedEntries> sortEntries(std::string_view keys, const std::vector<std::uint32_t>& recNos, int keyLength)
{
    const auto length = static_cast<std::size_t>(keyLength);
    const std::size_t count = recNos.size();
    const auto* base = reinterpret_cast<const unsigned char*>(keys.data());
    using Item = SortedEntries::Item;
    SortedEntries sorted{base, keyLength, std::vector<Item>(count)};
    std::vector<Item>& items = sorted.order;
    for (std::uint32_t i = 0; i < count; ++i) {
        const unsigned char* key = base + i * length;
        std::uint64_t head = 0;
        if (length >= 8) {
            head = getBe64(key);
        } else {
            for (std::size_t b = 0; b < 8; ++b)
                head = head << 8 | (b < length ? key[b] : 0);
        }
        items[i] = {head, i, recNos[i]};
    }
    // Most comparisons end at the heads; ties go on with the rest of the key, then
    // the record number.
    const std::size_t rest = length > 8 ? length - 8 : 0;
    const auto compare = [&](const Item& a, const Item& b) {
        if (a.head != b.head)
            return a.head < b.head ? -1 : 1;
        if (rest) {
            if (int c = compareBytes(base + std::size_t(a.index) * length + 8, base + std::size_t(b.index) * length + 8, rest))
                return c;
        }
        return a.recNo < b.recNo ? -1 : a.recNo > b.recNo ? 1 : 0;
    };
    const auto duplicate = [&](const Item& item) {
        return Status::failure(ErrorKind::BadInput, "같은 항목이 두 번 있습니다 (레코드 " + std::to_string(item.recNo) + ")");
    };
    // First by head alone (then by position, which is cheap and keeps equal keys in
    // the record order they mostly come in); then each run of equal heads is put in
    // full order, which it usually is already (equal names: the rest is blanks). A
    // run found strictly in order holds no entry twice, and runs differ in heads.
    sortByHead(items);
    for (std::size_t start = 0; start < count;) {
        std::size_t end = start + 1;
        bool inOrder = true;
        for (; end < count && items[end].head == items[start].head; ++end) {
            if (rest)
                prefetch(base + std::size_t(items[std::min(end + kAhead, count - 1)].index) * length + 8);
            inOrder = inOrder && compare(items[end - 1], items[end]) < 0;
        }
        if (!inOrder) {
            std::sort(items.begin() + static_cast<std::ptrdiff_t>(start), items.begin() + static_cast<std::ptrdiff_t>(end),
                      [&](const Item& a, const Item& b) { return compare(a, b) < 0; });
            for (std::size_t i = start + 1; i < end; ++i)
                if (compare(items[i - 1], items[i]) == 0)
                    return duplicate(items[i]);
        }
        start = end;
    }
    return sorted;
}

} // namespace xb::nsx
