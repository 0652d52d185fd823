// Text, number and date routines behind the expression functions and operators,
// all on code page 949 bytes and all allocation-free on their common paths.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace xb::expr_text {

// Longest text a function may build (space(), replicate(), concatenations).
constexpr std::size_t maxTextBytes = 65535;

// Compares two texts in Unicode code point order. With prefixRule (xBase "=" with
// exact off, and the ordering operators) a right side that runs out first counts as
// equal, so an empty right side matches everything; without it the lengths count.
int compare(std::string_view left, std::string_view right, bool prefixRule);

// Byte position of needle in hay, starting on a character boundary of hay (a match
// that begins on the trail byte of a double-byte character does not count), or npos.
// An empty needle is found at 0.
std::size_t find(std::string_view hay, std::string_view needle);

// ASCII letters changed, double-byte characters (even their ASCII trail bytes) left.
void toUpperAscii(std::string_view text, std::string& out);
void toLowerAscii(std::string_view text, std::string& out);

std::string_view trimRight(std::string_view text);
std::string_view trimLeft(std::string_view text);
bool isBlank(std::string_view text);   // nothing but blanks, tabs and line ends

// xBase val(): leading blanks, sign, digits, one decimal point; stops at the first
// other byte; nothing readable gives 0.
double parseNumber(std::string_view text);

// xBase str(n, width, decimals): rounded half away from zero, right-aligned in width,
// width asterisks when it does not fit.
void formatNumber(double value, int width, int decimals, std::string& out);

// Dates as "YYYYMMDD" (blank when empty) and day numbers.
std::optional<long> dateToDays(std::string_view yyyymmdd);
void daysToDate(long days, std::string& out);   // blank when outside years 1..9999
// "YYYY.MM.DD" or "YY.MM.DD" (any non-digit separators; two-digit years from the
// epoch); anything that is not a valid date gives a blank date.
void parseDate(std::string_view text, int epoch, std::string& out);
// "YYYY.MM.DD", "    .  .  " for an empty date.
void formatDate(std::string_view yyyymmdd, std::string& out);

} // namespace xb::expr_text
