/*
 * Reads and edits one tree page in place. Branch pages hold fixed-size entries that are searched
 * by halves and shifted with memmove. Leaves hold prefix-packed entries, with restart records
 * growing down from the page's end. A lookup starts at the restart at or before a slot and decodes
 * forward with decodeKey(), keeping only the key bytes it needs; finish() then pads the key and
 * appends the record number. Edits recode at most the one entry after the change, move later
 * restarts by the same byte count, and report their span through changed(). seal() and check()
 * compute the same checksum.
 */
#include "xbase/nsx_page.h"

#include "xbase/nsx_checksum.h"

#include <bit>

namespace xb::nsx {

// Counts the leading bytes shared by a and b, up to length. It compares eight bytes at a time; on
// little-endian machines the lowest set bit of x ^ y gives the first differing byte directly.
// Example: 'ABCDEFGH' against 'ABCXEFGH' gives 'D' ^ 'X' = 0x1C in byte 3, so countr_zero is 26,
// and 26 / 8 is 3.
std::size_t sharedBytes(const unsigned char* a, const unsigned char* b, std::size_t length)
{
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            // The first byte that differs, from the lowest set bit of the words read
            // in memory order.
            if constexpr (std::endian::native == std::endian::little)
                return i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
            break;
        }
    }
    while (i < length && a[i] == b[i])
        ++i;
    return i;
}

// Zeroes the fixed head, which for a leaf includes the restart count, and then writes type, entry
// size and number. The links, stamp and check value are zeroed too, so a caller that needs the
// links sets them again, as leafFill() does.
void Page::format(PageType type, int entrySize, std::uint32_t number, unsigned char pad, int recordBytes)
{
    std::memset(bytes_, 0, type == PageType::Leaf ? kLeafEntriesAt : kEntriesAt);
    bytes_[kTypeAt] = static_cast<unsigned char>(type);
    put16(&bytes_[kEntrySizeAt], static_cast<std::uint16_t>(entrySize));
    put32(&bytes_[kNumberAt], number);
    if (type == PageType::Leaf) {
        setEntriesEnd(kLeafEntriesAt);
        bytes_[kPadAt] = pad;
        bytes_[kRecordBytesAt] = static_cast<unsigned char>(recordBytes);
    }
}

// ---- branch pages

int Page::childSlot(const unsigned char* target) const
{
    // Finds the last entry whose first orderSize() bytes are at or below the target. Slot 0 is
    // never compared, so any target below slot 1 goes to child 0. Example: with four entries and a
    // target equal to slot 2, low rises to 3 and the search returns 2.
    const auto width = static_cast<std::size_t>(orderSize());
    int low = 1, high = count(); // the first entry stands for everything below the second
    while (low < high) {
        const int mid = (low + high) / 2;
        if (std::memcmp(entry(mid), target, width) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low - 1;
}

// The caller must know the page has room for one more entry; the span reported as changed runs to
// the new end.
void Page::insertAt(int slot, const unsigned char* newEntry)
{
    const auto size = static_cast<std::size_t>(entrySize());
    unsigned char* at = entry(slot);
    std::memmove(at + size, at, static_cast<std::size_t>(count() - slot) * size);
    std::memcpy(at, newEntry, size);
    setCount(count() + 1);
    changed(offsetOf(slot), offsetOf(count()));
}

void Page::removeAt(int slot)
{
    const auto size = static_cast<std::size_t>(entrySize());
    unsigned char* at = entry(slot);
    std::memmove(at, at + size, static_cast<std::size_t>(count() - slot - 1) * size);
    setCount(count() - 1);
    changed(offsetOf(slot), offsetOf(count()));
}

// The changed span is reported before to's count grows, so its offsets are those of the new
// entries; this page keeps slots 0 to from - 1.
void Page::moveTail(int from, Page& to)
{
    const int moved = count() - from;
    std::memcpy(to.entry(to.count()), entry(from), static_cast<std::size_t>(moved) * entrySize());
    to.changed(to.offsetOf(to.count()), to.offsetOf(to.count() + moved));
    to.setCount(to.count() + moved);
    setCount(from);
}

// ---- leaves

void Page::readHeader(std::size_t offset, std::size_t* shared, std::size_t* stored) const
{
    if (headerBytes() == 1) {
        *shared = bytes_[offset];
        *stored = bytes_[offset + 1];
    } else {
        *shared = get16(&bytes_[offset]);
        *stored = get16(&bytes_[offset + 2]);
    }
}

// Before the call, key must hold the previous entry's key in its first `shared` bytes. The entry's
// stored bytes follow them, then padding up to the key length, then the record number as four
// big-endian bytes (with a leading zero for 3-byte records). Example: with key length 10, shared 3
// and stored 4, bytes 3-6 come from the page and bytes 7-9 are padding. Returns the next entry's
// offset.
std::size_t Page::decodeAt(std::size_t offset, unsigned char* key) const
{
    std::size_t shared, stored;
    readHeader(offset, &shared, &stored);
    const auto length = static_cast<std::size_t>(keyLength());
    const std::size_t from = offset + 2u * headerBytes();
    std::memcpy(key + shared, &bytes_[from], stored);
    std::memset(key + shared + stored, pad(), length - shared - stored);
    const unsigned char* record = &bytes_[from + stored];
    if (recordBytes() == 4) {
        std::memcpy(key + length, record, 4);
    } else {
        key[length] = 0;
        std::memcpy(key + length + 1, record, 3);
    }
    return from + stored + recordBytes();
}

void Page::encodeAt(std::size_t offset, const unsigned char* entry, std::size_t shared, std::size_t stored)
{
    encodeAt(offset, entry, getBe32(entry + keyLength()), shared, stored);
}

void Page::encodeAt(std::size_t offset, const unsigned char* key, std::uint32_t recNo, std::size_t shared, std::size_t stored)
{
    if (headerBytes() == 1) {
        bytes_[offset] = static_cast<unsigned char>(shared);
        bytes_[offset + 1] = static_cast<unsigned char>(stored);
    } else {
        put16(&bytes_[offset], static_cast<std::uint16_t>(shared));
        put16(&bytes_[offset + 2], static_cast<std::uint16_t>(stored));
    }
    const std::size_t from = offset + 2u * headerBytes();
    std::memcpy(&bytes_[from], key + shared, stored);
    unsigned char record[4];
    putBe32(record, recNo);
    // Only the low recordBytes() bytes of the big-endian number are kept.
    std::memcpy(&bytes_[from + stored], record + (4 - recordBytes()), static_cast<std::size_t>(recordBytes()));
}

std::size_t Page::storedBytes(const unsigned char* key, std::size_t shared) const
{
    return unpaddedBytes(key, static_cast<std::size_t>(keyLength()), pad(), shared);
}

// Returns the last restart whose slot is at or below slot. On a page with entries, restart 0
// stands on slot 0, so any slot from 0 up finds one.
int Page::restartBefore(int slot) const
{
    int low = 0, high = restarts();   // the first restart past slot
    while (low < high) {
        const int mid = (low + high) / 2;
        if (restartSlot(mid) <= slot)
            low = mid + 1;
        else
            high = mid;
    }
    return low - 1;
}

// *valid counts the leading key bytes that are real. Bytes between *valid and shared were the
// previous entry's unstored padding and are filled now. Nothing past the stored bytes is padded
// and the record number is skipped; finish() completes the wanted entry.
std::size_t Page::decodeKey(std::size_t offset, unsigned char* key, std::size_t* valid) const
{
    std::size_t shared, stored;
    readHeader(offset, &shared, &stored);
    if (shared > *valid)
        std::memset(key + *valid, pad(), shared - *valid);
    const std::size_t from = offset + 2u * headerBytes();
    std::memcpy(key + shared, &bytes_[from], stored);
    *valid = shared + stored;
    return from + stored + recordBytes();
}

std::uint32_t Page::recordAt(std::size_t offset) const
{
    std::size_t shared, stored;
    readHeader(offset, &shared, &stored);
    const unsigned char* record = &bytes_[offset + 2u * headerBytes() + stored];
    return recordBytes() == 4 ? getBe32(record)
                              : static_cast<std::uint32_t>(record[0]) << 16 | static_cast<std::uint32_t>(record[1]) << 8 | record[2];
}

void Page::finish(std::size_t offset, unsigned char* key, std::size_t valid) const
{
    const auto length = static_cast<std::size_t>(keyLength());
    std::memset(key + valid, pad(), length - valid);
    putBe32(key + length, recordAt(offset));
}

// Compares the stored key's padding against the target from `from` onward, and sets *matched to
// the first byte that differs. Example: a character key padded with blanks, against a target byte
// 'A', returns -1.
int Page::comparePadding(const unsigned char* target, std::size_t from, std::size_t* matched) const
{
    const auto length = static_cast<std::size_t>(keyLength());
    const unsigned char fill = pad();
    std::size_t i = from;
    while (i < length && target[i] == fill)
        ++i;
    *matched = i;
    return i == length ? 0 : fill < target[i] ? -1 : 1;
}

// A restart is stored whole, so its stored bytes compare straight against the target's first
// bytes, then its padding, then its record number.
int Page::compareRestart(std::size_t offset, const unsigned char* target) const
{
    std::size_t shared, stored;
    readHeader(offset, &shared, &stored);
    if (int c = std::memcmp(&bytes_[offset + 2u * headerBytes()], target, stored))
        return c;
    std::size_t matched;
    if (int c = comparePadding(target, stored, &matched))
        return c;
    const std::uint32_t record = recordAt(offset), wanted = getBe32(target + keyLength());
    return record < wanted ? -1 : record > wanted ? 1 : 0;
}

// Decodes the entry before slot into before and returns the offset of slot's entry; *restart is
// the restart it was decoded from, or -1 at slot 0.
std::size_t Page::reach(int slot, unsigned char* before, int* restart) const
{
    if (slot == 0) {
        *restart = -1;
        return kLeafEntriesAt;
    }
    const int r = restartBefore(slot - 1);
    *restart = r;
    std::size_t offset = restartOffset(r), last = offset, valid = 0;
    for (int at = restartSlot(r); at < slot; ++at) {
        last = offset;
        offset = decodeKey(offset, before, &valid);
    }
    finish(last, before, valid);
    return offset;
}

// The restarts by halves (each compared where it lies, stored whole), then the
// entries after the last restart below the target, one by one, each judged by what
// it shares with the one before: while the entry before is below the target and
// agrees with it on `matched` bytes, an entry that shares more with the entry
// before is below the target too, and one that shares less is above it; only one
// that shares exactly that much is compared, from there on.
int Page::leafLowerBound(const unsigned char* target, unsigned char* found) const
{
    const int n = count();
    if (n == 0)
        return 0;
    int low = 0, high = restarts();   // the first restart not below the target
    while (low < high) {
        const int mid = (low + high) / 2;
        if (compareRestart(restartOffset(mid), target) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    // Not even restart 0 is below the target, so slot 0 is the answer.
    if (low == 0) {
        decodeAt(kLeafEntriesAt, found);
        return 0;
    }
    const auto length = static_cast<std::size_t>(keyLength());
    // Restart low - 1 is below the target, and the scan starts after it; matched counts the bytes
    // it shares with the target, padding included when all its stored bytes agree.
    int slot = restartSlot(low - 1);
    std::size_t at = restartOffset(low - 1), valid = 0;
    std::size_t offset = decodeKey(at, found, &valid);
    std::size_t matched = sharedBytes(found, target, valid);
    if (matched == valid)
        comparePadding(target, valid, &matched);
    // Example with target CAT and CAB as the entry before (matched 2): an entry sharing 3 bytes
    // with CAB begins CAB and is still below; one sharing 1 has a byte above A at byte 1, so it is
    // above CAT.
    while (++slot < n) {
        std::size_t shared, stored;
        readHeader(offset, &shared, &stored);
        at = offset;
        offset = decodeKey(offset, found, &valid);
        if (shared > matched)
            continue;   // below the target, as the entry before
        if (shared < matched)
            break;      // above it
        // Shares exactly what the entry before shared with the target: compare on.
        std::size_t now = shared + sharedBytes(found + shared, target + shared, valid - shared);
        int order;
        if (now < valid) {
            order = found[now] < target[now] ? -1 : 1;
        } else {
            order = comparePadding(target, valid, &now);
            if (order == 0) {
                const std::uint32_t record = recordAt(at), wanted = getBe32(target + length);
                order = record < wanted ? -1 : record > wanted ? 1 : 0;
            }
        }
        if (order >= 0)
            break;
        matched = now;
    }
    // Every entry is below the target, so the result is count() and found is left unfinished.
    if (slot == n)
        return n;
    finish(at, found, valid);
    return slot;
}

std::size_t Page::leafEntry(int slot, unsigned char* out) const
{
    const int r = restartBefore(slot);
    std::size_t offset = restartOffset(r), last = offset, valid = 0;
    for (int at = restartSlot(r); at <= slot; ++at) {
        last = offset;
        offset = decodeKey(offset, out, &valid);
    }
    finish(last, out, valid);
    return offset;
}

// Each slot first takes a copy of the entry before it, so decodeAt() finds the shared bytes in
// place.
std::vector<unsigned char> Page::leafEntries() const
{
    const auto size = static_cast<std::size_t>(entrySize());
    std::vector<unsigned char> out(size * static_cast<std::size_t>(count()));
    std::size_t offset = kLeafEntriesAt;
    for (int i = 0; i < count(); ++i) {
        unsigned char* to = out.data() + size * static_cast<std::size_t>(i);
        if (i > 0)
            std::memcpy(to, to - size, size);
        offset = decodeAt(offset, to);
    }
    return out;
}

// Higher restart indices sit lower in the page, so the records from index onward move 4 bytes down
// to free index's place.
void Page::insertRestart(int index, std::size_t offset, int slot)
{
    const int n = restarts();
    unsigned char* low = &bytes_[size_ - 4u * static_cast<std::size_t>(n)];
    std::memmove(low - 4, low, 4u * static_cast<std::size_t>(n - index));
    setRestarts(n + 1);
    put16(restartAt(index), static_cast<std::uint16_t>(offset));
    put16(restartAt(index) + 2, static_cast<std::uint16_t>(slot));
    restartsFrom_ = std::min(restartsFrom_, restartsStart());
}

void Page::removeRestart(int index)
{
    const int n = restarts();
    unsigned char* low = &bytes_[size_ - 4u * static_cast<std::size_t>(n)];
    std::memmove(low + 4, low, 4u * static_cast<std::size_t>(n - 1 - index));
    setRestarts(n - 1);
    restartsFrom_ = std::min(restartsFrom_, restartsStart());
}

// Moves each restart from index onward by slotStep slots and offsetStep bytes after entries before
// it changed size.
void Page::shiftRestarts(int index, int slotStep, std::ptrdiff_t offsetStep)
{
    const int n = restarts();
    if (index >= n)
        return;
    for (int i = index; i < n; ++i) {
        put16(restartAt(i), static_cast<std::uint16_t>(static_cast<std::ptrdiff_t>(restartOffset(i)) + offsetStep));
        put16(restartAt(i) + 2, static_cast<std::uint16_t>(restartSlot(i) + slotStep));
    }
    restartsFrom_ = std::min(restartsFrom_, static_cast<std::size_t>(restartAt(n - 1) - bytes_));
}

// The new entry goes where the entry at `slot` (B) was, coded after the entry
// before it; B is coded again after the new entry (it shares at least as much with
// it as with the one before), unless B is a restart, which stays whole.
bool Page::leafInsert(int slot, const unsigned char* entry)
{
    const int n = count();
    const auto length = static_cast<std::size_t>(keyLength());
    // A page whose record numbers take 3 bytes cannot hold 16777216 or more. Both false returns
    // leave the page untouched.
    if (recordBytes() < 4 && getBe32(entry + length) >= (1u << 24))
        return false;
    unsigned char before[kMaxEntrySize];
    int r = -1;
    const std::size_t at = reach(slot, before, &r);
    const int fromRestart = r < 0 ? 0 : slot - restartSlot(r);
    // Inserts force a restart only at slot 0 or 2 * kRestartEvery entries past the last one, twice
    // LeafWriter's spacing. A restart needs 4 more bytes, counted in the room test.
    const bool restart = slot == 0 || fromRestart >= 2 * kRestartEvery;
    const std::size_t shared = restart ? 0 : sharedBytes(before, entry, length);
    const std::size_t stored = storedBytes(entry, shared);
    const std::size_t newLength = entryLength(stored);
    // B, the entry now at slot.
    const bool hasNext = slot < n;
    // At slot 0, r is -1 and restart 0 stands on slot 0, so B is always a restart there.
    const bool nextIsRestart = hasNext && r + 1 < restarts() && restartSlot(r + 1) == slot;
    std::size_t oldNextLength = 0, nextShared = 0, nextStored = 0;
    unsigned char next[kMaxEntrySize];
    if (hasNext) {
        std::size_t s, t;
        readHeader(at, &s, &t);
        oldNextLength = entryLength(t);
        if (!nextIsRestart) {
            std::memcpy(next, before, length);
            decodeAt(at, next);
            nextShared = sharedBytes(entry, next, length);
            nextStored = storedBytes(next, nextShared);
        }
    }
    const std::size_t newNextLength = nextIsRestart ? oldNextLength : hasNext ? entryLength(nextStored) : 0;
    // Example: a new entry of 12 bytes, with B shrinking from 9 to 5 bytes by sharing more, gives
    // delta = 12 + 5 - 9 = 8.
    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(newLength + newNextLength) - static_cast<std::ptrdiff_t>(oldNextLength);
    const std::size_t end = entriesEnd();
    const std::size_t room = restartsStart() - end;
    if (delta + (restart ? 4 : 0) > static_cast<std::ptrdiff_t>(room))
        return false;
    // When B stays byte for byte, everything from at moves up. Otherwise the entries after B move
    // first, then B is written from next, and only then the new entry, whose bytes may cover B's
    // old ones.
    if (!hasNext || nextIsRestart) {
        std::memmove(&bytes_[at + newLength], &bytes_[at], end - at);
    } else {
        const std::size_t tail = at + oldNextLength;
        std::memmove(&bytes_[tail + delta], &bytes_[tail], end - tail);
        encodeAt(at + newLength, next, nextShared, nextStored);
    }
    encodeAt(at, entry, shared, stored);
    setEntriesEnd(end + static_cast<std::size_t>(delta));
    setCount(n + 1);
    // Later restarts shift one slot before the new restart is added, so the new one is not shifted
    // with them. At slot 0, the old restart 0 moves to slot 1 at offset + delta, and the new
    // restart 0 goes at kLeafEntriesAt.
    shiftRestarts(r + 1, 1, delta);
    if (restart)
        insertRestart(r + 1, at, slot);
    changed(at, entriesEnd());
    return true;
}

// The entry at `slot` (X) goes; the entry after it (B) is coded again after the
// entry before X, or whole where X was a restart (B then takes its place among the
// restarts). B may grow by more than X took: then the page has no room.
bool Page::leafRemove(int slot)
{
    const int n = count();
    const auto length = static_cast<std::size_t>(keyLength());
    unsigned char before[kMaxEntrySize];
    int r = -1;
    const std::size_t at = reach(slot, before, &r);
    const bool isRestart = r + 1 < restarts() && restartSlot(r + 1) == slot;
    unsigned char removed[kMaxEntrySize];
    std::memcpy(removed, before, length);
    const std::size_t nextAt = decodeAt(at, removed);
    const std::size_t removedLength = nextAt - at;
    const bool hasNext = slot + 1 < n;
    const int nextRestartIndex = isRestart ? r + 2 : r + 1;
    const bool nextIsRestart = hasNext && nextRestartIndex < restarts() && restartSlot(nextRestartIndex) == slot + 1;
    std::size_t oldNextLength = 0, nextShared = 0, nextStored = 0;
    unsigned char next[kMaxEntrySize];
    if (hasNext) {
        std::size_t s, t;
        readHeader(nextAt, &s, &t);
        oldNextLength = entryLength(t);
        if (!nextIsRestart) {
            std::memcpy(next, removed, length);
            decodeAt(nextAt, next);
            // B is recoded against the entry before X, or stored whole when X was a restart,
            // because B then stands where X's restart was.
            nextShared = isRestart || slot == 0 ? 0 : sharedBytes(before, next, length);
            nextStored = storedBytes(next, nextShared);
        }
    }
    const bool recode = hasNext && !nextIsRestart;
    const std::size_t newNextLength = recode ? entryLength(nextStored) : oldNextLength;
    // Example: if X took 8 bytes and B grows from 6 to 9 bytes, delta is 9 - 14 = -5.
    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(newNextLength)
        - static_cast<std::ptrdiff_t>(removedLength + oldNextLength);
    const std::size_t end = entriesEnd();
    if (delta > static_cast<std::ptrdiff_t>(restartsStart() - end))
        return false;
    if (recode) {
        const std::size_t tail = nextAt + oldNextLength;
        std::memmove(&bytes_[at + newNextLength], &bytes_[tail], end - tail);
        encodeAt(at, next, nextShared, nextStored);
    } else {
        std::memmove(&bytes_[at], &bytes_[nextAt], end - nextAt);
    }
    setEntriesEnd(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) + delta));
    setCount(n - 1);
    // When X's restart has no recoded B to take it, the restart goes. Otherwise restart r + 1
    // stays at offset at, now on B, and only the restarts after it move.
    if (isRestart && !recode) {
        removeRestart(r + 1);
        shiftRestarts(r + 1, -1, delta);
    } else {
        shiftRestarts(isRestart ? r + 2 : r + 1, -1, delta);
    }
    changed(at, entriesEnd());
    return true;
}

// The entries must be sorted and entrySize() bytes each. The page keeps its number, entry size,
// padding and links; on false it holds only the entries that fit.
bool Page::leafFill(const unsigned char* entries, int count, int recordBytes)
{
    const std::uint32_t before = prev(), after = next();
    format(PageType::Leaf, entrySize(), number(), pad(), recordBytes);
    setPrev(before);
    setNext(after);
    LeafWriter writer(*this);
    const auto size = static_cast<std::size_t>(entrySize());
    for (int i = 0; i < count; ++i)
        if (!writer.add(entries + size * static_cast<std::size_t>(i), size_))
            return false;
    return true;
}

LeafWriter::LeafWriter(Page& page)
    : page_(page), length_(static_cast<std::size_t>(page.keyLength())), headerBytes_(static_cast<std::size_t>(page.headerBytes())),
      recordBytes_(static_cast<std::size_t>(page.recordBytes())), pad_(page.pad()), count_(page.count()),
      end_(page.entriesEnd()), restarts_(page.restarts())
{
}

bool LeafWriter::add(const unsigned char* entry, std::size_t limit)
{
    return add(entry, getBe32(entry + length_), limit);
}

// Entries must arrive in ascending order. last_ keeps the caller's pointer to the previous key, so
// that key must stay in place until the next add. The entries and every restart must end at or
// below limit; on false nothing is written.
bool LeafWriter::add(const unsigned char* key, std::uint32_t recNo, std::size_t limit)
{
    const int slot = count_;
    const bool restart = slot == 0 || sinceRestart_ >= kRestartEvery;
    const std::size_t shared = restart ? 0 : sharedBytes(last_, key, length_);
    const std::size_t stored = unpaddedBytes(key, length_, pad_, shared);
    const std::size_t at = end_;
    const std::size_t end = at + 2 * headerBytes_ + stored + recordBytes_;
    if (end + 4u * static_cast<std::size_t>(restarts_ + (restart ? 1 : 0)) > limit)
        return false;
    Page& p = page_;
    unsigned char* to = p.bytes_ + at;
    if (headerBytes_ == 1) {
        to[0] = static_cast<unsigned char>(shared);
        to[1] = static_cast<unsigned char>(stored);
    } else {
        put16(to, static_cast<std::uint16_t>(shared));
        put16(to + 2, static_cast<std::uint16_t>(stored));
    }
    to += 2 * headerBytes_;
    std::memcpy(to, key + shared, stored);
    for (std::size_t i = 0; i < recordBytes_; ++i)
        to[stored + i] = static_cast<unsigned char>(recNo >> (8 * (recordBytes_ - 1 - i)));
    end_ = end;
    count_ = slot + 1;
    p.setEntriesEnd(end);
    p.setCount(count_);
    if (restart)
        p.insertRestart(restarts_++, at, slot);
    p.changed(at, end);
    last_ = key;
    sinceRestart_ = restart ? 1 : sinceRestart_ + 1;
    return true;
}

// ---- checks

std::uint32_t Page::checksum() const
{
    // The check value skips its own bytes. It chains bytes 0-19 into the stamp and the bytes in
    // use: entries up to count() × entrySize() for a branch, or the packed entries and then the
    // restart records for a leaf. Free space between is not covered.
    const std::uint32_t head = xb::checksum(bytes_, kCrcAt);
    if (!isLeaf())
        return xb::checksum(&bytes_[kStampAt], kEntriesAt - kStampAt + static_cast<std::size_t>(count()) * entrySize(), head);
    const std::uint32_t entries = xb::checksum(&bytes_[kStampAt], entriesEnd() - kStampAt, head);
    return xb::checksum(&bytes_[restartsStart()], size_ - restartsStart(), entries);
}

void Page::seal()
{
    put32(&bytes_[kCrcAt], checksum());
}

// The fields that size checksum()'s reads are checked first, so it never reads outside the page;
// the check value and the leaf walk follow.
bool Page::check(std::uint32_t expectedNumber, std::string* reason) const
{
    const auto fail = [&](const char* why) {
        *reason = why;
        return false;
    };
    const auto kind = type();
    if (kind != PageType::Leaf && kind != PageType::Branch && kind != PageType::Free)
        return fail("페이지 종류가 잘못됨");
    if (number() != expectedNumber)
        return fail("페이지 번호가 맞지 않음");
    if (kind == PageType::Branch) {
        // A branch entry holds at least one key byte, a record number and a child (9 bytes), and a
        // page must fit at least four entries.
        if (entrySize() < 9 || entrySize() > static_cast<int>((size() - kEntriesAt) / 4))
            return fail("항목 크기가 잘못됨");
        if (count() > capacity())
            return fail("항목 수가 페이지를 넘음");
    } else if (kind == PageType::Free) {
        if (count() != 0 || entrySize() != 0)
            return fail("항목 크기가 잘못됨");
    } else {
        if (entrySize() < 5 || static_cast<std::size_t>(entrySize()) > kMaxEntrySize
            || (recordBytes() != 3 && recordBytes() != 4))
            return fail("항목 크기가 잘못됨");
        const std::size_t end = entriesEnd();
        if (end < kLeafEntriesAt || end > size() || 4u * static_cast<std::size_t>(restarts()) > size() - end
            || (count() == 0) != (restarts() == 0) || restarts() > count())
            return fail("항목 수가 페이지를 넘음");
    }
    if (get32(&bytes_[kCrcAt]) != checksum())
        return fail("페이지 검사합이 맞지 않음");
    if (kind != PageType::Leaf)
        return true;
    // Every packed entry lies inside the entries in use and decodes to a key of the
    // tag's length; every restart stands on an entry stored whole.
    const std::size_t end = entriesEnd();
    const auto length = static_cast<std::size_t>(keyLength());
    const std::size_t head = 2u * headerBytes();
    std::size_t offset = kLeafEntriesAt;
    int slot = 0, restart = 0;
    while (offset < end) {
        if (end - offset < head)
            return fail("잎 페이지 항목이 잘못됨");
        std::size_t shared, stored;
        readHeader(offset, &shared, &stored);
        if (shared > length || stored > length - shared || (slot == 0 && shared != 0)
            || end - offset < entryLength(stored))
            return fail("잎 페이지 항목이 잘못됨");
        // Restarts must appear in offset order; each must stand exactly on this entry's offset and
        // slot, with nothing shared.
        if (restart < restarts() && restartOffset(restart) <= offset) {
            if (restartOffset(restart) != offset || restartSlot(restart) != slot || shared != 0)
                return fail("잎 페이지 항목이 잘못됨");
            ++restart;
        }
        offset += entryLength(stored);
        ++slot;
    }
    if (offset != end || slot != count() || restart != restarts())
        return fail("잎 페이지 항목이 잘못됨");
    return true;
}

} // namespace xb::nsx
