// Several seats on one table, each a real process: concurrent appends and
// replacements lose and double nothing and keep every tag right; locks time out;
// exclusive opens are refused; a writer killed mid-write leaves a table that opens.
#include "support/engine_support.h"
#include "xbase/environment.h"
#include "xbase/lock_wait.h"
#include "xbase/table.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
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

// A handle's own wait bounds its record lock and its append while another process
// holds them, whatever the environment's (long) time-out; other handles keep that one.
TEST_F(MultiProcess, HandleLockWaitBoundsRecordLockAndAppend)
{
    auto t = Table::open(path);
    ASSERT_TRUE((*t)->append());
    ASSERT_TRUE((*t)->commit());
    ASSERT_TRUE((*t)->lockRecord());
    auto appending = Table::open(path);
    ASSERT_TRUE((*appending)->append());   // holds the append lock until its commit
    const int child = xbtest::startChild([&] {
        environment().lockTimeoutMs = 60000;
        auto other = Table::open(path);
        auto plain = Table::open(path);
        if (!other || !plain || !(*other)->go(1))
            return 2;
        setLockWait(**other, 300);
        if (lockWait(**other) != 300 || lockWait(**plain) != 60000)
            return 5;
        for (int step = 0; step < 2; ++step) {
            const auto start = std::chrono::steady_clock::now();
            const Status s = step == 0 ? (*other)->lockRecord() : (*other)->append();
            const auto waited = std::chrono::steady_clock::now() - start;
            if (s)
                return 3;
            if (waited < std::chrono::milliseconds(250) || waited > std::chrono::milliseconds(5000))
                return 4;
        }
        return 0;
    });
    EXPECT_EQ(xbtest::waitChild(child), 0);
    ASSERT_TRUE((*appending)->commit());
    ASSERT_TRUE((*t)->unlockRecord());
}

namespace {

// A one-way signal between a test and its child process.
struct Signal {
    int fd[2] = { -1, -1 };
    Signal() { EXPECT_EQ(::pipe(fd), 0); }
    ~Signal()
    {
        ::close(fd[0]);
        ::close(fd[1]);
    }
    bool send(char c = 'x') const { return ::write(fd[1], &c, 1) == 1; }
    char wait() const
    {
        char c = 0;
        return ::read(fd[0], &c, 1) == 1 ? c : 0;
    }
};

// How long a lock attempt took, and whether it failed busy.
template <class F>
bool busyAfterWaiting(F attempt, int ms)
{
    const auto start = std::chrono::steady_clock::now();
    const Status s = attempt();
    const auto waited = std::chrono::steady_clock::now() - start;
    return !s && s.kind() == ErrorKind::Busy && waited >= std::chrono::milliseconds(ms - 50)
        && waited < std::chrono::milliseconds(ms + 5000);
}

std::string names(Table& t)
{
    std::string seen;
    for (Status s = t.goTop(); s && !t.eof(); s = t.skip())
        seen += t.getString("NAME").substr(0, 1);
    return seen;
}

} // namespace

// While one process holds the file lock, another's record lock and append wait out
// its time-out and fail busy, and it goes on reading; the holder writes meanwhile.
// Once the lock goes the other process writes.
TEST_F(MultiProcess, FileLockStopsAnotherProcessWritingButNotReading)
{
    auto t = std::move(*Table::open(path));
    for (const char* name : { "A", "B" })
        ASSERT_TRUE(t->append() && t->putString("NAME", name) && t->commit());
    Signal held, checked, released;
    const int child = xbtest::startChild([&] {
        environment().lockTimeoutMs = 400;
        auto other = Table::open(path);
        if (!other || held.wait() != 'x')
            return 2;
        Table& o = **other;
        if (!o.go(1) || !busyAfterWaiting([&] { return o.lockRecord(); }, 400))
            return 3;
        if (!busyAfterWaiting([&] { return o.append(); }, 400) || o.recordCount() != 3)
            return 4;
        if (names(o) != "AXC")
            return 5;   // reads go on, and see what the holder wrote
        if (!checked.send() || released.wait() != 'x')
            return 6;
        if (!o.go(1) || !o.putString("NAME", "Q") || !o.commit() || !o.append() || !o.putString("NAME", "D")
            || !o.commit())
            return 7;
        return 0;
    });
    ASSERT_TRUE(t->lockFile());
    ASSERT_TRUE(t->go(2) && t->putString("NAME", "X") && t->commit());
    ASSERT_TRUE(t->append() && t->putString("NAME", "C") && t->commit());
    ASSERT_TRUE(held.send());
    EXPECT_EQ(checked.wait(), 'x');
    ASSERT_TRUE(t->unlockFile());
    ASSERT_TRUE(released.send());
    EXPECT_EQ(xbtest::waitChild(child), 0);
    EXPECT_EQ(names(*t), "QXCD");
    t.reset();
    expectTagsMatchRebuild();
}

// Taking the file lock waits for another process's record lock (or append), then
// fails busy; once it goes the lock is had.
TEST_F(MultiProcess, FileLockWaitsForAnotherProcessesLocks)
{
    auto t = std::move(*Table::open(path));
    ASSERT_TRUE(t->append() && t->putString("NAME", "A") && t->commit());
    setLockWait(*t, 400);
    for (const bool appending : { false, true }) {
        SCOPED_TRACE(appending ? "append" : "record lock");
        Signal holding, release;
        const int child = xbtest::startChild([&] {
            auto other = Table::open(path);
            if (!other || !(*other)->go(1))
                return 2;
            if (!(appending ? (*other)->append() : (*other)->lockRecord()) || !holding.send() || release.wait() != 'x')
                return 3;
            return (*other)->commit() && (*other)->unlockRecord() ? 0 : 4;
        });
        ASSERT_EQ(holding.wait(), 'x');
        EXPECT_TRUE(busyAfterWaiting([&] { return t->lockFile(); }, 400));
        EXPECT_FALSE(t->fileLocked());
        ASSERT_TRUE(release.send());
        EXPECT_EQ(xbtest::waitChild(child), 0);
        EXPECT_TRUE(t->lockFile());
        ASSERT_TRUE(t->unlockFile());
    }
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

// Another process holds the table alone (a repair, an index rebuild): an open inside
// a thread's wait limit gives up after that limit, not the environment's minute, and
// the handle opened within a limit keeps waiting no longer than it for its locks.
TEST_F(MultiProcess, AWaitLimitBoundsTheOpenOfATableHeldAlone)
{
    environment().lockTimeoutMs = 60000;
    Signal holding, release;
    const int child = xbtest::startChild([&] {
        auto alone = Table::open(path, ShareMode::Exclusive);
        if (!alone || !holding.send() || release.wait() != 'x')
            return 2;
        return 0;
    });
    ASSERT_EQ(holding.wait(), 'x');
    for (const int limit : { 0, 400 }) {
        SCOPED_TRACE(limit);
        const LockWaitLimit bounded(limit);
        EXPECT_EQ(defaultLockWait(), limit);
        EXPECT_TRUE(busyAfterWaiting([&] { return Table::open(path).status(); }, limit));
        EXPECT_TRUE(busyAfterWaiting([&] { return Table::openIndexed(path, xbtest::sampleTags(), false).status(); }, limit));
    }
    EXPECT_EQ(defaultLockWait(), 60000);
    ASSERT_TRUE(release.send());
    EXPECT_EQ(xbtest::waitChild(child), 0);

    // Opened within a limit, a handle without a wait of its own keeps it.
    auto held = Table::open(path);
    ASSERT_TRUE(held && (*held)->append() && (*held)->commit());
    ASSERT_TRUE((*held)->lockRecord());
    Result<std::unique_ptr<Table>> quick = Status::failure(ErrorKind::NotFound, "not opened");
    {
        const LockWaitLimit bounded(300);
        quick = Table::open(path);
        ASSERT_TRUE(quick) << quick.message();
        ASSERT_TRUE((*quick)->go(1));
        EXPECT_TRUE(busyAfterWaiting([&] { return (*quick)->lockRecord(); }, 300));
    }
    EXPECT_EQ(lockWait(**quick), 60000);   // outside the limit: the environment's again
    ASSERT_TRUE((*held)->unlockRecord());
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

namespace {

// Another xBase program's append, as such programs lock by the widely used
// convention: the header byte at 1,000,000,000 (a classic process lock, waiting),
// the count read under it, the record and end mark written, then the count.
bool foreignAppend(int fd, const std::string& name)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 1'000'000'000;
    fl.l_len = 1;
    if (::fcntl(fd, F_SETLKW, &fl) != 0)
        return false;
    unsigned char head[12];
    bool ok = ::pread(fd, head, sizeof head, 0) == sizeof head;
    const std::uint32_t count = head[4] | head[5] << 8 | head[6] << 16 | std::uint32_t(head[7]) << 24;
    const std::uint32_t headerLength = head[8] | head[9] << 8;
    const std::uint32_t recordLength = head[10] | head[11] << 8;
    std::string record(recordLength, ' ');
    record.replace(1, name.size(), name);
    record.push_back(0x1A);
    ok = ok && ::pwrite(fd, record.data(), record.size(), off_t(headerLength) + off_t(count) * recordLength) == off_t(record.size());
    const std::uint32_t now = count + 1;
    const unsigned char bytes[4] = { std::uint8_t(now), std::uint8_t(now >> 8), std::uint8_t(now >> 16), std::uint8_t(now >> 24) };
    ok = ok && ::pwrite(fd, bytes, 4, 4) == 4;
    fl.l_type = F_UNLCK;
    return ::fcntl(fd, F_SETLK, &fl) == 0 && ok;
}

} // namespace

// Our seat and another program append to one table at once: each waits for the
// other's header lock, and nothing is lost.
TEST(ForeignSeat, AppendsOfAnotherProgramAndOursLoseNothing)
{
    ScratchDir dir;
    const std::string path = dir.file("SHARED.DBF");
    ASSERT_TRUE(*Table::create(path, xbtest::sampleFields()));
    constexpr int each = 400;
    const int foreign = xbtest::startChild([&] {
        const int fd = ::open(path.c_str(), O_RDWR);
        for (int i = 0; i < each; ++i)
            if (fd < 0 || !foreignAppend(fd, "other" + std::to_string(i)))
                return 2;
        return 0;
    });
    const int ours = xbtest::startChild([&] {
        auto t = Table::open(path);
        for (int i = 0; i < each; ++i)
            if (!t || !(*t)->append() || !(*t)->putString("NAME", "ours" + std::to_string(i)) || !(*t)->commit())
                return 2;
        return 0;
    });
    EXPECT_EQ(xbtest::waitChild(foreign), 0);
    EXPECT_EQ(xbtest::waitChild(ours), 0);

    auto t = Table::open(path);
    ASSERT_TRUE(t) << t.message();
    EXPECT_EQ((*t)->recordCount(), std::uint32_t(2 * each));
    std::set<std::string> names;
    Status s;
    for (s = (*t)->goTop(); s && !(*t)->eof(); s = (*t)->skip())
        names.insert((*t)->getString("NAME"));
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(names.size(), std::size_t(2 * each)) << "no record lost or doubled";
}

// While another program holds a record lock by the convention, our exclusive open
// is refused, and our record lock of that record waits for it.
TEST(ForeignSeat, ForeignRecordLockIsSeen)
{
    ScratchDir dir;
    const std::string path = dir.file("SHARED.DBF");
    ASSERT_TRUE(*Table::create(path, xbtest::sampleFields()));
    {
        auto t = Table::open(path);
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->commit());
    }
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const int foreign = xbtest::startChild([&] {
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 1'000'000'000 + 1;   // record 1
        fl.l_len = 1;
        char c = fd >= 0 && ::fcntl(fd, F_SETLK, &fl) == 0 ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1 || ::read(release[0], &c, 1) != 1)
            return 2;
        return 0;
    });
    // The other program is let go however this test ends.
    struct Release {
        int fds[4];
        ~Release()
        {
            std::ignore = ::write(fds[3], "x", 1);
            for (int fd : fds)
                ::close(fd);
        }
    };
    std::unique_ptr<Release> release_(new Release { { ready[0], ready[1], release[0], release[1] } });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    {
        auto alone = Table::open(path, ShareMode::Exclusive);
        EXPECT_FALSE(alone);
        EXPECT_EQ(alone.status().kind(), ErrorKind::Busy);
    }
    const Environment saved = environment();
    environment().lockTimeoutMs = 200;
    auto t = Table::open(path);
    ASSERT_TRUE(t) << t.message();
    ASSERT_TRUE((*t)->go(1));
    Status locked = (*t)->lockRecord();
    EXPECT_EQ(locked.kind(), ErrorKind::Busy) << locked.message();
    environment() = saved;
    release_.reset();
    EXPECT_EQ(xbtest::waitChild(foreign), 0);
    EXPECT_TRUE((*t)->lockRecord());
}

// Eight seats replace one record's memo again and again while a ninth, standing on
// the record, reads it: every value read is one that some seat wrote, whole.
TEST(ForeignSeat, MemoReadDuringReplacementsIsAlwaysAWrittenValue)
{
    ScratchDir dir;
    const std::string path = dir.file("MEMOS.DBF");
    ASSERT_TRUE(*Table::create(path, xbtest::sampleFields()));
    // A value tells who wrote it and is checkable on its own: "seat-round:" and a
    // filler of the seat's letter whose length follows from the round.
    const auto value = [](int seat, int round) {
        const std::string head = std::to_string(seat) + "-" + std::to_string(round) + ":";
        return head + std::string(std::size_t(20 + (round * 37 + seat * 11) % 180), char('a' + seat));
    };
    const auto wellFormed = [&](const std::string& v) {
        const std::size_t dash = v.find('-'), colon = v.find(':');
        if (dash == 0 || dash == std::string::npos || colon == std::string::npos || colon <= dash + 1 || colon > 12
            || v.find_first_not_of("0123456789-") < colon)
            return false;
        return v == value(std::stoi(v.substr(0, dash)), std::stoi(v.substr(dash + 1, colon - dash - 1)));
    };
    {
        auto t = Table::open(path);
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->putMemo("NOTE", value(0, 0)));
        ASSERT_TRUE((*t)->commit());
    }
    constexpr int seats = 8, rounds = 300;
    std::vector<int> writers;
    for (int seat = 1; seat <= seats; ++seat)
        writers.push_back(xbtest::startChild([&, seat] {
            auto t = Table::open(path);
            for (int round = 1; round <= rounds; ++round)
                if (!t || !(*t)->go(1) || !(*t)->putMemo("NOTE", value(seat, round)) || !(*t)->commit())
                    return 2;
            return 0;
        }));
    const int reader = xbtest::startChild([&] {
        auto t = Table::open(path);
        if (!t || !(*t)->go(1))
            return 2;
        for (int i = 0; i < 4000; ++i) {
            auto memo = (*t)->getMemo("NOTE");
            if (!memo || !wellFormed(*memo))
                return 3;
        }
        return 0;
    });
    for (int pid : writers)
        EXPECT_EQ(xbtest::waitChild(pid), 0);
    EXPECT_EQ(xbtest::waitChild(reader), 0);
}

// Records of 8,001 bytes cross a 4 KiB page of the file: a writer killed 200 times
// while it rewrites them (its writes cut at a page boundary by the system) leaves
// every record old or new, never half of each, once the table is opened again.
TEST(CutWrites, KilledWriterLeavesNoHalfWrittenRecord)
{
    ScratchDir dir;
    const std::string path = dir.file("WIDE.DBF");
    ASSERT_TRUE(*Table::create(path, { { "A", FieldType::Character, 4000, 0 }, { "B", FieldType::Character, 4000, 0 } }));
    constexpr std::uint32_t kRecords = 6;
    {
        auto t = Table::open(path, ShareMode::Exclusive);
        ASSERT_TRUE(t);
        for (std::uint32_t i = 0; i < kRecords; ++i) {
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->putString("A", std::string(4000, 'a')));
            ASSERT_TRUE((*t)->putString("B", std::string(4000, 'a')));
            ASSERT_TRUE((*t)->commit());
        }
    }
    std::mt19937 random(22);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const int child = xbtest::startChild([&] {
            auto opened = Table::open(path);
            if (!opened)
                return 2;
            Table& t = **opened;
            for (std::uint32_t n = 0;; ++n) {
                const std::string value(4000, static_cast<char>('a' + (n + static_cast<std::uint32_t>(round)) % 26));
                if (!t.go(1 + n % kRecords) || !t.putString("A", value) || !t.putString("B", value) || !t.commit())
                    return 3;
                if (n == 20 && ::write(ready[1], "r", 1) != 1)
                    return 4;
            }
        });
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        ASSERT_EQ(xbtest::waitChild(child), -1) << "the writer stopped before it was killed";

        auto t = Table::open(path);
        ASSERT_TRUE(t) << t.message();
        for (std::uint32_t r = 1; r <= kRecords; ++r) {
            ASSERT_TRUE((*t)->go(r));
            const std::string a = (*t)->getString("A"), b = (*t)->getString("B");
            ASSERT_EQ(a.size(), 4000u);
            const bool whole = a.find_first_not_of(a[0]) == std::string::npos && b == a;
            ASSERT_TRUE(whole) << "record " << r << " is half written";
        }
    }
}
