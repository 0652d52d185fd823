// The work area: one open table as the programs see it. It joins the DBF file,
// its memo file and its index file, keeps the current record, the order, filter
// and scope, and follows the sharing rules between seats.
//
// All text in and out is UTF-8; code page 949 only on disk. Field widths count
// code page 949 bytes: a value that does not fit is cut at a character boundary.
//
// Sharing: any number of seats open a table shared; an exclusive open fails at
// once while another seat has it open. A changed record is written by commit()
// (or by moving to another record); changing a record takes its lock first,
// waiting up to the environment's time-out. Every positioning reads the record
// from disk again, so a seat never works on another seat's stale data.
#pragma once

#include "xbase/result.h"
#include "xbase/schema.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xb {

enum class ShareMode { Shared, Exclusive };
enum class CommitLevel { Normal, Full };  // Full: flushed to disk at each commit

class Table {
public:
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Creates an empty table (the DBF, and the SMT memo file when a field is a memo).
    // true: this call created it; false: the table existed already and was left as
    // it is (of two seats creating the same table at once, exactly one creates it).
    static Result<bool> create(const std::string& dbfPath, const FieldList& fields);

    // Opens an existing table. The DBF name and its companions (.NSX, .SMT) are found
    // in their folder without regard to case. A missing, damaged or foreign index file
    // is set aside (hasIndex() false, indexProblem() says why), never trusted.
    static Result<std::unique_ptr<Table>> open(const std::string& dbfPath, ShareMode mode = ShareMode::Shared);

    // The openers' routine: opens the table shared with an index holding exactly
    // these tags in this order. When the index is missing, damaged, has other tags,
    // or rebuild is asked, the table is opened exclusively and the index built anew;
    // when another seat has the table open, a missing or unusable index is an error,
    // and a rebuild request is dropped (the old index stays). The table comes back
    // on the given order (1 = the first tag; 0 or no tags: record order), standing
    // on its first record.
    static Result<std::unique_ptr<Table>> openIndexed(const std::string& dbfPath, const TagList& tags,
                                                      bool rebuild, CommitLevel level = CommitLevel::Normal,
                                                      int order = 1);

    const std::string& path() const;
    ShareMode shareMode() const;

    // Fields. fieldIndex finds a name without regard to case; -1 when there is none.
    const FieldList& fields() const;
    int fieldCount() const;
    const FieldDef& field(int index) const;
    int fieldIndex(std::string_view name) const;

    // Index tags. Orders: 0 = record order, 1..n = the tags in creation order.
    bool hasIndex() const;
    const std::string& indexProblem() const;
    TagList tags() const;
    Status createIndex(const TagList& tags);   // exclusive only: a new index file with these tags
    Status rebuildIndex();                      // exclusive only: the same tags built again from the records
    Status setOrder(int order);
    Status setOrder(std::string_view tagName);  // without regard to case
    int order() const;

    // Filter: an xBase logical expression; one that does not compile is an error and
    // leaves the previous filter in force. Scope: the keys of the current order from
    // top to bottom (prefixes, as seek takes them); cleared when the order changes.
    Status setFilter(std::string_view expression);
    void clearFilter();
    const std::string& filter() const;
    Status setScope(std::string_view top, std::string_view bottom);
    void clearScope();

    // Navigation in the current order, past deleted records (environment) and the
    // filter and scope. At the end eof() is true and the table stands on no record.
    Status goTop();
    Status goBottom();
    Status skip(std::int64_t count = 1);
    Status go(std::uint32_t recNo);            // physical record number, whatever order, filter or deletion
    bool eof() const;
    bool bof() const;
    std::uint32_t recNo() const;               // 0 when on no record
    // True when the current record is one a move could stand on: not a hidden
    // deleted one, passing the filter and inside the scope. go() reaches any record;
    // after it, or after a new filter or scope, this tells whether it is in view.
    bool inView() const;
    std::uint32_t recordCount();               // physical count, read again from disk
    // The records marked deleted on disk, in record order, and the physical count
    // they were read under: one pass over the deletion flags of the file, not over the
    // records (the current record's pending change is not yet on disk).
    struct DeletedRecords {
        std::uint32_t records = 0;
        std::vector<std::uint32_t> deleted;
    };
    Result<DeletedRecords> deletedRecords();

    // Seek in the current tag: text is a key prefix; a number seeks a numeric key.
    // true when found; when not found and soft seek is on it stands on the next key
    // (else at the end). Errors (no order, I/O) come back as failures.
    Result<bool> seek(std::string_view text);
    Result<bool> seek(double number);
    bool found() const;

    // Field values of the current record. By index or by name (an unknown name reads
    // as empty). getString is the value as stored (trailing blanks kept, numbers as
    // their digits, dates "YYYYMMDD", logicals "T"/"F"/" ").
    std::string getString(int field) const;
    std::string getString(std::string_view name) const;
    double getNumber(int field) const;
    double getNumber(std::string_view name) const;
    std::int64_t getInt64(int field) const;
    std::int64_t getInt64(std::string_view name) const;
    bool getLogical(int field) const;
    bool getLogical(std::string_view name) const;
    Result<std::string> getMemo(int field) const;
    Result<std::string> getMemo(std::string_view name) const;
    bool deleted() const;
    // The raw record as on disk (deletion flag, then the fields), for expressions.
    std::string_view recordBytes() const;

    // Changing the current record. The first change locks the record (waiting up to
    // the time-out); the change is written by commit() or when the table moves.
    // Text is cut at a character boundary to the field width; a number that does not
    // fit its width is an error.
    Status putString(int field, std::string_view utf8);
    Status putString(std::string_view name, std::string_view utf8);
    Status putNumber(int field, double value);
    Status putNumber(std::string_view name, double value);
    Status putInt64(int field, std::int64_t value);
    Status putInt64(std::string_view name, std::int64_t value);
    Status putLogical(int field, bool value);
    Status putLogical(std::string_view name, bool value);
    Status putMemo(int field, std::string_view utf8);
    Status putMemo(std::string_view name, std::string_view utf8);

    Status lockRecord();                       // the current record; waits up to the time-out
    Status unlockRecord();                     // commits a pending change first
    bool recordLocked() const;
    // The file lock of this handle (the xBase file lock): while it is held no other
    // seat can lock a record or append (each waits up to its time-out, then Busy);
    // they go on reading. This handle reads, changes and appends as usual, its record
    // locks implied. Taking it writes the pending change and lets this handle's record
    // lock go first, then waits up to the handle's lock wait for the record and append
    // locks other seats hold (then Busy). Letting it go writes the pending change
    // first; a commit that fails is returned with the lock kept, as unlockRecord does.
    // An exclusive table holds it already. The backup's TableLock is another lock.
    Status lockFile();
    Status unlockFile();
    bool fileLocked() const;
    // A blank record at the end: locked and current. Other seats see it (and may
    // append after it) once it is committed; until then this seat holds the
    // table's append lock.
    Status append();
    Status deleteRecord();
    Status recall();
    Status commit();                           // writes the pending change of the current record
    // Drops the pending change of the current record, so that a write that failed
    // part-way leaves nothing: the record is as on disk again, and a record appended
    // and not yet committed is gone as if never appended (the table then stands on
    // no record). The lock a change took goes; one taken by lockRecord() stays.
    Status discardChange();
    bool changePending() const;                // a change of the current record not yet committed
    void setCommitLevel(CommitLevel level);
    CommitLevel commitLevel() const;

    Status pack();                             // exclusive only: removes deleted records for good
    Status zap();                              // exclusive only: removes every record

private:
    struct Impl;
    explicit Table(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace xb
