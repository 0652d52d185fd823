#include "xbase/index_key.h"

#include "xbase/cp949.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace xb {
namespace {

void appendUnit(std::string& out, char16_t unit)
{
    out.push_back(static_cast<char>(unit >> 8));
    out.push_back(static_cast<char>(unit & 0xFF));
}

// UTF-16BE of code page 949 text. ASCII, the bulk of most keys, skips the converter.
std::string toUtf16Be(std::string_view cp949)
{
    std::string out;
    out.reserve(cp949.size() * 2);
    std::size_t pos = 0;
    while (pos < cp949.size()) {
        std::size_t end = pos;
        while (end < cp949.size() && static_cast<unsigned char>(cp949[end]) < 0x80)
            ++end;
        for (; pos < end; ++pos)
            appendUnit(out, static_cast<char16_t>(cp949[pos]));
        while (end < cp949.size() && static_cast<unsigned char>(cp949[end]) >= 0x80)
            end += cp949::charBytes(cp949, end);
        if (end > pos) {
            for (char16_t unit : cp949::toUtf16(cp949.substr(pos, end - pos)))
                appendUnit(out, unit);
            pos = end;
        }
    }
    return out;
}

} // namespace

std::string encodeCharacterPrefix(std::string_view cp949)
{
    return toUtf16Be(cp949);
}

std::string encodeCharacterKey(std::string_view cp949, int width)
{
    const auto length = static_cast<std::size_t>(characterKeyLength(width < 0 ? 0 : width));
    std::string key = toUtf16Be(cp949);
    key.resize(std::min(key.size(), length));
    while (key.size() < length)
        appendUnit(key, u' ');
    return key;
}

std::string encodeNumericKey(double value)
{
    if (value == 0 || std::isnan(value))
        value = 0; // one key for +0, -0 and NaN
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
    std::string key(8, '\0');
    for (int i = 7; i >= 0; --i, bits >>= 8)
        key[static_cast<std::size_t>(i)] = static_cast<char>(bits & 0xFF);
    return key;
}

double decodeNumericKey(std::string_view key)
{
    if (key.size() != 8)
        return 0;
    std::uint64_t bits = 0;
    for (char byte : key)
        bits = (bits << 8) | static_cast<unsigned char>(byte);
    bits = (bits & 0x8000000000000000ull) ? bits & ~0x8000000000000000ull : ~bits;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::string decodeCharacterKey(std::string_view key)
{
    std::u16string units;
    units.reserve(key.size() / 2);
    for (std::size_t i = 0; i + 1 < key.size(); i += 2)
        units.push_back(static_cast<char16_t>((static_cast<unsigned char>(key[i]) << 8)
                                              | static_cast<unsigned char>(key[i + 1])));
    return cp949::fromUtf16(units);
}

} // namespace xb
