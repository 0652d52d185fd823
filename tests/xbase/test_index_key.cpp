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

TEST(IndexKey, CharacterKeysHaveFixedLengthAndPadWithBlanks)
{
    EXPECT_EQ(key("AB", 4).size(), 8u);
    EXPECT_EQ(key("ABCDEFG", 4), key("ABCD", 4));          // cut to the width
    EXPECT_EQ(key("AB", 4), key("AB  ", 4));               // stored blanks = padding
    EXPECT_EQ(key("가나다라마", 4).size(), 8u);
    EXPECT_EQ(cp949::toUtf8(decodeCharacterKey(key("가A", 4))), "가A  ");
    // A value and its prefix: the key of the value starts with the prefix.
    const std::string full = key("홍길동 010", 20);
    const std::string prefix = encodeCharacterPrefix(cp949::fromUtf8("홍길"));
    EXPECT_EQ(full.compare(0, prefix.size(), prefix), 0);
}

// Keys of values with trailing blanks, broken pairs and cuts are the converted text
// cut to the width and padded with blanks, byte for byte.
TEST(IndexKey, CharacterKeysAreTheConvertedTextPadded)
{
    const std::string lead("\xB0");   // the first byte of a pair, alone
    for (const std::string& text : { std::string(" "), std::string("   "), cp949::fromUtf8("가 "), cp949::fromUtf8(" 가  "),
                                     "A" + lead + " ", lead + "  ", lead + " A ", std::string("AB C  "), cp949::fromUtf8("홍길동 010   "),
                                     std::string("\x81\x41 "), "AB" + std::string(12, ' '), lead + std::string(9, ' '),
                                     std::string(16, ' '), cp949::fromUtf8("가") + std::string(10, ' ') }) {
        for (int width : { 1, 2, 3, 8, 12 }) {
            std::string expected = encodeCharacterPrefix(text).substr(0, std::size_t(characterKeyLength(width)));
            while (expected.size() < std::size_t(characterKeyLength(width)))
                expected += std::string("\0 ", 2);
            EXPECT_EQ(encodeCharacterKey(text, width), expected) << text << " / " << width;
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
