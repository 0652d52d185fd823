// The header of the index file (layout in nsx_file.h): the tag directory, the change
// counter, the write-in-progress flag and the free-page list, to and from bytes.
// decode() trusts nothing: every size, number and the checksum are checked.
#pragma once

#include "xbase/nsx_file.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xb::nsx {

constexpr std::size_t kControlSize = 64;   // the fixed part before the tag directory
constexpr std::size_t kMaxExpressionLength = 1024;

struct TagRecord {
    TagInfo info;
    std::uint32_t root = 0;
    std::uint32_t entries = 0;
};

struct Header {
    std::uint32_t pageSize = NsxFile::kPageSize;
    std::uint32_t headerPages = NsxFile::kHeaderPages;
    std::uint64_t counter = 0;
    bool writing = false;
    std::uint32_t pageCount = NsxFile::kHeaderPages;
    std::uint32_t freeHead = 0;
    std::uint32_t freeCount = 0;
    bool tableKnown = false;           // tableRecords is kept (files of older builds: not)
    std::uint32_t tableRecords = 0;    // the table's record count the index is in step with
    bool damageFound = false;          // a seat found a damaged page: build it again when alone
    std::vector<TagRecord> tags;

    std::string encode() const;
    void encodeInto(std::string& out) const;   // reuses out's buffer
    std::size_t headerBytes() const { return static_cast<std::size_t>(pageSize) * headerPages; }

    // Reads a header from the start of the file (at least kControlSize bytes, more as
    // the header needs). The message of a failure says what is wrong, in Korean.
    static Result<Header> decode(std::string_view bytes);
    // The counter and the flag alone, from the first kControlSize bytes; false when
    // the bytes are not an index header at all.
    static bool peek(std::string_view bytes, std::uint64_t* counter, bool* writing);
    // The bytes begin as an index file of ours does (whatever state it is in); a
    // start too short to tell counts as ours, damaged.
    static bool isOurs(std::string_view bytes);
};

// A tag definition that can be stored: a reason in Korean when it cannot.
Status checkTagInfo(const TagInfo& info);

} // namespace xb::nsx
