#include "xbase/cp949.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

namespace xb::cp949 {
namespace {

struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};

// One converter per thread: ICU converters keep state and are not thread-safe.
UConverter* converter()
{
    thread_local std::unique_ptr<UConverter, ConverterCloser> conv = [] {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* c = ucnv_open("windows-949", &status);
        if (U_FAILURE(status))
            c = nullptr;
        if (c) {
            status = U_ZERO_ERROR;
            ucnv_setSubstChars(c, "?", 1, &status);
        }
        return std::unique_ptr<UConverter, ConverterCloser>(c);
    }();
    return conv.get();
}

} // namespace

std::size_t cutPoint(std::string_view s, std::size_t maxBytes)
{
    if (maxBytes >= s.size())
        return s.size();
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t next = pos + charBytes(s, pos);
        if (next > maxBytes)
            break;
        pos = next;
    }
    return pos;
}

bool isBoundary(std::string_view s, std::size_t target)
{
    std::size_t pos = 0;
    while (pos < target && pos < s.size())
        pos += charBytes(s, pos);
    return pos == target;
}

std::string cut(std::string_view s, std::size_t maxBytes)
{
    return std::string(s.substr(0, cutPoint(s, maxBytes)));
}

std::string padRight(std::string_view s, std::size_t width)
{
    std::string out = cut(s, width);
    out.append(width - out.size(), ' ');
    return out;
}

std::string padLeft(std::string_view s, std::size_t width)
{
    std::string body = cut(s, width);
    return std::string(width - body.size(), ' ') + body;
}

namespace {

// The converter's own answers, for what the tables below do not hold.
std::u16string icuToUtf16(std::string_view in)
{
    std::u16string out;
    UConverter* c = converter();
    if (in.empty() || !c)
        return out;
    out.resize(in.size() + 1);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(c);
    const int32_t n = ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), in.data(),
                                    static_cast<int32_t>(in.size()), &status);
    if (U_FAILURE(status))
        return u"";
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string icuFromUtf16(std::u16string_view in)
{
    std::string out;
    UConverter* c = converter();
    if (in.empty() || !c)
        return out;
    out.resize(in.size() * 2 + 1);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(c);
    const int32_t n = ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), in.data(),
                                      static_cast<int32_t>(in.size()), &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string icuToUtf8(std::string_view in)
{
    const std::u16string u = icuToUtf16(in);
    std::string out;
    out.resize(u.size() * 3 + 1);
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &len, u.data(),
                       static_cast<int32_t>(u.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    out.resize(static_cast<std::size_t>(len));
    return out;
}

std::u16string icuUtf8ToUtf16(std::string_view in)
{
    std::u16string u(in.size() + 1, u'\0');
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(u.data(), static_cast<int32_t>(u.size()), &len, in.data(),
                         static_cast<int32_t>(in.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    u.resize(static_cast<std::size_t>(len));
    return u;
}

// The double-byte characters both ways, asked of the converter once: a pair that
// gives one unit, and that unit gives the pair back, is looked up; anything else
// (a byte that is no character, a unit without a pair, a pair another pair shares
// its unit with) goes through the converter with the whole text, so the tables
// change no result, only its cost.
class Tables {
public:
    Tables() : units_(kPairs, 0), pairs_(0x10000, 0)
    {
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
            for (unsigned trail = 0; trail <= 0xFF; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const std::u16string u = icuToUtf16(std::string_view(pair, 2));
                if (u.size() != 1 || u[0] < 0x80 || u[0] == 0xFFFD || (u[0] >= 0xD800 && u[0] <= 0xDFFF))
                    continue;
                const std::string back = icuFromUtf16(u);
                if (back.size() == 2 && back[0] == pair[0] && back[1] == pair[1]) {
                    units_[(lead - 0x81) << 8 | trail] = u[0];
                    pairs_[u[0]] = static_cast<std::uint16_t>(lead << 8 | trail);
                }
            }
    }
    // 0: not in the table.
    char16_t unit(unsigned char lead, unsigned char trail) const { return units_[std::size_t(lead - 0x81) << 8 | trail]; }
    std::uint16_t pair(char32_t unit) const { return unit < 0x10000 ? pairs_[unit] : 0; }

private:
    static constexpr std::size_t kPairs = 0x7E << 8;
    std::vector<char16_t> units_;
    std::vector<std::uint16_t> pairs_;
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

bool isAscii(std::string_view s)
{
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (w & 0x8080808080808080ull)
            return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

// Code page 949 to units through the table, each unit handed to put; false (and
// nothing more handed) at the first byte the table does not hold.
template <class Put>
bool tableToUnits(std::string_view in, Put put)
{
    const Tables& t = tables();
    for (std::size_t pos = 0; pos < in.size();) {
        const auto b = static_cast<unsigned char>(in[pos]);
        if (b < 0x80) {
            put(char16_t(b));
            ++pos;
            continue;
        }
        if (b < 0x81 || b > 0xFE || pos + 1 >= in.size())
            return false;
        const char16_t u = t.unit(b, static_cast<unsigned char>(in[pos + 1]));
        if (!u)
            return false;
        put(u);
        pos += 2;
    }
    return true;
}

void putUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | c >> 6));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | c >> 12));
        out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Well-formed UTF-8 of the Basic Multilingual Plane to code page 949 through the
// table, appended to out; false at the first sequence the table does not take
// (out then holds part of the text). No character takes more bytes in code page
// 949 than in UTF-8, so out grows once and is cut to what was written.
bool tableFromUtf8(std::string_view in, std::string& out)
{
    const Tables& t = tables();
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    const std::size_t start = out.size();
    out.resize(start + n);
    char* const first = out.data();
    char* to = first + start;
    bool whole = true;
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            *to++ = static_cast<char>(b);
            ++i;
            continue;
        }
        char32_t c;
        if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            c = char32_t(b & 0x1F) << 6 | (p[i + 1] & 0x3F);
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF && i + 2 < n && (p[i + 1] & 0xC0) == 0x80 && (p[i + 2] & 0xC0) == 0x80) {
            c = char32_t(b & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
            if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) {
                whole = false;
                break;
            }
            i += 3;
        } else {
            whole = false;
            break;
        }
        const std::uint16_t pair = t.pair(c);
        if (!pair) {
            whole = false;
            break;
        }
        *to++ = static_cast<char>(pair >> 8);
        *to++ = static_cast<char>(pair & 0xFF);
    }
    out.resize(static_cast<std::size_t>(to - first));
    return whole;
}

} // namespace

std::u16string toUtf16(std::string_view in)
{
    std::u16string out;
    out.reserve(in.size());
    if (tableToUnits(in, [&](char16_t u) { out.push_back(u); }))
        return out;
    return icuToUtf16(in);
}

std::string fromUtf16(std::u16string_view in)
{
    std::string out;
    out.reserve(in.size() * 2);
    const Tables& t = tables();
    for (char16_t u : in) {
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        const std::uint16_t pair = t.pair(u);
        if (!pair)
            return icuFromUtf16(in);
        out.push_back(static_cast<char>(pair >> 8));
        out.push_back(static_cast<char>(pair & 0xFF));
    }
    return out;
}

std::string toUtf8(std::string_view in)
{
    // Plain ASCII needs no conversion; most stored text is digits and blanks.
    if (isAscii(in))
        return std::string(in);
    std::string out;
    out.reserve(in.size() * 3 / 2 + 1);
    if (tableToUnits(in, [&](char16_t u) { putUtf8(u, out); }))
        return out;
    return icuToUtf8(in);
}

// The table holds only pairs that give their unit back, and tableFromUtf8 takes only
// well-formed, shortest sequences: text it converts whole reads back byte for byte.
bool fromUtf8Exact(std::string_view in, std::string& out)
{
    out.clear();
    if (isAscii(in)) {
        out.assign(in);
        return true;
    }
    if (tableFromUtf8(in, out))
        return true;
    out = icuFromUtf16(icuUtf8ToUtf16(in));
    return false;
}

void fromUtf8(std::string_view in, std::string& out)
{
    std::ignore = fromUtf8Exact(in, out);
}

std::string fromUtf8(std::string_view in)
{
    std::string out;
    fromUtf8(in, out);
    return out;
}

std::string outside(std::string_view utf8)
{
    bool ascii = true;
    for (unsigned char ch : utf8)
        if (ch >= 0x80) { ascii = false; break; }
    if (ascii || toUtf8(fromUtf8(utf8)) == utf8)
        return {};
    std::string found;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0x80 || c == 0xFFFD)
            continue;
        const std::string one(utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        if (toUtf8(fromUtf8(one)) != one && found.find(one) == std::string::npos)
            found += one;
    }
    return found;
}

std::size_t byteLength(std::string_view utf8)
{
    return fromUtf8(utf8).size();
}

} // namespace xb::cp949
