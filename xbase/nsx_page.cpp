#include "xbase/nsx_page.h"

#include "xbase/nsx_checksum.h"

namespace xb::nsx {

void Page::format(PageType type, int entrySize, std::uint32_t number)
{
    std::memset(bytes_, 0, kEntriesAt);
    bytes_[kTypeAt] = static_cast<unsigned char>(type);
    put16(&bytes_[kEntrySizeAt], static_cast<std::uint16_t>(entrySize));
    put32(&bytes_[kNumberAt], number);
}

int Page::lowerBound(const unsigned char* target) const
{
    const auto width = static_cast<std::size_t>(orderSize());
    int low = 0, high = count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (std::memcmp(entry(mid), target, width) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int Page::childSlot(const unsigned char* target) const
{
    const auto width = static_cast<std::size_t>(orderSize());
    int low = 1, high = count(); // the first entry stands for everything below the second
    while (low < high) {
        const int mid = (low + high) / 2;
        if (std::memcmp(entry(mid), target, width) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low - 1;
}

void Page::insertAt(int slot, const unsigned char* newEntry)
{
    const auto size = static_cast<std::size_t>(entrySize());
    unsigned char* at = entry(slot);
    std::memmove(at + size, at, static_cast<std::size_t>(count() - slot) * size);
    std::memcpy(at, newEntry, size);
    setCount(count() + 1);
    changed(offsetOf(slot), offsetOf(count()));
}

void Page::removeAt(int slot)
{
    const auto size = static_cast<std::size_t>(entrySize());
    unsigned char* at = entry(slot);
    std::memmove(at, at + size, static_cast<std::size_t>(count() - slot - 1) * size);
    setCount(count() - 1);
    changed(offsetOf(slot), offsetOf(count()));
}

void Page::moveTail(int from, Page& to)
{
    const int moved = count() - from;
    std::memcpy(to.entry(to.count()), entry(from), static_cast<std::size_t>(moved) * entrySize());
    to.changed(to.offsetOf(to.count()), to.offsetOf(to.count() + moved));
    to.setCount(to.count() + moved);
    setCount(from);
}

std::uint32_t Page::checksum() const
{
    const std::uint32_t head = xb::checksum(bytes_, kCrcAt);
    return xb::checksum(&bytes_[kEntriesAt], static_cast<std::size_t>(count()) * entrySize(), head);
}

void Page::seal()
{
    put32(&bytes_[kCrcAt], checksum());
}

bool Page::check(std::uint32_t expectedNumber, std::string* reason) const
{
    const auto fail = [&](const char* why) {
        *reason = why;
        return false;
    };
    const auto kind = type();
    if (kind != PageType::Leaf && kind != PageType::Branch && kind != PageType::Free)
        return fail("페이지 종류가 잘못됨");
    if (number() != expectedNumber)
        return fail("페이지 번호가 맞지 않음");
    const int minEntry = kind == PageType::Branch ? 9 : kind == PageType::Leaf ? 5 : 0;
    const int maxEntry = static_cast<int>((size() - kEntriesAt) / 4);
    if (kind != PageType::Free && (entrySize() < minEntry || entrySize() > maxEntry))
        return fail("항목 크기가 잘못됨");
    if (count() > capacity())
        return fail("항목 수가 페이지를 넘음");
    if (get32(&bytes_[kCrcAt]) != checksum())
        return fail("페이지 검사합이 맞지 않음");
    return true;
}

} // namespace xb::nsx
