#include "xbase/cp949.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <random>
#include <string>
#include <vector>

using namespace xb;

// 똠 is an extended syllable whose trail byte is the ASCII letter 'c' (8C 63);
// a cut that guesses by byte value would split it.
TEST(Cp949, CutsNeverSplitADoubleByteCharacter)
{
    const std::string ttom = cp949::fromUtf8("똠");
    ASSERT_EQ(ttom, std::string("\x8C\x63", 2));
    const std::string text = cp949::fromUtf8("a똠똠b");
    struct Case { std::size_t width; const char* expect; };
    for (const Case c : {Case{0, ""}, Case{1, "a"}, Case{2, "a"}, Case{3, "a똠"}, Case{4, "a똠"},
                         Case{5, "a똠똠"}, Case{6, "a똠똠b"}, Case{9, "a똠똠b"}}) {
        EXPECT_EQ(cp949::toUtf8(cp949::cut(text, c.width)), c.expect) << c.width;
    }
    EXPECT_EQ(cp949::toUtf8(cp949::padRight(cp949::fromUtf8("가나"), 5)), "가나 ");
    EXPECT_EQ(cp949::toUtf8(cp949::padRight(cp949::fromUtf8("가나"), 3)), "가 ");
    EXPECT_EQ(cp949::toUtf8(cp949::padLeft("12", 4)), "  12");
    EXPECT_FALSE(cp949::isBoundary(text, 2));
    EXPECT_TRUE(cp949::isBoundary(text, 3));
}

TEST(Cp949, RoundTripsKoreanText)
{
    for (const char* s : {"", "abc 123", "홍길동", "똠방각하", "서울시 강남구 역삼동 123-4"}) {
        EXPECT_EQ(cp949::toUtf8(cp949::fromUtf8(s)), s);
    }
    EXPECT_EQ(cp949::byteLength("홍길동a"), 7u);
    EXPECT_EQ(cp949::toUtf16(cp949::fromUtf8("가a")), u"가a");
}

namespace {

// ICU's windows-949 converter used as the engine's conversions are defined: '?'
// for a unit without a character, U+FFFD for bytes and UTF-8 that are no character.
struct Reference {
    UConverter* c = nullptr;
    Reference()
    {
        UErrorCode status = U_ZERO_ERROR;
        c = ucnv_open("windows-949", &status);
        status = U_ZERO_ERROR;
        ucnv_setSubstChars(c, "?", 1, &status);
    }
    ~Reference() { ucnv_close(c); }
    std::u16string toUtf16(std::string_view in)
    {
        std::u16string out(in.size() + 1, u'\0');
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetToUnicode(c);
        out.resize(static_cast<std::size_t>(ucnv_toUChars(c, out.data(), static_cast<int32_t>(out.size()), in.data(),
                                                          static_cast<int32_t>(in.size()), &status)));
        return in.empty() ? u"" : out;
    }
    std::string fromUtf16(std::u16string_view in)
    {
        std::string out(in.size() * 2 + 1, '\0');
        UErrorCode status = U_ZERO_ERROR;
        ucnv_resetFromUnicode(c);
        out.resize(static_cast<std::size_t>(ucnv_fromUChars(c, out.data(), static_cast<int32_t>(out.size()), in.data(),
                                                            static_cast<int32_t>(in.size()), &status)));
        return in.empty() ? "" : out;
    }
    std::string toUtf8(std::string_view in)
    {
        const std::u16string u = toUtf16(in);
        std::string out(u.size() * 3 + 1, '\0');
        int32_t len = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &len, u.data(), static_cast<int32_t>(u.size()),
                           0xFFFD, nullptr, &status);
        out.resize(static_cast<std::size_t>(len));
        return out;
    }
    std::string fromUtf8(std::string_view in)
    {
        std::u16string u(in.size() + 1, u'\0');
        int32_t len = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(u.data(), static_cast<int32_t>(u.size()), &len, in.data(), static_cast<int32_t>(in.size()),
                             0xFFFD, nullptr, &status);
        u.resize(static_cast<std::size_t>(len));
        return fromUtf16(u);
    }
};

} // namespace

// Conversions give what the converter gives, byte for byte: for every double-byte
// code alone (valid or not), every unit of the Basic Multilingual Plane, and
// seeded texts that mix Hangul, ASCII, bytes that are no character, cut pairs,
// broken UTF-8 and characters outside the plane. Text the conversion says reads
// back as it is does, so its check for characters outside the code page is skipped.
TEST(Cp949, ConvertsAsTheConverterDoes)
{
    Reference icu;
    for (unsigned lead = 0; lead <= 0xFF; ++lead)
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const char pair[3] = {static_cast<char>(lead), static_cast<char>(trail), 'a'};
            for (std::size_t n : {std::size_t(1), std::size_t(2), std::size_t(3)}) {
                const std::string_view bytes(pair, n);
                ASSERT_EQ(cp949::toUtf8(bytes), icu.toUtf8(bytes)) << std::hex << lead << ' ' << trail << ' ' << n;
                ASSERT_EQ(cp949::toUtf16(bytes), icu.toUtf16(bytes)) << std::hex << lead << ' ' << trail << ' ' << n;
            }
        }
    for (char32_t c = 1; c < 0x10000; ++c) {
        const std::u16string unit(1, static_cast<char16_t>(c));
        ASSERT_EQ(cp949::fromUtf16(unit), icu.fromUtf16(unit)) << std::hex << unsigned(c);
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        std::string utf8;
        UErrorCode status = U_ZERO_ERROR;
        utf8.resize(4);
        int32_t len = 0;
        u_strToUTF8(utf8.data(), 4, &len, unit.data(), 1, &status);
        utf8.resize(static_cast<std::size_t>(len));
        ASSERT_EQ(cp949::fromUtf8(utf8), icu.fromUtf8(utf8)) << std::hex << unsigned(c);
        std::string exact;
        if (cp949::fromUtf8Exact(utf8, exact)) {
            ASSERT_EQ(cp949::outside(utf8), "") << std::hex << unsigned(c);
        }
        ASSERT_EQ(exact, icu.fromUtf8(utf8)) << std::hex << unsigned(c);
    }
    const std::vector<std::string> pieces = {"가", "힣", "똠", "홍길동", "abc", " ", "0", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                             "\xC3\xA9", "\xED\xA0\x80", "\xC0\xAF", "\xE0\x80", "\x80", "\xFF", "\xB0",
                                             "\x8C\x63", "\xB0\xA1", "\xC9\xA1", "\xA1\x20", "\xFE", "\xE9\x9D"};
    std::mt19937 random(949);
    for (int round = 0; round < 5000; ++round) {
        std::string text;
        for (int k = static_cast<int>(random() % 6); k >= 0; --k)
            text += pieces[random() % pieces.size()];
        ASSERT_EQ(cp949::toUtf8(text), icu.toUtf8(text)) << round;
        ASSERT_EQ(cp949::fromUtf8(text), icu.fromUtf8(text)) << round;
        std::string exact;
        if (cp949::fromUtf8Exact(text, exact)) {   // a text said to read back does
            ASSERT_EQ(cp949::toUtf8(exact), text) << round;
        }
        ASSERT_EQ(cp949::toUtf16(text), icu.toUtf16(text)) << round;
        ASSERT_EQ(cp949::fromUtf16(icu.toUtf16(text)), icu.fromUtf16(icu.toUtf16(text))) << round;
    }
}
