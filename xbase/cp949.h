// Code page 949 text: conversion to and from UTF-8/UTF-16, and byte
// widths, cuts and pads that never split a double-byte character. ICU's converter
// decides every conversion; what it says for each double-byte character is asked
// once and kept in a table, so common text converts without it.
//
// A double-byte character starts with a lead byte 0x81-0xFE; the byte after it is
// its trail byte, whatever its value (extended syllables such as 0x8C 0x63 have ASCII
// letters as trail bytes). So the only safe way to find a boundary is to walk from
// the start of the text; never guess from a byte's value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace xb::cp949 {

// Bytes of the character that starts at pos: 2 for a lead byte with a byte after it, else 1.
inline std::size_t charBytes(std::string_view s, std::size_t pos)
{
    const auto b = static_cast<unsigned char>(s[pos]);
    return (b >= 0x81 && b <= 0xFE && pos + 1 < s.size()) ? 2 : 1;
}

// The largest character boundary at or below maxBytes.
std::size_t cutPoint(std::string_view s, std::size_t maxBytes);

// The text cut to at most maxBytes, on a character boundary.
std::string cut(std::string_view s, std::size_t maxBytes);

// The text cut to width bytes and padded with blanks to exactly width bytes.
std::string padRight(std::string_view s, std::size_t width);

// Same, padded on the left (right-aligned).
std::string padLeft(std::string_view s, std::size_t width);

// True when pos is a character boundary (0 and size() count as boundaries).
bool isBoundary(std::string_view s, std::size_t pos);

// Conversions. Bytes or characters that have no counterpart become '?'.
std::string toUtf8(std::string_view cp949);
std::string fromUtf8(std::string_view utf8);
void fromUtf8(std::string_view utf8, std::string& out);   // into out, its buffer reused
// The same conversion into out; true when the text is known to read back as it is
// (plain ASCII, or every character well-formed and one the code page has): then
// outside(utf8) is empty and needs no asking. False says nothing either way.
bool fromUtf8Exact(std::string_view utf8, std::string& out);
std::u16string toUtf16(std::string_view cp949);
std::string fromUtf16(std::u16string_view utf16);

// The characters of UTF-8 text that code page 949 has no counterpart for (each once,
// in the order met, as UTF-8); empty when all of it converts and reads back as it
// is. U+FFFD, which reading bytes that are no character gives, is let pass: text
// read from a field is written back or copied as it was read.
std::string outside(std::string_view utf8);

// Byte length of UTF-8 text once it is converted to code page 949.
std::size_t byteLength(std::string_view utf8);

} // namespace xb::cp949
