#include "xbase/cp949.h"
#include "xbase/index_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace xb;

namespace {

std::string key(const char* utf8, int width = 10)
{
    return encodeCharacterKey(cp949::fromUtf8(utf8), width);
}

} // namespace

// Each list is in the order users expect; memcmp of the keys must give the same order.
TEST(IndexKey, CharacterKeysSortInCodePointOrder)
{
    const std::vector<std::vector<const char*>> orders = {
        {"", " A", "0", "9", "A", "AB", "ABC", "B", "Z", "a", "z"},
        {"가", "가나", "각", "간", "나", "다", "하", "힣"},
        {"ZZZ", "漢", "가"}, // ASCII, then Hanja, then Hangul, as their code points go
        {"김민수", "김민아", "박철수", "이영희"},
    };
    for (const auto& order : orders) {
        std::vector<std::string> keys;
        for (const char* text : order)
            keys.push_back(key(text));
        for (std::size_t i = 1; i < keys.size(); ++i)
            EXPECT_LT(keys[i - 1], keys[i]) << order[i - 1] << " < " << order[i];
    }
}

TEST(IndexKey, CharacterKeysTakeTheFieldsBytesAndPadWithBlanks)
{
    EXPECT_EQ(key("AB", 4), "AB  ");
    EXPECT_EQ(key("ABCDEFG", 4), key("ABCD", 4));          // cut to the width
    EXPECT_EQ(key("AB", 4), key("AB  ", 4));               // stored blanks = padding
    EXPECT_EQ(key("가나다라마", 4).size(), 4u);
    EXPECT_EQ(key("가나다", 5), key("가나", 5)) << "a character that does not fit whole is left out";
    EXPECT_EQ(cp949::toUtf8(decodeCharacterKey(key("가A", 4))), "가A ");
    EXPECT_EQ(cp949::toUtf8(decodeCharacterKey(key("홍길동 漢字 ①Ａ", 20))), "홍길동 漢字 ①Ａ    ");
    // A value and its prefix: the key of the value starts with the prefix.
    const std::string full = key("홍길동 010", 20);
    const std::string prefix = encodeCharacterPrefix(cp949::fromUtf8("홍길"));
    EXPECT_EQ(full.compare(0, prefix.size(), prefix), 0);
}

// Keys of values with trailing blanks, broken pairs and cuts are the coded text cut
// to the width (never inside a character's code) and padded with blanks.
TEST(IndexKey, CharacterKeysAreTheCodedTextPadded)
{
    const std::string lead("\xB0");   // the first byte of a pair, alone
    for (const std::string& text : { std::string(" "), std::string("   "), cp949::fromUtf8("가 "), cp949::fromUtf8(" 가  "),
                                     "A" + lead + " ", lead + "  ", lead + " A ", std::string("AB C  "), cp949::fromUtf8("홍길동 010   "),
                                     std::string("\x81\x41 "), "AB" + std::string(12, ' '), lead + std::string(9, ' '),
                                     std::string(16, ' '), cp949::fromUtf8("가") + std::string(10, ' ') }) {
        const std::string coded = encodeCharacterPrefix(text);
        for (int width : { 1, 2, 3, 8, 12 }) {
            std::string expected;
            for (std::size_t i = 0; i < coded.size();) {
                const std::size_t n = static_cast<unsigned char>(coded[i]) < 0x80 ? 1 : 2;
                if (expected.size() + n > std::size_t(width))
                    break;
                expected += coded.substr(i, n);
                i += n;
            }
            expected.resize(std::size_t(width), ' ');
            EXPECT_EQ(encodeCharacterKey(text, width), expected) << text << " / " << width;
        }
    }
}

// Index files of earlier versions held keys as UTF-16 code units padded with U+0020
// to the width in characters; the compact keys must order every pair of values of
// a field as those did: Hangul in dictionary order, Latin, digits, symbols, Hanja,
// full-width forms, blanks inside and at the end, values that fill the field.
TEST(IndexKey, CompactKeysSortAsUtf16KeysDid)
{
    const auto utf16Key = [](const std::string& cp949, int width) {
        std::u16string units = cp949::toUtf16(cp949);
        units.resize(std::size_t(width), u' ');
        std::string bytes;
        for (char16_t u : units) {
            bytes.push_back(static_cast<char>(u >> 8));
            bytes.push_back(static_cast<char>(u & 0xFF));
        }
        return bytes;
    };
    const int width = 8;
    std::vector<std::string> values;
    for (const char* utf8 : { "", " ", "  A", "0", "007", "1", "10", "9", "A", "AB", "Ab", "a", "z", "~", "A B", "AB ",
                              "가", "가 ", "가나", "가나다라", "각", "갂", "갛", "걔", "나", "힣", "홍길동", "홍길동A",
                              "홍 길동", "김민수", "김민아", "이영희", "漢", "漢字", "①", "ㄱ", "ㅎ", "Ａ", "ｚ", "·",
                              "A가", "가A", "1가", "가1", "ABCDEFGH", "가나다라", "ABCDEF가", "가나다A1", "가 나 다", "★" }) {
        const std::string text = cp949::fromUtf8(utf8);
        ASSERT_LE(text.size(), std::size_t(width)) << utf8;
        values.push_back(text);
    }
    // Every extended syllable lead byte with a few trail bytes, and common pairs.
    for (unsigned lead : { 0x81u, 0x8Cu, 0xA1u, 0xA3u, 0xA4u, 0xB0u, 0xC8u, 0xCAu, 0xFDu })
        for (unsigned trail : { 0x41u, 0x61u, 0x81u, 0xA1u, 0xFEu })
            values.push_back(std::string{ static_cast<char>(lead), static_cast<char>(trail) });
    for (const std::string& a : values) {
        for (const std::string& b : values) {
            const int coded = std::clamp(encodeCharacterKey(a, width).compare(encodeCharacterKey(b, width)), -1, 1);
            const int before = std::clamp(utf16Key(a, width).compare(utf16Key(b, width)), -1, 1);
            EXPECT_EQ(coded, before) << cp949::toUtf8(a) << " / " << cp949::toUtf8(b);
        }
    }
}

TEST(IndexKey, NumericKeysSortInNumericOrder)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> numbers = {-inf, -1e300, -12345.5, -1, -0.5, -1e-300, 0, 1e-300, 0.25, 1, 2, 10,
                                         99999999.99, 1e300, inf};
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::string k = encodeNumericKey(numbers[i]);
        ASSERT_EQ(k.size(), 8u);
        EXPECT_EQ(decodeNumericKey(k), numbers[i]);
        if (i > 0) {
            EXPECT_LT(encodeNumericKey(numbers[i - 1]), k) << numbers[i - 1] << " < " << numbers[i];
        }
    }
    EXPECT_EQ(encodeNumericKey(-0.0), encodeNumericKey(0.0));
    EXPECT_EQ(encodeNumericKey(std::nan("")), encodeNumericKey(0.0));
}
