// The work area in record order: navigation past deleted records, locks between
// two handles (as between two seats), exclusive work, pack and zap.
#include "support/engine_support.h"
#include "xbase/bulk_commit.h"
#include "xbase/cp949.h"
#include "xbase/environment.h"
#include "xbase/os_file.h"
#include "xbase/table.h"
#include "xbase/table_lock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace xb;
using xbtest::ScratchDir;

namespace {

class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = environment();
        environment().lockTimeoutMs = 200;
        ASSERT_TRUE(*Table::create(path, xbtest::sampleFields()));
    }
    void TearDown() override { environment() = saved_; }

    std::unique_ptr<Table> open(ShareMode mode = ShareMode::Shared)
    {
        auto t = Table::open(path, mode);
        EXPECT_TRUE(t) << t.message();
        return t ? std::move(*t) : nullptr;
    }

    // Appends records named by the letters of names; '*' after a letter deletes it.
    void fill(Table& t, const std::string& names)
    {
        for (char c : names) {
            if (c == '*') {
                ASSERT_TRUE(t.deleteRecord());
                ASSERT_TRUE(t.commit());
                continue;
            }
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.putString("NAME", std::string(1, c)));
            ASSERT_TRUE(t.commit());
        }
    }

    // The names met walking from the top to the end.
    static std::string walk(Table& t)
    {
        std::string seen;
        Status s;
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            seen += t.getString("NAME").substr(0, 1);
        EXPECT_TRUE(s) << s.message();
        return seen;
    }

    ScratchDir dir;
    std::string path = dir.file("T.DBF");
    Environment saved_;
};

} // namespace

TEST_F(TableTest, NavigationSkipsDeletedRecords)
{
    auto t = open();
    EXPECT_TRUE(t->eof());
    EXPECT_TRUE(t->bof());
    fill(*t, "AB*CD*E");
    EXPECT_EQ(walk(*t), "ACE");
    EXPECT_EQ(t->recordCount(), 5u);
    const auto deleted = t->deletedRecords();
    ASSERT_TRUE(deleted) << deleted.message();
    EXPECT_EQ(deleted->records, 5u);
    EXPECT_EQ(deleted->deleted, (std::vector<std::uint32_t>{2, 4}));

    ASSERT_TRUE(t->goBottom());
    EXPECT_EQ(t->recNo(), 5u);
    ASSERT_TRUE(t->skip(-1));
    EXPECT_EQ(t->recNo(), 3u);
    ASSERT_TRUE(t->skip(-5));
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(t->recNo(), 1u);
    ASSERT_TRUE(t->skip(2));
    EXPECT_EQ(t->recNo(), 5u);
    ASSERT_TRUE(t->skip(1));
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(t->recNo(), 0u);
    EXPECT_EQ(t->getString("NAME"), std::string(20, ' '));
    ASSERT_TRUE(t->skip(-1));
    EXPECT_EQ(t->recNo(), 5u);

    ASSERT_TRUE(t->go(2));   // go() stands on a deleted record all the same
    EXPECT_TRUE(t->deleted());
    ASSERT_TRUE(t->recall());
    ASSERT_TRUE(t->commit());
    EXPECT_EQ(walk(*t), "ABCE");

    environment().deletedHidden = false;
    EXPECT_EQ(walk(*t), "ABCDE");
}

TEST_F(TableTest, AnotherHandleSeesChangesAtOnce)
{
    auto writer = open();
    auto reader = open();
    fill(*writer, "AB");
    EXPECT_EQ(walk(*reader), "AB") << "records appended elsewhere are seen when walking past the known end";
    ASSERT_TRUE(reader->goTop());
    ASSERT_TRUE(writer->go(1));
    ASSERT_TRUE(writer->putString("NAME", "Z"));
    ASSERT_TRUE(writer->commit());
    ASSERT_TRUE(reader->go(1));
    EXPECT_EQ(reader->getString("NAME").substr(0, 1), "Z");
    fill(*writer, "C");
    ASSERT_TRUE(reader->goBottom());
    EXPECT_EQ(reader->recNo(), 3u);
}

// A new record reaches other seats whole, at its commit; until then its seat holds
// the table's append lock.
TEST_F(TableTest, NewRecordIsSeenOnceCommitted)
{
    auto writer = open();
    auto other = open();
    fill(*writer, "A");
    ASSERT_TRUE(writer->append());
    ASSERT_TRUE(writer->putString("NAME", "B"));
    EXPECT_EQ(writer->recNo(), 2u);
    EXPECT_TRUE(writer->recordLocked());
    EXPECT_EQ(walk(*other), "A");
    EXPECT_EQ(other->recordCount(), 1u);
    EXPECT_FALSE(other->append()) << "waits for the writer's commit, then gives up";
    ASSERT_TRUE(writer->commit());
    EXPECT_EQ(walk(*other), "AB");

    // A new record its seat locked stays locked after the commit.
    ASSERT_TRUE(writer->append());
    ASSERT_TRUE(writer->lockRecord());
    ASSERT_TRUE(writer->putString("NAME", "C"));
    ASSERT_TRUE(writer->commit());
    ASSERT_TRUE(other->go(3));
    EXPECT_EQ(other->getString("NAME").substr(0, 1), "C");
    EXPECT_FALSE(other->lockRecord());
    ASSERT_TRUE(writer->unlockRecord());
    EXPECT_TRUE(other->lockRecord());
}

TEST_F(TableTest, RecordLocksBetweenHandles)
{
    auto first = open();
    auto second = open();
    fill(*first, "AB");
    ASSERT_TRUE(first->go(1));
    ASSERT_TRUE(first->lockRecord());
    ASSERT_TRUE(second->go(1));
    Status refused = second->lockRecord();
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().find("사용 중인 레코드"), std::string::npos) << refused.message();
    EXPECT_EQ(refused.kind(), ErrorKind::Busy);
    EXPECT_FALSE(second->putString("NAME", "X")) << "a change takes the lock first";
    ASSERT_TRUE(second->go(2));
    EXPECT_TRUE(second->putString("NAME", "Y"));
    ASSERT_TRUE(second->commit());
    EXPECT_FALSE(second->recordLocked()) << "a lock taken by a change ends with its commit";

    // A change of the locked record is made to what is on disk when the lock is got.
    ASSERT_TRUE(first->putString("PHONE", "010"));
    ASSERT_TRUE(first->unlockRecord());
    ASSERT_TRUE(second->go(1));
    ASSERT_TRUE(second->putInt64("POINTS", 5));
    ASSERT_TRUE(second->commit());
    ASSERT_TRUE(first->go(1));
    EXPECT_EQ(first->getString("PHONE").substr(0, 3), "010");
    EXPECT_EQ(first->getInt64("POINTS"), 5);
}

TEST_F(TableTest, ADiscardedChangeLeavesNothingAndAnAppendedRecordIsGone)
{
    for (ShareMode mode : { ShareMode::Shared, ShareMode::Exclusive }) {
        SCOPED_TRACE(mode == ShareMode::Shared ? "shared" : "exclusive");
        ASSERT_TRUE(xb::removeFile(path));
        ASSERT_TRUE(xb::removeFile(dir.file("T.SMT")));
        ASSERT_TRUE(*Table::create(path, xbtest::sampleFields()));
        auto t = open(mode);
        fill(*t, "AB");
        // A change failing part-way: the name and memo went in, the points did not fit.
        ASSERT_TRUE(t->go(1));
        ASSERT_TRUE(t->putString("NAME", "X"));
        ASSERT_TRUE(t->putMemo("NOTE", "half"));
        ASSERT_FALSE(t->putInt64("POINTS", 12345678901LL));
        EXPECT_TRUE(t->changePending());
        ASSERT_TRUE(t->discardChange());
        EXPECT_FALSE(t->changePending());
        EXPECT_EQ(t->getString("NAME").substr(0, 1), "A");
        EXPECT_FALSE(t->recordLocked()) << "the lock the change took goes with it";
        ASSERT_TRUE(t->commit());
        ASSERT_TRUE(t->go(1));
        EXPECT_EQ(t->getString("NAME").substr(0, 1), "A");
        EXPECT_EQ(*t->getMemo("NOTE"), "");
        // A record the caller locked stays locked.
        ASSERT_TRUE(t->lockRecord());
        ASSERT_TRUE(t->putString("NAME", "Y"));
        ASSERT_TRUE(t->discardChange());
        EXPECT_TRUE(t->recordLocked());
        ASSERT_TRUE(t->unlockRecord());

        // An appended record is gone; the next append takes its place.
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->putString("NAME", "C"));
        ASSERT_TRUE(t->discardChange());
        EXPECT_TRUE(t->eof());
        ASSERT_TRUE(t->unlockRecord());
        EXPECT_EQ(t->recordCount(), 2u);
        EXPECT_EQ(walk(*t), "AB");
        fill(*t, "D");
        EXPECT_EQ(t->recNo(), 3u);
        EXPECT_EQ(walk(*t), "ABD");
        if (mode == ShareMode::Shared) {
            auto other = open();
            EXPECT_EQ(walk(*other), "ABD");
            EXPECT_TRUE(other->append()) << "no append lock is left behind";
            ASSERT_TRUE(other->discardChange());
        }
    }
}

TEST_F(TableTest, TableLockStopsOtherSeatsWritingAndWaitsForTheirLocks)
{
    auto other = open();
    fill(*other, "AB");

    // A record another seat holds keeps the table lock out until it goes.
    ASSERT_TRUE(other->go(1));
    ASSERT_TRUE(other->lockRecord());
    auto refused = TableLock::take(path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.status().kind(), ErrorKind::Busy);
    ASSERT_TRUE(other->unlockRecord());

    auto lock = TableLock::take(path);
    ASSERT_TRUE(lock) << lock.message();
    ASSERT_TRUE(other->go(2));
    EXPECT_FALSE(other->lockRecord());
    EXPECT_FALSE(other->putString("NAME", "X")) << "a change needs its record lock";
    EXPECT_FALSE(other->append()) << "an append needs the header lock";
    EXPECT_EQ(other->recordCount(), 2u);
    EXPECT_FALSE(Table::open(path, ShareMode::Exclusive)) << "nor can a pack or zap begin";
    EXPECT_EQ(walk(*other), "AB") << "reading goes on";

    lock->release();
    ASSERT_TRUE(other->go(2));
    EXPECT_TRUE(other->putString("NAME", "X"));
    ASSERT_TRUE(other->commit());
    fill(*other, "C");
    EXPECT_EQ(walk(*other), "AXC");

    // Nobody else holds the table alone meanwhile; one that does keeps the lock out.
    other.reset();
    auto alone = open(ShareMode::Exclusive);
    EXPECT_FALSE(TableLock::take(path));
}

// The holder of the file lock works as usual, and its own record locks, appends and
// unlocks never open a hole in the lock for another seat.
TEST_F(TableTest, FileLockHolderWritesAndKeepsTheWholeLock)
{
    auto holder = open();
    auto other = open();
    fill(*holder, "AB");
    ASSERT_TRUE(holder->go(1));
    ASSERT_TRUE(holder->lockRecord());
    ASSERT_TRUE(holder->lockFile()) << "its own record lock goes first";
    EXPECT_TRUE(holder->fileLocked());
    EXPECT_FALSE(other->fileLocked());

    ASSERT_TRUE(holder->go(1));
    ASSERT_TRUE(holder->lockRecord());
    ASSERT_TRUE(holder->putString("NAME", "X"));
    ASSERT_TRUE(holder->unlockRecord());
    fill(*holder, "C");
    ASSERT_TRUE(holder->go(2));
    ASSERT_TRUE(holder->putString("NAME", "Y"));   // left pending: written as the lock goes

    for (std::uint32_t n : {1u, 2u, 3u}) {
        ASSERT_TRUE(other->go(n));
        EXPECT_EQ(other->lockRecord().kind(), ErrorKind::Busy) << "record " << n;
    }
    EXPECT_EQ(other->append().kind(), ErrorKind::Busy);
    EXPECT_FALSE(TableLock::take(path)) << "nor can the backup hold it";
    EXPECT_EQ(other->lockFile().kind(), ErrorKind::Busy);

    ASSERT_TRUE(holder->unlockFile());
    EXPECT_FALSE(holder->fileLocked());
    EXPECT_EQ(walk(*other), "XYC");
    ASSERT_TRUE(other->go(2));
    EXPECT_TRUE(other->lockRecord());
    ASSERT_TRUE(other->unlockRecord());
    fill(*other, "D");
    EXPECT_EQ(walk(*holder), "XYCD");

    // Taking it waits for the other seats' record locks, then says busy; the backup's
    // lock keeps it out too. A table held alone holds it already.
    ASSERT_TRUE(other->go(1));
    ASSERT_TRUE(other->lockRecord());
    EXPECT_EQ(holder->lockFile().kind(), ErrorKind::Busy);
    EXPECT_FALSE(holder->fileLocked());
    ASSERT_TRUE(other->unlockRecord());
    {
        auto backup = TableLock::take(path);
        ASSERT_TRUE(backup);
        EXPECT_EQ(holder->lockFile().kind(), ErrorKind::Busy);
    }
    holder.reset();
    other.reset();
    auto alone = open(ShareMode::Exclusive);
    EXPECT_TRUE(alone->lockFile());
    EXPECT_TRUE(alone->fileLocked());
    fill(*alone, "E");
    EXPECT_TRUE(alone->unlockFile());
}

TEST_F(TableTest, ExclusiveOpenAndExclusiveWork)
{
    {
        auto shared = open();
        auto alone = Table::open(path, ShareMode::Exclusive);
        ASSERT_FALSE(alone);
        EXPECT_NE(alone.message().find("단독"), std::string::npos) << alone.message();
        EXPECT_FALSE(shared->pack());
        EXPECT_FALSE(shared->zap());
        EXPECT_FALSE(shared->createIndex(xbtest::sampleTags()));
    }
    auto alone = open(ShareMode::Exclusive);
    ASSERT_TRUE(alone);
    auto other = Table::open(path, ShareMode::Shared);
    EXPECT_FALSE(other) << "nobody opens a table another seat holds exclusively";
}

TEST_F(TableTest, PackAndZap)
{
    {
        auto t = open();
        fill(*t, "A*BC*D*");
        ASSERT_TRUE(t->go(1));
        ASSERT_TRUE(t->putMemo("NOTE", "메모는 남는다"));
        ASSERT_TRUE(t->commit());
    }
    auto t = open(ShareMode::Exclusive);
    ASSERT_TRUE(t->pack());
    EXPECT_EQ(t->recordCount(), 1u);
    EXPECT_EQ(walk(*t), "B");
    ASSERT_TRUE(t->goTop());
    EXPECT_EQ(*t->getMemo("NOTE"), "");
    ASSERT_TRUE(t->zap());
    EXPECT_EQ(t->recordCount(), 0u);
    EXPECT_TRUE(t->eof());
    fill(*t, "Q");
    t.reset();
    auto again = open();
    EXPECT_EQ(walk(*again), "Q");
}

// The kind of a failure is what the caller can do about it; the engine sets it
// where it knows it.
TEST_F(TableTest, EveryFailureSaysItsKind)
{
    auto t = open();
    fill(*t, "ABC");
    ASSERT_TRUE(t->go(2));
    xbtest::writeAll(dir.file("BROKEN.DBF"), std::string(40, 'x'));
    struct Case {
        const char* what;
        Status status;
        ErrorKind kind;
    };
    const Case cases[] = {
        {"alone while another has it open", Table::open(path, ShareMode::Exclusive).status(), ErrorKind::Busy},
        {"a malformed filter", t->setFilter("NAME = "), ErrorKind::BadInput},
        {"a number wider than its field", t->putNumber("POINTS", 1e12), ErrorKind::BadInput},
        {"a field the table lacks", t->putString("NOPE", "x"), ErrorKind::NotFound},
        {"a table that is not there", Table::open(dir.file("NONE.DBF")).status(), ErrorKind::NotFound},
        {"a file that is no table", Table::open(dir.file("BROKEN.DBF")).status(), ErrorKind::Damaged},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.status) << c.what;
        EXPECT_EQ(c.status.kind(), c.kind) << c.what << ": " << c.status.message();
        EXPECT_FALSE(c.status.message().empty()) << c.what;
    }
}

// A read the disk refuses under a walk: skip fails and the table stays where it
// stood, so a walk ends only by looking at what skip said.
TEST_F(TableTest, ARefusedReadFailsTheSkipAndLeavesTheTableWhereItStood)
{
    auto t = open();
    fill(*t, "ABCD");
    ASSERT_TRUE(t->go(3));
    ScopedFileFault broken("T.DBF", 0);   // every read of the file
    const Status skipped = t->skip();
    ASSERT_FALSE(skipped);
    EXPECT_EQ(skipped.kind(), ErrorKind::IO);
    EXPECT_NE(skipped.message().find(std::strerror(EIO)), std::string::npos) << skipped.message();
    EXPECT_EQ(t->recNo(), 3u);
    EXPECT_FALSE(t->eof());
}

TEST_F(TableTest, CreateRaceMakesOneTable)
{
    // Eight processes create the same new table at once: one creates it, the
    // others find it and open it.
    const std::string racePath = dir.file("RACE.DBF");
    std::vector<int> children;
    for (int i = 0; i < 8; ++i)
        children.push_back(xbtest::startChild([&] {
            auto made = Table::create(racePath, xbtest::sampleFields());
            if (!made)
                return 2;
            auto t = Table::open(racePath);
            if (!t || (*t)->fieldCount() != 7)
                return 3;
            return *made ? 10 : 11;
        }));
    int creators = 0;
    for (int pid : children) {
        const int code = xbtest::waitChild(pid);
        EXPECT_TRUE(code == 10 || code == 11) << code;
        creators += code == 10;
    }
    EXPECT_EQ(creators, 1);
}

// A field written back as it was read stays byte for byte, also where reading
// cannot show every byte (a lead byte that another program left alone when it
// cut a text); a changed field is written anew.
TEST_F(TableTest, FieldWrittenBackUnchangedKeepsItsBytes)
{
    {
        auto t = open();
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->commit());
    }
    const std::size_t nameAt = 32 * 8 + 1 + 1;   // header, then the deletion flag
    struct Case {
        const char* name;
        std::string stored;   // the 20 bytes of NAME on disk
        bool trimmed;         // written back without its trailing blanks
        const char* changeTo; // nullptr: written back as read
        std::string expected;
    };
    const std::string cut = std::string(19, 'x') + "\xB0";
    const std::string hong = "\xC8\xAB\xB1\xE6\xB5\xBF";   // 홍길동
    const std::string cutHong = "\xC8\xAB\xB1\xE6\xB5" + std::string(15, ' ');
    const Case cases[] = {
        { "lone lead byte at the field's end", cut, false, nullptr, cut },
        { "lone lead byte before blanks, trimmed", cutHong, true, nullptr, cutHong },
        { "changed text is written", cutHong, true, "홍길동", hong + std::string(14, ' ') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = xbtest::readAll(path);
        file.replace(nameAt, 20, c.stored);
        xbtest::writeAll(path, file);
        auto t = open();
        ASSERT_TRUE(t->go(1));
        std::string value = t->getString("NAME");
        if (c.trimmed)
            value.erase(value.find_last_not_of(' ') + 1);
        ASSERT_TRUE(t->putString("NAME", c.changeTo ? std::string(c.changeTo) : value));
        ASSERT_TRUE(t->putString("PHONE", "010"));
        ASSERT_TRUE(t->commit());
        t.reset();
        EXPECT_EQ(xbtest::readAll(path).substr(nameAt, 20), c.expected);
    }
}

// A character code page 949 has no counterpart for would be stored as '?': a text
// or memo field refuses it by the field's name and the characters, keeping what it
// held; U+FFFD, what reading bytes that are no character gives, is copied as read.
TEST_F(TableTest, TextTheCodePageCannotHoldIsRefusedAndTheFieldKeepsItsBytes)
{
    EXPECT_EQ(cp949::outside("가나 abc 똠"), "");
    EXPECT_EQ(cp949::outside("감사✓ 좋은 하루😀 𠀀 끝✓"), "✓😀𠀀");
    EXPECT_EQ(cp949::outside("\xEF\xBF\xBD"), "");   // U+FFFD
    auto t = open();
    ASSERT_TRUE(t->append());
    ASSERT_TRUE(t->putString("NAME", "홍길동"));
    ASSERT_TRUE(t->putMemo("NOTE", "메모"));
    ASSERT_TRUE(t->commit());
    for (const char* text : {"✓", "좋은 하루😀", "𠀀", "a✓b"}) {
        for (const char* field : {"NAME", "NOTE"}) {
            SCOPED_TRACE(std::string(field) + " " + text);
            const Status s = std::string(field) == "NOTE" ? t->putMemo(field, text) : t->putString(field, text);
            EXPECT_EQ(s.kind(), ErrorKind::BadInput);
            EXPECT_NE(s.message().find(std::string(field) + " 에 저장할 수 없는 문자가 있습니다: "), std::string::npos)
                << s.message();
            EXPECT_NE(s.message().find(cp949::outside(text)), std::string::npos) << s.message();
        }
    }
    ASSERT_TRUE(t->putString("PHONE", "\xEF\xBF\xBD"));
    ASSERT_TRUE(t->commit());
    t.reset();
    t = open();
    ASSERT_TRUE(t->go(1));
    EXPECT_EQ(t->getString("NAME").substr(0, 9), "홍길동");
    EXPECT_EQ(*t->getMemo("NOTE"), "메모");
}

// A run of commits at the full level is flushed once, at its end: here the disk
// refuses every flush, so a plain commit fails, while the commits of a run go
// through (each seen by another seat at once) and the run's end says the flush
// failed. An inner run's end leaves the flush to the outer one.
TEST_F(TableTest, BulkRunFlushesOnceAtItsEnd)
{
    auto t = Table::openIndexed(path, xbtest::sampleTags(), false, CommitLevel::Full);
    ASSERT_TRUE(t) << t.message();
    Table& table = **t;
    fill(table, "ab");
    auto other = open();
    ASSERT_TRUE(other->setOrder("NAME"));
    for (const char* file : { "T.DBF", "T.NSX", "T.SMT" }) {
        SCOPED_TRACE(file);
        ScopedFileFault noFlush(file, 0, FaultOn::Sync);
        ASSERT_TRUE(table.go(1));
        ASSERT_TRUE(table.putString("NAME", std::string("c") + file));   // a key that moves
        ASSERT_TRUE(table.putMemo("NOTE", file));
        EXPECT_FALSE(table.commit()) << "a plain commit at the full level flushes what it wrote";

        BulkCommit outer(table);
        {
            BulkCommit inner(table);
            for (const char* name : { "d", "e", "f" }) {
                ASSERT_TRUE(table.append());
                ASSERT_TRUE(table.putString("NAME", name));
                ASSERT_TRUE(table.putMemo("NOTE", name));
                ASSERT_TRUE(table.commit());
                auto seen = other->seek(name);
                ASSERT_TRUE(seen && *seen) << name;
            }
            EXPECT_TRUE(inner.finish());
        }
        EXPECT_FALSE(outer.finish());
        EXPECT_TRUE(outer.finish()) << "finished once";
    }
    BulkCommit run(table);
    ASSERT_TRUE(table.go(2));
    ASSERT_TRUE(table.putString("NAME", "g"));
    ASSERT_TRUE(table.commit());
    EXPECT_TRUE(run.finish());
}
