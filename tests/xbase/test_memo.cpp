// SMT memo files: the layout other programs share with us, long Korean texts,
// and references that point nowhere.
#include "support/engine_support.h"
#include "xbase/cp949.h"
#include "xbase/expr.h"
#include "xbase/os_file.h"
#include "xbase/smt_file.h"
#include "xbase/table.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace xb;
using xbtest::readAll;
using xbtest::ScratchDir;
using xbtest::writeAll;

namespace {

std::uint32_t le32(const std::string& s, std::size_t at)
{
    return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8
        | std::uint32_t(std::uint8_t(s[at + 2])) << 16 | std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

struct MemoTable {
    ScratchDir dir;
    std::string dbf = dir.file("M.DBF");
    std::string smt = dir.file("M.SMT");
    MemoTable() { EXPECT_TRUE(*Table::create(dbf, xbtest::sampleFields())); }
    std::unique_ptr<Table> open()
    {
        auto t = Table::open(dbf);
        EXPECT_TRUE(t) << t.message();
        return t ? std::move(*t) : nullptr;
    }
    // Where the memo field lies in record 1.
    std::size_t memoFieldAt() const { return 32 * 8 + 1 + 1 + 20 + 14 + 10 + 12 + 8 + 1; }
};

} // namespace

TEST(Memo, LayoutOfFileAndField)
{
    MemoTable m;
    EXPECT_EQ(std::uint8_t(readAll(m.dbf)[0]), 0xE5) << "version byte of a table with an SMT memo file";
    const std::string empty = readAll(m.smt);
    ASSERT_EQ(empty.size(), 512u);
    EXPECT_EQ(le32(empty, 0), 16u) << "first free block right after the 512-byte header";
    EXPECT_EQ(le32(empty, 4), 32u) << "block size";

    const std::string text = "고객 메모: 010-1234-5678로 연락 바람. " + std::string(40, 'x');
    {
        auto t = m.open();
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->putMemo("NOTE", text));
        ASSERT_TRUE(t->commit());
    }
    const std::string smt = readAll(m.smt);
    const std::string stored = cp949::fromUtf8(text);
    const std::uint32_t blocks = static_cast<std::uint32_t>((stored.size() + 31) / 32);
    EXPECT_EQ(le32(smt, 0), 16 + blocks);
    EXPECT_EQ(smt.size(), 512 + blocks * 32u);
    EXPECT_EQ(smt.substr(512, stored.size()), stored);

    const std::string field = readAll(m.dbf).substr(m.memoFieldAt(), 10);
    EXPECT_EQ(std::uint8_t(field[0]) | std::uint8_t(field[1]) << 8, 1) << "type: text";
    EXPECT_EQ(le32(field, 2), stored.size());
    EXPECT_EQ(le32(field, 6), 16u);

    auto t = m.open();
    ASSERT_EQ(t->recNo(), 1u);
    EXPECT_EQ(*t->getMemo("note"), text);
    EXPECT_EQ(t->getString("NOTE"), text);
}

TEST(Memo, ReplacedValueGoesToNewBlocksAndEmptyIsBlank)
{
    MemoTable m;
    auto t = m.open();
    ASSERT_TRUE(t->append());
    ASSERT_TRUE(t->putMemo("NOTE", "첫 번째"));
    ASSERT_TRUE(t->commit());
    ASSERT_TRUE(t->putMemo("NOTE", "두 번째 값"));
    ASSERT_TRUE(t->commit());
    EXPECT_EQ(*t->getMemo("NOTE"), "두 번째 값");
    ASSERT_TRUE(t->putMemo("NOTE", ""));
    ASSERT_TRUE(t->commit());
    EXPECT_EQ(*t->getMemo("NOTE"), "");
    EXPECT_EQ(readAll(m.dbf).substr(m.memoFieldAt(), 10), std::string(10, ' '));
}

// A value replaced again and again takes the blocks its value before last had, so
// the file grows by one value's blocks at most, never more.
TEST(Memo, ReplacedValuesReuseTheirBlocks)
{
    MemoTable m;
    auto t = m.open();
    ASSERT_TRUE(t->append());
    ASSERT_TRUE(t->putMemo("NOTE", std::string(300, 'a')));
    ASSERT_TRUE(t->commit());
    const std::size_t oneValue = readAll(m.smt).size() - 512;
    for (int i = 0; i < 50; ++i) {
        const std::string value = std::string(static_cast<std::size_t>(20 + i * 37 % 270), static_cast<char>('b' + i % 20)) + "메모";
        ASSERT_TRUE(t->putMemo("NOTE", value));
        if (i % 10 == 0) {   // a value put twice before its commit: the first goes again too
            ASSERT_TRUE(t->putMemo("NOTE", value));
        }
        ASSERT_TRUE(t->commit());
        ASSERT_TRUE(t->go(1));
        ASSERT_EQ(*t->getMemo("NOTE"), value);
    }
    EXPECT_LE(readAll(m.smt).size(), 512 + 2 * oneValue);
}

// Pack writes the memo file anew with the memos of the kept records only; every
// kept memo reads back, the references rewritten.
TEST(Memo, PackCompactsTheMemoFile)
{
    MemoTable m;
    std::vector<std::string> values;
    {
        auto t = m.open();
        for (int i = 0; i < 40; ++i) {
            values.push_back(std::to_string(i) + "번 고객 메모 " + std::string(static_cast<std::size_t>(30 + 7 * i), 'x'));
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->putString("NAME", std::to_string(i)));
            if (i % 5 != 4) {   // every fifth record has no memo
                ASSERT_TRUE(t->putMemo("NOTE", values.back()));
            }
            ASSERT_TRUE(t->commit());
        }
        for (std::uint32_t r = 1; r <= 40; r += 2) {   // the odd records go
            ASSERT_TRUE(t->go(r));
            ASSERT_TRUE(t->deleteRecord());
            ASSERT_TRUE(t->commit());
        }
    }
    const std::size_t before = readAll(m.smt).size();
    {
        auto t = Table::open(m.dbf, ShareMode::Exclusive);
        ASSERT_TRUE(t) << t.message();
        ASSERT_TRUE((*t)->pack());
        EXPECT_EQ((*t)->recordCount(), 20u);
    }
    EXPECT_LT(readAll(m.smt).size(), before * 6 / 10);
    auto t = m.open();
    for (std::uint32_t r = 1; r <= 20; ++r) {
        ASSERT_TRUE(t->go(r));
        const int i = std::stoi(t->getString("NAME"));
        EXPECT_EQ(i % 2, 1);
        EXPECT_EQ(*t->getMemo("NOTE"), i % 5 == 4 ? "" : values[static_cast<std::size_t>(i)]);
    }
    EXPECT_FALSE(xb::fileExists(m.dbf + ".packing"));
}

// A packer killed between putting the new memo file and the new table in place:
// the next open finishes the job before it reads anything.
TEST(Memo, InterruptedPackIsFinishedByTheNextOpen)
{
    MemoTable m;
    {
        auto t = m.open();
        for (const char* value : {"하나", "둘", "셋"}) {
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->putMemo("NOTE", std::string(value) + std::string(100, '.')));
            ASSERT_TRUE(t->commit());
        }
        ASSERT_TRUE(t->go(1));
        ASSERT_TRUE(t->deleteRecord());
        ASSERT_TRUE(t->commit());
    }
    ScratchDir packed;
    const std::string copy = packed.file("M.DBF");
    writeAll(copy, readAll(m.dbf));
    writeAll(packed.file("M.SMT"), readAll(m.smt));
    {
        auto t = Table::open(copy, ShareMode::Exclusive);
        ASSERT_TRUE((*t)->pack());
    }
    // The state the killed packer left: mark made, new memo file in place, new
    // table still under its temporary name.
    writeAll(m.dbf + ".packdbf", readAll(copy));
    writeAll(m.smt, readAll(packed.file("M.SMT")));
    writeAll(m.dbf + ".packing", "");
    auto t = m.open();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->recordCount(), 2u);
    EXPECT_EQ(*t->getMemo("NOTE"), "둘" + std::string(100, '.'));
    EXPECT_FALSE(xb::fileExists(m.dbf + ".packing"));
    EXPECT_FALSE(xb::fileExists(m.dbf + ".packdbf"));
}

TEST(Memo, BadReferencesAndFilesGiveMessages)
{
    MemoTable m;
    {
        auto t = m.open();
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->putMemo("NOTE", "some text"));
        ASSERT_TRUE(t->commit());
    }
    const std::string dbf = readAll(m.dbf);
    struct Case {
        const char* name;
        std::size_t fieldByte;
        char value;
        const char* message;
    };
    const Case cases[] = {
        { "block past the end", 9, 0x7F, "파일 끝" },
        { "length past the end", 5, 0x10, "파일 끝" },
        { "foreign value type", 0, 6, "형식" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string b = dbf;
        b[m.memoFieldAt() + c.fieldByte] = c.value;
        writeAll(m.dbf, b);
        auto t = m.open();
        auto memo = t->getMemo("NOTE");
        ASSERT_FALSE(memo);
        EXPECT_NE(memo.message().find(c.message), std::string::npos) << memo.message();
        EXPECT_EQ(t->getString("NOTE"), "");
    }

    // A new value over a reference whose length is damaged: the file grows by the
    // new value's blocks, never by what the damaged length claims.
    {
        std::string b = dbf;
        b[m.memoFieldAt() + 5] = 0x7F;   // length near 2 GB
        writeAll(m.dbf, b);
        const std::size_t before = readAll(m.smt).size();
        auto t = m.open();
        ASSERT_TRUE(t->putMemo("NOTE", "new text"));
        ASSERT_TRUE(t->commit());
        EXPECT_EQ(*t->getMemo("NOTE"), "new text");
        EXPECT_LE(readAll(m.smt).size(), before + 32);
    }
    writeAll(m.dbf, dbf);

    // A next-block number far past the end: a new value is refused, and the file is
    // not grown to fit the damaged header.
    {
        const std::string smt = readAll(m.smt);
        std::string b = smt;
        b[3] = 0x7F;
        writeAll(m.smt, b);
        auto t = m.open();
        ASSERT_TRUE(t->append());
        Status s = t->putMemo("NOTE", "new text");
        ASSERT_FALSE(s);
        EXPECT_EQ(s.kind(), ErrorKind::Damaged);
        t.reset();
        EXPECT_EQ(readAll(m.smt).size(), smt.size());
        writeAll(m.smt, smt);
    }

    // A memo file cut short or with a nonsense block size: the table still opens,
    // the memo reads give the message.
    writeAll(m.smt, "short");
    auto t = m.open();
    ASSERT_TRUE(t);
    auto memo = t->getMemo("NOTE");
    ASSERT_FALSE(memo);
    EXPECT_NE(memo.message().find("메모 파일"), std::string::npos) << memo.message();
    EXPECT_FALSE(t->putMemo("NOTE", "x"));
    EXPECT_EQ(t->getString("NAME"), std::string(20, ' '));
}

TEST(Memo, ReferenceFuzzNeverCrashes)
{
    MemoTable m;
    {
        auto t = m.open();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->putMemo("NOTE", std::string(50 * (i + 1), 'a' + i)));
            ASSERT_TRUE(t->commit());
        }
    }
    const std::string dbf = readAll(m.dbf);
    const std::string smt = readAll(m.smt);
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        std::string b = dbf;
        std::string s = smt;
        for (int i = 0; i < 3; ++i)
            b[m.memoFieldAt() + random() % 10] = static_cast<char>(random() & 0xFF);
        if (round % 3 == 0)
            s[random() % 8] = static_cast<char>(random() & 0xFF);
        if (round % 7 == 0)
            s.resize(random() % s.size());
        writeAll(m.dbf, b);
        writeAll(m.smt, s);
        auto t = Table::open(m.dbf);
        ASSERT_TRUE(t) << t.message();
        for (int r = 1; r <= 3; ++r) {
            ASSERT_TRUE((*t)->go(r));
            auto memo = (*t)->getMemo("NOTE");
            if (!memo) {
                EXPECT_FALSE(memo.message().empty());
            }
        }
    }
}

// Memo fields take part in filters like character fields, in memo files of our
// block size and of the 64-byte blocks other programs write, values up to 70,000
// bytes included.
TEST(Memo, FiltersReadMemoText)
{
    const std::string longText = std::string(69990, 'x') + "방문 끝";   // 69,997 bytes on disk
    struct Case {
        const char* filter;
        const char* names;   // the NAME of every record that passes, in record order
    };
    const Case cases[] = {
        { "\"방문\" $ NOTE", "가다" },
        { "empty(NOTE)", "나" },
        { ".not. empty(NOTE)", "가다라" },
        { "len(NOTE) > 100", "다" },
        { "len(NOTE) = 69997", "다" },
        { "NOTE = \"abc\"", "라" },
        { "NOTE == \"abc\"", "라" },
        { "upper(NOTE) = \"ABC\"", "라" },
        { "at(\"방문\", NOTE) = 6", "가" },
        { "substr(NOTE, 1, 4) == \"고객\"", "가" },
        { "right(NOTE, 7) == \"방문 끝\"", "다" },
        { "NAME = \"가\" .and. \"방문\" $ NOTE", "가" },
        { "\"zzz\" $ NOTE .or. NAME = \"나\"", "나" },
        { "NOTE > \"b\"", "가다" },
    };
    for (const std::uint32_t blockSize : { 32u, 64u }) {
        SCOPED_TRACE("block size " + std::to_string(blockSize));
        MemoTable m;
        writeAll(m.smt, SmtFile::headerBytes(blockSize));
        auto t = m.open();
        const std::pair<const char*, std::string> rows[] = {
            { "가", "고객 방문 예정" }, { "나", "" }, { "다", longText }, { "라", "abc" } };
        for (const auto& [name, note] : rows) {
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->putString("NAME", name));
            ASSERT_TRUE(t->putMemo("NOTE", note));
            ASSERT_TRUE(t->commit());
        }
        EXPECT_EQ(le32(readAll(m.smt), 4), blockSize);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.filter);
            ASSERT_TRUE(t->setFilter(c.filter));
            std::string names;
            xb::Status s;
            for (s = t->goTop(); s && !t->eof(); s = t->skip())
                names += t->getString("NAME").substr(0, t->getString("NAME").find(' '));
            ASSERT_TRUE(s) << s.message();
            EXPECT_EQ(names, c.names);
        }
    }
}

// A junction decides on its cheap side first: a memo is read only for records
// whose other terms leave the answer open.
TEST(Memo, FilterReadsMemoOnlyWhenItDecides)
{
    const FieldList fields = xbtest::sampleFields();
    struct Counting : MemoSource {
        mutable int reads = 0;
        void readMemo(const RecordRef&, std::size_t, std::string& out) const override
        {
            ++reads;
            out = "memo";
        }
    } memos;
    const std::string record = " " + cp949::fromUtf8("가") + std::string(200, ' ');
    struct Case {
        const char* text;
        bool result;
        int reads;
    };
    const Case cases[] = {
        { "\"memo\" $ NOTE .and. NAME = \"나\"", false, 0 },
        { "\"memo\" $ NOTE .or. NAME = \"가\"", true, 0 },
        { "\"memo\" $ NOTE .and. NAME = \"가\"", true, 1 },
        { "(len(NOTE) = 4 .and. .T.) .and. .not. (NAME = \"가\")", false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto e = Expression::compile(c.text, fields);
        ASSERT_TRUE(e) << e.message();
        memos.reads = 0;
        EXPECT_EQ(e->isTrue(RecordRef { record, 1, &memos }), c.result);
        EXPECT_EQ(memos.reads, c.reads);
    }
}
