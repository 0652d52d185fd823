// Code page 949 byte strings for the print engine's column arithmetic: the engine
// measures, searches and cuts template lines as the bytes they are on disk.
#pragma once

#include "platform/text.h"

#include <QString>
#include <string>
#include <string_view>

namespace nq::bytes {

inline std::string fromQString(const QString& text)
{
    return toCp949(text).toStdString();
}

inline QString toQString(std::string_view cp949)
{
    return fromCp949(cp949.data(), static_cast<qsizetype>(cp949.size()));
}

// Whether needle stands at pos (a character boundary of s); ASCII letters compare
// without regard to case.
bool matchesAt(std::string_view s, std::size_t pos, std::string_view needle);

// Byte position of the first occurrence of needle at or after from, at a character
// boundary; ASCII letters compare without regard to case. npos when absent.
std::size_t findNoCase(std::string_view haystack, std::string_view needle, std::size_t from = 0);

} // namespace nq::bytes
