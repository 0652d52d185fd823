#include "xbase/cp949.h"

#include <gtest/gtest.h>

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
