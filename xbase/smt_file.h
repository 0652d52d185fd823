// The SMT memo file: long texts of a table's memo fields, kept in a block file
// beside the DBF so that files of other xBase programs keep working here and ours there.
//
// Layout, all integers little-endian:
//   header (512 bytes)
//      0  number of the first block that is still unused (uint32): where the
//         next memo goes
//      4  block size in bytes (uint32; 32 by default)
//      8  a free-text signature (10 bytes)
//     18  count of entries in the free list that follows (uint16). We write 0
//         and never reuse space: a replaced memo's old blocks stay unused until
//         the table is packed, which keeps every old reference of another seat
//         readable and a torn write harmless.
//   blocks  a memo value occupies whole consecutive blocks from block number n
//         (file offset n * block size); the blocks hold the bytes only.
//   in the DBF, a memo field is 10 bytes: value type (uint16, 1 = text), length
//         in bytes (uint32), first block (uint32). Ten blanks mean "no memo".
//
// Appending takes a lock on the header (a byte far beyond the data), reads the
// next-block number again under it, writes the value, then the new number.
#pragma once

#include "xbase/os_file.h"
#include "xbase/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

// The 10 bytes of a memo field.
struct MemoRef {
    std::uint16_t type = 0;
    std::uint32_t length = 0;
    std::uint32_t block = 0;
    bool empty() const { return length == 0; }
    static MemoRef fromField(std::string_view tenBytes);
    std::string toField() const;   // ten blanks for an empty memo
};

class SmtFile {
public:
    static constexpr std::uint32_t kDefaultBlockSize = 32;
    static constexpr std::uint64_t kHeaderLock = 0x4000000000000000ULL;

    static Result<SmtFile> open(const std::string& path);
    // Writes a new empty memo file (fails when one exists).
    static Status create(const std::string& path);
    // The header of an empty memo file.
    static std::string headerBytes();

    // The value a reference points to; a reference past the end of the file or of
    // a foreign value type is an error, never a crash.
    Result<std::string> read(const MemoRef& ref) const;
    // Stores a value in new blocks; the reference to put in the field.
    Result<MemoRef> write(std::string_view bytes, int timeoutMs);

    const std::string& path() const { return file_.path(); }
    OsFile& file() { return file_; }

private:
    OsFile file_;
    std::uint32_t blockSize_ = kDefaultBlockSize;
};

} // namespace xb
