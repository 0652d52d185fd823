// Whole-or-nothing rewrites of table records that span a 4 KiB page of the DBF.
// The system stops a write at a page boundary when the writing process is killed,
// so such a record could be left half new, half old. Before the in-place write the
// seat puts the record's old and new images, with a check value, into its slot of
// the table's journal (<table>.JNL beside the DBF) and clears the slot after it;
// a record within one page is written as it is. A slot a killed seat left marked
// is finished by the next opener of the table: under the record's lock, a record
// whose every page holds either the old or the new image is given the new one
// whole; a record another seat has written since is left as it is.
//
// Slots: a seat takes the first slot whose lock (one byte far past the file's end,
// per slot) it can hold, and holds it while the table is open, so an opener never
// touches the slot of a seat that lives. This file knows records as bytes only.
//
//   slot (slotSize bytes, slot i at i * slotSize):
//     0 magic "NQJ1"   4 state u32 (1: a write under way)   8 record number u32
//     12 record length u32   16 check value u32 of bytes 8-15 and both images
//     20 reserved (12 bytes)   32 old image, then new image
#pragma once

#include "xbase/os_file.h"
#include "xbase/result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace xb {

class RecordJournal {
public:
    static constexpr std::uint64_t kPage = 4096;

    // True when a record of this length at this offset of the file crosses a page.
    static bool spansPages(std::uint64_t offset, std::size_t length)
    {
        return length > 0 && offset / kPage != (offset + length - 1) / kPage;
    }

    // What a reader of the record does with a slot a killed seat left.
    struct Target {
        virtual ~Target() = default;
        virtual std::uint64_t offsetOf(std::uint32_t recNo) const = 0;
        virtual Status lockRecord(std::uint32_t recNo) = 0;   // waits; no-op when the opener holds all
        virtual void unlockRecord(std::uint32_t recNo) = 0;
        virtual OsFile& file() = 0;
    };

    // Finishes or drops what killed seats left in the journal of the table at dbfPath
    // (nothing to do when there is no journal: one look at the folder).
    static Status recover(const std::string& dbfPath, std::uint32_t recordLength, Target& table);

    // Writes `after` over the record at `offset` whose bytes are `before` (the caller
    // holds the record's lock): through the journal when it spans a page.
    Status write(const std::string& dbfPath, OsFile& table, std::uint32_t recNo, std::uint64_t offset,
                 std::string_view before, std::string_view after);

private:
    Status takeSlot(const std::string& dbfPath, std::size_t recordLength);

    OsFile file_;                 // the journal, with this seat's slot lock
    std::uint64_t slot_ = 0;      // offset of this seat's slot
    std::string buffer_;
};

} // namespace xb
