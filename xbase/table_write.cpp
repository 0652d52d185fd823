// Changing records: field values put, record locks, append, delete and recall,
// and the commit that writes a change. It decides the order of writes that keeps
// the files consistent between seats and across a process killed in the middle:
//
// - An append takes the DBF header lock and keeps it until the new record's first
//   commit, which writes the record with its keys: the index pages ahead (the index
//   file marked "write in progress"), then the record and the end mark, then the
//   header's record count, then the mark is cleared. A writer killed before the
//   count is written leaves the table as it was (a record past the count is never
//   shown and the next append overwrites it); killed after it, the index says it is
//   damaged and the next exclusive open rebuilds it from the records. No other seat
//   sees a new record before it is whole, so a new record needs no record lock.
// - A change of a record is written inside one index change: the index pages are
//   written ahead with the index file marked "write in progress", then the record,
//   then the mark is cleared. A writer killed anywhere in between leaves an index
//   that declares itself damaged (never one that silently disagrees with the
//   records), and the next exclusive open rebuilds it from the records, which are
//   whole. The same holds for the blank record's keys in an append.
// - Memo values go to new blocks before the record that references them.
// - A changed record that crosses a 4 KiB page goes through the table's journal
//   (record_journal.h), so a kill never leaves it half written.
// - At the full level the files are flushed before the index's clean mark is
//   written (flushFiles); a BulkCommit run flushes once, at its end.
#include "xbase/table_impl.h"
#include "xbase/lock_wait.h"

#include "xbase/bulk_commit.h"
#include "xbase/cp949.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace xb {

// A new record that never reached the file (its commit failed): the header lock
// goes, and nothing of it remains.
void Table::Impl::abandonAppend()
{
    if (!appending)
        return;
    dbf.endAppend();
    appending = false;
}

Status Table::Impl::lockCurrent()
{
    if (recNo == 0)
        return Status::failure(ErrorKind::NotFound, "현재 레코드가 없습니다 (" + path + ")");
    if (locked == recNo)
        return {};
    if (Status s = releaseLock(); !s)
        return s;
    if (!exclusive()) {
        if (Status s = dbf.lockRecord(recNo, lockTimeout()); !s)
            return s;
        osLocked = true;
    }
    locked = recNo;
    return {};
}

// The first change of a record: lock it and read it again, so the change is
// made to what is on disk now, not to what this seat read earlier.
Status Table::Impl::beginChange()
{
    if (dirty)
        return {};
    if (recNo == 0)
        return Status::failure(ErrorKind::NotFound, "현재 레코드가 없습니다 (" + path + ")");
    const bool hadLock = locked == recNo;
    if (Status s = lockCurrent(); !s)
        return s;
    if (!hadLock) {
        std::string& bytes = one;
        if (Status s = readOne(recNo, bytes); !s)
            return s;
        standOn(recNo, bytes);
    }
    dirty = true;
    return {};
}

// A change of one field: the record is locked and read again first.
template <class F>
Status Table::Impl::change(int field, F write)
{
    if (field < 0 || field >= static_cast<int>(layout().fields.size()))
        return Status::failure(ErrorKind::NotFound, "필드 " + std::to_string(field) + " 이(가) 없습니다 (" + path + ")");
    if (Status s = beginChange(); !s)
        return s;
    return write(slot(field));
}

// Runs f inside one index change (or just runs it when there is no index).
template <class F>
Status Table::Impl::inIndexChange(F f)
{
    if (!nsx)
        return f();
    if (Status s = nsx->beginChange(); !s)
        return s;
    Status result = f();
    if (!result)
        nsx->cancelChange();
    Status end = nsx->endChange();
    return result ? end : result;
}

Status Table::Impl::flushIfFull()
{
    if (level != CommitLevel::Full)
        return {};
    if (table_detail::BulkRun* run = table_detail::bulkRun(&path, false)) {
        run->flush = [this] { return flushFiles(); };
        return {};
    }
    return flushFiles();
}

// The memo file first (a record never points at text the disk lacks), then the
// index and the table under the index's "write in progress" mark, which is cleared
// only after the flush: a power cut in the middle leaves an index that says it is
// damaged (and is built again), never a clean-marked one with pages of before.
// Inside a commit this is part of its change; at the end of a run, a change of
// its own that only moves the counter. Only files written since their last flush
// are flushed: the memo file when a value was put, the index when pages changed
// (an append, a key that moved), the table always after a commit, so an append or a
// change of keys costs two flushes and a change of other fields one.
Status Table::Impl::flushFiles()
{
    if (smt)
        if (Status s = smt->file().syncWritten(); !s)
            return s;
    if (!nsx)
        return dbf.file().syncWritten();
    if (Status s = nsx->beginChange(); !s)
        return s;
    Status s = nsx->noteChange();
    if (s)
        s = nsx->writeAhead();
    if (!s)
        nsx->cancelChange();
    if (s)
        s = nsx->sync();
    if (s)
        s = dbf.file().syncWritten();
    Status end = nsx->endChange();
    return s ? end : s;
}

Status Table::Impl::commit()
{
    if (!dirty)
        return {};
    // A new record the caller locked: the lock is in place before other seats
    // can see the record.
    if (fresh && lockedByCaller && !exclusive() && !osLocked) {
        if (Status s = dbf.lockRecord(recNo, lockTimeout()); !s)
            return s;
        osLocked = true;
    }
    Status flushed;
    Status s = inIndexChange([&]() -> Status {
        if (!nsx) {
            if (Status st = fresh ? dbf.publishRecord(recNo, record) : dbf.rewriteRecord(recNo, onDisk, record); !st)
                return st;
            flushed = flushIfFull();
            return {};
        }
        bool keysMoved = false;
        for (std::size_t i = 0; i < tags.size(); ++i) {
            keyOf(tags[i], record, recNo, keyAfter);
            if (!fresh) {
                keyOf(tags[i], onDisk, recNo, keyBefore);
                if (keyBefore == keyAfter)
                    continue;
                // An entry missing from the index (damage) is not worth losing the
                // change for: the new key goes in all the same. An index file that
                // cannot be read or written fails the change.
                if (Status st = nsx->remove(static_cast<int>(i), keyBefore, recNo);
                    !st && st.kind() != ErrorKind::Damaged)
                    return st;
            }
            if (Status st = nsx->insert(static_cast<int>(i), keyAfter, recNo); !st)
                return st;
            keysMoved = true;
        }
        if (fresh)
            nsx->noteTableRecords(recNo);
        // Changed pages go out first, under the "write in progress" mark; a change
        // of no key only moves the counter once the record is written.
        if (Status st = keysMoved ? nsx->writeAhead() : nsx->noteChange(); !st)
            return st;
        if (Status st = fresh ? dbf.publishRecord(recNo, record) : dbf.rewriteRecord(recNo, onDisk, record); !st)
            return st;
        // The full level flushes before the change ends and its clean mark is written.
        // The change is written whatever the flush says: its failure comes back after.
        flushed = flushIfFull();
        return {};
    });
    if (!s)
        return s;
    if (fresh) {
        dbf.endAppend();
        appending = false;
        knownCount = std::max(knownCount, recNo);
    }
    freeReplacedMemos();
    dirty = false;
    fresh = false;
    onDisk = record;
    placeCursor();
    // A failed flush is said, but the record's lock goes as after any commit.
    const Status released = lockedByCaller ? Status() : releaseLock();
    return flushed ? released : flushed;
}

MemoRef Table::Impl::memoIn(const std::string& bytes, int field) const
{
    return MemoRef::fromField(std::string_view(bytes).substr(slot(field).offset, 10));
}

// The room of a value: as remembered when this seat put it there, else what
// its length takes.
MemoSpace Table::Impl::roomOf(const MemoRef& ref, const MemoSpace& known) const
{
    const MemoSpace needed = smt->spaceOf(ref);
    return known.block == needed.block && known.blocks >= needed.blocks ? known : needed;
}

// After a commit: the values the record referenced before are free for the
// next value of the same field.
void Table::Impl::freeReplacedMemos()
{
    if (!smt || !layout().hasMemo())
        return;
    for (int i = 0; i < static_cast<int>(layout().fields.size()); ++i) {
        if (layout().fields[static_cast<std::size_t>(i)].type != FieldType::Memo)
            continue;
        const MemoRef before = memoIn(onDisk, i);
        const MemoRef after = memoIn(record, i);
        if (before == after)
            continue;
        MemoRooms& rooms = memoRooms[{ recNo, i }];
        if (!before.empty())
            rooms.spare = roomOf(before, rooms.committed);
        rooms.committed = after.empty() ? MemoSpace {} : roomOf(after, rooms.pending);
        rooms.pending = {};
    }
}

// ---- changes ---------------------------------------------------------------------------

namespace {
Status unknownField(const std::string& path, std::string_view name)
{
    return Status::failure(ErrorKind::NotFound, "필드 " + std::string(name) + " 이(가) 없습니다 (" + path + ")");
}
} // namespace

#define XB_PUT_BY_NAME(method, type)                                  \
    Status Table::method(std::string_view name, type value)          \
    {                                                                 \
        const int i = fieldIndex(name);                               \
        return i < 0 ? unknownField(d->path, name) : method(i, value); \
    }

Status Table::putString(int field, std::string_view utf8)
{
    if (field >= 0 && field < fieldCount() && d->layout().fields[static_cast<std::size_t>(field)].type == FieldType::Memo)
        return putMemo(field, utf8);
    return d->change(field, [&](const field_codec::Slot& slot) { return field_codec::putText(d->record, slot, utf8); });
}
XB_PUT_BY_NAME(putString, std::string_view)

Status Table::putNumber(int field, double value)
{
    return d->change(field, [&](const field_codec::Slot& slot) {
        if (slot.field.type != FieldType::Numeric)
            return field_codec::putText(d->record, slot, std::to_string(value));
        return field_codec::putNumber(d->record, slot, value);
    });
}
XB_PUT_BY_NAME(putNumber, double)

Status Table::putInt64(int field, std::int64_t value)
{
    return d->change(field, [&](const field_codec::Slot& slot) { return field_codec::putInt64(d->record, slot, value); });
}
XB_PUT_BY_NAME(putInt64, std::int64_t)

Status Table::putLogical(int field, bool value)
{
    return d->change(field, [&](const field_codec::Slot& slot) { return field_codec::putLogical(d->record, slot, value); });
}
XB_PUT_BY_NAME(putLogical, bool)

Status Table::putMemo(int field, std::string_view utf8)
{
    if (field < 0 || field >= fieldCount() || d->layout().fields[static_cast<std::size_t>(field)].type != FieldType::Memo)
        return Status::failure(ErrorKind::BadInput, "메모 필드가 아닙니다 (" + d->path + ")");
    if (Status fits = field_codec::fitsCodePage(d->layout().fields[static_cast<std::size_t>(field)].name, utf8); !fits)
        return fits;
    if (!d->smt)
        return Status::failure(d->smtProblem.kind(), "메모 파일을 열 수 없습니다: " + d->smtProblem.message());
    if (Status s = d->beginChange(); !s)
        return s;
    const std::string value = cp949::fromUtf8(utf8);
    // Room no committed record references: that of a value put since the last
    // commit, else that of the field's value before (freed by this seat's commit).
    Table::Impl::MemoRooms& rooms = d->memoRooms[{ d->recNo, field }];
    const MemoRef current = d->memoIn(d->record, field);
    const bool pending = !current.empty() && !(current == d->memoIn(d->onDisk, field));
    const MemoSpace free = pending ? d->roomOf(current, rooms.pending) : rooms.spare;
    const std::uint64_t needed = (value.size() + d->smt->blockSize() - 1) / d->smt->blockSize();
    Result<MemoRef> ref = MemoRef {};
    if (!value.empty() && !free.empty() && needed <= free.blocks) {
        ref = d->smt->writeInto(free, value, d->lockTimeout());
        if (ref) {
            rooms.pending = free;
            if (!pending)
                rooms.spare = {};
        }
    } else if (!value.empty()) {
        // New room as large as the field's committed value had, so that the two
        // rooms take turns for values up to that size.
        const std::uint32_t reserve = std::max(d->roomOf(d->memoIn(d->onDisk, field), rooms.committed).blocks,
                                               static_cast<std::uint32_t>(needed));
        ref = d->smt->write(value, d->lockTimeout(), reserve);
        if (ref) {
            if (pending)
                rooms.spare = free;   // the value put before is not needed any more
            rooms.pending = { ref->block, reserve };
        }
    } else if (pending) {
        rooms.spare = free;
        rooms.pending = {};
    }
    if (!ref)
        return ref.status();
    const std::string bytes = ref->toField();
    std::memcpy(d->record.data() + d->slot(field).offset, bytes.data(), bytes.size());
    return {};
}
XB_PUT_BY_NAME(putMemo, std::string_view)

#undef XB_PUT_BY_NAME

Status Table::lockRecord()
{
    if (Status s = d->lockCurrent(); !s)
        return s;
    d->lockedByCaller = true;
    // What this seat shows must be what it now holds the lock on.
    if (!d->dirty) {
        std::string& bytes = d->one;
        if (Status s = d->readOne(d->recNo, bytes); !s)
            return s;
        d->standOn(d->recNo, bytes);
    }
    return {};
}

Status Table::unlockRecord()
{
    if (Status s = d->commit(); !s)
        return s;
    return d->releaseLock();
}

bool Table::recordLocked() const { return d->locked != 0 && d->locked == d->recNo; }

Status Table::lockFile()
{
    if (fileLocked())
        return {};
    if (Status s = d->leaveRecord(); !s)
        return s;
    return d->dbf.lockFile(d->lockTimeout());
}

Status Table::unlockFile()
{
    if (d->exclusive() || !d->dbf.fileLocked())
        return {};
    // The change is written while nobody else can lock its record.
    if (Status s = d->leaveRecord(); !s)
        return s;
    return d->dbf.unlockFile();
}

bool Table::fileLocked() const { return d->exclusive() || d->dbf.fileLocked(); }

Status Table::append()
{
    if (Status s = d->leaveRecord(); !s)
        return s;
    auto added = d->dbf.reserveRecord(d->exclusive() ? &d->knownCount : nullptr, d->lockTimeout());
    if (!added)
        return added.status();
    const std::uint32_t n = *added;
    d->appending = !d->exclusive();
    d->standOn(n, d->blankRecord());
    d->knownCount = std::max(d->knownCount, n);
    // The record reaches the file at its commit, whole and with its keys, under the
    // header lock this seat holds until then: no other seat sees it half made.
    d->dirty = true;
    d->fresh = true;
    d->locked = n;
    d->osLocked = false;
    d->lockedByCaller = false;
    d->bof = false;
    d->found = false;
    d->placeCursor();
    return {};
}

Status Table::deleteRecord()
{
    if (Status s = d->beginChange(); !s)
        return s;
    d->record[0] = '*';
    return {};
}

Status Table::recall()
{
    if (Status s = d->beginChange(); !s)
        return s;
    d->record[0] = ' ';
    return {};
}

Status Table::commit() { return d->commit(); }

Status Table::discardChange()
{
    if (!d->dirty)
        return {};
    // Memo values put since the commit were written to rooms no record references:
    // they are free for the field's next value again.
    if (d->smt && d->layout().hasMemo())
        for (int i = 0; i < fieldCount(); ++i) {
            const auto found = d->memoRooms.find({ d->recNo, i });
            if (found == d->memoRooms.end() || found->second.pending.empty())
                continue;
            if (found->second.spare.empty())
                found->second.spare = found->second.pending;
            found->second.pending = {};
        }
    d->dirty = false;
    if (d->fresh) {
        // The record never reached the file: its slot is taken by the next append.
        const std::uint32_t n = d->recNo;
        d->fresh = false;
        d->abandonAppend();
        d->locked = 0;
        d->osLocked = false;
        d->lockedByCaller = false;
        if (d->exclusive() && d->knownCount == n)
            d->knownCount = n - 1;
        d->memoRooms.erase(d->memoRooms.lower_bound({ n, 0 }), d->memoRooms.upper_bound({ n, fieldCount() }));
        d->standOnNothing();
        d->placeCursor();
        return {};
    }
    d->record = d->onDisk;
    return d->lockedByCaller ? Status() : d->releaseLock();
}

bool Table::changePending() const { return d->dirty; }

namespace table_detail {
namespace {
std::atomic<int> openRuns { 0 };   // no run open anywhere: no look-up per commit
std::mutex runsLock;
std::unordered_map<const std::string*, BulkRun> runs;
} // namespace

std::atomic<int> ownWaits { 0 };   // no handle has its own wait: no look-up per lock
std::mutex waitsLock;
std::unordered_map<const std::string*, int> waits;

int handleLockWait(const std::string* table)
{
    if (ownWaits.load(std::memory_order_relaxed) == 0)
        return -1;
    const std::lock_guard<std::mutex> hold(waitsLock);
    const auto it = waits.find(table);
    return it == waits.end() ? -1 : it->second;
}

void forgetLockWait(const std::string* table)
{
    if (ownWaits.load(std::memory_order_relaxed) == 0)
        return;
    const std::lock_guard<std::mutex> hold(waitsLock);
    if (waits.erase(table))
        ownWaits.fetch_sub(1, std::memory_order_relaxed);
}

BulkRun* bulkRun(const std::string* table, bool open)
{
    if (!open && openRuns.load(std::memory_order_relaxed) == 0)
        return nullptr;
    const std::lock_guard<std::mutex> hold(runsLock);
    if (open) {
        const auto [it, made] = runs.try_emplace(table);
        if (made)
            openRuns.fetch_add(1, std::memory_order_relaxed);
        return &it->second;
    }
    const auto it = runs.find(table);
    return it == runs.end() ? nullptr : &it->second;
}

void endBulkRun(const std::string* table)
{
    const std::lock_guard<std::mutex> hold(runsLock);
    if (runs.erase(table) > 0)
        openRuns.fetch_sub(1, std::memory_order_relaxed);
}
} // namespace table_detail

BulkCommit::BulkCommit(Table& table) : table_(&table) { ++table_detail::bulkRun(&table.path(), true)->depth; }

BulkCommit::~BulkCommit() { std::ignore = finish(); }

Status BulkCommit::finish()
{
    if (!table_)
        return {};
    const std::string* key = &table_->path();
    table_ = nullptr;
    table_detail::BulkRun* run = table_detail::bulkRun(key, false);
    if (!run || --run->depth > 0)
        return {};
    const std::function<Status()> flush = std::move(run->flush);
    table_detail::endBulkRun(key);
    return flush ? flush() : Status();
}

void Table::setCommitLevel(CommitLevel level) { d->level = level; }
CommitLevel Table::commitLevel() const { return d->level; }

void setLockWait(Table& table, int ms)
{
    const std::string* key = &table.path();
    if (ms < 0) {
        table_detail::forgetLockWait(key);
        return;
    }
    const std::lock_guard<std::mutex> hold(table_detail::waitsLock);
    if (table_detail::waits.insert_or_assign(key, ms).second)
        table_detail::ownWaits.fetch_add(1, std::memory_order_relaxed);
}

int lockWait(const Table& table)
{
    const int own = table_detail::handleLockWait(&table.path());
    return own >= 0 ? own : defaultLockWait();
}

} // namespace xb
