#include "xbase/cp949.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <memory>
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

std::u16string toUtf16(std::string_view in)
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

std::string fromUtf16(std::u16string_view in)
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

std::string toUtf8(std::string_view in)
{
    // Plain ASCII needs no conversion; most stored text is digits and blanks.
    bool ascii = true;
    for (unsigned char ch : in)
        if (ch >= 0x80) { ascii = false; break; }
    if (ascii)
        return std::string(in);
    const std::u16string u = toUtf16(in);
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

std::string fromUtf8(std::string_view in)
{
    bool ascii = true;
    for (unsigned char ch : in)
        if (ch >= 0x80) { ascii = false; break; }
    if (ascii)
        return std::string(in);
    std::u16string u(in.size() + 1, u'\0');
    int32_t len = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(u.data(), static_cast<int32_t>(u.size()), &len, in.data(),
                         static_cast<int32_t>(in.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    u.resize(static_cast<std::size_t>(len));
    return fromUtf16(u);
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
