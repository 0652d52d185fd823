// Index keys: the fixed-length bytes a tag stores for one record, built so that a
// plain memcmp of two keys gives the order the users expect.
//
// Character keys are UTF-16BE code units padded with U+0020 to the key's width in
// characters: memcmp then follows Unicode code point order, which is byte order for
// ASCII and dictionary order for Hangul syllables. Code page 949 never maps outside
// the Basic Multilingual Plane, so there are no surrogates to spoil that order.
// Numeric keys are the 8 bytes of an IEEE double, big-endian, with the sign bit
// flipped for positives and every bit flipped for negatives: memcmp order is then
// numeric order, negatives included.
#pragma once

#include <string>
#include <string_view>

namespace xb {

// Bytes of a character key for an expression of `width` code page 949 bytes: every
// byte becomes at most one UTF-16 unit, so `width` units always hold the value.
constexpr int characterKeyLength(int width) { return 2 * width; }
constexpr int numericKeyLength = 8;

// The key of a character value (code page 949 bytes), exactly characterKeyLength(width)
// bytes: cut or padded with U+0020 to `width` units.
std::string encodeCharacterKey(std::string_view cp949, int width);
// The same into out, whose buffer is reused (no allocation once it has grown).
void encodeCharacterKey(std::string_view cp949, int width, std::string& out);

// The same encoding without padding: a partial key for prefix seeks.
std::string encodeCharacterPrefix(std::string_view cp949);

// The 8-byte key of a number (-0 counts as 0; NaN sorts as 0).
std::string encodeNumericKey(double value);
void encodeNumericKey(double value, std::string& out);

// Back from a key to its value: code page 949 text with the padding kept, and the number.
std::string decodeCharacterKey(std::string_view key);
double decodeNumericKey(std::string_view key);

} // namespace xb
