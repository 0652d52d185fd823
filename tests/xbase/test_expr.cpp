/*
 * Tests the expression language. Each case compiles text against the fixed field list, evaluates
 * it on a raw record built by makeRecord, and renders the result through show as "type:value", so
 * run() turns every case into a string comparison. The fixture pins the day date() returns and the
 * two-digit-year epoch before each test. Cases cover operator precedence, the prefix rule of "=",
 * Korean ordering, byte-based text functions, number and date formatting, and result types and
 * widths for index keys. They also cover error messages with character positions and random inputs
 * that must either compile or fail with a message.
 */
#include "xbase/cp949.h"
#include "xbase/expr.h"
#include "xbase/expr_environment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

using namespace xb;

namespace {

// The widths sum to 103, so a full record is 104 bytes with the flag. "DAut02" is mixed-case to
// show that lookups ignore case, and MEMO evaluates as empty text in the cases below.
const FieldList fields = {
    {"NAME", FieldType::Character, 10, 0},  {"KVM65", FieldType::Character, 40, 0},
    {"KVM07", FieldType::Character, 10, 0}, {"NQM03", FieldType::Numeric, 10, 0},
    {"AMT", FieldType::Numeric, 10, 2},     {"BIRTH", FieldType::Date, 8, 0},
    {"OK", FieldType::Logical, 1, 0},       {"MEMO", FieldType::Memo, 10, 0},
    {"DAut02", FieldType::Character, 4, 0},
};

// A record as stored: flag byte, then every field padded to its width (numbers right-aligned).
std::string makeRecord(const std::map<std::string, std::string>& utf8Values, bool deleted = false)
{
    // Values are converted to code page 949 before padding, so widths count bytes: 홍길동 takes 6 of
    // NAME's 10. Fields not given are all blanks.
    std::string record(1, deleted ? '*' : ' ');
    for (const FieldDef& field : fields) {
        const auto found = utf8Values.find(field.name);
        const std::string value = found == utf8Values.end() ? "" : cp949::fromUtf8(found->second);
        record += field.type == FieldType::Numeric ? cp949::padLeft(value, static_cast<std::size_t>(field.width))
                                                   : cp949::padRight(value, static_cast<std::size_t>(field.width));
    }
    return record;
}

// NAME is 6 bytes plus 4 blanks, which is why "name" shows trailing blanks and len(trim(NAME)) is
// 6.
const std::string sampleRecord = makeRecord({{"NAME", "홍길동"}, {"KVM65", "홍길동01012345678"},
                                             {"KVM07", "2014.03.15"}, {"NQM03", "1000"}, {"AMT", "12.50"},
                                             {"BIRTH", "19800115"}, {"OK", "T"}, {"DAut02", "ab"}});

// The value as one comparable text: type letter, colon, value (text in UTF-8).
std::string show(const Value& value)
{
    // %g prints 12.5 × 2 as 25 and 1/3 to six digits; dates print their stored text, either eight
    // digits or blanks.
    switch (value.type) {
    case ValueType::Character: return "C:" + cp949::toUtf8(value.text);
    case ValueType::Date: return "D:" + value.text;
    case ValueType::Logical: return value.logical ? "L:T" : "L:F";
    case ValueType::Numeric: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "N:%g", value.number);
        return buffer;
    }
    }
    return "?";
}

// Compile errors come back as "error: " text, so a case can expect a failure as a string. recNo
// defaults to 42, which recno() returns.
std::string run(const std::string& text, const std::string& record = sampleRecord, std::uint32_t recNo = 42)
{
    const auto expression = Expression::compile(text, fields);
    if (!expression) {
        return "error: " + expression.message();
    }
    return show(expression->evaluate(RecordRef{record, recNo}));
}

struct Case {
    const char* text;
    const char* expected;
};

void expectCases(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.text), c.expected) << c.text;
    }
}

class ExprTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // date() reads this hook instead of the clock, and two-digit years count from 1910;
        // TearDown clears the hook.
        setTodayHook([] { return std::string("20261214"); });
        setDateEpoch(1910);
    }
    void TearDown() override { setTodayHook({}); }
};

} // namespace

TEST_F(ExprTest, OperatorsFollowXbasePrecedence)
{
    // .and. binds tighter than .or., so .T. .or. (.F. .and. .F.) is true, while in "!.F. .and.
    // .F." the ! negates only the first .F. and the result is false. Division by zero yields 0,
    // not an error. "3 > 2 = .T." compares left to right, and .y. and .n. are accepted as true and
    // false.
    expectCases({
        {"1+2*3", "N:7"}, {"(1+2)*3", "N:9"}, {"-2*3+10", "N:4"}, {"10/4", "N:2.5"}, {"7-2-1", "N:4"},
        {"5/0", "N:0"}, {"--3", "N:3"},
        {".T. .or. .F. .and. .F.", "L:T"}, {".not. .T. .or. .T.", "L:T"}, {"!.F. .and. .F.", "L:F"},
        {".t. .AND. .y.", "L:T"}, {".f. .Or. .n.", "L:F"},
        {"1+1 = 2 .and. 'a' $ 'abc'", "L:T"}, {"3 > 2 = .T.", "L:T"}, {"!(1 > 2)", "L:T"},
        {"NQM03 + 1", "N:1001"}, {"AMT * 2", "N:25"}, {"OK", "L:T"}, {"name", "C:홍길동    "},
        {"daut02", "C:ab  "},
    });
}

TEST_F(ExprTest, TextOperatorsAndDelimiters)
{
    // "-" joins text and moves the left side's trailing blanks to the end: 'ab  '-'cd' gives "abcd
    // ". Each delimiter may hold the other two, and inside brackets a second "[" is plain text.
    expectCases({
        {"'ab'+\"cd\"+[ef]", "C:abcdef"}, {"'ab  '-'cd'", "C:abcd  "}, {"\"a'b\"", "C:a'b"},
        {"'a\"b'", "C:a\"b"}, {"[a\"b']", "C:a\"b'"}, {"[a[b]", "C:a[b"}, {"trim(NAME)+'님'", "C:홍길동님"},
    });
}

// Exact off: "=" compares up to the length of the right side; "==" compares everything.
TEST_F(ExprTest, EqualsUsesThePrefixRuleAndDoubleEqualsIsExact)
{
    // Because "=" is prefix equality, "<>" and "#" are its negation and ">" excludes prefix
    // matches: 'abc' > 'ab' is false while >= is true. NAME == '홍길동' is false because NAME keeps
    // its four trailing blanks.
    expectCases({
        {"'abc' = 'ab'", "L:T"}, {"'ab' = 'abc'", "L:F"}, {"'abc' = ''", "L:T"}, {"'abc' == 'ab'", "L:F"},
        {"'ab' == 'ab'", "L:T"}, {"'ab ' == 'ab'", "L:F"}, {"'abc' <> 'ab'", "L:F"}, {"'abc' # 'x'", "L:T"},
        {"'abc' != 'abc'", "L:F"}, {"'b' > 'abc'", "L:T"}, {"'abc' >= 'ab'", "L:T"}, {"'abc' > 'ab'", "L:F"},
        {"'ab' < 'abc'", "L:T"}, {"NAME = '홍'", "L:T"}, {"NAME = '홍길동'", "L:T"}, {"NAME == '홍길동'", "L:F"},
        {"trim(NAME) == '홍길동'", "L:T"}, {"KVM07 >= '2014.03.01' .and. KVM07 <= '2014.03.31'", "L:T"},
        {"substr(KVM07,1,7) = '2014.03'", "L:T"}, {"str(NQM03,7,0) >= '   1000'", "L:T"},
        {"str(NQM03,7,0) >= '   1001'", "L:F"},
    });
}

// Text orders by Unicode code point, as the index keys do: 똠 is 8C 63 in code page 949,
// below 가 (B0 A1) by bytes but above it in the Korean dictionary.
TEST_F(ExprTest, TextComparesInKoreanDictionaryOrder)
{
    // '홍길동' > '홍길' is false by the same prefix rule that makes "=" true.
    expectCases({
        {"'가' < '나'", "L:T"}, {"'가' < '똠'", "L:T"}, {"'똠' > '가'", "L:T"}, {"'z' < '가'", "L:T"},
        {"'Z' < 'a'", "L:T"}, {"'홍길동' > '홍길'", "L:F"}, {"'홍길동' >= '홍길'", "L:T"},
    });
}

TEST_F(ExprTest, ContainsMatchesWholeCharactersOnly)
{
    // An empty needle is contained in anything, yet at('', ...) gives 0 below; a longer haystack
    // is never inside the shorter text.
    expectCases({
        {"'홍' $ KVM65", "L:T"}, {"'5678' $ KVM65", "L:T"}, {"'김' $ KVM65", "L:F"}, {"'' $ KVM65", "L:T"},
        {"KVM65 $ '홍'", "L:F"},
    });
    // B0 C8 AB A1 holds the bytes of 홍 (C8 AB) across two characters: no match.
    const std::string straddling = cp949::toUtf8(std::string("\xB0\xC8\xAB\xA1", 4));
    EXPECT_EQ(run("'홍' $ '" + straddling + "'"), "L:F");
    EXPECT_EQ(run("'홍' $ '" + straddling + "홍'"), "L:T");
    // at counts bytes from 1; the four straddling bytes come first, so 홍 starts at byte 5.
    EXPECT_EQ(run("at('홍', '" + straddling + "홍')"), "N:5");
}

TEST_F(ExprTest, TextFunctions)
{
    // Positions and lengths are bytes: substr(NAME,1,2) is one Hangul character and len('홍') is 2.
    // Start 0 acts as 1, and a negative start counts from the end. A start past the end or a
    // negative length gives empty text, and an overlong length stops at the end. upper and lower
    // change only ASCII letters, and len(NAME) is the full width 10.
    expectCases({
        {"substr(NAME,1,2)", "C:홍"}, {"substr('abcdef',3)", "C:cdef"}, {"substr('abc',0,2)", "C:ab"},
        {"substr('abc',-2)", "C:bc"}, {"substr('abc',5)", "C:"}, {"substr('abc',2,-1)", "C:"},
        {"substr('abc',2,99)", "C:bc"}, {"left('abc',2)", "C:ab"}, {"left('abc',10)", "C:abc"},
        {"left('abc',-1)", "C:"}, {"right('abc',2)", "C:bc"}, {"right('abc',9)", "C:abc"},
        {"upper('abc가z')", "C:ABC가Z"}, {"upper('똠')", "C:똠"}, {"lower('ABC똠D')", "C:abc똠d"},
        {"trim('ab  ')", "C:ab"}, {"rtrim(' ab ')", "C: ab"}, {"ltrim('  ab ')", "C:ab "},
        {"alltrim('  ab  ')", "C:ab"}, {"len(NAME)", "N:10"}, {"len('홍')", "N:2"}, {"len(trim(NAME))", "N:6"},
        {"space(3)+'x'", "C:   x"}, {"replicate('ab',3)", "C:ababab"}, {"replicate('ab',-1)", "C:"},
        {"at('c','abc')", "N:3"}, {"at('z','abc')", "N:0"}, {"at('','abc')", "N:0"},
        {"iif(.T.,'a','b')", "C:a"}, {"iif(1>2,1,2)", "N:2"}, {"iif(OK, BIRTH, ctod(''))", "D:19800115"},
        {"recno()", "N:42"}, {"deleted()", "L:F"}, {"MEMO", "C:"},
    });
}

TEST_F(ExprTest, NumberFunctions)
{
    // str rounds halves away from zero (-2.5 to -3, 2.5 to 3), drops the sign of a result that
    // rounds to zero, and fills the width with "*" when the digits do not fit. Without a width it
    // uses 10, or for a field its own width and decimals. A width made from the difference of two
    // huge values gives just "5". val reads a leading number after blanks and stops where the
    // number cannot continue, so "1.2.3" gives 1.2 and "abc" gives 0.
    expectCases({
        {"str(3.456,6,2)", "C:  3.46"}, {"str(-2.5,4)", "C:  -3"}, {"str(2.5,3)", "C:  3"},
        {"str(1.005,5,2)", "C: 1.01"}, {"str(123456,4)", "C:****"}, {"str(-0.4,3)", "C:  0"},
        {"str(NQM03,7,0)", "C:   1000"}, {"str(AMT)", "C:     12.50"}, {"str(7)", "C:         7"},
        {"str(1/3,10,4)", "C:    0.3333"},
        {"str(val(replicate('9',400)),5)", "C:*****"},
        {"str(5, val(replicate('9',400)) - val(replicate('9',400)))", "C:5"},
        {"val('  12.5abc')", "N:12.5"}, {"val('abc')", "N:0"},
        {"val('-3')", "N:-3"}, {"val('')", "N:0"}, {"val('1.2.3')", "N:1.2"},
        {"empty('')", "L:T"}, {"empty('  ')", "L:T"}, {"empty('a')", "L:F"}, {"empty(0)", "L:T"},
        {"empty(.F.)", "L:T"}, {"empty(BIRTH)", "L:F"}, {"empty(ctod(''))", "L:T"}, {"empty(MEMO)", "L:T"},
    });
}

// Two-digit years count from the epoch 1910; date() reads the settable clock.
TEST_F(ExprTest, DateFunctions)
{
    // ctod takes "." or "/" separators and unpadded parts; with epoch 1910, year 09 becomes 2009
    // and 10 becomes 1910. An impossible day or unreadable text gives the blank date, which dtoc
    // shows as "    .  .  " and which stays blank after adding days. A number can be added on
    // either side of a date, and subtracting two dates gives days: 28 across February 2015.
    expectCases({
        {"dtos(BIRTH)", "C:19800115"}, {"dtos(ctod('2014.03.05'))", "C:20140305"},
        {"dtos(ctod('09.03.05'))", "C:20090305"}, {"dtos(ctod('10.03.05'))", "C:19100305"},
        {"dtos(ctod('2014/3/5'))", "C:20140305"}, {"dtos(ctod('2014.02.30'))", "C:        "},
        {"dtos(ctod('garbage'))", "C:        "}, {"dtoc(stod('20140305'))", "C:2014.03.05"},
        {"dtoc(ctod(''))", "C:    .  .  "}, {"date()", "D:20261214"}, {"date() + 18", "D:20270101"},
        {"1 + date()", "D:20261215"}, {"stod('20150301') - 1", "D:20150228"},
        {"stod('20150301') - stod('20150201')", "N:28"}, {"stod('2015')", "D:        "},
        {"ctod('') + 1", "D:        "}, {"BIRTH < date()", "L:T"}, {"dtos(date()) = '2026'", "L:T"},
    });
    // With epoch 1950, year 49 falls in the next century and becomes 2049.
    setDateEpoch(1950);
    EXPECT_EQ(run("dtos(ctod('49.01.02'))"), "C:20490102");
}

TEST_F(ExprTest, RecordFlagsAndShortRecordsNeverCrash)
{
    const std::string deletedRecord = makeRecord({{"NAME", "김"}}, true);
    // The "*" flag byte is what deleted() reads.
    EXPECT_EQ(run("deleted() .and. !empty(NAME)", deletedRecord), "L:T");
    // A short or empty record reads what is there.
    EXPECT_EQ(run("NAME", " ab"), "C:ab");
    // A record with no bytes reads numbers as 0 and text as empty.
    EXPECT_EQ(run("NQM03 + len(KVM65)", ""), "N:0");
    // Random records of 0–119 bytes, both shorter and longer than the 104-byte layout; the results
    // are ignored, and only a crash would fail the test.
    std::mt19937 random(7);
    const char* texts[] = {"'홍' $ KVM65 .and. !deleted()", "upper(NAME)+str(AMT,20,3)+dtos(BIRTH+1)",
                           "val(KVM07) / NQM03 - AMT", "substr(KVM65, NQM03, AMT)", "replicate(NAME, NQM03)"};
    for (const char* text : texts) {
        const auto expression = Expression::compile(text, fields);
        ASSERT_TRUE(expression) << expression.message();
        for (int i = 0; i < 300; ++i) {
            std::string bytes(random() % 120, '\0');
            for (char& b : bytes) {
                b = static_cast<char>(random());
            }
            expression->evaluate(RecordRef{bytes, static_cast<std::uint32_t>(i)});
        }
    }
}

TEST_F(ExprTest, TypesAndWidthsForIndexKeys)
{
    struct WidthCase {
        const char* text;
        ValueType type;
        int width;
    };
    // Widths are fixed at compile time from field widths and constant arguments. NAME+KVM07 is
    // 10+10, and substr(KVM07,6) keeps 10-5 = 5 bytes; a length past the end is clipped to the
    // same 5. left(NAME,4)+space(2) is 6, and a logical result has width 1.
    for (const WidthCase c : {WidthCase{"NAME+KVM07", ValueType::Character, 20},
                              WidthCase{"substr(KVM07,1,7)", ValueType::Character, 7},
                              WidthCase{"substr(KVM07,6)", ValueType::Character, 5},
                              WidthCase{"substr(KVM07,6,9)", ValueType::Character, 5},
                              WidthCase{"right(KVM07,2)", ValueType::Character, 2},
                              WidthCase{"str(NQM03,7,0)", ValueType::Character, 7},
                              WidthCase{"upper(NAME)", ValueType::Character, 10},
                              WidthCase{"dtos(BIRTH)", ValueType::Character, 8},
                              WidthCase{"left(NAME,4)+space(2)", ValueType::Character, 6},
                              WidthCase{"BIRTH", ValueType::Date, 8}, WidthCase{"AMT", ValueType::Numeric, 10},
                              WidthCase{"NAME = 'a'", ValueType::Logical, 1}}) {
        const auto expression = Expression::compile(c.text, fields);
        ASSERT_TRUE(expression) << c.text << ": " << expression.message();
        EXPECT_EQ(expression->type(), c.type) << c.text;
        EXPECT_EQ(expression->width(), c.width) << c.text;
    }
    EXPECT_EQ(Expression::compile("AMT", fields)->decimals(), 2);
    // A copy has its own work buffers.
    const auto original = Expression::compile("upper(NAME)", fields);
    const Expression copy = *original;
    EXPECT_EQ(copy.evaluate(RecordRef{sampleRecord, 1}).text, original->evaluate(RecordRef{sampleRecord, 1}).text);
    // A default-built expression and a non-logical one both count as false in isTrue.
    EXPECT_FALSE(Expression().isTrue(RecordRef{sampleRecord, 1}));
    EXPECT_FALSE(Expression::compile("NAME", fields)->isTrue(RecordRef{sampleRecord, 1}));
}

TEST_F(ExprTest, MalformedExpressionsAreErrorsWithTheirPlace)
{
    // Three ways to exceed the nesting limit: 5000 parentheses, 5000 "!" signs, and 2000 chained
    // "+1" terms, which build a deep tree without any parentheses.
    const std::string deepParentheses = std::string(5000, '(') + "1" + std::string(5000, ')');
    const std::string longChain = "1" + [] {
        std::string chain;
        for (int i = 0; i < 2000; ++i) {
            chain += "+1";
        }
        return chain;
    }();
    struct ErrorCase {
        std::string text;
        const char* message;
    };
    // Each message must start with the expected text. Positions count characters, not bytes, from
    // 1. In "'홍길동' = NAMEX", the quote, three Hangul, quote, blank, "=" and blank make 8
    // characters, so NAMEX is at 9.
    for (const ErrorCase& c : std::initializer_list<ErrorCase>{
             {"", "식이 비어 있습니다 (1번째 글자)"},
             {"   ", "식이 비어 있습니다 (1번째 글자)"},
             {"(NAME = 'a'", "닫는 괄호가 없습니다 (1번째 글자)"},
             {"NAME = 'a')", "여는 괄호가 없는 닫는 괄호입니다 (11번째 글자)"},
             {"NAME = 'abc", "따옴표가 닫히지 않았습니다 ('가 없습니다) (8번째 글자)"},
             {"NAME = [abc", "대괄호 문자열이 닫히지 않았습니다 (']'가 없습니다) (8번째 글자)"},
             {"NOPE = 'a'", "알 수 없는 필드입니다: NOPE (1번째 글자)"},
             {"'홍길동' = NAMEX", "알 수 없는 필드입니다: NAMEX (9번째 글자)"},
             {"foo(1)", "알 수 없는 함수입니다: foo (1번째 글자)"},
             {"substr(NAME)", "인수의 개수가 맞지 않습니다: SUBSTR에는 인수가 2~3개 필요합니다 (1번째 글자)"},
             {"date(1)", "인수의 개수가 맞지 않습니다: DATE에는 인수가 0개 필요합니다 (1번째 글자)"},
             {"substr(NAME, 'a')", "인수의 형식이 맞지 않습니다: SUBSTR의 2번째 인수는 숫자여야 합니다 (14번째 글자)"},
             {"iif(NAME, 1, 2)", "인수의 형식이 맞지 않습니다: IIF의 1번째 인수는 논리값이어야 합니다 (5번째 글자)"},
             {"iif(.T., 1, 'a')", "인수의 형식이 맞지 않습니다: IIF의 두 값은 형식이 같아야 합니다 (13번째 글자)"},
             {"NAME = 1", "형식이 맞지 않습니다: 문자 = 숫자 (6번째 글자)"},
             {"NAME + 1", "형식이 맞지 않습니다: 문자 + 숫자 (6번째 글자)"},
             {"'a' .and. .T.", "형식이 맞지 않습니다: 문자 .AND. 논리값 (5번째 글자)"},
             {"1 $ NAME", "형식이 맞지 않습니다: 숫자 $ 문자 (3번째 글자)"},
             {".not. NAME", ".not. 뒤에는 논리값이 와야 합니다 (1번째 글자)"},
             {"-NAME", "부호 - 뒤에는 숫자가 와야 합니다 (1번째 글자)"},
             {"NAME 'x'", "식 뒤에 남은 내용이 있습니다: 'x' (6번째 글자)"},
             {"NAME = ", "값이 빠졌습니다 (식이 중간에 끝났습니다) (8번째 글자)"},
             {"NAME = ,", "값이 와야 할 자리에 ','가 있습니다 (8번째 글자)"},
             {"substr(NAME, 1, 2", "닫는 괄호가 없습니다 (7번째 글자)"},
             {"NAME @ 'x'", "알 수 없는 글자입니다: @ (6번째 글자)"},
             {"NAME = 홍", "알 수 없는 글자입니다: 홍 (8번째 글자)"},
             {"NAME .xor. 'a'", "알 수 없는 연산자입니다: .xor. (6번째 글자)"},
             {"X->NAME", "별칭(->)은 쓸 수 없습니다 (2번째 글자)"},
             {"1" + std::string(400, '0'), "숫자가 너무 큽니다: 1000"},
             {deepParentheses, "식이 너무 깊게 중첩되었습니다"},
             {std::string(5000, '!') + ".T.", "식이 너무 깊게 중첩되었습니다"},
             {longChain, "식이 너무 깊게 중첩되었습니다"},
         }) {
        const auto expression = Expression::compile(c.text, fields);
        ASSERT_FALSE(expression) << c.text;
        EXPECT_EQ(expression.message().find(c.message), 0u) << c.text << " -> " << expression.message();
    }
}

// Any text either compiles or gives a message; what compiles evaluates on any bytes.
TEST_F(ExprTest, RandomTextNeverCrashesTheCompiler)
{
    // The pieces include lone quotes and brackets, so many texts are unterminated; every failure
    // must still name a position.
    const char* pieces[] = {"NAME", "NQM03", "BIRTH", "OK", "MEMO", "substr(", "str(", "iif(", "upper(", "ctod(",
                            "date()", "(", ")", ",", "'a'", "\"홍", "[x]", "1", "2.5", ".T.", ".and.", ".or.",
                            ".not.", "!", "=", "==", "<>", "#", "<", ">=", "$", "+", "-", "*", "/", " ", "'", "]"};
    std::mt19937 random(5);
    int compiled = 0;
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        for (std::size_t n = 1 + random() % 10; n > 0; --n) {
            text += pieces[random() % std::size(pieces)];
        }
        const auto expression = Expression::compile(text, fields);
        if (!expression) {
            EXPECT_NE(expression.message().find("번째 글자)"), std::string::npos) << text;
            continue;
        }
        ++compiled;
        expression->evaluate(RecordRef{sampleRecord, 1});
        // Each compiled expression is also run on a prefix of the record of up to 39 bytes.
        expression->evaluate(RecordRef{std::string_view(sampleRecord).substr(0, random() % 40), 1});
    }
    // At least 300 of the 20000 texts must compile, so evaluation is exercised too.
    EXPECT_GT(compiled, 300);
}

TEST(QuoteLiteral, AlwaysEvaluatesToExactlyTheText)
{
    // quoteLiteral must yield text that compiles to exactly the given bytes in code page 949. When
    // the text fits KVM65's 40 bytes, the literal is also used three times in a filter with $, ==
    // and !deleted(). Any delimiter escaping the literal would change the result, so the filter
    // must be true.
    const auto check = [](const std::string& utf8) {
        const std::string literal = quoteLiteral(utf8);
        const auto expression = Expression::compile(literal, fields);
        ASSERT_TRUE(expression) << literal << ": " << expression.message();
        // RecordRef{} gives an empty record, which is enough because the literal reads no field.
        EXPECT_EQ(expression->evaluate(RecordRef{}).text, cp949::fromUtf8(utf8)) << literal;
        // Still one value inside a filter: contains, then further conditions.
        if (cp949::fromUtf8(utf8).size() <= 40) {
            const std::string record = makeRecord({{"KVM65", utf8}});
            const auto filter = Expression::compile(literal + " $ KVM65 .and. " + literal + " == " + literal
                                                        + " .and. !deleted()",
                                                    fields);
            ASSERT_TRUE(filter) << filter.message();
            EXPECT_TRUE(filter->isTrue(RecordRef{record, 1})) << literal;
        }
    };
    // The texts mix all three delimiters, so no single delimiter can enclose them, and some try to
    // close the literal early and add ".or. .T.".
    for (const char* text : {"", "abc", "홍길동", "a\"b", "a'b", "a]b", "[x]", "\"'", "\"']", "]'\"", "a\"b'c]d[e",
                             "' .or. .T. .or. '", "\" .or. .T. .or. \"", "] .or. .T. .or. [", ")+(", "\\", "\n\t",
                             "\"\"''[[]]", "홍'길\"동]"}) {
        check(text);
    }
    std::mt19937 random(11);
    const char* alphabet[] = {"\"", "'", "[", "]", " ", ".or.", ".and.", "$", "(", ")", "+", "a", "Z", "7", "홍", "똠", "-"};
    for (int i = 0; i < 500; ++i) {
        std::string text;
        for (std::size_t n = random() % 12; n > 0; --n) {
            text += alphabet[random() % std::size(alphabet)];
        }
        check(text);
    }
    // Raw bytes that are not even UTF-8: the literal still stays one literal.
    for (int i = 0; i < 300; ++i) {
        std::string bytes(random() % 16, '\0');
        for (char& b : bytes) {
            b = static_cast<char>(random());
        }
        check(bytes);
    }
}
