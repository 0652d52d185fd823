// The lock-order check: a lock of another table taken against the one order (record
// locks, then file locks, then appends) or against an order the process took before
// is reported before it is waited for, once per pair, naming both; the order kept is
// not. And a lock given up after its wait says what the other seat holds: the whole
// table, an append, or which record.
#include "support/engine_support.h"
#include "xbase/environment.h"
#include "xbase/lock_order.h"
#include "xbase/table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace xb;
using xbtest::ScratchDir;

namespace {

// The reports of the check while it lives, in place of the test program's handler
// (which fails the test), and the orders learned before it forgotten.
class Reports {
public:
    Reports()
    {
        resetLockOrder();
        outer_ = exchangeLockOrderHandler([this](const std::string& r) { texts.push_back(r); });
    }
    ~Reports()
    {
        resetLockOrder();
        exchangeLockOrderHandler(outer_);
    }
    std::vector<std::string> texts;

private:
    LockOrderHandler outer_;
};

class LockOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"OWNER.DBF", "ROWS.DBF", "MORE.DBF"}) {
            ASSERT_TRUE(*Table::create(dir.file(name), xbtest::sampleFields()));
            auto t = Table::open(dir.file(name));
            ASSERT_TRUE(t) << t.message();
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->commit());
            ASSERT_TRUE((*t)->append());
            ASSERT_TRUE((*t)->commit());
        }
    }

    std::unique_ptr<Table> open(const char* name)
    {
        auto t = Table::open(dir.file(name));
        EXPECT_TRUE(t) << t.message();
        EXPECT_TRUE((*t)->go(1));
        return std::move(*t);
    }

    ScratchDir dir;
};

} // namespace

TEST_F(LockOrder, TheOrderKeptIsNotReported)
{
    Reports reports;
    auto owner = open("OWNER.DBF");
    auto rows = open("ROWS.DBF");
    auto more = open("MORE.DBF");
    // The owner's record, then the rows' table whole, then an append to a third.
    ASSERT_TRUE(owner->lockRecord());
    ASSERT_TRUE(rows->lockFile());
    ASSERT_TRUE(rows->go(2));
    ASSERT_TRUE(rows->lockRecord());   // covered by the file lock: takes nothing
    ASSERT_TRUE(more->append());
    ASSERT_TRUE(more->commit());
    ASSERT_TRUE(rows->unlockFile());
    ASSERT_TRUE(owner->unlockRecord());
    // Again in the same order, and each alone in any order.
    ASSERT_TRUE(owner->lockRecord());
    ASSERT_TRUE(rows->lockFile());
    ASSERT_TRUE(rows->unlockFile());
    ASSERT_TRUE(owner->unlockRecord());
    ASSERT_TRUE(rows->lockFile());
    ASSERT_TRUE(rows->unlockFile());
    ASSERT_TRUE(owner->lockRecord());
    ASSERT_TRUE(owner->unlockRecord());
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

TEST_F(LockOrder, ALockAgainstTheOrderIsReportedNamingBoth)
{
    struct Case {
        const char* name;
        std::function<void(Table& owner, Table& rows)> take;
        const char* report;
    };
    const std::vector<Case> cases = {
        {"a record after another table's file lock (a run that then writes its owner)",
         [](Table& owner, Table& rows) {
             ASSERT_TRUE(rows.lockFile());
             ASSERT_TRUE(owner.lockRecord());
             ASSERT_TRUE(owner.unlockRecord());
             ASSERT_TRUE(rows.unlockFile());
         },
         "OWNER.DBF record lock taken while holding ROWS.DBF file lock"},
        {"a record after an append to another table",
         [](Table& owner, Table& rows) {
             ASSERT_TRUE(rows.append());
             ASSERT_TRUE(owner.lockRecord());
             ASSERT_TRUE(rows.commit());
             ASSERT_TRUE(owner.unlockRecord());
         },
         "OWNER.DBF record lock taken while holding ROWS.DBF append (header lock)"},
        {"a file lock after an append to another table",
         [](Table& owner, Table& rows) {
             ASSERT_TRUE(rows.append());
             ASSERT_TRUE(owner.lockFile());
             ASSERT_TRUE(owner.unlockFile());
             ASSERT_TRUE(rows.commit());
         },
         "OWNER.DBF file lock taken while holding ROWS.DBF append (header lock)"},
        {"two records, the other way than this process took them before",
         [](Table& owner, Table& rows) {
             ASSERT_TRUE(owner.lockRecord());
             ASSERT_TRUE(rows.lockRecord());
             ASSERT_TRUE(rows.unlockRecord());
             ASSERT_TRUE(owner.unlockRecord());
             ASSERT_TRUE(rows.lockRecord());
             ASSERT_TRUE(owner.lockRecord());
             ASSERT_TRUE(owner.unlockRecord());
             ASSERT_TRUE(rows.unlockRecord());
         },
         "OWNER.DBF record lock taken while holding ROWS.DBF record lock; this process took them the other way "
         "before: OWNER.DBF record lock -> ROWS.DBF record lock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reports reports;
        auto owner = open("OWNER.DBF");
        auto rows = open("ROWS.DBF");
        c.take(*owner, *rows);
        ASSERT_EQ(reports.texts.size(), 1u);
        EXPECT_NE(reports.texts.front().find(c.report), std::string::npos) << reports.texts.front();
        // Told once: the same pair again says nothing more.
        c.take(*owner, *rows);
        EXPECT_EQ(reports.texts.size(), 1u);
    }
}

TEST_F(LockOrder, LocksLetGoAreNoLongerHeld)
{
    Reports reports;
    auto owner = open("OWNER.DBF");
    {
        auto rows = open("ROWS.DBF");
        ASSERT_TRUE(rows->lockFile());
        // Closing the handle lets its file lock go without an unlock.
    }
    auto rows = open("ROWS.DBF");
    ASSERT_TRUE(rows->append());
    ASSERT_TRUE(rows->commit());   // the append's lock goes with its commit
    ASSERT_TRUE(owner->lockRecord());
    ASSERT_TRUE(owner->unlockRecord());
    EXPECT_TRUE(reports.texts.empty()) << reports.texts.front();
}

// What a lock that waited in vain says, by what the other seat (a child process)
// holds: the whole table, an append, or a record.
TEST_F(LockOrder, AGivenUpWaitNamesWhatTheOtherSeatHolds)
{
    struct Case {
        const char* held;
        const char* waited;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"file", "append", "테이블 전체를 잠그고 작업 중입니다 (ROWS.DBF)"},
        {"file", "record", "테이블 전체를 잠그고 작업 중입니다 (ROWS.DBF)"},
        {"append", "append", "레코드를 추가하는 중입니다. 잠시 후 다시 하십시오 (ROWS.DBF)"},
        {"append", "file", "레코드를 추가하는 중입니다. 잠시 후 다시 하십시오 (ROWS.DBF)"},
        {"record", "file", "사용 중인 레코드가 있습니다 (ROWS.DBF 2번)"},
        {"record", "record", "사용 중인 레코드입니다 (ROWS.DBF 2번)"},
    };
    const Environment saved = environment();
    environment().lockTimeoutMs = 200;
    const std::string ready = dir.file("ready");
    const std::string done = dir.file("done");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.held) + " held, " + c.waited + " waited for");
        std::remove(ready.c_str());
        std::remove(done.c_str());
        const std::string held = c.held;
        const int child = xbtest::startChild([&] {
            auto t = Table::open(dir.file("ROWS.DBF"));
            if (!t || !(*t)->go(2))
                return 1;
            const Status s = held == "file" ? (*t)->lockFile() : held == "append" ? (*t)->append() : (*t)->lockRecord();
            if (!s)
                return 2;
            xbtest::writeAll(ready, "1");
            for (int i = 0; i < 1000 && xbtest::readAll(done).empty(); ++i)
                usleep(10000);
            return 0;
        });
        for (int i = 0; i < 1000 && xbtest::readAll(ready).empty(); ++i)
            usleep(10000);
        auto rows = open("ROWS.DBF");
        ASSERT_TRUE(rows->go(2));
        const std::string waited = c.waited;
        const Status s = waited == "file" ? rows->lockFile() : waited == "append" ? rows->append() : rows->lockRecord();
        xbtest::writeAll(done, "1");
        EXPECT_EQ(xbtest::waitChild(child), 0);
        ASSERT_FALSE(s);
        EXPECT_EQ(s.kind(), ErrorKind::Busy);
        EXPECT_NE(s.message().find(c.says), std::string::npos) << s.message();
    }
    environment() = saved;
}
