// Index keys: the fixed-length bytes a tag stores for one record, built so that a
// plain memcmp of two keys gives the order the users expect.
//
// Character keys take no more bytes than the field holds: a code in which every
// single-byte character is its own byte (0x00-0x7F) and every double-byte character
// two bytes from 0x80 00 up, numbered in Unicode code point order, padded with
// blanks (0x20) to the field's width. memcmp then follows code point order, as the
// UTF-16 keys of earlier index files did: byte order for ASCII, dictionary order for
// Hangul syllables. A character of the text converts to at most one Unicode unit per
// byte, and the code of a unit is one byte below U+0080 and two above, so the key of
// a text holds it whole (a cut or an odd byte that converts outside ASCII is the one
// exception: what does not fit whole is left out, as in a cut).
// Numeric keys are the 8 bytes of an IEEE double, big-endian, with the sign bit
// flipped for positives and every bit flipped for negatives: memcmp order is then
// numeric order, negatives included.
#pragma once

#include <string>
#include <string_view>

namespace xb {

// Bytes of a character key for an expression of `width` code page 949 bytes.
constexpr int characterKeyLength(int width) { return width; }
constexpr int numericKeyLength = 8;

// The key of a character value (code page 949 bytes), exactly characterKeyLength(width)
// bytes: cut (never inside a character's code) or padded with blanks.
std::string encodeCharacterKey(std::string_view cp949, int width);
// The same into out, whose buffer is reused (no allocation once it has grown).
void encodeCharacterKey(std::string_view cp949, int width, std::string& out);
// The same straight into characterKeyLength(width) bytes at out (tag builds write
// each key where it is kept).
void encodeCharacterKey(std::string_view cp949, int width, char* out);

// The same encoding without padding: a partial key for prefix seeks.
std::string encodeCharacterPrefix(std::string_view cp949);

// The 8-byte key of a number (-0 counts as 0; NaN sorts as 0).
std::string encodeNumericKey(double value);
void encodeNumericKey(double value, std::string& out);
void encodeNumericKey(double value, char* out);   // the 8 bytes at out

// Back from a key to its value: code page 949 text with the padding kept, and the number.
std::string decodeCharacterKey(std::string_view key);
double decodeNumericKey(std::string_view key);

} // namespace xb
