#include "xbase/index_key.h"

#include "xbase/cp949.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace xb {
namespace {

// The key code of every Unicode unit code page 949 text can convert to: ASCII is
// itself (one byte); every other unit two bytes, 0x8000 plus its rank among those
// units in code point order. The units are found once, through the converter, from
// every byte alone and every lead byte with every byte after it; there are about
// 17,000, well inside the 32,768 two-byte codes. The code of each double-byte
// character that converts to one such unit is kept by its two bytes, so that the
// common characters need no converter.
class KeyCodes {
public:
    KeyCodes() : pairCodes_(65536, 0), unitCodes_(65536, 0)
    {
        std::vector<char16_t> units;
        const auto collect = [&](std::string_view bytes) {
            for (char16_t u : cp949::toUtf16(bytes))
                if (u >= 0x80)
                    units.push_back(u);
        };
        for (unsigned b = 0x80; b <= 0xFF; ++b) {
            const char one = static_cast<char>(b);
            collect(std::string_view(&one, 1));
        }
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0; trail <= 0xFF; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                collect(std::string_view(pair, 2));
            }
        }
        std::sort(units.begin(), units.end());
        units.erase(std::unique(units.begin(), units.end()), units.end());
        units.resize(std::min<std::size_t>(units.size(), 0x8000));
        units_ = units;
        // A unit no text gives (none does) shares the code of the next one up.
        std::size_t rank = 0;
        for (unsigned u = 0x80; u < 0x10000; ++u) {
            while (rank + 1 < units.size() && units[rank] < u)
                ++rank;
            unitCodes_[u] = static_cast<std::uint16_t>(0x8000 + rank);
        }
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
            for (unsigned trail = 0; trail <= 0xFF; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string u = cp949::toUtf16(std::string_view(pair, 2));
                if (u.size() == 1 && u[0] >= 0x80)
                    pairCodes_[lead << 8 | trail] = unitCodes_[u[0]];
            }
        }
    }
    // 0: the pair goes through the converter.
    std::uint16_t pair(unsigned char lead, unsigned char trail) const { return pairCodes_[lead << 8 | trail]; }
    std::uint16_t unit(char16_t u) const { return unitCodes_[u]; }
    char16_t unitOf(std::uint16_t code) const
    {
        const std::size_t rank = code - 0x8000u;
        return rank < units_.size() ? units_[rank] : u'?';
    }

private:
    std::vector<std::uint16_t> pairCodes_;
    std::vector<std::uint16_t> unitCodes_;
    std::vector<char16_t> units_;
};

const KeyCodes& keyCodes()
{
    static const KeyCodes codes;
    return codes;
}

// The key code of code page 949 text, written to `to` up to `room` bytes (what does
// not fit whole is left out, with everything after it); the bytes written. ASCII
// and the double-byte characters of one unit are looked up; anything else goes
// through the converter.
std::size_t writeCode(unsigned char* to, std::size_t room, std::string_view cp949)
{
    const KeyCodes& codes = keyCodes();
    const auto* text = reinterpret_cast<const unsigned char*>(cp949.data());
    const std::size_t size = cp949.size();
    std::size_t at = 0;
    const auto putTwo = [&](std::uint16_t code) {
        if (at + 2 > room)
            return false;
        to[at] = static_cast<unsigned char>(code >> 8);
        to[at + 1] = static_cast<unsigned char>(code & 0xFF);
        at += 2;
        return true;
    };
    std::size_t pos = 0;
    while (pos < size) {
        const unsigned char b = text[pos];
        if (b < 0x80) {
            // ASCII stands for itself: eight bytes at a time while they are all ASCII.
            for (std::uint64_t word; pos + 8 <= size && at + 8 <= room; pos += 8, at += 8) {
                std::memcpy(&word, text + pos, 8);
                if (word & 0x8080808080808080ull)
                    break;
                std::memcpy(to + at, &word, 8);
            }
            if (pos < size && text[pos] < 0x80) {
                if (at + 1 > room)
                    break;
                to[at++] = text[pos++];
            }
            continue;
        }
        const std::size_t n = cp949::charBytes(cp949, pos);
        const std::uint16_t code = n == 2 ? codes.pair(b, text[pos + 1]) : 0;
        if (code) {
            if (!putTwo(code))
                break;
        } else {
            bool fits = true;
            for (char16_t u : cp949::toUtf16(cp949.substr(pos, n))) {
                if (u < 0x80 && at + 1 <= room)
                    to[at++] = static_cast<unsigned char>(u);
                else if (u < 0x80 || !putTwo(codes.unit(u)))
                    fits = false;
                if (!fits)
                    break;
            }
            if (!fits)
                break;
        }
        pos += n;
    }
    return at;
}

} // namespace

std::string encodeCharacterPrefix(std::string_view cp949)
{
    // A byte gives at most one unit, of at most two bytes.
    std::string out(cp949.size() * 2, '\0');
    out.resize(writeCode(reinterpret_cast<unsigned char*>(out.data()), out.size(), cp949));
    return out;
}

void encodeCharacterKey(std::string_view cp949, int width, char* out)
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
    auto* to = reinterpret_cast<unsigned char*>(out);
    const std::size_t at = writeCode(to, length, cp949.substr(0, used));
    std::memset(to + at, ' ', length - at);
}

void encodeCharacterKey(std::string_view cp949, int width, std::string& out)
{
    out.resize(static_cast<std::size_t>(characterKeyLength(width < 0 ? 0 : width)));
    encodeCharacterKey(cp949, width, out.data());
}

std::string encodeCharacterKey(std::string_view cp949, int width)
{
    std::string key;
    encodeCharacterKey(cp949, width, key);
    return key;
}

void encodeNumericKey(double value, char* out)
{
    if (value == 0 || std::isnan(value))
        value = 0; // one key for +0, -0 and NaN
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
    for (int i = 7; i >= 0; --i, bits >>= 8)
        out[i] = static_cast<char>(bits & 0xFF);
}

void encodeNumericKey(double value, std::string& out)
{
    out.resize(8);
    encodeNumericKey(value, out.data());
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
    const KeyCodes& codes = keyCodes();
    std::u16string units;
    units.reserve(key.size());
    for (std::size_t i = 0; i < key.size(); ++i) {
        const auto b = static_cast<unsigned char>(key[i]);
        if (b < 0x80 || i + 1 == key.size()) {
            units.push_back(b < 0x80 ? char16_t(b) : u'?');
            continue;
        }
        units.push_back(codes.unitOf(static_cast<std::uint16_t>(b << 8 | static_cast<unsigned char>(key[i + 1]))));
        ++i;
    }
    return cp949::fromUtf16(units);
}

} // namespace xb
