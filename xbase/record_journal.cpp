#include "xbase/record_journal.h"

#include "xbase/file_names.h"
#include "xbase/nsx_bytes.h"
#include "xbase/nsx_checksum.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace xb {
namespace {

constexpr char kMagic[4] = { 'N', 'Q', 'J', '1' };
constexpr std::size_t kHead = 32;
constexpr std::uint32_t kUnderWay = 1;
constexpr std::uint64_t kSlotLocks = 0x3000000000000000ULL;   // slot i: this + i
constexpr std::uint64_t kMaxSlots = 4096;

std::uint64_t slotSize(std::size_t recordLength)
{
    return (kHead + 2 * recordLength + 511) / 512 * 512;
}

std::uint32_t slotCheck(const unsigned char* slot, std::size_t recordLength)
{
    return checksum(slot + kHead, 2 * recordLength, checksum(slot + 8, 8));
}

std::string journalPath(const std::string& dbfPath)
{
    return companionPath(dbfPath, ".JNL");
}

} // namespace

Status RecordJournal::takeSlot(const std::string& dbfPath, std::size_t recordLength)
{
    const std::string path = journalPath(dbfPath);
    auto file = OsFile::open(path, OpenMode::ReadWrite);
    if (!file) {
        file = OsFile::createNew(path);
        if (!file)   // another seat made it in between
            file = OsFile::open(path, OpenMode::ReadWrite);
        if (!file)
            return file.status();
    }
    for (std::uint64_t i = 0; i < kMaxSlots; ++i) {
        if (file->lock(kSlotLocks + i, 1, LockKind::Exclusive, 0)) {
            file_ = std::move(*file);
            slot_ = i * slotSize(recordLength);
            return {};
        }
    }
    return Status::failure(ErrorKind::Busy, "기록 일지에 빈 자리가 없습니다: " + path);
}

Status RecordJournal::write(const std::string& dbfPath, OsFile& table, std::uint32_t recNo, std::uint64_t offset,
                            std::string_view before, std::string_view after)
{
    if (!spansPages(offset, after.size()) || before.size() != after.size())
        return table.writeAt(offset, after.data(), after.size());
    if (!file_.isOpen())
        if (Status s = takeSlot(dbfPath, after.size()); !s)
            return s;
    buffer_.assign(kHead, '\0');
    buffer_.append(before);
    buffer_.append(after);
    auto* p = reinterpret_cast<unsigned char*>(buffer_.data());
    std::memcpy(p, kMagic, sizeof kMagic);
    nsx::put32(p + 4, kUnderWay);
    nsx::put32(p + 8, recNo);
    nsx::put32(p + 12, static_cast<std::uint32_t>(after.size()));
    nsx::put32(p + 16, slotCheck(p, after.size()));
    if (Status s = file_.writeAt(slot_, buffer_.data(), buffer_.size()); !s)
        return s;
    if (Status s = table.writeAt(offset, after.data(), after.size()); !s)
        return s;
    // Done: the slot says so (a slot left marked over a whole record is harmless).
    unsigned char done[4] = {};
    return file_.writeAt(slot_ + 4, done, sizeof done);
}

Status RecordJournal::recover(const std::string& dbfPath, std::uint32_t recordLength, Target& table)
{
    const std::string path = journalPath(dbfPath);
    if (!fileExists(path))
        return {};
    auto file = OsFile::open(path, OpenMode::ReadWrite);
    if (!file)
        return file.status();
    auto size = file->size();
    if (!size)
        return size.status();
    const std::uint64_t step = slotSize(recordLength);
    const std::uint64_t used = kHead + 2 * std::uint64_t(recordLength);   // of a slot's bytes
    const std::uint64_t slots = std::min((*size + step - 1) / step, kMaxSlots);
    std::string slot(step, '\0');
    std::string disk(recordLength, '\0');
    for (std::uint64_t i = 0; i < slots; ++i) {
        auto* p = reinterpret_cast<unsigned char*>(slot.data());
        if (i * step + used > *size)
            break;   // the last slot cut short: its write never began
        if (Status s = file->readExact(i * step, p, kHead); !s)
            return s;
        if (std::memcmp(p, kMagic, sizeof kMagic) != 0 || nsx::get32(p + 4) != kUnderWay)
            continue;
        // A seat that lives holds its slot: its write is under way, not left.
        if (!file->lock(kSlotLocks + i, 1, LockKind::Exclusive, 0))
            continue;
        // A slot cut short by the kill, or of another record length (a table changed
        // since), never reached the table: the record is as it was.
        const bool whole = file->readExact(i * step, p, used) && nsx::get32(p + 12) == recordLength
            && nsx::get32(p + 16) == slotCheck(p, recordLength) && nsx::get32(p + 8) > 0;
        const std::uint32_t recNo = nsx::get32(p + 8);
        Status s;
        if (whole) {
            // A seat holding the record writes it whole itself; the slot waits for
            // the next opener.
            if (Status held = table.lockRecord(recNo); !held) {
                std::ignore = file->unlock(kSlotLocks + i, 1);
                if (held.kind() == ErrorKind::Busy)
                    continue;
                return held;
            }
            {
                const std::uint64_t at = table.offsetOf(recNo);
                const std::string_view before(slot.data() + kHead, recordLength);
                const std::string_view after(slot.data() + kHead + recordLength, recordLength);
                // Each page's part of the record is the old or the new one: the write
                // was cut, and the new record is written whole. Anything else is a
                // record written since, which stays; so is a record the table no
                // longer holds (packed since).
                bool cut = table.file().readExact(at, disk.data(), disk.size()) && disk != after;
                for (std::uint64_t from = 0; cut && from < recordLength;) {
                    const std::uint64_t to = std::min<std::uint64_t>(recordLength, (at + from) / kPage * kPage + kPage - at);
                    const std::string_view piece(disk.data() + from, to - from);
                    cut = piece == before.substr(from, to - from) || piece == after.substr(from, to - from);
                    from = to;
                }
                if (cut)
                    s = table.file().writeAt(at, after.data(), after.size());
                table.unlockRecord(recNo);
            }
        }
        if (s) {
            unsigned char done[4] = {};
            s = file->writeAt(i * step + 4, done, sizeof done);
        }
        std::ignore = file->unlock(kSlotLocks + i, 1);
        if (!s)
            return s;
    }
    return {};
}

} // namespace xb
