// The DBF file: header, field descriptors and fixed-length records, in the
// dBase III layout every xBase program reads:
//
//   header   0  version byte (0x03 plain, 0xE5 with an SMT memo file)
//            1  date of the last change: year-1900, month, day (one byte each)
//            4  record count (uint32, little-endian)
//            8  header length (uint16): where the first record starts
//           10  record length (uint16): the deletion flag byte plus every field
//           12  reserved (20 bytes)
//           32  one 32-byte descriptor per field: name (11 bytes, zero-padded),
//               type letter, 4 unused bytes, width, decimals, 14 reserved bytes
//               (a character field wider than 255 keeps the high byte of its width
//               in the decimals byte); then the terminator 0x0D
//   records  each starts with ' ' (live) or '*' (deleted); after the last one
//            the end mark 0x1A.
//
// This file reads and writes those bytes and owns the byte-range locks between
// seats on the DBF. It knows nothing of memo contents, indexes or field values.
//
// Locks are byte ranges that never block reading or writing data. Where other
// xBase programs lock a DBF by the widely used Clipper-compatible convention, we
// lock too, so that their seats and ours exclude each other: the one byte at
// 1,000,000,000 for the header (held while a record is appended), the byte at
// 1,000,000,000 + n for record n, and the 1,000,000,000 bytes from 1,000,000,001
// for the whole file. The open mode is ours alone, one byte far beyond: shared
// openers hold it shared, an exclusive opener exclusive, and an exclusive opener
// also holds the header and the whole file, so it fails while another program
// holds a record or appends, and that program waits while it works.
//
// The file lock of a handle (lockFile) holds the header byte and every record byte
// at once: other seats can neither lock a record nor append while it is held, and
// another program's file lock of the convention excludes it. The handle that holds
// it takes no record or header lock of its own meanwhile (the range covers them, and
// letting one go would open a hole in it).
//
// A path that holds locks of several tables at once takes them in one order, written
// down with the check that keeps it in lock_order.h: records, then file locks, then
// appends. Every lock taken and let go here is told to that check.
#pragma once

#include "xbase/lock_order.h"
#include "xbase/os_file.h"
#include "xbase/record_journal.h"
#include "xbase/result.h"
#include "xbase/schema.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xb {

struct DbfLayout {
    std::uint8_t version = 0x03;
    std::uint32_t headerLength = 0;
    std::uint32_t recordLength = 0;
    FieldList fields;
    std::vector<std::uint32_t> offsets;   // where each field starts in a record (the flag is byte 0)
    bool hasMemo() const;
    // Where record recNo (1, 2, ...) starts in the file.
    std::uint64_t recordOffset(std::uint32_t recNo) const
    {
        return headerLength + std::uint64_t(recNo - 1) * recordLength;
    }
};

// Reads a header (at least its first headerLength bytes, or all the file has).
// A header that does not add up is an error naming the fault.
Result<DbfLayout> parseDbfHeader(std::string_view bytes, const std::string& fileName);

// Checks a field list for a new table (names, types, widths); the layout it gives.
Result<DbfLayout> layoutForFields(const FieldList& fields);

// The header bytes of a table with this layout and record count, dated yyyymmdd.
std::string buildDbfHeader(const DbfLayout& layout, std::uint32_t recordCount, std::string_view yyyymmdd);

class DbfFile {
public:
    static constexpr std::uint64_t kOpenLock = 0x4000000000000000ULL;
    static constexpr std::uint64_t kHeaderLock = 1'000'000'000ULL;
    static constexpr std::uint64_t kRecordLockBase = kHeaderLock;   // record n: kRecordLockBase + n
    static constexpr std::uint64_t kFileLock = kHeaderLock + 1;
    static constexpr std::uint64_t kFileLockLength = 1'000'000'000ULL;

    // The locks of an exclusive opener on a handle of the table (try once).
    static Status lockExclusive(OsFile& file, const std::string& path);

    // Opens and checks the header. Takes the open lock: shared openers wait up to
    // timeoutMs for an exclusive holder; an exclusive open fails at once while any
    // other seat has the table open.
    static Result<DbfFile> open(const std::string& path, bool exclusive, int timeoutMs);
    // Takes over a handle of a finished table file (a packed copy that already holds
    // the exclusive open lock) that now lives at path.
    static Result<DbfFile> adopt(OsFile file, const std::string& path);
    // Writes a new empty table at path (exclusive create; see Table::create).
    static Result<bool> create(const std::string& path, const DbfLayout& layout);

    const DbfLayout& layout() const { return layout_; }
    const std::string& path() const { return path_; }
    OsFile& file() { return file_; }

    // The record count as the header says now, limited to the records the file
    // holds whole (a torn last record of a killed writer is never shown).
    Result<std::uint32_t> readRecordCount();
    // Reads count records from recNo on into out (count * recordLength bytes).
    Status readRecords(std::uint32_t recNo, std::uint32_t count, std::string& out);
    // The same where only bytes [from, to) of each record are needed: the rest of a
    // record in out may hold anything (a scan that reads a few fields of a mapped
    // table copies only those), and out may be longer than the records (its buffer
    // is kept as it is, not filled again).
    Status readRecordBytes(std::uint32_t recNo, std::uint32_t count, std::size_t from, std::size_t to, std::string& out);
    Status writeRecord(std::uint32_t recNo, std::string_view bytes);
    // Writes a changed record whose bytes on disk are `before` (its lock held), so
    // that a process killed in the middle leaves the old record or the new one (see
    // record_journal.h); opening the table finishes what a killed seat left.
    Status rewriteRecord(std::uint32_t recNo, std::string_view before, std::string_view after);
    // Appending, in three steps so that a new record reaches the file whole and
    // with its values: reserveRecord() takes the header lock (waiting up to
    // timeoutMs), reads the count again under it and gives the number the new
    // record gets; an exclusive table (knownCount: its count, which nobody else
    // can change) takes no lock and reads nothing. publishRecord() writes the record
    // and the end mark, then the header's count: a writer killed in between leaves
    // the old count, so the table opens as it was. endAppend() lets the lock go.
    // Nobody else appends meanwhile, and nobody sees the record before its count.
    Result<std::uint32_t> reserveRecord(const std::uint32_t* knownCount, int timeoutMs);
    Status publishRecord(std::uint32_t recNo, std::string_view bytes);
    void endAppend();
    // Sets the header's count (and date): zap and pack, exclusive only.
    Status writeRecordCount(std::uint32_t count);

    Status lockRecord(std::uint32_t recNo, int timeoutMs);
    Status unlockRecord(std::uint32_t recNo);

    // The file lock: waits up to timeoutMs for the record and append locks other
    // seats hold, then Busy. The caller holds no record or header lock of this handle
    // when it takes the lock or lets it go.
    Status lockFile(int timeoutMs);
    Status unlockFile();
    bool fileLocked() const { return fileLocked_; }

private:
    // Why a lock of this kind waited in vain: what another seat holds now.
    std::string busyMessage(LockClass waitedFor, std::uint32_t recNo = 0);
    Status readLayout();
    Status recoverCutWrites(bool exclusive, int timeoutMs);
    Result<std::uint32_t> wholeRecords(std::uint32_t count);

    void noteRead();

    static constexpr int kReadsBeforeMapping = 8;

    OsFile file_;
    RecordJournal journal_;
    int readsBeforeMapping_ = 0;      // 0: not to be mapped (or mapped already)
    bool appending_ = false;          // reserveRecord() holds the header lock
    bool fileLocked_ = false;         // lockFile() holds the header and every record
    std::uint32_t knownWhole_ = 0;    // records the file is known to hold whole
    std::string recordBuffer_;
    std::string path_;
    DbfLayout layout_;
};

} // namespace xb
