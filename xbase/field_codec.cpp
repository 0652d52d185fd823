#include "xbase/field_codec.h"

#include "xbase/cp949.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace xb::field_codec {
namespace {

std::string_view raw(std::string_view record, const Slot& slot)
{
    if (slot.offset + static_cast<std::size_t>(slot.field.width) > record.size())
        return {};
    return record.substr(slot.offset, static_cast<std::size_t>(slot.field.width));
}

bool isAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

std::string_view trimmed(std::string_view s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

void store(std::string& record, const Slot& slot, std::string_view bytes)
{
    std::memcpy(record.data() + slot.offset, bytes.data(), bytes.size());
}

Status storeRightAligned(std::string& record, const Slot& slot, std::string_view digits)
{
    if (digits.size() > static_cast<std::size_t>(slot.field.width))
        return Status::failure(ErrorKind::BadInput, "숫자 " + std::string(digits) + " 이(가) 필드 " + slot.field.name + " 의 폭("
                               + std::to_string(slot.field.width) + ")을 넘습니다");
    // Digits are single bytes: right-aligned in place, blanks before them.
    const auto width = static_cast<std::size_t>(slot.field.width);
    char* to = record.data() + slot.offset;
    std::memset(to, ' ', width - digits.size());
    std::memcpy(to + width - digits.size(), digits.data(), digits.size());
    return {};
}

} // namespace

std::string getText(std::string_view record, const Slot& slot)
{
    const std::string_view bytes = raw(record, slot);
    if (slot.field.type == FieldType::Character)
        return cp949::toUtf8(bytes);
    return std::string(bytes);
}

double getNumber(std::string_view record, const Slot& slot)
{
    const std::string_view t = trimmed(raw(record, slot));
    double value = 0;
    const char* begin = t.data();
    if (!t.empty() && *begin == '+')
        ++begin;
    const auto r = std::from_chars(begin, t.data() + t.size(), value);
    return r.ec == std::errc() ? value : 0;
}

std::int64_t getInt64(std::string_view record, const Slot& slot)
{
    const std::string_view t = trimmed(raw(record, slot));
    std::int64_t value = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    if (r.ec == std::errc() && r.ptr == t.data() + t.size())
        return value;
    return static_cast<std::int64_t>(std::llround(getNumber(record, slot)));
}

bool getLogical(std::string_view record, const Slot& slot)
{
    const std::string_view b = raw(record, slot);
    return !b.empty() && (b[0] == 'T' || b[0] == 't' || b[0] == 'Y' || b[0] == 'y');
}

Status putNumber(std::string& record, const Slot& slot, double value)
{
    if (!std::isfinite(value))
        return Status::failure(ErrorKind::BadInput, "필드 " + slot.field.name + " 에 넣을 수 없는 숫자입니다");
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, slot.field.decimals);
    if (r.ec != std::errc())
        return Status::failure(ErrorKind::BadInput, "필드 " + slot.field.name + " 에 넣을 수 없는 숫자입니다");
    std::string_view digits(buffer, static_cast<std::size_t>(r.ptr - buffer));
    if (digits.starts_with('-') && digits.find_first_not_of("-0.") == std::string_view::npos)
        digits.remove_prefix(1);   // no "-0.00" for a value that rounds to zero
    return storeRightAligned(record, slot, digits);
}

Status putInt64(std::string& record, const Slot& slot, std::int64_t value)
{
    if (slot.field.type != FieldType::Numeric)
        return putText(record, slot, std::to_string(value));
    char buffer[300];
    char* end = std::to_chars(buffer, buffer + 24, value).ptr;
    if (slot.field.decimals > 0) {
        *end++ = '.';
        const auto zeros = std::min<std::size_t>(static_cast<std::size_t>(slot.field.decimals), 255);
        std::memset(end, '0', zeros);
        end += zeros;
    }
    return storeRightAligned(record, slot, std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

Status putLogical(std::string& record, const Slot& slot, bool value)
{
    if (slot.field.type != FieldType::Logical)
        return putText(record, slot, value ? "T" : "F");
    store(record, slot, value ? "T" : "F");
    return {};
}

Status fitsCodePage(const std::string& fieldName, std::string_view utf8)
{
    if (isAscii(utf8))
        return {};
    const std::string out = cp949::outside(utf8);
    if (out.empty())
        return {};
    return Status::failure(ErrorKind::BadInput,
                           "필드 " + fieldName + " 에 저장할 수 없는 문자가 있습니다: " + out);
}

Status putText(std::string& record, const Slot& slot, std::string_view utf8)
{
    const auto width = static_cast<std::size_t>(slot.field.width);
    switch (slot.field.type) {
    case FieldType::Numeric: {
        const std::string_view t = trimmed(utf8);
        if (t.empty()) {
            store(record, slot, std::string(width, ' '));
            return {};
        }
        std::int64_t whole = 0;
        if (auto r = std::from_chars(t.data(), t.data() + t.size(), whole); r.ec == std::errc() && r.ptr == t.data() + t.size())
            return putInt64(record, slot, whole);
        double value = 0;
        if (auto r = std::from_chars(t.data(), t.data() + t.size(), value); r.ec == std::errc() && r.ptr == t.data() + t.size())
            return putNumber(record, slot, value);
        return Status::failure(ErrorKind::BadInput, "필드 " + slot.field.name + " 에는 숫자만 넣을 수 있습니다: " + std::string(utf8));
    }
    case FieldType::Logical: {
        const char c = utf8.empty() ? ' ' : utf8[0];
        const bool yes = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        const bool no = c == 'F' || c == 'f' || c == 'N' || c == 'n';
        store(record, slot, yes ? "T" : no ? "F" : " ");
        return {};
    }
    case FieldType::Memo:
        return Status::failure(ErrorKind::BadInput, "메모 필드 " + slot.field.name + " 는 메모로 저장해야 합니다");
    case FieldType::Character:
    case FieldType::Date: {
        // Converted into a buffer of the thread's, cut and padded into the record
        // in place: a put allocates nothing once the buffer has grown.
        thread_local std::string converted;
        const bool readsBack = cp949::fromUtf8Exact(utf8, converted);
        const std::size_t used = cp949::cutPoint(converted, width);
        const std::string_view now = raw(record, slot);
        // The converted text cut and padded to the width is `field`.
        const auto isPadded = [&](std::string_view field) {
            return field.size() == width && field.substr(0, used) == std::string_view(converted).substr(0, used)
                && field.find_first_not_of(' ', used) == std::string_view::npos;
        };
        // Text that reads as what the field holds keeps the field's bytes: a value
        // read and written back stays byte for byte, also where reading could not
        // show every byte (a lead byte left alone where another program cut a text).
        // Bytes below 0x80 read as themselves, so only a field holding others can.
        if (slot.field.type == FieldType::Character && !isPadded(now) && !isAscii(now)
            && isPadded(cp949::padRight(cp949::fromUtf8(cp949::toUtf8(now)), width)))
            return {};
        if (!readsBack)
            if (Status fits = fitsCodePage(slot.field.name, utf8); !fits)
                return fits;
        char* to = record.data() + slot.offset;
        std::memcpy(to, converted.data(), used);
        std::memset(to + used, ' ', width - used);
        return {};
    }
    }
    return {};
}

} // namespace xb::field_codec
