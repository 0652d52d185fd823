#include "platform/text.h"

#include <gtest/gtest.h>

using namespace nq;

// 똠 (8C 63) and 똡 have ASCII letters as trail bytes; cutting by byte value would
// split them.
TEST(Text, CutsAndPadsByCodePage949BytesOnCharacterBoundaries)
{
    const QString text = QStringLiteral("a똠똠b");
    EXPECT_EQ(cp949Length(text), 6);
    struct Case { int width; const char* cut; const char* right; const char* left; };
    for (const Case c : {Case{0, "", "", ""}, Case{1, "a", "a", "a"}, Case{2, "a", "a ", " a"},
                         Case{3, "a똠", "a똠", "a똠"}, Case{4, "a똠", "a똠 ", " a똠"},
                         Case{6, "a똠똠b", "a똠똠b", "a똠똠b"}, Case{8, "a똠똠b", "a똠똠b  ", "  a똠똠b"},
                         Case{-1, "", "", ""}}) {
        EXPECT_EQ(cutToBytes(text, c.width), QString::fromUtf8(c.cut)) << c.width;
        EXPECT_EQ(padRightToBytes(text, c.width), QString::fromUtf8(c.right)) << c.width;
        EXPECT_EQ(padLeftToBytes(text, c.width), QString::fromUtf8(c.left)) << c.width;
    }
    EXPECT_EQ(cutBytes(toCp949(QStringLiteral("똠똠")), 3), QByteArray("\x8C\x63"));
}

TEST(Text, ConvertsToAndFromCodePage949)
{
    for (const char* s : {"", "abc 123", "홍길동", "똠방각하", "(주)포인트-02"}) {
        const QString text = QString::fromUtf8(s);
        EXPECT_EQ(fromCp949(toCp949(text)), text) << s;
    }
    EXPECT_EQ(toCp949(QStringLiteral("가")), QByteArray("\xB0\xA1"));
    EXPECT_EQ(cp949Length(QStringLiteral("홍길동a")), 7);
    EXPECT_EQ(toCp949(QStringLiteral("a\U0001F600")), QByteArray("a?"));   // no counterpart
}

TEST(Text, UpperCasesOnlyLettersAToZ)
{
    EXPECT_EQ(upperCaseAscii(QStringLiteral("d:\\자료 data\\é")), QStringLiteral("D:\\자료 DATA\\é"));
}
