// The SMT memo file: long texts of a table's memo fields, kept in a block file
// beside the DBF so that files of other xBase programs keep working here and ours there.
//
// Layout, all integers little-endian:
//   header (512 bytes)
//      0  number of the first block that is still unused (uint32): where the
//         next memo goes
//      4  block size in bytes (uint32; 32 by default)
//      8  a free-text signature (10 bytes)
//     18  count of entries in the free list that follows (uint16). We write 0:
//         free space is not kept in the file. A replaced value's old blocks are
//         taken again only by the next value of the same field of the same record,
//         and only once no committed record references them (see Table::putMemo),
//         so a torn write never touches a value a record points to; pack writes
//         the file anew without the unused blocks.
//   blocks  a memo value occupies whole consecutive blocks from block number n
//         (file offset n * block size); the blocks hold the bytes only.
//   in the DBF, a memo field is 10 bytes: value type (uint16, 1 = text), length
//         in bytes (uint32), first block (uint32). Ten blanks mean "no memo".
//
// The memo lock is the first byte of the file, where other xBase programs take it
// too: held exclusively while blocks are allocated or written (appending reads the
// next-block number again under it, writes the value, then the new number), shared
// while a value is read, so a reader never sees blocks half rewritten.
#pragma once

#include "xbase/os_file.h"
#include "xbase/result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace xb {

// The 10 bytes of a memo field.
struct MemoRef {
    std::uint16_t type = 0;
    std::uint32_t length = 0;
    std::uint32_t block = 0;
    bool empty() const { return length == 0; }
    bool operator==(const MemoRef&) const = default;
    static MemoRef fromField(std::string_view tenBytes);
    std::string toField() const;   // ten blanks for an empty memo
};

// Whole blocks that hold (or held) one value.
struct MemoSpace {
    std::uint32_t block = 0;
    std::uint32_t blocks = 0;
    bool empty() const { return blocks == 0; }
};

class SmtFile {
public:
    static constexpr std::uint32_t kDefaultBlockSize = 32;
    static constexpr std::uint64_t kMemoLock = 0;

    static Result<SmtFile> open(const std::string& path);
    // Writes a new empty memo file (fails when one exists).
    static Status create(const std::string& path);
    // The header of a memo file whose next value goes to nextBlock (0: right after
    // the header, an empty file).
    static std::string headerBytes(std::uint32_t blockSize = kDefaultBlockSize, std::uint32_t nextBlock = 0);

    // The value a reference points to; a reference past the end of the file or of
    // a foreign value type is an error, never a crash.
    Result<std::string> read(const MemoRef& ref) const;
    // The value a record references now, whole: ref is what the caller last saw,
    // current() reads the record's reference from the table again. Under the shared
    // memo lock the blocks of ref are read and current() asked; when the reference
    // moved meanwhile (another seat replaced the value, its old blocks may be reused)
    // the newer one is read instead. Busy when the record keeps changing.
    Result<std::string> readCurrent(MemoRef ref, const std::function<Result<MemoRef>()>& current, int timeoutMs);
    // Stores a value in new blocks (at least reserveBlocks of them, the rest zeros);
    // the reference to put in the field.
    Result<MemoRef> write(std::string_view bytes, int timeoutMs, std::uint32_t reserveBlocks = 0);
    // Stores a value in blocks that no record references (the caller knows), under
    // the memo lock (readers of a stale reference may be at them); fails when it
    // does not fit them.
    Result<MemoRef> writeInto(const MemoSpace& space, std::string_view bytes, int timeoutMs);
    // The blocks a value of this reference takes; none for a reference that reaches
    // past the file (damaged: its length is never taken at its word).
    MemoSpace spaceOf(const MemoRef& ref) const;
    std::uint32_t blockSize() const { return blockSize_; }
    // Empties the file (zap; nobody else has the table open).
    Status clear();

    const std::string& path() const { return file_.path(); }
    OsFile& file() { return file_; }

private:
    OsFile file_;
    std::uint32_t blockSize_ = kDefaultBlockSize;
};

// A new memo file written from the start, value after value, with the block size
// of the file it replaces (pack). Nobody else has it open.
class SmtBuilder {
public:
    static Result<SmtBuilder> create(const std::string& path, std::uint32_t blockSize);
    Result<MemoRef> add(std::string_view bytes);
    // Writes what is buffered and the header, and flushes the file to disk.
    Status finish();

private:
    Status drain();

    OsFile file_;
    std::uint32_t blockSize_ = SmtFile::kDefaultBlockSize;
    std::uint64_t nextBlock_ = 0;
    std::uint64_t bufferAt_ = 0;   // file offset of buffer_
    std::string buffer_;
};

} // namespace xb
