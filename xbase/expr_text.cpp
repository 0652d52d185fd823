/*
 * Works on code page 949 text as records hold it: comparison, search and ASCII case change step a
 * character at a time with cp949::charBytes so a double-byte character is never split, and
 * ordering goes through a table of UTF-16 units built once for every double-byte code. Results go
 * into caller-given strings or are views into the input, so repeated calls reuse their buffers.
 * Numbers are parsed and formatted with fixed width and decimals. Dates are eight digits YYYYMMDD,
 * and dateToDays and daysToDate convert between that form and a day count so date arithmetic works
 * on integers.
 */
#include "xbase/expr_text.h"

#include "xbase/cp949.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

namespace xb::expr_text {

namespace {

constexpr char16_t unknownUnit = 0xFFFD;

// UTF-16 unit of every double-byte code (lead << 8 | trail), built once through the
// shared converter so text comparison agrees with the index keys made from it.
const std::array<char16_t, 65536>& doubleByteUnits()
{
    // The table has 65536 entries, so it is built once on the heap behind call_once, and
    // concurrent first calls build it only once.
    static std::unique_ptr<std::array<char16_t, 65536>> table;
    static std::once_flag built;
    std::call_once(built, [] {
        table = std::make_unique<std::array<char16_t, 65536>>();
        table->fill(unknownUnit);
        char pair[2];
        // Only leads 0x81..0xFE with trails 0x41..0xFE are converted; codes outside that range,
        // and codes that do not become exactly one UTF-16 unit, keep unknownUnit.
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                pair[0] = static_cast<char>(lead);
                pair[1] = static_cast<char>(trail);
                const std::u16string unit = cp949::toUtf16(std::string_view(pair, 2));
                if (unit.size() == 1) {
                    (*table)[static_cast<std::size_t>(lead << 8 | trail)] = unit[0];
                }
            }
        }
    });
    return *table;
}

char16_t unitAt(std::string_view s, std::size_t pos, std::size_t bytes)
{
    // ASCII is its own unit; a single byte at 0x80 or above maps to unknownUnit.
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (bytes == 1) {
        return lead < 0x80 ? lead : unknownUnit;
    }
    const auto trail = static_cast<unsigned char>(s[pos + 1]);
    return doubleByteUnits()[static_cast<std::size_t>(lead << 8 | trail)];
}

double powerOfTen(int exponent)
{
    // Powers 10^0 through 10^22 are exact in double, so lookups avoid pow's rounding; other
    // exponents, negatives included, fall back to std::pow.
    static const auto table = [] {
        std::array<double, 23> powers{};
        double p = 1;
        for (double& slot : powers) {
            slot = p;
            p *= 10;
        }
        return powers;
    }();
    return exponent >= 0 && exponent < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(exponent)]
                                                                       : std::pow(10.0, exponent);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void changeAsciiLetters(std::string_view text, std::string& out, char from, char to, int shift)
{
    out.assign(text);
    // Stepping by characters leaves alone trail bytes of double-byte codes, which can fall in the
    // ASCII letter range.
    for (std::size_t pos = 0; pos < out.size();) {
        const std::size_t bytes = cp949::charBytes(out, pos);
        if (bytes == 1 && out[pos] >= from && out[pos] <= to) {
            out[pos] = static_cast<char>(out[pos] + shift);
        }
        pos += bytes;
    }
}

long daysFromCivil(long year, unsigned month, unsigned day)
{
    // Days since 1970-01-01 in the proleptic Gregorian calendar; the year is
    // shifted so that it starts in March and leap days fall at its end.
    year -= month <= 2;
    // Floors the division by 400 for negative years too.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Months are counted from March, so March is 0 and February 11; for year 1970, month 3, day 1
    // this gives dayOfYear 0, dayOfEra 135139 and a result of 59.
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<long>(dayOfEra) - 719468;
}

// Inverse of daysFromCivil: it shifts into the March-based era, then finds year, day of year and
// month; 59 gives year 1970, month 3, day 1.
void civilFromDays(long days, long& year, unsigned& month, unsigned& day)
{
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    // January and February belong to the next calendar year in the March-based count.
    year = static_cast<long>(yearOfEra) + era * 400 + (month <= 2);
}

unsigned daysInMonth(long year, unsigned month)
{
    static constexpr unsigned lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // month must be 1..12; February has 29 days in Gregorian leap years.
    return month == 2 && leap ? 29 : lengths[month - 1];
}

void writeDate(long year, unsigned month, unsigned day, std::string& out)
{
    // Callers pass years 1..9999, months 1..12 and days 1..31.
    const long digits = year * 10000 + month * 100 + day;
    // Fills the eight digits right to left with zero padding: year 7, month 3, day 5 gives
    // "00070305".
    out.assign(8, '0');
    long rest = digits;
    for (int i = 7; i >= 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
}

const std::string_view blankDate = "        ";

} // namespace

// Walks both strings a character at a time, skipping characters with equal bytes and otherwise
// ordering them by their UTF-16 units. With prefixRule, left equals right whenever right is a
// prefix of it, so "ABC" against "AB" is 0 and any left against an empty right is 0; without it a
// longer left is greater. A left that runs out first is less.
int compare(std::string_view left, std::string_view right, bool prefixRule)
{
    std::size_t l = 0;
    std::size_t r = 0;
    while (l < left.size() && r < right.size()) {
        const std::size_t leftBytes = cp949::charBytes(left, l);
        const std::size_t rightBytes = cp949::charBytes(right, r);
        if (leftBytes != rightBytes || std::memcmp(left.data() + l, right.data() + r, leftBytes) != 0) {
            const char16_t a = unitAt(left, l, leftBytes);
            const char16_t b = unitAt(right, r, rightBytes);
            if (a != b) {
                return a < b ? -1 : 1;
            }
            // Two unknown codes: fall back to their bytes so the order is still total.
            const int bytes = std::memcmp(left.data() + l, right.data() + r, std::min(leftBytes, rightBytes));
            if (bytes != 0) {
                return bytes < 0 ? -1 : 1;
            }
        }
        l += leftBytes;
        r += rightBytes;
    }
    if (r == right.size()) {
        return (prefixRule || l == left.size()) ? 0 : 1;
    }
    return -1;
}

// Returns the byte offset of the first match that starts on a character boundary of hay, npos when
// there is none, and 0 for an empty needle.
std::size_t find(std::string_view hay, std::string_view needle)
{
    if (needle.empty()) {
        return 0;
    }
    if (needle.size() > hay.size()) {
        return std::string_view::npos;
    }
    // Fields are short: a memchr on the first byte, then a compare, beats the general
    // algorithms for the one- to few-character needles that filters search for.
    const char* const begin = hay.data();
    const char* const last = begin + (hay.size() - needle.size());   // last possible start
    std::size_t walked = 0;   // a character boundary of hay
    // memchr jumps to the next candidate first byte; after a rejected candidate the loop's ++at
    // moves past it.
    for (const char* at = begin; at <= last; ++at) {
        at = static_cast<const char*>(std::memchr(at, needle[0], static_cast<std::size_t>(last - at) + 1));
        if (at == nullptr) {
            return std::string_view::npos;
        }
        if (std::memcmp(at + 1, needle.data() + 1, needle.size() - 1) != 0) {
            continue;
        }
        const auto position = static_cast<std::size_t>(at - begin);
        // walked only moves forward, since candidates come in increasing order; if it steps past
        // position, the match began inside a double-byte character and is skipped.
        while (walked < position) {
            walked += cp949::charBytes(hay, walked);
        }
        if (walked == position) {
            return position;
        }
    }
    return std::string_view::npos;
}

void toUpperAscii(std::string_view text, std::string& out) { changeAsciiLetters(text, out, 'a', 'z', 'A' - 'a'); }
void toLowerAscii(std::string_view text, std::string& out) { changeAsciiLetters(text, out, 'A', 'Z', 'a' - 'A'); }

// Only spaces are trimmed, and the result views text, so text must outlive it.
std::string_view trimRight(std::string_view text)
{
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') {
        --end;
    }
    return text.substr(0, end);
}

std::string_view trimLeft(std::string_view text)
{
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') {
        ++start;
    }
    return text.substr(start);
}

// Unlike the trims, tabs and line breaks also count as blank; empty text is blank.
bool isBlank(std::string_view text)
{
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            return false;
        }
    }
    return true;
}

// Takes leading spaces, an optional sign, digits and one point, and stops at the first other
// character; there is no exponent, and text without digits gives 0.
double parseNumber(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::uint64_t mantissa = 0;
    int digits = 0;
    int scale = 0;   // decimal exponent to apply to the mantissa
    bool afterPoint = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (!isDigit(c)) {
            break;
        }
        // Up to 18 significant digits go into the mantissa, and leading zeros leave it 0 without
        // counting; "  -12.50" gives mantissa 1250 and scale -2, so -12.5.
        if (digits < 18) {
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            if (mantissa != 0) {
                ++digits;
            }
            scale -= afterPoint ? 1 : 0;
        } else if (!afterPoint) {
            ++scale;   // digits beyond what the mantissa holds only scale it
        }
    }
    double value = static_cast<double>(mantissa);
    value = scale < 0 ? value / powerOfTen(-scale) : value * powerOfTen(scale);
    return negative ? -value : value;
}

void formatNumber(double value, int width, int decimals, std::string& out)
{
    // Width is kept to 1..255 and decimals to 0..15; when the width cannot hold a digit, the point
    // and every decimal, decimals shrink, so width 3 with 2 decimals becomes 1.
    width = std::clamp(width, 1, 255);
    decimals = std::clamp(decimals, 0, 15);
    if (decimals > 0 && width < decimals + 2) {
        decimals = std::max(0, width - 2);
    }
    char buffer[400];
    int length = 0;
    // Infinite, NaN and huge values print nothing and so come out as asterisks.
    if (std::isfinite(value) && std::fabs(value) < 1e300) {
        const double scaled = value * powerOfTen(decimals);
        // Half away from zero; the nudge keeps 1.005 (stored as 1.00499...) rounding up.
        double rounded = std::round(scaled + scaled * 4 * std::numeric_limits<double>::epsilon());
        if (rounded == 0) {
            rounded = 0;   // no "-0"
        }
        length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded / powerOfTen(decimals));
    }
    // Output wider than width is all asterisks; otherwise it is right-aligned with spaces, so
    // 3.14159 at width 6 with 2 decimals gives "  3.14".
    if (length <= 0 || length > width) {
        out.assign(static_cast<std::size_t>(width), '*');
        return;
    }
    out.assign(static_cast<std::size_t>(width - length), ' ');
    out.append(buffer, static_cast<std::size_t>(length));
}

// Accepts exactly eight digits that form a real Gregorian date from year 1; blanks or any other
// text give nothing.
std::optional<long> dateToDays(std::string_view yyyymmdd)
{
    if (yyyymmdd.size() != 8) {
        return std::nullopt;
    }
    long number = 0;
    for (const char c : yyyymmdd) {
        if (!isDigit(c)) {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    const long year = number / 10000;
    const auto month = static_cast<unsigned>(number / 100 % 100);
    const auto day = static_cast<unsigned>(number % 100);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        return std::nullopt;
    }
    return daysFromCivil(year, month, day);
}

void daysToDate(long days, std::string& out)
{
    long year = 0;
    unsigned month = 0;
    unsigned day = 0;
    civilFromDays(days, year, month, day);
    // Day counts outside years 1..9999 become the blank date of eight spaces.
    if (year < 1 || year > 9999) {
        out.assign(blankDate);
        return;
    }
    writeDate(year, month, day, out);
}

// Reads year, month and day as three digit groups after leading spaces, each ended by one
// non-digit; two separators in a row or a fifth digit in a group stop the scan, and a missing
// group gives the blank date.
void parseDate(std::string_view text, int epoch, std::string& out)
{
    long parts[3] = {0, 0, 0};
    int partDigits[3] = {0, 0, 0};
    int part = 0;
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') {
        ++pos;
    }
    for (; pos < text.size() && part < 3; ++pos) {
        const char c = text[pos];
        if (isDigit(c)) {
            if (partDigits[part] == 4) {
                break;
            }
            parts[part] = parts[part] * 10 + (c - '0');
            ++partDigits[part];
        } else if (partDigits[part] > 0) {
            ++part;
        } else {
            break;
        }
    }
    if (partDigits[0] == 0 || partDigits[1] == 0 || partDigits[2] == 0) {
        out.assign(blankDate);
        return;
    }
    long year = parts[0];
    // A year of one or two digits is put in the hundred years starting at epoch: with epoch 1950,
    // 49 becomes 2049 and 50 stays 1950.
    if (partDigits[0] <= 2) {
        year += epoch - epoch % 100;
        if (year < epoch) {
            year += 100;
        }
    }
    const auto month = static_cast<unsigned>(parts[1]);
    const auto day = static_cast<unsigned>(parts[2]);
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) {
        out.assign(blankDate);
        return;
    }
    writeDate(year, month, day, out);
}

// A valid date shows as YYYY.MM.DD; anything else, the blank date included, shows the empty mask
// with its points.
void formatDate(std::string_view yyyymmdd, std::string& out)
{
    if (!dateToDays(yyyymmdd)) {
        out.assign("    .  .  ");
        return;
    }
    out.assign(yyyymmdd.substr(0, 4));
    out.push_back('.');
    out.append(yyyymmdd.substr(4, 2));
    out.push_back('.');
    out.append(yyyymmdd.substr(6, 2));
}

} // namespace xb::expr_text
