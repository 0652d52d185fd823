/*
 * Searches code page 949 byte strings with ASCII letters compared without regard to case, always
 * stepping one whole character at a time. findNoCase walks the haystack with charBytes and tries
 * matchesAt only at character starts.
 */
#include "print/byte_text.h"

#include "xbase/cp949.h"

namespace nq::bytes {

namespace {

char upperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

bool matchesAt(std::string_view s, std::size_t pos, std::string_view needle)
{
    // A needle that would run past the end cannot match; testing this first keeps s[pos + i]
    // inside s.
    if (pos + needle.size() > s.size())
        return false;
    std::size_t i = 0;
    while (i < needle.size()) {
        const std::size_t n = xb::cp949::charBytes(needle, i);
        // Only single-byte characters are upper-cased before comparing; a two-byte character must
        // match byte for byte.
        if (n == 1) {
            if (upperAscii(s[pos + i]) != upperAscii(needle[i]))
                return false;
        } else if (s.substr(pos + i, n) != needle.substr(i, n)) {
            return false;
        }
        i += n;
    }
    return true;
}

std::size_t findNoCase(std::string_view haystack, std::string_view needle, std::size_t from)
{
    if (needle.empty())
        return std::string_view::npos;
    std::size_t pos = 0;
    while (pos < haystack.size()) {
        if (pos >= from && matchesAt(haystack, pos, needle))
            return pos;
        // Stepping by charBytes keeps pos on character starts, so a trail byte is never tried.
        // Positions before from are still walked so that alignment holds.
        pos += xb::cp949::charBytes(haystack, pos);
    }
    return std::string_view::npos;
}

} // namespace nq::bytes
