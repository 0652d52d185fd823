#include "common/text/routines_numbers.h"
#include "common/text/routines_phones.h"

#include <gtest/gtest.h>

using namespace nq;

TEST(RoutinesNumbers, ParsesWhatUsersType)
{
    EXPECT_EQ(DigitsOnly("02-555 1234", false), "025551234");
    EXPECT_EQ(DigitsOnly("abc", false), "0");
    EXPECT_EQ(DigitsOnly(" -1,234", true), "-1234");
    struct IntCase { const char* text; long long value; };
    for (const IntCase c : {IntCase{"", 0}, IntCase{"    .  .  ", 0}, IntCase{" 1,234 ", 1234},
                            IntCase{"-12.9", -12}, IntCase{"12-3", 123}, IntCase{"-", 0},
                            IntCase{"abc", 0}, IntCase{"x12", 12}, IntCase{"99999999999999999999", 0}})
        EXPECT_EQ(ValInt(c.text), c.value) << c.text;
    EXPECT_DOUBLE_EQ(ValFloat("1,234.5"), 1234.5);
    EXPECT_DOUBLE_EQ(ValFloat("abc"), 0);
}

TEST(RoutinesNumbers, FormatsByMask)
{
    struct Case { const char* value; const char* mask; const char* expect; };
    const Case cases[] = {
        {"7654321", "999,999,999", "  7,654,321"},
        {"-4321", "999,999", " -4,321"},
        {"0", "999,999", "      0"},
        // A value wider than its mask is given whole, grouped in threes.
        {"12345678", "99,999", "12,345,678"},
        {"123456789012", "9,999,999,999", "123,456,789,012"},   // a 12-digit total, 10 places
        {"1234567890", "9,999,999,999", "1,234,567,890"},       // exactly as wide: unchanged
        {"-4321", "9,999", "-4,321"},                           // the sign never pushes a digit out
        {"-123456789", "99,999", "-123,456,789"},
        {"1234567", "9.999,999", "1.234,567"},                  // a point before the millions
        {"12345678", "9.999,999", "12,345,678"},
        {"20140305", "9999.99.99", "2014.03.05"},
        {"2014.03.05", "9999.99.99", "2014.03.05"}, // a point in the value is consumed
        {"1230", "99:99", "12:30"},
        {"0101234", "999-9999", "010-1234"},
        {"", "9999.99.99", ""},
        // What a pattern mask has no place for follows it.
        {"123456", "9999", "123456"},
        {"01012345678", "999-9999", "010-12345678"},
        {"12", "", "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatByMask(c.value, c.mask), c.expect) << c.value << " / " << c.mask;
}

TEST(RoutinesNumbers, NextCodeCountsTheNumericTail)
{
    struct Case { const char* code; const char* next; };
    for (const Case c : {Case{"", "1"}, Case{"        12", "13"}, Case{"A0099", "A0100"}, Case{"A99", "A100"},
                         Case{"ABC", "BC1"}, Case{" ABC", "ABC1"}, Case{"0009", "0010"}, Case{"99", "100"},
                         Case{"X12345678901", "X12345678902"}, Case{"3000000000", "3000000001"}})
        EXPECT_EQ(NextCode(c.code), c.next) << c.code;
}

TEST(RoutinesNumbers, AmountsInKoreanWords)
{
    struct Case { long long amount; const char* words; };
    for (const Case c : {Case{1500, "천오백"}, Case{10005, "일만오"}, Case{2000000, "이백만"}, Case{10000000, "천만"},
                         Case{0, "영"}, Case{-30, "-삼십"}, Case{110000, "십일만"}, Case{111, "백십일"},
                         Case{100000000, "일억"}, Case{1000000000, "일십억"}, Case{1200000000, "일십이억"},
                         Case{1000000000LL * 10, "일백억"}, Case{1000010000, "일십억일만"}})
        EXPECT_EQ(AmountInWords(c.amount), c.words) << c.amount;
}

TEST(RoutinesNumbers, VatIsTheEleventhOfTheGrossAmount)
{
    for (long long gross : {0LL, 1LL, 10LL, 11LL, 1000LL, 1100LL, 123456789LL, 5000000000LL})
        EXPECT_EQ(VatOfGross(gross, 10), gross / 11) << gross;
    EXPECT_EQ(VatOfGross(1000, 5), 90);
}

TEST(RoutinesPhones, LaysOutPhoneNumbers)
{
    struct Case { const char* text; const char* expect; };
    const Case cases[] = {
        {"0255550000", "02  -5555-0000"}, {"025550000", "02  -555-0000"},
        {"01055550000", "010-5555-0000"}, {"0105550000", "010-555-0000"}, {"011555000", "011-555-000"},
        {"0315550000", "031 -555-0000"}, {"03155550000", "031 -5555-0000"},
        {"050555550000", "0505 -5555-0000"}, {"55550000", "55550000"}, {"5555-0000", "5555-0000"},
        {"(02) 555-0000", "02  -555-0000"}, {"0255550000123", "02  -5555-0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPhoneNumber(c.text), c.expect) << c.text;
}

// A phone text is read as one number or not at all: its digits are never joined
// across words, an extension, a fourth group or another country's code. A number
// comes back as written but for its points.
TEST(RoutinesPhones, ReadsAPhoneTextAsOneNumberOrNone)
{
    struct Case { const char* text; const char* number; };   // nullptr: no number
    const Case cases[] = {
        // Groups separated by a dash, a point or blanks, one mark at a time.
        {"010.1234.5678", "010-1234-5678"},
        {"02 . 123 . 4567", "02 - 123 - 4567"},
        {"0507 1234 5678", "0507 1234 5678"},
        // The marks other programs write for dashes, blanks and digits, and a point
        // closing the number.
        {"02\u2013123\u20134567", "02-123-4567"},
        {"02 \u2014 123 \u2014 4567", "02 - 123 - 4567"},
        {"010\u20101234\u20115678", "010-1234-5678"},
        {"010\u20121234\u22125678", "010-1234-5678"},
        {"010\uFF0D1234\u20155678", "010-1234-5678"},
        {"02\u00A0123\u00A04567", "02 123 4567"},
        {"\u00A002\u202F123\u30004567\u00A0", "02 123 4567"},
        {"02\t123\t4567", "02 123 4567"},
        {"\uFF10\uFF12-\uFF11\uFF12\uFF13-\uFF14\uFF15\uFF16\uFF17", "02-123-4567"},
        {"\uFF08\uFF10\uFF12\uFF09\uFF11\uFF12\uFF13\uFF0D\uFF14\uFF15\uFF16\uFF17", "(02)123-4567"},
        {"\uFF0B82 10-1234-5678", "010-1234-5678"},
        {"02.123.4567.", "02-123-4567"},
        {"02-1234.", "02-1234"},
        {"02\u2013\u20131234", nullptr},
        {"050512345678", "050512345678"},
        {"02  -1234-5678", "02  -1234-5678"},
        {" 02-1234-5678\n", "02-1234-5678"},
        {"02--1234-5678", nullptr},
        {"02-.1234", nullptr},
        {".02-1234", nullptr},
        {"02-1234..", nullptr},
        {"02-1234 .", nullptr},
        {"02-1234-.", nullptr},
        // An area code in parentheses, or closed by one; left out behind a dash; or
        // alone with the dash a phone box keeps behind it.
        {"(02)123-4567", "(02)123-4567"},
        {"( 02 ) 1234 - 5678", "( 02 ) 1234 - 5678"},
        {"02)123.4567", "02)123-4567"},
        {"(02-123-4567", nullptr},
        {"02-(123)-4567", nullptr},
        {"    -123-4567", "-123-4567"},
        {"-12-34-56", nullptr},
        {"01 -", "01 -"},
        {"02  -1234-", "02  -1234-"},
        // +82: the leading 0 of the Korean number behind it.
        {"+82 10-1234-5678", "010-1234-5678"},
        {"+82-2-123-4567", "02-123-4567"},
        {"+821012345678", "01012345678"},
        {"+8210-1234-5678", "010-1234-5678"},
        {"+82 010-1234-5678", nullptr},
        {"+82 -- 10-1234-5678", nullptr},
        {"+82", nullptr},
        {"+1 212-555-0100", nullptr},
        {"82-10-1234-5678", nullptr},
        {"010-+82", nullptr},
        // Words, an extension, marks and more groups than a number has.
        {"02-123-4567 내선 5", nullptr},
        {"02-123-4567#5", nullptr},
        {"02-123-4567/8", nullptr},
        {"02-123-4567~8", nullptr},
        {"Tel 02-123-4567", nullptr},
        {"02-123-4567-5", nullptr},
        {"02 123 4567 5", nullptr},
        {"1588-1234 대표번호", nullptr},
        {"02-123-4567\u00A0내선\u00A05", nullptr},
        {"02\u2013123\u20134567\u20135", nullptr},
        {"02-123-4567\t010-1234-5678", nullptr},
        {"02-123-4567\n010-1234-5678", nullptr},
        {"\uFF34\uFF45\uFF4C 02-123-4567", nullptr},
        {"02-123-4567\uFF03\uFF15", nullptr},
        {"02-123-4567.5", nullptr},
        // Nothing but the marks of an empty box is the empty phone.
        {"", ""},
        {"    -         ", ""},
        {" . ", ""},
    };
    for (const Case& c : cases) {
        const std::optional<QString> number = ReadPhoneNumber(QString::fromUtf8(c.text));
        if (c.number) {
            ASSERT_TRUE(number.has_value()) << c.text;
            EXPECT_EQ(*number, QString::fromUtf8(c.number)) << c.text;
        } else {
            EXPECT_FALSE(number.has_value()) << c.text << ": " << number->toStdString();
        }
    }
}

// A phone laid into a field keeps every digit: the layout gives up its blanks, then
// its dashes from the last, and what cannot fit even so is told, never cut.
TEST(RoutinesPhones, LaysAPhoneIntoAFieldKeepingEveryDigit)
{
    struct Case { const char* text; int width; const char* expect; };   // nullptr: cannot fit
    const Case cases[] = {
        // 0505 and 0507: twelve digits, a layout of fifteen.
        {"0505-1234-5678", 15, "0505 -1234-5678"},
        {"0505-1234-5678", 14, "0505-1234-5678"},
        {"0507 1234 5678", 14, "0507-1234-5678"},
        {"050512345678", 14, "0505-1234-5678"},
        {"050512345678", 13, "0505-12345678"},
        {"050512345678", 12, "050512345678"},
        {"050512345678", 11, nullptr},
        // Seoul, mobile and area codes of three digits.
        {"0212345678", 14, "02  -1234-5678"},
        {"0212345678", 12, "02-1234-5678"},
        {"0212345678", 10, "0212345678"},
        {"021234567", 14, "02  -123-4567"},
        {"01012345678", 14, "010-1234-5678"},
        {"01012345678", 12, "010-12345678"},
        {"0311234567", 14, "031 -123-4567"},
        {"03112345678", 14, "031 -1234-5678"},
        {"03112345678", 13, "031-1234-5678"},
        {"031 1234 5678", 11, "03112345678"},
        {"031 1234 5678", 10, nullptr},
        // Digits beyond the groups of an 02 or 01 layout follow its last group.
        {"02123456789", 14, "02 -1234-56789"},
        {"010123456789", 14, "010-1234-56789"},
        {"0101234567890", 14, "010-1234567890"},
        // Thirteen, fourteen and fifteen digits.
        {"0505-1234-56789", 15, "0505-1234-56789"},
        {"0505-1234-56789", 14, "0505-123456789"},
        {"0505-1234-567890", 14, "05051234567890"},
        {"0505-1234-5678901", 14, nullptr},
        {"0505-1234-5678901", 15, "050512345678901"},
        // Eight digits or fewer are no layout; a text the field cannot hold is told.
        {"", 14, ""},
        {"1588-1234", 14, "1588-1234"},
        {"1588-1234 대표번호", 14, nullptr},
        // Written with points or the country code, a number is laid out all the same;
        // words are no number, whatever room the field has.
        {"010.1234.5678", 14, "010-1234-5678"},
        {"02.123.4567", 14, "02  -123-4567"},
        {"+82 10-1234-5678", 14, "010-1234-5678"},
        {"+82-2-123-4567", 14, "02  -123-4567"},
        {"    -123-4567", 14, "-123-4567"},
        {"1588.1234", 14, "1588-1234"},
        {"02\u2013123\u20134567", 14, "02  -123-4567"},
        {"\uFF10\uFF11\uFF10 1234\u00A05678.", 14, "010-1234-5678"},
        {"01 -", 14, "01 -"},
        {"02-123-4567 내선 5", 40, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<QString> fitted = PhoneNumberInField(QString::fromUtf8(c.text), c.width);
        if (c.expect) {
            ASSERT_TRUE(fitted.has_value()) << c.text << " in " << c.width;
            EXPECT_EQ(*fitted, QString::fromUtf8(c.expect)) << c.text << " in " << c.width;
        } else {
            EXPECT_FALSE(fitted.has_value()) << c.text << " in " << c.width << ": " << fitted->toStdString();
        }
    }
}

TEST(RoutinesPhones, SplitsKoreanAddresses)
{
    struct Case { const char* address; const char* admin; const char* detail; };
    const Case cases[] = {
        {"서울시 강남구 역삼동 123-4 삼성빌딩", "서울시 강남구 역삼동", "123-4 삼성빌딩"},
        {"강남구 역삼동 55", "강남구 역삼동", "55"},
        {"경기도 화성시 향남읍 1", "경기도 화성시 향남읍", "1"},
        {"전라남도 해남군 해남읍 구교리 10", "전라남도 해남군 해남읍 구교리", "10"},
        {"Seoul Gangnam 123", "Seoul Gangnam 123", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitAddress(c.address, 1), c.admin) << c.address;
        EXPECT_EQ(SplitAddress(c.address, 2), c.detail) << c.address;
    }
    // Without unit words the cut falls at 40 bytes, never inside a character.
    const QString plain = QString("가").repeated(25);
    EXPECT_EQ(SplitAddress(plain, 1), QString("가").repeated(20));
    EXPECT_EQ(SplitAddress(plain, 2), QString("가").repeated(5));
}

TEST(RoutinesPhones, ChecksBusinessNumbers)
{
    for (const char* valid : {"123-45-67891", "2208162517", "104-81-00000", "000-00-00000", "", " - - "})
        EXPECT_TRUE(IsValidBusinessNo(valid)) << valid;
    for (const char* invalid : {"123-45-67890", "220816251", "22081625170", "12a4567891"})
        EXPECT_FALSE(IsValidBusinessNo(invalid)) << invalid;
}

TEST(RoutinesPhones, CutsTheMobileNumberOutOfACallersText)
{
    QString rest, mobile;
    CutMobileNumber("홍길동 02-555-0000 010-1234-5678", rest, mobile);
    EXPECT_EQ(mobile, "010-1234-5678");
    EXPECT_EQ(rest, "02-555-0000");
    CutMobileNumber("011-222-3333 / 019-444-5555x", rest, mobile); // the last prefix wins
    EXPECT_EQ(mobile, "019-444-5555");
    EXPECT_EQ(rest, "011-222-3333 / x");
    CutMobileNumber("031-555-0000", rest, mobile);
    EXPECT_EQ(mobile, "");
    EXPECT_EQ(rest, "031-555-0000");
}
