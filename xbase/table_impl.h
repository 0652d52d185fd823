// The private side of Table, for the files that implement it and no one else: the
// work area's state (Table::Impl), the compiled tag, and the small helpers every
// part uses (positions, keys, the scope test, leaving a record), kept here so
// they stay inline.
// Impl's jobs are split over these files:
//   table.cpp              construction, open and create, fields and their values
//   table_cursor.cpp       navigation, seek, filter, scope, order selection
//   table_write.cpp        changes, record locks, append, delete, the write order of a commit
//   table_index.cpp        opening and checking the index file, building its tags
//   table_pack.cpp         pack and zap
// Nothing here is API: no header outside these files includes it.
#pragma once

#include "xbase/table.h"

#include "xbase/dbf_file.h"
#include "xbase/environment.h"
#include "xbase/expr.h"
#include "xbase/field_codec.h"
#include "xbase/index_key.h"
#include "xbase/lock_wait.h"
#include "xbase/nsx_file.h"
#include "xbase/smt_file.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xb::table_detail {

// A BulkCommit run open on a table (bulk_commit.h), found by the table's identity:
// the address of its path, which lives as long as the table. `flush` is set when a
// commit of the run left its flush to the run's end.
struct BulkRun {
    int depth = 0;
    std::function<Status()> flush;
};
// The run of that table, made when `open` and there is none; nullptr when none.
BulkRun* bulkRun(const std::string* table, bool open);
void endBulkRun(const std::string* table);   // table_write.cpp

// A handle's own lock wait (lock_wait.h), found by the table's identity as above;
// -1 when the handle has none. forgetLockWait when the handle goes.
int handleLockWait(const std::string* table);   // table_write.cpp
void forgetLockWait(const std::string* table);

std::string upper(std::string_view s);   // table.cpp

// A compiled tag: its expression and how its key is encoded.
struct Tag {
    TagDef def;
    Expression expr;
    KeyType keyType = KeyType::Character;
    int width = 0;   // bytes of the character value (before encoding)
    int keyLength = 0;
};

Result<Tag> compileTag(const TagDef& def, const FieldList& fields);   // table_index.cpp

// The key of a record in a tag: tag.keyLength bytes at out (a build writes each key
// where it keeps it), or into out's buffer, reused (no allocation per key).
inline void keyOf(const Tag& tag, std::string_view record, std::uint32_t recNo, char* out)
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

inline void keyOf(const Tag& tag, std::string_view record, std::uint32_t recNo, std::string& out)
{
    out.resize(static_cast<std::size_t>(tag.keyLength));
    keyOf(tag, record, recNo, out.data());
}

inline std::string keyOf(const Tag& tag, std::string_view record, std::uint32_t recNo)
{
    std::string key;
    keyOf(tag, record, recNo, key);
    return key;
}

// The fields of a table by name, without regard to case: a hash of the name's
// capitals finds its number in one probe or two (every put and read by name comes
// here). Names are kept in capitals (see upper()); of two fields of one name (a
// table made elsewhere) the first is found.
class FieldNames {
public:
    void index(const FieldList& fields)
    {
        std::size_t size = 16;
        while (size < fields.size() * 2)
            size *= 2;
        slots_.assign(size, -1);
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (find(fields, fields[i].name) < 0)
                slots_[probe(fields, fields[i].name)] = static_cast<std::int32_t>(i);
    }
    int find(const FieldList& fields, std::string_view name) const
    {
        if (slots_.empty())
            return -1;
        return slots_[probe(fields, name)];
    }

private:
    static char capital(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
    // The slot holding the name, or the empty one where it would go.
    std::size_t probe(const FieldList& fields, std::string_view name) const
    {
        std::uint32_t h = 2166136261u;
        for (char c : name)
            h = (h ^ static_cast<unsigned char>(capital(c))) * 16777619u;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = h & mask;; at = (at + 1) & mask) {
            const std::int32_t i = slots_[at];
            if (i < 0)
                return at;
            const std::string& have = fields[static_cast<std::size_t>(i)].name;
            if (have.size() == name.size()
                && std::equal(name.begin(), name.end(), have.begin(), [](char a, char b) { return capital(a) == b; }))
                return at;
        }
    }
    std::vector<std::int32_t> slots_;
};

// Compares the start of a key with a prefix: <0, 0 or >0.
inline int comparePrefix(const std::string& key, const std::string& prefix)
{
    const std::size_t n = std::min(key.size(), prefix.size());
    const int c = std::memcmp(key.data(), prefix.data(), n);
    if (c != 0 || key.size() >= prefix.size())
        return c;
    return -1;
}

} // namespace xb::table_detail

namespace xb {

using table_detail::Tag;
using table_detail::comparePrefix;
using table_detail::compileTag;
using table_detail::keyOf;
using table_detail::upper;

struct Table::Impl {
    Impl() { memoSource.impl = this; }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    std::string path;
    ShareMode mode = ShareMode::Shared;
    DbfFile dbf;
    table_detail::FieldNames fieldNames;   // of dbf's layout
    std::optional<SmtFile> smt;
    Status smtProblem;              // why the memo file could not be opened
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
    // Memo fields in filters: the text the record references on disk now.
    struct FilterMemos : MemoSource {
        Impl* impl = nullptr;
        void readMemo(const RecordRef& record, std::size_t offset, std::string& out) const override;
    } memoSource;
    std::string memoCheck;          // read buffer of a memo reference checked again

    const DbfLayout& layout() const { return dbf.layout(); }
    std::string blankRecord() const { return std::string(layout().recordLength, ' '); }
    bool exclusive() const { return mode == ShareMode::Exclusive; }
    int lockTimeout() const
    {
        const int own = table_detail::handleLockWait(&path);
        return own >= 0 ? own : defaultLockWait();
    }
    Status needExclusive(const char* what) const
    {
        if (exclusive())
            return {};
        return Status::failure(ErrorKind::BadInput, std::string(what) + "은(는) 테이블을 단독으로 열었을 때만 할 수 있습니다 (" + path + ")");
    }
    const Tag* currentTag() const { return order > 0 ? &tags[static_cast<std::size_t>(order - 1)] : nullptr; }
    field_codec::Slot slot(int i) const
    {
        return { layout().fields[static_cast<std::size_t>(i)], layout().offsets[static_cast<std::size_t>(i)] };
    }

    static Status finishInterruptedPack(const std::string& dbf);   // table_pack.cpp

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
        return !filter || filter->isTrue(RecordRef { bytes, n, &memoSource });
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

    // After go() or a change the cursor no longer stands on the current record; it
    // is put there when the next skip needs it (most moves never do).
    void placeCursor() { cursorStale = true; }

    // ---- leaving a record (every move, build and pack starts here) -----------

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

    // Before any move: the pending change is written and the record's lock let go.
    Status leaveRecord()
    {
        if (Status s = commit(); !s)
            return s;
        return releaseLock();
    }

    // The memo record n references at `offset`, seen there as `seen` (table.cpp).
    Result<std::string> readMemo(std::uint32_t n, std::size_t offset, const MemoRef& seen);

    // ---- navigation (table_cursor.cpp) ------------------------------------

    Result<bool> scanRecords(std::uint32_t from, int dir);
    Result<bool> scanCursor(int dir);
    Status stepCursor(int dir);
    Status afterScan(Result<bool> r, bool forward);
    Status startMove(bool refresh);
    Status goTop();
    Status goBottom();
    Status seekLastInScope();
    Status skip(std::int64_t count);
    Status go(std::uint32_t n);
    Result<bool> seekKey(const std::string& key);

    // ---- changes and commit (table_write.cpp) -------------------------------

    void abandonAppend();
    Status lockCurrent();
    Status beginChange();
    template <class F>
    Status change(int field, F write);
    template <class F>
    Status inIndexChange(F f);
    Status flushIfFull();
    Status flushFiles();
    Status commit();
    MemoRef memoIn(const std::string& bytes, int field) const;
    MemoSpace roomOf(const MemoRef& ref, const MemoSpace& known) const;
    void freeReplacedMemos();

    // ---- index (table_index.cpp) --------------------------------------------

    void openIndex();
    void closeIndex();
    Status removeIndexFile();
    Status setAsideForeignIndex();
    Status checkIndexInStep();
    Status buildIndex(const TagList& defs);
    bool tagsMatch(const TagList& wanted) const;
};

} // namespace xb
