/*
 * Checks text helpers that measure and cut text by bytes in code page 949, where a Hangul syllable
 * takes two bytes. Widths, pads, splits and wraps must therefore never leave half a character.
 * ttom is used wherever a cut could fall inside a syllable. Line breaks, <br> marks and trailing
 * blanks get the special handling each case pins down.
 */
#include "common/text/routines_text.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace nq;

// 똠 (8C 63) and 뽥 are extended syllables whose trail byte is an ASCII letter: a cut that
// guesses by byte value puts its boundary inside them.
static const QString ttom = QStringLiteral("똠");

TEST(RoutinesText, PadsAndCutsCountBytesAndKeepWholeCharacters)
{
    struct Case { QString got; QString expect; };
    // PadRight and PadLeft cut as well as pad, and PadLeft keeps the leftmost bytes. A character
    // that would straddle the width is replaced by a blank, and QChar(0) as the fill character
    // means a blank.
    const Case cases[] = {
        {PadRight("ab", 4, u'*'), "ab**"},
        {PadRight("ab", 4, QChar(0)), "ab  "},
        {PadRight("가나다", 5), "가나 "},               // 5 bytes: the third character does not fit
        {PadRight(ttom + ttom, 3), ttom + " "},
        {PadLeft("56789", 3, u'0'), "567"},              // the left part survives
        {PadLeft("7", 3, u'0'), "007"},
        {PadLeft("가", 4), "  가"},
        {IntToPadded(7, 2, u'0'), "07"},
        {FloatToPadded(6, u'0', 1.5), "0001.5"},
        {FloatToPadded(4, u' ', 100), " 100"},
        {CenterText("가나", 10), "   가나   "},
        {CenterText("abcdef", 5), "abcdef"},
        {Spaces(3), "   "},
        {Spaces(-2), ""},
        {RepeatString("가", 3), "가가가"},
        {CaptionText("shop&spw=x && y"), "shop&&spw=x &&&& y"},
        {SubStrPadded("abc", 2, 4), "bc  "},
        {SubStrPadded("abc", 1, 0), "abc"},
        {SubStrPadded("a가b", 3, 2), " b"},             // starts inside 가: the half becomes a blank
        {SubStrPadded("a" + ttom + "b", 1, 2), "a "},   // ends inside 똠
        {ReplaceAll("a<Br>b<bR>c", "<br>", "|"), "a|b|c"},
        {ReplaceAll("가X가", "x", "나"), "가나가"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expect);
    // TextLength counts bytes: three two-byte syllables plus one letter gives 7.
    EXPECT_EQ(TextLength("홍길동a"), 7);
    EXPECT_EQ(TextLength(ttom), 2);
}

TEST(RoutinesText, BlankAndDigitTests)
{
    EXPECT_TRUE(IsBlank(""));
    EXPECT_TRUE(IsBlank("   "));
    // The blank date mask counts as blank, but a lone point between blanks does not.
    EXPECT_TRUE(IsBlank("    .  .  "));
    EXPECT_FALSE(IsBlank(" . "));
    // An empty text counts as all digits.
    EXPECT_TRUE(IsAllDigits(""));
    EXPECT_TRUE(IsAllDigits("0123"));
    EXPECT_FALSE(IsAllDigits("12 3"));
    // The result is 2 although three slots are filled: D, which comes after the empty slot at
    // index 2, is not counted.
    aString99 list;
    list[0] = "A";
    list[1] = "B";
    list[3] = "D";
    EXPECT_EQ(CountStrings99(list), 2);
}

TEST(RoutinesText, SplitAtBytesNeverSplitsACharacter)
{
    struct Case { QString text; int start, n; QString part, rest; };
    // start is 1-based and n is a byte count. The part never ends inside a character, CR and LF do
    // not count toward n, and a start past the end gives two empty texts.
    const Case cases[] = {
        {"가나다라", 1, 5, "가나", "다라"},
        {ttom + ttom + ttom, 1, 3, ttom, ttom + ttom},     // parity of high bytes would cut 똠 in two
        {"a" + ttom + "b", 1, 2, "a", ttom + "b"},
        {"abcdef", 3, 2, "cd", "ef"},
        {"ab\r\ncd", 1, 3, "ab\r\nc", "d"},                // line breaks do not count
        {"abc\r\ndef", 1, 3, "abc", "\ndef"},              // one break after the cut is dropped
        {"가나", 1, 0, "가나", ""},
        {"ab", 5, 2, "", ""},
    };
    for (const Case& c : cases) {
        QString part, rest;
        SplitAtBytes(c.text, c.start, c.n, part, rest);
        EXPECT_EQ(part, c.part) << c.text.toStdString() << " n=" << c.n;
        EXPECT_EQ(rest, c.rest) << c.text.toStdString() << " n=" << c.n;
    }
}

TEST(RoutinesText, WrapsAtByteWidthsAndBreakMarks)
{
    // Each line holds at most 3 bytes, so only one two-byte syllable fits per line. A text that is
    // an exact multiple of the width leaves a trailing break, and width 0 gives nothing.
    EXPECT_EQ(WrapAtBytes(ttom + ttom + ttom, 3), ttom + "\r\n" + ttom + "\r\n" + ttom);
    EXPECT_EQ(WrapAtBytes("abcdefg", 3), "abc\r\ndef\r\ng");
    EXPECT_EQ(WrapAtBytes("abcdef", 3), "abc\r\ndef\r\n");
    EXPECT_EQ(WrapAtBytes("ab가나", 3), "ab\r\n가\r\n나");
    EXPECT_EQ(WrapAtBytes("abc      ", 3), "abc\r\n");   // a rest of blanks is dropped
    EXPECT_EQ(WrapAtBytes("abc", 0), "");
    // WrapAtBreaks splits at <br> written in any case and cuts each piece to the width, dropping
    // the rest of the piece. So 가나다라마 at 4 bytes keeps only 가나, and x plus two ttom keeps x plus
    // one ttom.
    EXPECT_EQ(WrapAtBreaks("가나다라마<br>ab<BR>cd", 4), "가나\r\nab\r\ncd");
    EXPECT_EQ(WrapAtBreaks("x" + ttom + ttom + "<br>end", 4), "x" + ttom + "\r\nend");
    EXPECT_EQ(WrapText("abc<BR>de", 16), "abc\r\nde");
    EXPECT_EQ(WrapText("abcdef", 4), "abcd\r\nef");
    // Lines are trimmed and joined with no separator before wrapping, so the text wrapped is
    // abcdef at width 4.
    EXPECT_EQ(JoinLinesWrapped(QStringList{" ab ", "cd", " ef"}, 4), "abcd\r\nef");
}

TEST(RoutinesText, MemoConversions)
{
    QPlainTextEdit memo;
    memo.setPlainText("홍길동\n\n  김철수  \nabc");
    // Width 0 joins the trimmed, non-empty lines with commas. With a width, empty lines are
    // dropped as well and the lines are joined by newlines.
    EXPECT_EQ(MemoToList(memo, 0), "홍길동,김철수,abc");
    EXPECT_EQ(MemoToList(QStringList{"가나다", "", "abcd"}, 4), "가나다  \nabcd");
    EXPECT_EQ(MemoToList(QStringList{}, 4), "");
    EXPECT_EQ(JoinLinesWrapped(memo, 16), "홍길동김철수abc");
    EXPECT_EQ(MemoTextTrim(" abc  \n"), ".abc");
    EXPECT_EQ(MemoTextTrim("abc"), "abc");
    EXPECT_TRUE(MemoLines(QPlainTextEdit()).isEmpty());
}
