// Several seats on one table, each a real process: concurrent appends and
// replacements lose and double nothing and keep every tag right; locks time out;
// exclusive opens are refused; a writer killed mid-write leaves a table that opens.
#include "support/engine_support.h"
#include "xbase/environment.h"
#include "xbase/table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <thread>
#include <unistd.h>

using namespace xb;
using xbtest::ScratchDir;

namespace {

class MultiProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = environment();
        ASSERT_TRUE(*Table::create(path, xbtest::sampleFields()));
        auto t = Table::openIndexed(path, xbtest::sampleTags(), false);
        ASSERT_TRUE(t) << t.message();
    }
    void TearDown() override { environment() = saved_; }

    // Record numbers in the order of each tag, as the index has them now and as a
    // fresh build from the records has them: they must agree.
    void expectTagsMatchRebuild()
    {
        auto t = Table::open(path, ShareMode::Exclusive);
        ASSERT_TRUE(t) << t.message();
        ASSERT_TRUE((*t)->hasIndex()) << (*t)->indexProblem();
        std::vector<std::vector<std::uint32_t>> before;
        for (int order = 1; order <= 3; ++order)
            before.push_back(orderOf(**t, order));
        ASSERT_TRUE((*t)->rebuildIndex());
        for (int order = 1; order <= 3; ++order)
            EXPECT_EQ(orderOf(**t, order), before[static_cast<std::size_t>(order - 1)]) << "tag " << order;
    }

    static std::vector<std::uint32_t> orderOf(Table& t, int order)
    {
        std::vector<std::uint32_t> recNos;
        EXPECT_TRUE(t.setOrder(order));
        Status s;
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            recNos.push_back(t.recNo());
        EXPECT_TRUE(s) << s.message();
        return recNos;
    }

    ScratchDir dir;
    std::string path = dir.file("SEATS.DBF");
    Environment saved_;
};

// One seat's work: appends, and increments of the points of records chosen at random.
int seatWork(const std::string& path, int seat, int appends, int increments)
{
    auto opened = Table::openIndexed(path, xbtest::sampleTags(), false);
    if (!opened)
        return 2;
    Table& t = **opened;
    std::mt19937 random(static_cast<unsigned>(seat));
    int done = 0;
    for (int i = 0; i < appends; ++i) {
        if (!t.append() || !t.putString("NAME", "seat" + std::to_string(seat) + "-" + std::to_string(i))
            || !t.putString("PHONE", "010-" + std::to_string(1000 + (i * 7919) % 9000)) || !t.putInt64("POINTS", 0)
            || !t.commit())
            return 3;
        if (i % (appends / increments) == 0 && done < increments) {
            const std::uint32_t target = 1 + random() % t.recordCount();
            if (!t.go(target) || !t.lockRecord() || !t.putInt64("POINTS", t.getInt64("POINTS") + 1) || !t.unlockRecord())
                return 4;
            ++done;
        }
    }
    return done == increments ? 0 : 5;
}

} // namespace

TEST_F(MultiProcess, ConcurrentAppendsAndReplacesLoseNothing)
{
    constexpr int seats = 4, appends = 120, increments = 30;
    std::vector<int> children;
    for (int seat = 0; seat < seats; ++seat)
        children.push_back(xbtest::startChild([&] { return seatWork(path, seat, appends, increments); }));
    for (int pid : children)
        EXPECT_EQ(xbtest::waitChild(pid), 0);

    auto t = Table::open(path);
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)->recordCount(), std::uint32_t(seats * appends));
    std::set<std::string> names;
    std::int64_t points = 0;
    Status s;
    for (s = (*t)->goTop(); s && !(*t)->eof(); s = (*t)->skip()) {
        names.insert((*t)->getString("NAME"));
        points += (*t)->getInt64("POINTS");
    }
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(names.size(), std::size_t(seats * appends)) << "no record lost or doubled";
    EXPECT_EQ(points, seats * increments) << "no increment lost";
    t->reset();
    expectTagsMatchRebuild();
}

TEST_F(MultiProcess, LockedRecordTimesOutForAnotherProcess)
{
    auto t = Table::open(path);
    ASSERT_TRUE((*t)->append());
    ASSERT_TRUE((*t)->commit());
    ASSERT_TRUE((*t)->lockRecord());
    const int child = xbtest::startChild([&] {
        environment().lockTimeoutMs = 300;
        auto other = Table::open(path);
        if (!other || !(*other)->go(1))
            return 2;
        const auto start = std::chrono::steady_clock::now();
        if ((*other)->lockRecord())
            return 3;
        const auto waited = std::chrono::steady_clock::now() - start;
        return waited >= std::chrono::milliseconds(250) ? 0 : 4;
    });
    EXPECT_EQ(xbtest::waitChild(child), 0);
    ASSERT_TRUE((*t)->unlockRecord());
}

TEST_F(MultiProcess, ExclusiveOpenFailsAtOnceWhileAnotherProcessHasTheTable)
{
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const int child = xbtest::startChild([&] {
        auto t = Table::open(path);
        char c = t ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1 || ::read(release[0], &c, 1) != 1)
            return 2;
        return 0;
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    const auto start = std::chrono::steady_clock::now();
    auto alone = Table::open(path, ShareMode::Exclusive);
    EXPECT_FALSE(alone);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    // The openers' routine neither rebuilds nor deletes an index another seat has open.
    auto rebuilt = Table::openIndexed(path, xbtest::sampleTags(), true);
    EXPECT_TRUE(rebuilt) << rebuilt.message();
    rebuilt = Result<std::unique_ptr<Table>>(Status::failure(ErrorKind::BadInput, "closed"));
    EXPECT_FALSE(Table::openIndexed(path, { { "OTHER", "PHONE", false } }, false));
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    EXPECT_EQ(xbtest::waitChild(child), 0);
    for (int fd : { ready[0], ready[1], release[0], release[1] })
        ::close(fd);
    auto now = Table::open(path, ShareMode::Exclusive);
    EXPECT_TRUE(now) << now.message();
}

TEST_F(MultiProcess, WriterKilledMidWriteLeavesATableThatOpens)
{
    for (int delayMs : { 40, 90, 150 }) {
        SCOPED_TRACE(delayMs);
        const int child = xbtest::startChild([&] { return seatWork(path, delayMs, 100000, 1000); });
        // Kill it in full flight: once its writes have begun, after a varying delay.
        auto watch = Table::open(path);
        ASSERT_TRUE(watch);
        const std::uint32_t before = (*watch)->recordCount();
        for (int i = 0; i < 500 && (*watch)->recordCount() == before; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        watch->reset();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ::kill(child, SIGKILL);
        EXPECT_EQ(xbtest::waitChild(child), -1);
        auto t = Table::openIndexed(path, xbtest::sampleTags(), false);
        ASSERT_TRUE(t) << t.message();
        const std::uint32_t count = (*t)->recordCount();
        EXPECT_GT(count, 0u);
        ASSERT_TRUE((*t)->goBottom());
        EXPECT_LE((*t)->recNo(), count);
        t->reset();
        expectTagsMatchRebuild();
    }
}

// An exclusive seat keeps its index pages in memory, the index file marked "write
// in progress" until it closes: killed before that, it leaves an index that says it
// is damaged, and the openers' routine builds it again from the records.
TEST_F(MultiProcess, ExclusiveWriterKilledLeavesAnIndexThatIsRebuilt)
{
    const int child = xbtest::startChild([&] {
        auto t = Table::open(path, ShareMode::Exclusive);
        if (!t || !(*t)->hasIndex())
            return 2;
        for (int i = 0;; ++i)
            if (!(*t)->append() || !(*t)->putString("NAME", "x" + std::to_string(i)) || !(*t)->commit())
                return 3;
    });
    const auto count = [&] {
        const std::string head = xbtest::readAll(path).substr(0, 8);
        return head.size() < 8 ? 0u : std::uint32_t(std::uint8_t(head[4])) | std::uint32_t(std::uint8_t(head[5])) << 8;
    };
    for (int i = 0; i < 500 && count() < 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(child, SIGKILL);
    EXPECT_EQ(xbtest::waitChild(child), -1);

    auto plain = Table::open(path);
    ASSERT_TRUE(plain) << plain.message();
    EXPECT_FALSE((*plain)->hasIndex());
    EXPECT_NE((*plain)->indexProblem().find("손상"), std::string::npos) << (*plain)->indexProblem();
    plain->reset();
    auto t = Table::openIndexed(path, xbtest::sampleTags(), false);
    ASSERT_TRUE(t) << t.message();
    EXPECT_GE((*t)->recordCount(), 200u);
    t->reset();
    expectTagsMatchRebuild();
}
