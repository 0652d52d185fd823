#include "xbase/index_key.h"

#include "xbase/cp949.h"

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

// UTF-16BE of code page 949 text appended to out, up to limit bytes in all. ASCII
// and the common double-byte characters are looked up; anything else goes through
// the converter.
void appendUtf16Be(std::string& out, std::string_view cp949, std::size_t limit = std::string::npos)
{
    const std::size_t start = out.size();
    out.resize(std::min(limit, start + cp949.size() * 2));
    auto* to = reinterpret_cast<unsigned char*>(out.data());
    std::size_t at = start;
    const auto put = [&](char16_t unit) {
        if (at + 2 > out.size())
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
        const char16_t unit = n == 2 ? doubleBytes().unit(b, static_cast<unsigned char>(cp949[pos + 1])) : 0;
        if (unit) {
            if (!put(unit))
                break;
        } else {
            bool room = true;
            for (char16_t u : cp949::toUtf16(cp949.substr(pos, n)))
                room = room && put(u);
            if (!room)
                break;
        }
        pos += n;
    }
    out.resize(at);
}

} // namespace

std::string encodeCharacterPrefix(std::string_view cp949)
{
    std::string out;
    out.reserve(cp949.size() * 2);
    appendUtf16Be(out, cp949);
    return out;
}

void encodeCharacterKey(std::string_view cp949, int width, std::string& out)
{
    const auto length = static_cast<std::size_t>(characterKeyLength(width < 0 ? 0 : width));
    // Trailing blanks come out as the padding does, which is quicker. A blank right
    // after a byte of 0x80 or more stays: it may be the second byte of a pair.
    while (!cp949.empty() && cp949.back() == ' '
           && (cp949.size() == 1 || static_cast<unsigned char>(cp949[cp949.size() - 2]) < 0x80))
        cp949.remove_suffix(1);
    out.clear();
    appendUtf16Be(out, cp949, length);
    std::size_t at = out.size();
    out.resize(length);
    for (; at + 1 < length; at += 2) {
        out[at] = '\0';
        out[at + 1] = ' ';
    }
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
