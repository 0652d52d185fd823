// The work area. It owns the current record and the position in the current order,
// and it decides the order of writes that keeps the files consistent between
// seats and across a process killed in the middle:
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
#include "xbase/table.h"

#include "xbase/cp949.h"
#include "xbase/dbf_file.h"
#include "xbase/environment.h"
#include "xbase/expr.h"
#include "xbase/expr_environment.h"
#include "xbase/field_codec.h"
#include "xbase/file_names.h"
#include "xbase/index_key.h"
#include "xbase/nsx_file.h"
#include "xbase/smt_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>

namespace xb {
namespace {

int lockTimeout() { return environment().lockTimeoutMs; }

std::string upper(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Expressions compare without regard to case and blanks.
std::string normalExpression(std::string_view s)
{
    std::string out;
    for (char c : upper(s))
        if (c != ' ')
            out.push_back(c);
    return out;
}

// A compiled tag: its expression and how its key is encoded.
struct Tag {
    TagDef def;
    Expression expr;
    KeyType keyType = KeyType::Character;
    int width = 0;   // bytes of the character value (before encoding)
    int keyLength = 0;
};

Result<Tag> compileTag(const TagDef& def, const FieldList& fields)
{
    auto expr = Expression::compile(def.expression, fields);
    if (!expr)
        return Status::failure("색인 " + def.name + " 의 식을 해석할 수 없습니다: " + expr.message());
    Tag tag;
    tag.def = def;
    tag.def.name = upper(def.name);
    tag.expr = std::move(*expr);
    switch (tag.expr.type()) {
    case ValueType::Numeric:
        tag.keyType = KeyType::Numeric;
        tag.keyLength = numericKeyLength;
        break;
    case ValueType::Character: tag.width = tag.expr.width(); break;
    case ValueType::Date: tag.width = 8; break;
    case ValueType::Logical: tag.width = 1; break;
    }
    if (tag.keyType == KeyType::Character) {
        if (tag.width <= 0 || characterKeyLength(tag.width) > NsxFile::kMaxKeyLength)
            return Status::failure("색인 " + def.name + " 의 키 길이가 잘못되었습니다");
        tag.keyLength = characterKeyLength(tag.width);
    }
    if (tag.def.name.empty() || tag.def.name.size() > 10)
        return Status::failure("색인 이름이 잘못되었습니다: " + def.name);
    return tag;
}

// The key of a record in a tag, into out (its buffer reused: no allocation per key).
void keyOf(const Tag& tag, std::string_view record, std::uint32_t recNo, std::string& out)
{
    const RecordRef ref { record, recNo };
    if (tag.keyType == KeyType::Numeric)
        return encodeNumericKey(tag.expr.evaluateNumber(ref), out);
    switch (tag.expr.type()) {
    case ValueType::Character:
    case ValueType::Date: return encodeCharacterKey(tag.expr.evaluateText(ref), tag.width, out);
    case ValueType::Logical: return encodeCharacterKey(tag.expr.isTrue(ref) ? "T" : "F", tag.width, out);
    case ValueType::Numeric: return encodeCharacterKey(std::to_string(tag.expr.evaluateNumber(ref)), tag.width, out);
    }
}

std::string keyOf(const Tag& tag, std::string_view record, std::uint32_t recNo)
{
    std::string key;
    keyOf(tag, record, recNo, key);
    return key;
}

// Compares the start of a key with a prefix: <0, 0 or >0.
int comparePrefix(const std::string& key, const std::string& prefix)
{
    const std::size_t n = std::min(key.size(), prefix.size());
    const int c = std::memcmp(key.data(), prefix.data(), n);
    if (c != 0 || key.size() >= prefix.size())
        return c;
    return -1;
}

} // namespace

struct Table::Impl {
    std::string path;
    ShareMode mode = ShareMode::Shared;
    DbfFile dbf;
    std::optional<SmtFile> smt;
    std::string smtProblem;
    std::unique_ptr<NsxFile> nsx;
    std::string indexProblem;
    std::vector<Tag> tags;          // parallel to nsx->tags()
    int order = 0;
    std::optional<NsxCursor> cursor;

    std::optional<Expression> filter;
    std::string filterText;
    bool scoped = false;
    std::string scopeTop, scopeBottom;   // encoded key prefixes

    std::string record;             // the current record (blank when on none)
    std::string onDisk;             // the record as last read or written (for index changes)
    std::uint32_t recNo = 0;        // 0: on no record
    bool eof = true;
    bool bof = false;
    bool found = false;
    bool dirty = false;
    bool fresh = false;             // appended, its keys not yet in the index
    bool cursorStale = false;       // the cursor is not on the current record
    std::uint32_t locked = 0;       // record this handle holds the lock of
    bool osLocked = false;          // ...and the file lock is taken (a new record needs none
                                    // before it is published, an exclusive table never)
    bool lockedByCaller = false;    // lockRecord(): kept after a commit
    bool appending = false;         // a new record holds the header lock until its commit
    std::uint32_t knownCount = 0;
    CommitLevel level = CommitLevel::Normal;
    std::string block;              // read buffer of one scan
    std::string one;                // read buffer of one record
    std::string keyBefore, keyAfter;   // key buffers of a commit
    // Memo blocks of the fields this seat changed: where the committed value and a
    // value put since sit (with their whole room, which may be more than the value
    // needs), and the room this seat's own commit set free: the old value, which no
    // record references any more. Only the next value of the same field of the same
    // record takes that room again (so a stale view of the record reads a newer
    // value of the same memo, never another record's, and a torn write never hits
    // a value a record points to).
    struct MemoRooms {
        MemoSpace committed, pending, spare;
    };
    std::map<std::pair<std::uint32_t, int>, MemoRooms> memoRooms;

    const DbfLayout& layout() const { return dbf.layout(); }
    std::string blankRecord() const { return std::string(layout().recordLength, ' '); }
    bool exclusive() const { return mode == ShareMode::Exclusive; }
    Status needExclusive(const char* what) const
    {
        if (exclusive())
            return {};
        return Status::failure(std::string(what) + "은(는) 테이블을 단독으로 열었을 때만 할 수 있습니다 (" + path + ")");
    }
    const Tag* currentTag() const { return order > 0 ? &tags[static_cast<std::size_t>(order - 1)] : nullptr; }
    field_codec::Slot slot(int i) const
    {
        return { layout().fields[static_cast<std::size_t>(i)], layout().offsets[static_cast<std::size_t>(i)] };
    }

    static Status finishInterruptedPack(const std::string& dbf);

    // ---- positions -------------------------------------------------------

    void standOnNothing()
    {
        record = blankRecord();
        onDisk = record;
        recNo = 0;
        eof = true;
    }

    void standOn(std::uint32_t n, std::string_view bytes)
    {
        record.assign(bytes);
        onDisk = record;
        recNo = n;
        eof = false;
    }

    bool visible(std::string_view bytes, std::uint32_t n) const
    {
        if (environment().deletedHidden && !bytes.empty() && bytes[0] == '*')
            return false;
        return !filter || filter->isTrue(RecordRef { bytes, n });
    }

    bool inScope(const std::string& key) const
    {
        if (!scoped)
            return true;
        const bool descending = currentTag()->def.descending;
        const int top = comparePrefix(key, scopeTop);
        const int bottom = comparePrefix(key, scopeBottom);
        return descending ? (top <= 0 && bottom >= 0) : (top >= 0 && bottom <= 0);
    }
    // True when the key lies beyond the bottom of the scope in tag order.
    bool pastBottom(const std::string& key) const
    {
        if (!scoped)
            return false;
        const int bottom = comparePrefix(key, scopeBottom);
        return currentTag()->def.descending ? bottom < 0 : bottom > 0;
    }
    bool beforeTop(const std::string& key) const
    {
        if (!scoped)
            return false;
        const int top = comparePrefix(key, scopeTop);
        return currentTag()->def.descending ? top > 0 : top < 0;
    }

    Result<std::uint32_t> refreshCount()
    {
        auto n = dbf.readRecordCount();
        if (!n)
            return n;
        // A record of ours that is not published yet counts as there.
        knownCount = appending ? std::max(*n, recNo) : *n;
        return knownCount;
    }

    Status readOne(std::uint32_t n, std::string& out)
    {
        return dbf.readRecords(n, 1, out);
    }

    // Record order: the first visible record from `from` on in direction dir
    // (+1/-1). Reads ahead in growing blocks, so a filter scan costs few reads and
    // a single step reads one record. Result: found or not.
    Result<bool> scanRecords(std::uint32_t from, int dir)
    {
        const std::uint32_t recLen = layout().recordLength;
        const std::uint32_t maxBlock = std::max<std::uint32_t>(1, 65536 / recLen);
        std::uint32_t blockRecords = 1;
        std::int64_t n = from;
        for (;;) {
            if (n < 1)
                return false;
            if (n > knownCount) {
                auto c = refreshCount();
                if (!c)
                    return c.status();
                if (n > knownCount)
                    return false;
            }
            std::uint32_t first, count;
            if (dir > 0) {
                first = static_cast<std::uint32_t>(n);
                count = std::min<std::uint32_t>(blockRecords, knownCount - first + 1);
            } else {
                count = std::min<std::uint32_t>(blockRecords, static_cast<std::uint32_t>(n));
                first = static_cast<std::uint32_t>(n) - count + 1;
            }
            if (Status s = dbf.readRecords(first, count, block); !s)
                return s;
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint32_t k = dir > 0 ? i : count - 1 - i;
                const std::string_view bytes(block.data() + std::size_t(k) * recLen, recLen);
                if (visible(bytes, first + k)) {
                    standOn(first + k, bytes);
                    return true;
                }
            }
            n = dir > 0 ? std::int64_t(first) + count : std::int64_t(first) - 1;
            blockRecords = std::min(maxBlock, blockRecords * 4);
        }
    }

    // Tag order: from the cursor's entry on (inclusive), the first whose record is
    // visible and in scope, moving in direction dir.
    Result<bool> scanCursor(int dir)
    {
        while (cursor->valid()) {
            const std::string& key = cursor->key();
            if (dir > 0 ? pastBottom(key) : beforeTop(key))
                return false;
            if (inScope(key)) {
                const std::uint32_t n = cursor->recNo();
                if (n > knownCount)
                    if (auto c = refreshCount(); !c)
                        return c.status();
                if (n >= 1 && n <= knownCount) {
                    if (Status s = readOne(n, one); !s)
                        return s;
                    if (visible(one, n)) {
                        standOn(n, one);
                        cursorStale = false;
                        return true;
                    }
                }
            }
            if (Status s = dir > 0 ? cursor->next() : cursor->prev(); !s)
                return s;
        }
        return false;
    }

    // After go() or a change the cursor no longer stands on the current record; it
    // is put there when the next skip needs it (most moves never do).
    void placeCursor() { cursorStale = true; }

    // One step of the cursor from the current record in direction dir.
    Status stepCursor(int dir)
    {
        if (!cursorStale)
            return dir > 0 ? cursor->next() : cursor->prev();
        cursorStale = false;
        auto exact = cursor->seekEntry(keyOf(*currentTag(), record, recNo), recNo);
        if (!exact)
            return exact.status();
        // Not exact: the record's entry changed meanwhile and the cursor already
        // stands on the entry after it.
        if (dir > 0)
            return *exact ? cursor->next() : Status();
        return cursor->valid() ? cursor->prev() : cursor->last();
    }

    // ---- leaving a record --------------------------------------------------

    Status releaseLock()
    {
        if (locked == 0)
            return {};
        const std::uint32_t n = locked;
        const bool held = osLocked;
        locked = 0;
        osLocked = false;
        lockedByCaller = false;
        return held ? dbf.unlockRecord(n) : Status();
    }

    // A new record that never reached the file (its commit failed): the header lock
    // goes, and nothing of it remains.
    void abandonAppend()
    {
        if (!appending)
            return;
        dbf.endAppend();
        appending = false;
    }

    // Before any move: the pending change is written and the record's lock let go.
    Status leaveRecord()
    {
        if (Status s = commit(); !s)
            return s;
        return releaseLock();
    }

    Status lockCurrent()
    {
        if (recNo == 0)
            return Status::failure("현재 레코드가 없습니다 (" + path + ")");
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
    Status beginChange()
    {
        if (dirty)
            return {};
        if (recNo == 0)
            return Status::failure("현재 레코드가 없습니다 (" + path + ")");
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
    Status change(int field, F write)
    {
        if (field < 0 || field >= static_cast<int>(layout().fields.size()))
            return Status::failure("필드 " + std::to_string(field) + " 이(가) 없습니다 (" + path + ")");
        if (Status s = beginChange(); !s)
            return s;
        return write(slot(field));
    }

    // Runs f inside one index change (or just runs it when there is no index).
    template <class F>
    Status inIndexChange(F f)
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

    Status flushIfFull()
    {
        if (level != CommitLevel::Full)
            return {};
        if (smt)
            if (Status s = smt->file().sync(); !s)
                return s;
        if (nsx)
            if (Status s = nsx->sync(); !s)
                return s;
        return dbf.file().sync();
    }

    Status commit()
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
        Status s = inIndexChange([&]() -> Status {
            if (!nsx)
                return fresh ? dbf.publishRecord(recNo, record) : dbf.writeRecord(recNo, record);
            bool keysMoved = false;
            for (std::size_t i = 0; i < tags.size(); ++i) {
                keyOf(tags[i], record, recNo, keyAfter);
                if (!fresh) {
                    keyOf(tags[i], onDisk, recNo, keyBefore);
                    if (keyBefore == keyAfter)
                        continue;
                    // An entry missing from the index is not worth losing the change
                    // for: the new key goes in all the same.
                    nsx->remove(static_cast<int>(i), keyBefore, recNo);
                }
                if (Status st = nsx->insert(static_cast<int>(i), keyAfter, recNo); !st)
                    return st;
                keysMoved = true;
            }
            // Changed pages go out first, under the "write in progress" mark; a change
            // of no key only moves the counter once the record is written.
            if (Status st = keysMoved ? nsx->writeAhead() : nsx->noteChange(); !st)
                return st;
            return fresh ? dbf.publishRecord(recNo, record) : dbf.writeRecord(recNo, record);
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
        if (Status st = flushIfFull(); !st)
            return st;
        placeCursor();
        if (!lockedByCaller)
            return releaseLock();
        return {};
    }

    MemoRef memoIn(const std::string& bytes, int field) const
    {
        return MemoRef::fromField(std::string_view(bytes).substr(slot(field).offset, 10));
    }

    // The room of a value: as remembered when this seat put it there, else what
    // its length takes.
    MemoSpace roomOf(const MemoRef& ref, const MemoSpace& known) const
    {
        const MemoSpace needed = smt->spaceOf(ref);
        return known.block == needed.block && known.blocks >= needed.blocks ? known : needed;
    }

    // After a commit: the values the record referenced before are free for the
    // next value of the same field.
    void freeReplacedMemos()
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

    // ---- index --------------------------------------------------------------

    // Opens and checks the index file; on any fault the index is set aside.
    void openIndex()
    {
        const std::string nsxPath = companionPath(path, ".NSX");
        auto file = NsxFile::open(nsxPath, exclusive() ? NsxAccess::Exclusive : NsxAccess::Shared);
        if (!file) {
            indexProblem = fileExists(nsxPath) ? file.message() : "색인 파일이 없습니다";
            return;
        }
        (*file)->setLockTimeout(lockTimeout());
        if (exclusive()) {
            if (Status s = (*file)->verify(); !s) {
                indexProblem = s.message();
                return;
            }
            // Alone with the table, every record must have its entry in every tag.
            for (std::size_t t = 0; t < (*file)->tags().size(); ++t) {
                auto entries = (*file)->entryCount(static_cast<int>(t));
                if (!entries || *entries != knownCount) {
                    indexProblem = "색인 항목 수가 레코드 수와 다릅니다";
                    return;
                }
            }
        }
        std::vector<Tag> compiled;
        for (const TagInfo& info : (*file)->tags()) {
            auto tag = compileTag(TagDef { info.name, info.expression, info.descending }, layout().fields);
            if (!tag) {
                indexProblem = tag.message();
                return;
            }
            if (tag->keyType != info.keyType || tag->keyLength != info.keyLength) {
                indexProblem = "색인 " + info.name + " 의 키 형식이 테이블과 맞지 않습니다";
                return;
            }
            compiled.push_back(std::move(*tag));
        }
        nsx = std::move(*file);
        tags = std::move(compiled);
        indexProblem.clear();
    }

    // Lets go of the index file and of every position in it (record order follows).
    void closeIndex()
    {
        cursor.reset();
        order = 0;
        scoped = false;
        nsx.reset();
        tags.clear();
    }

    // Before a change that renumbers the records (pack, zap): the index file goes
    // first, so that a change cut off before the index is built again leaves a
    // table without one (built again when the table is next opened alone), never
    // one whose index points at the wrong records.
    Status removeIndexFile()
    {
        closeIndex();
        return removeFile(companionPath(path, ".NSX"));
    }

    Status buildIndex(const TagList& defs)
    {
        if (Status s = needExclusive("색인 만들기"); !s)
            return s;
        std::vector<Tag> compiled;
        for (const TagDef& def : defs) {
            auto tag = compileTag(def, layout().fields);
            if (!tag)
                return tag.status();
            compiled.push_back(std::move(*tag));
        }
        if (Status s = leaveRecord(); !s)
            return s;
        closeIndex();
        const std::string nsxPath = companionPath(path, ".NSX");
        auto file = NsxFile::create(nsxPath, NsxAccess::Exclusive);
        if (!file) {
            indexProblem = file.message();
            return file.status();
        }
        auto count = refreshCount();
        if (!count)
            return count.status();
        std::vector<KeyList> lists;
        for (const Tag& tag : compiled) {
            lists.emplace_back(tag.keyLength);
            lists.back().reserve(*count);
        }
        const std::uint32_t recLen = layout().recordLength;
        // Blocks small enough to be read from the processor's cache when the keys are
        // taken, and of each record only the bytes the keys read.
        const std::uint32_t perBlock = std::max<std::uint32_t>(1, (1u << 18) / recLen);
        std::size_t readFrom = recLen, readTo = 0;
        for (const Tag& tag : compiled) {
            const auto [from, to] = tag.expr.recordBytesRead();
            if (from < to) {
                readFrom = std::min(readFrom, from);
                readTo = std::max(readTo, to);
            }
        }
        std::string key;
        for (std::uint32_t first = 1; first <= *count; first += perBlock) {
            const std::uint32_t n = std::min(perBlock, *count - first + 1);
            if (Status s = dbf.readRecordBytes(first, n, readFrom, readTo, block); !s)
                return s;
            for (std::uint32_t i = 0; i < n; ++i) {
                const std::string_view bytes(block.data() + std::size_t(i) * recLen, recLen);
                for (std::size_t t = 0; t < compiled.size(); ++t) {
                    keyOf(compiled[t], bytes, first + i, key);
                    lists[t].add(key, first + i);
                }
            }
        }
        for (std::size_t t = 0; t < compiled.size(); ++t) {
            const Tag& tag = compiled[t];
            TagInfo info { tag.def.name, tag.def.expression, tag.def.descending, tag.keyType, tag.keyLength };
            if (Status s = (*file)->addTag(info, std::move(lists[t])); !s) {
                indexProblem = s.message();
                return s;
            }
        }
        if (Status s = (*file)->fitFile(); !s) {
            indexProblem = s.message();
            return s;
        }
        nsx = std::move(*file);
        nsx->setLockTimeout(lockTimeout());
        tags = std::move(compiled);
        indexProblem.clear();
        standOnNothing();
        return {};
    }

    bool tagsMatch(const TagList& wanted) const
    {
        if (!nsx || wanted.size() != tags.size())
            return false;
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (upper(wanted[i].name) != tags[i].def.name || wanted[i].descending != tags[i].def.descending
                || normalExpression(wanted[i].expression) != normalExpression(tags[i].def.expression))
                return false;
        }
        return true;
    }

    // ---- navigation ---------------------------------------------------------

    Status afterScan(Result<bool> r, bool forward)
    {
        if (!r)
            return r.status();
        if (!*r) {
            standOnNothing();
            if (!forward)
                bof = true;
        }
        return {};
    }

    // Every move starts here: the pending change written, the lock let go, the
    // flags of the last move cleared, and (when asked) the record count read again.
    Status startMove(bool refresh)
    {
        if (Status s = leaveRecord(); !s)
            return s;
        bof = false;
        found = false;
        if (refresh)
            if (auto c = refreshCount(); !c)
                return c.status();
        return {};
    }

    Status goTop()
    {
        if (Status s = startMove(false); !s)
            return s;
        if (!currentTag()) {
            if (auto c = refreshCount(); !c)
                return c.status();
            Status s = afterScan(scanRecords(1, +1), true);
            bof = eof;
            return s;
        }
        Status s = scoped ? cursor->seek(scopeTop).status() : cursor->first();
        if (!s)
            return s;
        s = afterScan(scanCursor(+1), true);
        bof = eof;
        return s;
    }

    Status goBottom()
    {
        if (Status s = startMove(true); !s)
            return s;
        if (!currentTag()) {
            Status s = afterScan(scanRecords(knownCount, -1), false);
            bof = eof;
            return s;
        }
        if (Status s = seekLastInScope(); !s)
            return s;
        Status s = afterScan(scanCursor(-1), false);
        bof = eof;
        return s;
    }

    // Puts the cursor on the last entry not past the bottom of the scope.
    Status seekLastInScope()
    {
        if (!scoped)
            return cursor->last();
        auto r = cursor->seek(scopeBottom);
        if (!r)
            return r.status();
        while (cursor->valid() && comparePrefix(cursor->key(), scopeBottom) == 0)
            if (Status s = cursor->next(); !s)
                return s;
        return cursor->valid() ? cursor->prev() : cursor->last();
    }

    Status skip(std::int64_t count)
    {
        if (count == 0)
            return go(recNo);
        const int dir = count > 0 ? +1 : -1;
        if (recNo == 0 && dir < 0)
            return goBottom();
        if (recNo == 0)
            return {};
        if (Status s = leaveRecord(); !s)
            return s;
        found = false;
        bof = false;
        for (std::int64_t i = 0; i < (count > 0 ? count : -count); ++i) {
            Result<bool> r = false;
            if (!currentTag()) {
                r = scanRecords(dir > 0 ? recNo + 1 : recNo - 1, dir);
            } else {
                if (Status s = stepCursor(dir); !s)
                    return s;
                r = scanCursor(dir);
            }
            if (!r)
                return r.status();
            if (!*r) {
                if (dir > 0) {
                    standOnNothing();
                } else {
                    // Before the first record: stand on the first one, bof set.
                    Status s = goTop();
                    bof = true;
                    return s;
                }
                break;
            }
        }
        return {};
    }

    Status go(std::uint32_t n)
    {
        if (Status s = leaveRecord(); !s)
            return s;
        found = false;
        bof = false;
        if (n > knownCount)
            if (auto c = refreshCount(); !c)
                return c.status();
        if (n < 1 || n > knownCount) {
            standOnNothing();
            return {};
        }
        std::string& bytes = one;
        if (Status s = readOne(n, bytes); !s)
            return s;
        standOn(n, bytes);
        placeCursor();
        return {};
    }

    Result<bool> seekKey(const std::string& key)
    {
        if (!currentTag())
            return Status::failure("색인 순서가 선택되지 않아 찾을 수 없습니다 (" + path + ")");
        if (Status s = startMove(false); !s)
            return s;
        std::string target = key;
        if (scoped && beforeTop(key))
            target = scopeTop;
        auto r = cursor->seek(target);
        if (!r)
            return r.status();
        auto landed = scanCursor(+1);
        if (!landed)
            return landed.status();
        found = *landed && comparePrefix(cursor->key(), key) == 0;
        if (!*landed || (!found && !environment().softSeek))
            standOnNothing();
        return found;
    }
};

// ---- construction -------------------------------------------------------------

Table::Table(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Table::~Table()
{
    if (d) {
        d->commit();
        d->abandonAppend();
        d->releaseLock();
    }
}

Result<bool> Table::create(const std::string& dbfPath, const FieldList& fields)
{
    auto layout = layoutForFields(fields);
    if (!layout)
        return layout.status();
    const std::string path = findFileNoCase(dbfPath);
    if (fileExists(path))
        return false;
    // The memo file goes first: once the DBF is published under its name, its
    // companion must already be there for whoever opens it.
    std::string memoTemp;
    if (layout->hasMemo()) {
        memoTemp = dbfPath + ".smt" + std::to_string(currentProcessId());
        removeFile(memoTemp);
        if (Status s = SmtFile::create(memoTemp); !s)
            return s;
    }
    auto created = DbfFile::create(dbfPath, *layout);
    if (!created || !*created) {
        if (!memoTemp.empty())
            removeFile(memoTemp);
        return created;
    }
    if (!memoTemp.empty()) {
        if (Status s = renameFile(memoTemp, companionPath(dbfPath, ".SMT")); !s)
            return s;
    }
    return true;
}

Result<std::unique_ptr<Table>> Table::open(const std::string& dbfPath, ShareMode mode)
{
    auto impl = std::make_unique<Impl>();
    impl->path = findFileNoCase(dbfPath);
    impl->mode = mode;
    if (Status s = Impl::finishInterruptedPack(impl->path); !s)
        return s;
    auto dbf = DbfFile::open(impl->path, mode == ShareMode::Exclusive, lockTimeout());
    if (!dbf)
        return dbf.status();
    impl->dbf = std::move(*dbf);
    if (auto c = impl->refreshCount(); !c)
        return c.status();
    if (impl->layout().hasMemo()) {
        auto smt = SmtFile::open(companionPath(impl->path, ".SMT"));
        if (smt)
            impl->smt = std::move(*smt);
        else
            impl->smtProblem = smt.message();
    }
    impl->openIndex();
    impl->standOnNothing();
    std::unique_ptr<Table> table(new Table(std::move(impl)));
    if (Status s = table->goTop(); !s)
        return s;
    return table;
}

Result<std::unique_ptr<Table>> Table::openIndexed(const std::string& dbfPath, const TagList& tags, bool rebuild,
                                                  CommitLevel level, int order)
{
    // Alone with the table (the first seat to come), the index is checked in full and
    // built anew when it is missing, damaged, incomplete, has other tags, or a rebuild
    // is asked. With other seats present it is used as it is.
    auto alone = open(dbfPath, ShareMode::Exclusive);
    std::string problem;
    if (alone) {
        if (rebuild || !(*alone)->d->tagsMatch(tags))
            if (Status s = (*alone)->createIndex(tags); !s)
                return s;
        alone->reset();
    }
    auto shared = open(dbfPath, ShareMode::Shared);
    if (!shared)
        return shared;
    Table& t = **shared;
    if (!t.d->tagsMatch(tags)) {
        const std::string why = t.d->nsx ? "색인 파일의 태그가 다릅니다" : t.indexProblem();
        return Status::failure("색인 파일을 다시 만들어야 하지만 다른 사용자가 테이블을 사용 중입니다 (" + dbfPath + "): " + why);
    }
    t.setCommitLevel(level);
    if (Status s = t.setOrder(tags.empty() ? 0 : order); !s)
        return s;
    if (Status s = t.goTop(); !s)
        return s;
    return shared;
}

const std::string& Table::path() const { return d->path; }
ShareMode Table::shareMode() const { return d->mode; }

// ---- fields ---------------------------------------------------------------------

const FieldList& Table::fields() const { return d->layout().fields; }
int Table::fieldCount() const { return static_cast<int>(d->layout().fields.size()); }
const FieldDef& Table::field(int index) const { return d->layout().fields.at(static_cast<std::size_t>(index)); }

int Table::fieldIndex(std::string_view name) const
{
    const std::string wanted = upper(name);
    const FieldList& f = d->layout().fields;
    for (std::size_t i = 0; i < f.size(); ++i)
        if (f[i].name == wanted)
            return static_cast<int>(i);
    return -1;
}

// ---- index ----------------------------------------------------------------------

bool Table::hasIndex() const { return d->nsx != nullptr; }
const std::string& Table::indexProblem() const { return d->indexProblem; }

TagList Table::tags() const
{
    TagList out;
    for (const Tag& t : d->tags)
        out.push_back(t.def);
    return out;
}

Status Table::createIndex(const TagList& tags) { return d->buildIndex(tags); }

Status Table::rebuildIndex()
{
    if (!d->nsx)
        return Status::failure("다시 만들 색인이 없습니다 (" + d->path + ")");
    return d->buildIndex(tags());
}

Status Table::setOrder(int order)
{
    if (order < 0 || order > static_cast<int>(d->tags.size()))
        return Status::failure("색인 순서 " + std::to_string(order) + " 이(가) 없습니다 (" + d->path + ")");
    if (Status s = d->commit(); !s)
        return s;
    d->order = order;
    d->scoped = false;
    d->cursor.reset();
    if (order > 0)
        d->cursor.emplace(d->nsx->cursor(order - 1));
    d->placeCursor();
    return {};
}

Status Table::setOrder(std::string_view tagName)
{
    const std::string wanted = upper(tagName);
    for (std::size_t i = 0; i < d->tags.size(); ++i)
        if (d->tags[i].def.name == wanted)
            return setOrder(static_cast<int>(i + 1));
    return Status::failure("색인 " + std::string(tagName) + " 이(가) 없습니다 (" + d->path + ")");
}

int Table::order() const { return d->order; }

Status Table::setFilter(std::string_view expression)
{
    auto expr = Expression::compile(expression, d->layout().fields);
    if (!expr)
        return Status::failure("필터 식이 잘못되었습니다: " + expr.message());
    if (expr->type() != ValueType::Logical)
        return Status::failure("필터 식은 참/거짓 값이어야 합니다: " + std::string(expression));
    d->filter = std::move(*expr);
    d->filterText = std::string(expression);
    return {};
}

void Table::clearFilter()
{
    d->filter.reset();
    d->filterText.clear();
}

const std::string& Table::filter() const { return d->filterText; }

Status Table::setScope(std::string_view top, std::string_view bottom)
{
    const Tag* tag = d->currentTag();
    if (!tag)
        return Status::failure("범위는 색인 순서에서만 정할 수 있습니다 (" + d->path + ")");
    if (tag->keyType == KeyType::Numeric) {
        double lo = 0, hi = 0;
        try {
            lo = std::stod(std::string(top));
            hi = std::stod(std::string(bottom));
        } catch (...) {
            return Status::failure("숫자 색인의 범위는 숫자여야 합니다");
        }
        d->scopeTop = encodeNumericKey(lo);
        d->scopeBottom = encodeNumericKey(hi);
    } else {
        d->scopeTop = encodeCharacterPrefix(cp949::fromUtf8(top));
        d->scopeBottom = encodeCharacterPrefix(cp949::fromUtf8(bottom));
    }
    d->scoped = true;
    return {};
}

void Table::clearScope() { d->scoped = false; }

// ---- navigation -------------------------------------------------------------------

Status Table::goTop() { return d->goTop(); }
Status Table::goBottom() { return d->goBottom(); }
Status Table::skip(std::int64_t count) { return d->skip(count); }
Status Table::go(std::uint32_t recNo) { return d->go(recNo); }
bool Table::eof() const { return d->eof; }
bool Table::bof() const { return d->bof; }
std::uint32_t Table::recNo() const { return d->recNo; }

std::uint32_t Table::recordCount()
{
    d->refreshCount();
    return d->knownCount;
}

Result<bool> Table::seek(std::string_view text)
{
    const Tag* tag = d->currentTag();
    if (tag && tag->keyType == KeyType::Numeric) {
        try {
            return seek(std::stod(std::string(text)));
        } catch (...) {
            return Status::failure("숫자 색인에서는 숫자로 찾아야 합니다: " + std::string(text));
        }
    }
    return d->seekKey(encodeCharacterPrefix(cp949::fromUtf8(text)));
}

Result<bool> Table::seek(double number)
{
    const Tag* tag = d->currentTag();
    if (tag && tag->keyType != KeyType::Numeric)
        return seek(std::string_view(std::to_string(number)));
    return d->seekKey(encodeNumericKey(number));
}

bool Table::found() const { return d->found; }

// ---- field values -------------------------------------------------------------------

namespace {
// An unknown field name reads as empty / zero.
template <class R, class F>
R byName(const Table& t, std::string_view name, F f)
{
    const int i = t.fieldIndex(name);
    return i < 0 ? R {} : f(i);
}
} // namespace

std::string Table::getString(int field) const
{
    if (field < 0 || field >= fieldCount())
        return {};
    if (d->layout().fields[static_cast<std::size_t>(field)].type == FieldType::Memo) {
        auto memo = getMemo(field);
        return memo ? *memo : std::string();
    }
    return field_codec::getText(d->record, d->slot(field));
}
std::string Table::getString(std::string_view name) const
{
    return byName<std::string>(*this, name, [&](int i) { return getString(i); });
}

double Table::getNumber(int field) const
{
    return field < 0 || field >= fieldCount() ? 0 : field_codec::getNumber(d->record, d->slot(field));
}
double Table::getNumber(std::string_view name) const
{
    return byName<double>(*this, name, [&](int i) { return getNumber(i); });
}

std::int64_t Table::getInt64(int field) const
{
    return field < 0 || field >= fieldCount() ? 0 : field_codec::getInt64(d->record, d->slot(field));
}
std::int64_t Table::getInt64(std::string_view name) const
{
    return byName<std::int64_t>(*this, name, [&](int i) { return getInt64(i); });
}

bool Table::getLogical(int field) const
{
    return field >= 0 && field < fieldCount() && field_codec::getLogical(d->record, d->slot(field));
}
bool Table::getLogical(std::string_view name) const
{
    return byName<bool>(*this, name, [&](int i) { return getLogical(i); });
}

Result<std::string> Table::getMemo(int field) const
{
    if (field < 0 || field >= fieldCount() || d->layout().fields[static_cast<std::size_t>(field)].type != FieldType::Memo)
        return Status::failure("메모 필드가 아닙니다 (" + d->path + ")");
    const auto slot = d->slot(field);
    const MemoRef ref = MemoRef::fromField(std::string_view(d->record).substr(slot.offset, 10));
    if (ref.empty())
        return std::string();
    if (!d->smt)
        return Status::failure("메모 파일을 열 수 없습니다: " + d->smtProblem);
    auto bytes = d->smt->read(ref);
    if (!bytes)
        return bytes.status();
    return cp949::toUtf8(*bytes);
}
Result<std::string> Table::getMemo(std::string_view name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        return Status::failure("필드 " + std::string(name) + " 이(가) 없습니다 (" + d->path + ")");
    return getMemo(i);
}

bool Table::deleted() const { return !d->record.empty() && d->record[0] == '*'; }
std::string_view Table::recordBytes() const { return d->record; }

// ---- changes ---------------------------------------------------------------------------

namespace {
Status unknownField(const std::string& path, std::string_view name)
{
    return Status::failure("필드 " + std::string(name) + " 이(가) 없습니다 (" + path + ")");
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
        return Status::failure("메모 필드가 아닙니다 (" + d->path + ")");
    if (!d->smt)
        return Status::failure("메모 파일을 열 수 없습니다: " + d->smtProblem);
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
        ref = d->smt->writeInto(free, value);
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
        ref = d->smt->write(value, lockTimeout(), reserve);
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

Status Table::append()
{
    if (Status s = d->leaveRecord(); !s)
        return s;
    auto added = d->dbf.reserveRecord(d->exclusive() ? &d->knownCount : nullptr, lockTimeout());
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
void Table::setCommitLevel(CommitLevel level) { d->level = level; }
CommitLevel Table::commitLevel() const { return d->level; }

Status Table::zap()
{
    if (Status s = d->needExclusive("모든 레코드 지우기"); !s)
        return s;
    if (Status s = d->leaveRecord(); !s)
        return s;
    const bool indexed = d->nsx != nullptr;
    const TagList indexTags = tags();
    if (indexed)
        if (Status s = d->removeIndexFile(); !s)
            return s;
    // The count first: a zap cut off after it leaves an empty table, never a torn one.
    if (Status s = d->dbf.writeRecordCount(0); !s)
        return s;
    const std::uint64_t end = d->layout().headerLength;
    const char mark = 0x1A;
    if (Status s = d->dbf.file().writeAt(end, &mark, 1); !s)
        return s;
    if (Status s = d->dbf.file().truncate(end + 1); !s)
        return s;
    d->knownCount = 0;
    d->memoRooms.clear();
    if (d->smt) {
        // No record is left to reference a memo: the memo file starts empty again.
        if (Status s = d->smt->clear(); !s)
            return s;
    }
    if (indexed)
        if (Status s = d->buildIndex(indexTags); !s)
            return s;
    if (Status s = d->flushIfFull(); !s)
        return s;
    return goTop();
}

namespace {

// A pack that has memos replaces two files. Both new files are written whole
// first; then this mark is made, the memo file and the table take their names,
// and the mark goes. A packer killed between the two renames leaves the mark,
// and whoever opens the table next finishes the renames before anything is read.
std::string packedTable(const std::string& dbf) { return dbf + ".packdbf"; }
std::string packedMemos(const std::string& dbf) { return dbf + ".packsmt"; }
std::string packMark(const std::string& dbf) { return dbf + ".packing"; }

Status finishPack(const std::string& dbf)
{
    if (fileExists(packedMemos(dbf)))
        if (Status s = renameFile(packedMemos(dbf), companionPath(dbf, ".SMT")); !s)
            return s;
    if (fileExists(packedTable(dbf)))
        if (Status s = renameFile(packedTable(dbf), dbf); !s)
            return s;
    return removeFile(packMark(dbf));
}

} // namespace

Status Table::Impl::finishInterruptedPack(const std::string& dbf)
{
    if (!fileExists(packMark(dbf)))
        return {};
    // The packer held the table alone; whoever gets it alone now finishes.
    auto alone = DbfFile::open(dbf, true, 0);
    if (!alone)
        return Status::failure("삭제된 레코드 정리가 중간에 끊긴 테이블입니다. 다른 사용자가 모두 닫은 뒤 다시 여십시오 (" + dbf + ")");
    if (!fileExists(packMark(dbf)))   // finished meanwhile by another seat
        return {};
    return finishPack(dbf);
}

Status Table::pack()
{
    if (Status s = d->needExclusive("삭제된 레코드 정리"); !s)
        return s;
    if (Status s = d->leaveRecord(); !s)
        return s;
    auto count = d->refreshCount();
    if (!count)
        return count.status();
    // The packed table is written whole under a private name (and locked there as
    // this seat's exclusive open), then takes the table's name in one rename: a
    // pack cut off at any point leaves either the old table or the new one. Memos
    // of the kept records go to a new memo file the same way, their references
    // rewritten (see finishPack for the two renames).
    const std::string temp = packedTable(d->path);
    const std::string memoTemp = packedMemos(d->path);
    removeFile(temp);
    removeFile(memoTemp);
    auto out = OsFile::createNew(temp);
    if (!out)
        return out.status();
    if (Status s = out->lock(DbfFile::kOpenLock, 1, LockKind::Exclusive, 0); !s)
        return s;
    std::optional<SmtBuilder> memos;
    if (d->smt) {
        auto built = SmtBuilder::create(memoTemp, d->smt->blockSize());
        if (!built) {
            removeFile(temp);
            return built.status();
        }
        memos.emplace(std::move(*built));
    }
    std::vector<int> memoFields;
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).type == FieldType::Memo)
            memoFields.push_back(i);
    const auto fail = [&](const Status& s) {
        memos.reset();
        removeFile(temp);
        removeFile(memoTemp);
        return s;
    };
    const std::uint32_t recLen = d->layout().recordLength;
    std::string header(d->layout().headerLength, '\0');
    if (Status s = d->dbf.file().readExact(0, header.data(), header.size()); !s)
        return fail(s);
    std::uint64_t at = header.size();
    std::uint32_t kept = 0;
    const std::uint32_t perBlock = std::max<std::uint32_t>(1, (1u << 20) / recLen);
    std::string keptBytes;
    for (std::uint32_t first = 1; first <= *count; first += perBlock) {
        const std::uint32_t n = std::min(perBlock, *count - first + 1);
        if (Status s = d->dbf.readRecords(first, n, d->block); !s)
            return fail(s);
        keptBytes.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            if (d->block[std::size_t(i) * recLen] == '*')
                continue;
            const std::size_t start = keptBytes.size();
            keptBytes.append(d->block, std::size_t(i) * recLen, recLen);
            ++kept;
            for (int f = 0; memos && f < static_cast<int>(memoFields.size()); ++f) {
                char* fieldBytes = keptBytes.data() + start + d->slot(memoFields[static_cast<std::size_t>(f)]).offset;
                const MemoRef ref = MemoRef::fromField(std::string_view(fieldBytes, 10));
                if (ref.empty())
                    continue;
                auto value = d->smt->read(ref);
                if (!value)
                    return fail(value.status());
                auto moved = memos->add(*value);
                if (!moved)
                    return fail(moved.status());
                const std::string bytes = moved->toField();
                std::memcpy(fieldBytes, bytes.data(), bytes.size());
            }
        }
        if (Status s = out->writeAt(at, keptBytes.data(), keptBytes.size()); !s)
            return fail(s);
        at += keptBytes.size();
    }
    const std::string fresh = buildDbfHeader(d->layout(), kept, today());
    header.replace(0, 8, fresh, 0, 8);   // version, date and count; descriptors as they were
    const char mark = 0x1A;
    Status s = out->writeAt(0, header.data(), header.size());
    if (s)
        s = out->writeAt(at, &mark, 1);
    if (s)
        s = out->sync();
    if (s && memos)
        s = memos->finish();
    memos.reset();
    // The index goes before the first rename and is built again as soon as the
    // table it belongs to stands.
    const bool indexed = d->nsx != nullptr;
    const TagList indexTags = tags();
    if (s && indexed)
        s = d->removeIndexFile();
    if (s && d->smt) {
        auto made = OsFile::createNew(packMark(d->path));
        s = made ? made->sync() : made.status();
        if (s)
            s = renameFile(memoTemp, companionPath(d->path, ".SMT"));
    }
    if (s) {
        d->dbf.file().unmapFile();   // the old file gives up its name: no view may hold it
        s = renameFile(temp, d->path);
    }
    if (!s) {
        // Before the mark the old files stand (with their index again); after it,
        // the next open finishes.
        if (!fileExists(packMark(d->path))) {
            const Status failed = fail(s);
            if (indexed && !d->nsx)
                d->buildIndex(indexTags);
            return failed;
        }
        return s;
    }
    removeFile(packMark(d->path));
    // Take over the new file: its handle already holds the exclusive open lock.
    auto reopened = DbfFile::adopt(std::move(*out), d->path);
    if (!reopened)
        return reopened.status();
    d->dbf = std::move(*reopened);
    d->knownCount = kept;
    d->memoRooms.clear();
    if (d->smt) {
        auto smt = SmtFile::open(companionPath(d->path, ".SMT"));
        if (!smt) {
            d->smt.reset();
            d->smtProblem = smt.message();
            return smt.status();
        }
        d->smt = std::move(*smt);
    }
    if (indexed)
        if (Status st = d->buildIndex(indexTags); !st)
            return st;
    return goTop();
}

} // namespace xb
