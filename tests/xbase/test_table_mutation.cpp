// Whole tables damaged at random (the DBF's header and descriptors, its records, the
// memo file, the index file): opening, walking every order, seeking, filtering on
// memos and appending give values or messages, never a crash or a walk that does
// not end, and no file grows past what one appended record takes.
//
// Bounded and deterministic. The long form, for a run by hand under the address
// and undefined-behaviour sanitizers:
//   NQ_MUTATION_ROUNDS=5000 build-asan/tests/bin/xbase_test_table_mutation
#include "support/engine_support.h"
#include "xbase/environment.h"
#include "xbase/table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace xb;
using xbtest::readAll;
using xbtest::ScratchDir;
using xbtest::writeAll;

namespace {

int rounds()
{
    const char* text = std::getenv("NQ_MUTATION_ROUNDS");
    return text ? std::max(1, std::atoi(text)) : 200;
}

// A walk through the current order, at most `limit` steps: "" when it ends or fails
// with a message, else what went wrong.
std::string walk(Table& t, std::uint32_t limit)
{
    Status s;
    std::uint32_t steps = 0;
    for (s = t.goTop(); s && !t.eof() && steps <= limit; s = t.skip(), ++steps) {
        for (int f = 0; f < t.fieldCount(); ++f)
            t.getString(f);
        if (auto memo = t.getMemo("NOTE"); !memo && memo.message().empty())
            return "a memo failed without a message";
    }
    if (steps > limit)
        return "the walk did not end";
    if (!s && s.message().empty())
        return "a move failed without a message";
    return "";
}

} // namespace

TEST(TableMutation, DamagedFilesGiveMessagesAndNeverGrow)
{
    const Environment saved = environment();
    environment().lockTimeoutMs = 50;
    environment().notice = [](const std::string&) {};
    ScratchDir dir;
    const std::string dbf = dir.file("MUT.DBF"), smt = dir.file("MUT.SMT"), nsx = dir.file("MUT.NSX");
    ASSERT_TRUE(*Table::create(dbf, xbtest::sampleFields()));
    {
        auto t = Table::openIndexed(dbf, xbtest::sampleTags(), false);
        ASSERT_TRUE(t) << t.message();
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->putString("NAME", "김" + std::to_string(i * 7919 % 1000)));
            ASSERT_TRUE((*t)->putInt64("POINTS", i * 37 % 500));
            ASSERT_TRUE((*t)->putMemo("NOTE", std::string(std::size_t(i % 5 == 0 ? 900 : 20 + i % 60), char('a' + i % 26))));
            ASSERT_TRUE((*t)->commit());
        }
    }
    const std::string good[3] = { readAll(dbf), readAll(smt), readAll(nsx) };
    const std::string* files[3] = { &dbf, &smt, &nsx };
    const std::size_t headerEnd = 32 * 8 + 1;
    std::mt19937 random(20261214);
    const int total = rounds();
    for (int round = 0; round < total; ++round) {
        SCOPED_TRACE(round);
        std::string bytes[3] = { good[0], good[1], good[2] };
        const int kind = round % 4;   // 0 DBF header, 1 DBF records, 2 memo file, 3 index file
        std::string& b = bytes[kind < 2 ? 0 : kind - 1];
        const std::size_t from = kind == 1 ? headerEnd : 0;
        const std::size_t span = kind == 0 ? headerEnd : b.size() - from;
        for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
            b[from + random() % span] = static_cast<char>(random());
        if (round % 7 == 3)
            b.resize(random() % b.size());
        for (int f = 0; f < 3; ++f)
            writeAll(*files[f], bytes[f]);

        auto opened = Table::open(dbf);
        if (!opened) {
            EXPECT_FALSE(opened.message().empty());
            continue;
        }
        Table& t = **opened;
        const std::uint32_t limit = t.recordCount() + 2;
        for (int order = 0; order <= 3; ++order) {
            if (!t.setOrder(order))
                continue;
            EXPECT_EQ(walk(t, limit), "") << "order " << order;
        }
        if (t.setOrder(1)) {
            auto found = t.seek("김5");
            EXPECT_TRUE(found || !found.message().empty());
        }
        t.clearScope();
        if (t.setOrder(0) && t.setFilter("\"zz\" $ NOTE .or. len(NOTE) > 800")) {
            EXPECT_EQ(walk(t, limit), "");
            t.clearFilter();
        }
        const std::uint64_t recordLength = 1 + 20 + 14 + 10 + 12 + 8 + 1 + 10;
        Status s = t.append();
        if (s)
            s = t.putString("NAME", "new");
        if (s)
            s = t.putMemo("NOTE", std::string(100, 'n'));
        if (s)
            s = t.commit();
        if (!s) {
            EXPECT_FALSE(s.message().empty());
        }
        opened->reset();
        EXPECT_LE(readAll(dbf).size(), bytes[0].size() + recordLength + 1) << "the table grew";
        EXPECT_LE(readAll(smt).size(), bytes[1].size() + 65536 + 512) << "the memo file grew";
    }
    environment() = saved;
}
