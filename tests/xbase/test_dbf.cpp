// The DBF layer byte for byte: what we write, what we read of foreign files, and
// what we refuse (with a message, never a crash).
#include "support/engine_support.h"
#include "xbase/cp949.h"
#include "xbase/dbf_file.h"
#include "xbase/table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace xb;
using xbtest::readAll;
using xbtest::ScratchDir;
using xbtest::writeAll;

namespace {

// The record length is 1 flag byte plus the widths 10+5+9+8+1, so 34 bytes; the tests below check
// that sum in bytes 10–11 and in the file size.
FieldList plainFields()
{
    return {
        { "NAME", FieldType::Character, 10, 0 },
        { "QTY", FieldType::Numeric, 5, 0 },
        { "PRICE", FieldType::Numeric, 9, 2 },
        { "DAY", FieldType::Date, 8, 0 },
        { "PAID", FieldType::Logical, 1, 0 },
    };
}

// Reads a little-endian 32-bit value from the four bytes starting at at. Each byte goes through
// uint8_t first, so a byte at or above 0x80 is not sign-extended into the higher bits. The caller
// keeps at+3 inside the string.
std::uint32_t le32(const std::string& s, std::size_t at)
{
    return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8
        | std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

// A table as another xBase program writes it: lower-case field names, a wide
// header (extra bytes after the terminator), two records, the second deleted.
std::string foreignTable()
{
    // The 32-byte file header: byte 0 is the version, bytes 1–3 the change date counted from 1900,
    // and bytes 4–7 the record count (2 here); bytes 8–11 are set below and the rest stay zero.
    std::string h(32, '\0');
    h[0] = 0x03;
    h[1] = 125;
    h[2] = 3;
    h[3] = 9;
    h[4] = 2;
    // The header length is 32 + four 32-byte descriptors + terminator + 263 padding bytes = 424,
    // stored low byte first: 0xA8 in byte 8 and 0x01 in byte 9.
    const int headerLength = 32 + 4 * 32 + 1 + 263;
    h[8] = static_cast<char>(headerLength & 0xFF);
    h[9] = static_cast<char>(headerLength >> 8);
    // The record length is 20: the deletion flag plus the widths 6, 4, 8 and 1 declared below.
    h[10] = 1 + 6 + 4 + 8 + 1;
    // Builds one zero-padded 32-byte descriptor with the type at offset 11, width at 16 and
    // decimals at 17. The first descriptor sits at offset 32 and each next one 32 further, so the
    // first type byte is 43 and the second width byte is 80; the bad-header cases patch these
    // offsets.
    auto field = [&](const char* name, char type, int width, int dec) {
        std::string d(32, '\0');
        std::memcpy(d.data(), name, std::strlen(name));
        d[11] = type;
        d[16] = static_cast<char>(width);
        d[17] = static_cast<char>(dec);
        h += d;
    };
    field("name", 'C', 6, 0);
    field("qty", 'N', 4, 0);
    field("day", 'D', 8, 0);
    field("ok", 'L', 1, 0);
    h += '\x0D';
    // Bytes past the 0x0D terminator, up to the header length, still belong to the header, so the
    // records start at 424 and not right after the terminator.
    h += std::string(263, '\0');
    // Record 1: a blank flag, the name as six code page 949 bytes filling width 6, the quantity
    // right-aligned in 4, the date, then T.
    h += " " + cp949::fromUtf8("김철수") + "  12" + "20240131" + "T";
    // Record 2 carries the "*" deletion flag, a negative quantity and a blank date of eight
    // spaces.
    h += "*" + std::string("abc   ") + "  -3" + "        " + "F";
    // A 0x1A end mark follows the last record; tests that append bytes remove it first.
    h += '\x1A';
    return h;
}

} // namespace

TEST(Dbf, NewTableIsStandardDbaseBytes)
{
    ScratchDir dir;
    const std::string path = dir.file("T.DBF");
    ASSERT_TRUE(*Table::create(path, plainFields()));
    const std::string b = readAll(path);
    // Five descriptors give a 32-byte header + 5×32 + terminator = 193 bytes; an empty table adds
    // only the end mark.
    const std::size_t headerLength = 32 * 6 + 1;
    ASSERT_EQ(b.size(), headerLength + 1);
    EXPECT_EQ(std::uint8_t(b[0]), 0x03);
    EXPECT_EQ(le32(b, 4), 0u);
    EXPECT_EQ(std::uint8_t(b[8]) | std::uint8_t(b[9]) << 8, int(headerLength));
    EXPECT_EQ(std::uint8_t(b[10]) | std::uint8_t(b[11]) << 8, 1 + 10 + 5 + 9 + 8 + 1);
    // Field names are stored zero-padded, so "NAME" is followed by a 0 byte.
    EXPECT_EQ(b.substr(32, 5), std::string("NAME\0", 5));
    EXPECT_EQ(b[32 + 11], 'C');
    // Offset 96 is the third descriptor (PRICE): type N, width 9, two decimals.
    EXPECT_EQ(b[64 + 32 + 11], 'N');
    EXPECT_EQ(std::uint8_t(b[64 + 32 + 16]), 9);
    EXPECT_EQ(std::uint8_t(b[64 + 32 + 17]), 2);
    EXPECT_EQ(b[headerLength - 1], '\x0D');
    EXPECT_EQ(b.back(), '\x1A');

    auto t = Table::open(path, ShareMode::Exclusive);
    ASSERT_TRUE(t) << t.message();
    ASSERT_TRUE((*t)->append());
    // The lower-case "name" must find NAME, since field lookup ignores case.
    ASSERT_TRUE((*t)->putString("name", "홍길동"));
    ASSERT_TRUE((*t)->putInt64("QTY", 42));
    ASSERT_TRUE((*t)->putNumber("PRICE", -1234.5));
    ASSERT_TRUE((*t)->putString("DAY", "20250102"));
    ASSERT_TRUE((*t)->putLogical("PAID", true));
    ASSERT_TRUE((*t)->commit());
    // Drops the table before the bytes are read back.
    t->reset();

    const std::string after = readAll(path);
    // One 34-byte record lies between the header and the end mark, and the count in bytes 4–7
    // becomes 1.
    ASSERT_EQ(after.size(), headerLength + 34 + 1);
    EXPECT_EQ(le32(after, 4), 1u);
    // Character values are left-aligned and blank-padded, while numbers are right-aligned: 42 in
    // width 5 is "   42", and -1234.5 with 2 decimals in width 9 is " -1234.50".
    EXPECT_EQ(after.substr(headerLength), " " + cp949::padRight(cp949::fromUtf8("홍길동"), 10) + "   42" + " -1234.50" + "20250102" + "T" + "\x1A");
    // Date of the last change: year-1900, month, day of today.
    EXPECT_GE(std::uint8_t(after[1]), 124);
    // after[2] is a plain char, but months 1–12 compare the same whether it is signed or unsigned.
    EXPECT_GE(after[2], 1);
    EXPECT_LE(after[2], 12);
}

TEST(Dbf, ForeignTableOpensAndReads)
{
    ScratchDir dir;
    writeAll(dir.file("OLD.DBF"), foreignTable());
    auto t = Table::open(dir.file("old.dbf"));   // found without regard to case
    ASSERT_TRUE(t) << t.message();
    Table& table = **t;
    // Names stored lower-case in the foreign file are matched by any case: "Name", "NAME", "OK".
    EXPECT_EQ(table.fieldCount(), 4);
    EXPECT_EQ(table.fieldIndex("Name"), 0);
    EXPECT_EQ(table.recordCount(), 2u);
    ASSERT_EQ(table.recNo(), 1u);
    // getString converts the 949 bytes back to UTF-8; the six bytes fill the width, so no padding
    // shows.
    EXPECT_EQ(table.getString("NAME"), "김철수");
    EXPECT_EQ(table.getInt64("QTY"), 12);
    EXPECT_EQ(table.getString("DAY"), "20240131");
    EXPECT_TRUE(table.getLogical("OK"));
    // Skipping from record 1 passes over the deleted record 2, so the table reaches eof; go(2)
    // still positions on that record, where deleted() is true.
    ASSERT_TRUE(table.skip());
    EXPECT_TRUE(table.eof()) << "the deleted second record is hidden";
    ASSERT_TRUE(table.go(2));
    EXPECT_TRUE(table.deleted());
    EXPECT_EQ(table.getNumber("QTY"), -3);
    // A blank date reads back as eight spaces, not as an empty string.
    EXPECT_EQ(table.getString("DAY"), "        ");
}

TEST(Dbf, BadHeadersGiveMessages)
{
    const std::string good = foreignTable();
    // Each case damages a copy of the good table and expects open to fail with a message holding
    // both the given fragment and the file name.
    struct Case {
        const char* name;
        std::size_t keep;                                  // bytes kept (npos: all)
        std::vector<std::pair<std::size_t, char>> patches; // bytes changed
        const char* message;
    };
    const auto all = std::string::npos;
    // Keeping 70 bytes ends inside the second descriptor (offsets 64–95). The patches set a record
    // length of 21 against the fields' 20, and a header length of 40, too small for the
    // descriptors. Others write "X" as the first type, or zero the second width while lowering the
    // record length to 16 so only the width check fails. Others overwrite the second name with
    // "name", put 0x0D where the first descriptor starts, or set the count to 4. The last sets
    // byte 6 to 1, making the count 2 + 65536 = 65538.
    const Case cases[] = {
        { "empty file", 0, {}, "짧" },
        { "cut inside the descriptors", 70, {}, "짧" },
        { "record length off by one", all, { { 10, 21 } }, "레코드 길이" },
        { "header length too small", all, { { 8, 40 }, { 9, 0 } }, "헤더 밖" },
        { "unknown field type", all, { { 43, 'X' } }, "지원하지 않습니다" },
        { "zero width", all, { { 80, 0 }, { 10, 16 } }, "폭이 0" },
        { "duplicate field name", all, { { 64, 'n' }, { 65, 'a' }, { 66, 'm' }, { 67, 'e' } }, "두 번" },
        { "no fields", all, { { 32, 0x0D } }, "필드가 하나도" },
        { "count beyond the records", all, { { 4, 4 } }, "레코드 수(4)" },
        { "count far beyond the records", all, { { 6, 1 } }, "레코드 수(65538)" },
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With keep = npos, substr takes the whole string; keep 0 writes an empty file.
        std::string bytes = good.substr(0, c.keep);
        for (const auto& [at, value] : c.patches)
            bytes[at] = value;
        writeAll(dir.file("BAD.DBF"), bytes);
        auto t = Table::open(dir.file("BAD.DBF"));
        ASSERT_FALSE(t);
        EXPECT_NE(t.message().find(c.message), std::string::npos) << t.message();
        EXPECT_NE(t.message().find("BAD.DBF"), std::string::npos) << t.message();
    }
}

TEST(Dbf, TornLastRecordIsNotShown)
{
    // A header that counts three records over a file that holds two and a half:
    // the table opens with the two whole ones.
    ScratchDir dir;
    std::string b = foreignTable();
    b.pop_back();   // end mark
    // Count 3 with the end mark removed and 5 bytes of a 20-byte third record appended:
    // recordCount shows 2, and go(3) is accepted but lands at eof.
    b[4] = 3;
    b += " half";
    writeAll(dir.file("T.DBF"), b);
    auto t = Table::open(dir.file("T.DBF"));
    ASSERT_TRUE(t) << t.message();
    EXPECT_EQ((*t)->recordCount(), 2u);
    ASSERT_TRUE((*t)->go(3));
    EXPECT_TRUE((*t)->eof());
}

TEST(Dbf, RecordPastTheCountIsOverwrittenByTheNextAppend)
{
    // What a writer killed between its record and its header write leaves behind.
    ScratchDir dir;
    std::string b = foreignTable();
    b.pop_back();
    // These bytes sit after the two counted records while the count stays 2. The append must place
    // record 3 at that same spot, so QTY reads back blank rather than the stale digits.
    b += " ghost  99        F";
    writeAll(dir.file("T.DBF"), b);
    auto t = Table::open(dir.file("T.DBF"));
    ASSERT_TRUE(t) << t.message();
    EXPECT_EQ((*t)->recordCount(), 2u);
    ASSERT_TRUE((*t)->append());
    ASSERT_TRUE((*t)->putString("NAME", "new"));
    ASSERT_TRUE((*t)->commit());
    EXPECT_EQ((*t)->recNo(), 3u);
    ASSERT_TRUE((*t)->go(3));
    EXPECT_EQ((*t)->getString("NAME"), "new   ");
    EXPECT_EQ((*t)->getString("QTY"), "    ");
}

TEST(Dbf, FieldValuesKeepToTheirWidths)
{
    ScratchDir dir;
    ASSERT_TRUE(Table::create(dir.file("T.DBF"), plainFields()));
    auto t = Table::open(dir.file("T.DBF"));
    ASSERT_TRUE(t);
    Table& table = **t;
    ASSERT_TRUE(table.append());
    // Ten bytes hold "가나다라마" exactly; one more ASCII byte in front forces a cut
    // that must not split the last Hangul character.
    ASSERT_TRUE(table.putString("NAME", "x가나다라마"));
    // "x" plus five Hangul is 11 bytes; a 10-byte cut would split 마, so it is dropped and a blank
    // fills the tenth byte.
    EXPECT_EQ(table.getString("NAME"), "x가나다라 ");
    ASSERT_TRUE(table.putString("NAME", "ab"));
    EXPECT_EQ(table.getString("NAME"), "ab        ");
    EXPECT_FALSE(table.putInt64("QTY", 123456)) << "six digits do not fit in five";
    ASSERT_TRUE(table.putInt64("QTY", -9999));
    EXPECT_EQ(table.getString("QTY"), "-9999");
    ASSERT_TRUE(table.putNumber("PRICE", 0.005));
    // 0.005 with two decimals rounds up to 0.01; -0.001 rounds to zero and is written without a
    // minus sign.
    EXPECT_EQ(table.getString("PRICE"), "     0.01");
    ASSERT_TRUE(table.putNumber("PRICE", -0.001));
    EXPECT_EQ(table.getString("PRICE"), "     0.00");
    // Text put into a numeric field is accepted when it parses as a number with blanks around it;
    // "seven" is refused.
    ASSERT_TRUE(table.putString("QTY", " 17 "));
    EXPECT_EQ(table.getInt64("QTY"), 17);
    EXPECT_FALSE(table.putString("QTY", "seven"));
    ASSERT_TRUE(table.putString("PAID", "n"));
    EXPECT_FALSE(table.getLogical("PAID"));
    // An unknown field name fails on put and reads back as empty text.
    EXPECT_FALSE(table.putString("NOPE", "x"));
    EXPECT_EQ(table.getString("NOPE"), "");
    ASSERT_TRUE(table.commit());
}

TEST(Dbf, CreateRefusesBadFieldListsAndNeverOverwrites)
{
    ScratchDir dir;
    // The refused lists are: no fields, a 13-character name, two names that differ only in case,
    // and a numeric width of 30.
    EXPECT_FALSE(Table::create(dir.file("A.DBF"), {}));
    EXPECT_FALSE(Table::create(dir.file("A.DBF"), { { "TOO_LONG_NAME", FieldType::Character, 5, 0 } }));
    EXPECT_FALSE(Table::create(dir.file("A.DBF"), { { "A", FieldType::Character, 5, 0 }, { "a", FieldType::Numeric, 5, 0 } }));
    EXPECT_FALSE(Table::create(dir.file("A.DBF"), { { "N", FieldType::Numeric, 30, 0 } }));
    ASSERT_TRUE(*Table::create(dir.file("A.DBF"), plainFields()));
    const std::string before = readAll(dir.file("A.DBF"));
    // Creating over an existing file named in another case succeeds as a call but yields false,
    // and the old bytes stay unchanged.
    auto again = Table::create(dir.file("a.dbf"), { { "OTHER", FieldType::Character, 3, 0 } });
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
    EXPECT_EQ(readAll(dir.file("A.DBF")), before);
}

TEST(Dbf, HeaderFuzzNeverCrashes)
{
    // Bounded, deterministic: random bytes flipped in a valid header and random
    // truncations; every outcome is a table or a message.
    const std::string good = foreignTable();
    ScratchDir dir;
    // The fixed seed makes the same 1500 rounds run each time.
    std::mt19937 random(20261214);
    int opened = 0;
    for (int round = 0; round < 1500; ++round) {
        std::string b = good;
        const int flips = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < flips; ++i) {
            // Every third round flips bytes only within the first 48, which cover the fixed header
            // and the first descriptor's name and type byte.
            const std::size_t at = random() % (round % 3 == 0 ? 48 : b.size());
            b[at] = static_cast<char>(random() & 0xFF);
        }
        // Every fifth round also truncates to a random length below the full size; flips keep the
        // length, so b.size() is never 0 here.
        if (round % 5 == 0)
            b.resize(random() % b.size());
        // Every round parses the bytes directly. Only every tenth round, which is always a
        // truncated round as well, goes through a file and Table::open.
        auto layout = parseDbfHeader(b, "fuzz");
        if (round % 10 != 0)
            continue;
        writeAll(dir.file("F.DBF"), b);
        auto t = Table::open(dir.file("F.DBF"));
        if (!t) {
            EXPECT_FALSE(t.message().empty());
            continue;
        }
        ++opened;
        // A damaged file may fail any step: only a clean error or a value will do.
        Table& table = **t;
        Status s;
        int i = 0;
        // Reads at most four records, each field as text and as a number; a failing skip ends the
        // loop, and its status must carry a message.
        for (; s && !table.eof() && i < 4; s = table.skip(), ++i) {
            for (int f = 0; f < table.fieldCount(); ++f) {
                table.getString(f);
                table.getNumber(f);
            }
        }
        if (!s) {
            EXPECT_FALSE(s.message().empty());
        }
    }
    // At least one damaged file must open, so the reading loop is exercised.
    EXPECT_GT(opened, 0);
}
