#include "xbase/index_key.h"

#include "xbase/cp949.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace xb {
namespace {

// The UTF-16 unit of every two-byte code page 949 character, made once through the
// converter; 0 where a pair does not map to exactly one unit (those go through the
// converter each time, so every key is what the converter says).
class DoubleByteTable {
public:
    DoubleByteTable() : units_(65536, 0)
    {
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0x41; trail <= 0xFE; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string u = cp949::toUtf16(std::string_view(pair, 2));
                if (u.size() == 1 && u[0] != u'?' && u[0] != 0xFFFD && u[0] != 0x1A)
                    units_[lead << 8 | trail] = u[0];
            }
        }
    }
    char16_t unit(unsigned char lead, unsigned char trail) const { return units_[lead << 8 | trail]; }

private:
    std::vector<char16_t> units_;
};

const DoubleByteTable& doubleBytes()
{
    static const DoubleByteTable table;
    return table;
}

// The UTF-16BE of code page 949 text, written to `to` up to `room` bytes (what does
// not fit whole is left out, with everything after it); the bytes written. ASCII
// and the common double-byte characters are looked up; anything else goes through
// the converter.
std::size_t writeUtf16Be(unsigned char* to, std::size_t room, std::string_view cp949)
{
    const DoubleByteTable& table = doubleBytes();
    std::size_t at = 0;
    const auto put = [&](char16_t unit) {
        if (at + 2 > room)
            return false;
        to[at] = static_cast<unsigned char>(unit >> 8);
        to[at + 1] = static_cast<unsigned char>(unit & 0xFF);
        at += 2;
        return true;
    };
    std::size_t pos = 0;
    while (pos < cp949.size()) {
        const auto b = static_cast<unsigned char>(cp949[pos]);
        if (b < 0x80) {
            if (!put(b))
                break;
            ++pos;
            continue;
        }
        const std::size_t n = cp949::charBytes(cp949, pos);
        const char16_t unit = n == 2 ? table.unit(b, static_cast<unsigned char>(cp949[pos + 1])) : 0;
        if (unit) {
            if (!put(unit))
                break;
        } else {
            bool fits = true;
            for (char16_t u : cp949::toUtf16(cp949.substr(pos, n)))
                fits = fits && put(u);
            if (!fits)
                break;
        }
        pos += n;
    }
    return at;
}

// The blank of a key, UTF-16BE, over and over.
constexpr std::size_t kPaddingBytes = 1024;
const unsigned char* padding()
{
    static const auto blanks = [] {
        std::array<unsigned char, kPaddingBytes> bytes {};
        for (std::size_t i = 1; i < bytes.size(); i += 2)
            bytes[i] = ' ';
        return bytes;
    }();
    return blanks.data();
}

} // namespace

std::string encodeCharacterPrefix(std::string_view cp949)
{
    // A byte gives at most one unit of two bytes.
    std::string out(cp949.size() * 2, '\0');
    out.resize(writeUtf16Be(reinterpret_cast<unsigned char*>(out.data()), out.size(), cp949));
    return out;
}

void encodeCharacterKey(std::string_view cp949, int width, std::string& out)
{
    const auto length = static_cast<std::size_t>(characterKeyLength(width < 0 ? 0 : width));
    // Trailing blanks come out as the padding does, which is quicker. A blank right
    // after a byte of 0x80 or more stays: it may be the second byte of a pair.
    std::size_t used = cp949.size();
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020ull;
    for (std::uint64_t word; used >= 8 && (std::memcpy(&word, cp949.data() + used - 8, 8), word == kEightBlanks);)
        used -= 8;
    while (used > 0 && cp949[used - 1] == ' ')
        --used;
    if (used > 0 && used < cp949.size() && static_cast<unsigned char>(cp949[used - 1]) >= 0x80)
        ++used;
    cp949 = cp949.substr(0, used);
    out.resize(length);
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    const std::size_t at = writeUtf16Be(to, length, cp949);
    // Whole blanks to the end; an odd last byte stays zero.
    const std::size_t end = at + ((length - at) & ~std::size_t(1));
    for (std::size_t from = at; from < end;) {
        const std::size_t n = std::min(end - from, kPaddingBytes);
        std::memcpy(to + from, padding(), n);
        from += n;
    }
    if (end < length)
        to[length - 1] = 0;
}

std::string encodeCharacterKey(std::string_view cp949, int width)
{
    std::string key;
    encodeCharacterKey(cp949, width, key);
    return key;
}

void encodeNumericKey(double value, std::string& out)
{
    if (value == 0 || std::isnan(value))
        value = 0; // one key for +0, -0 and NaN
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
    out.assign(8, '\0');
    for (int i = 7; i >= 0; --i, bits >>= 8)
        out[static_cast<std::size_t>(i)] = static_cast<char>(bits & 0xFF);
}

std::string encodeNumericKey(double value)
{
    std::string key;
    encodeNumericKey(value, key);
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
