// The write unit over real tables: a unit whose third change fails (a value too
// wide, a record another seat holds, the caller's check) puts the first two back,
// changed fields, memo and all, and leaves no appended row live and no lock held;
// a committed unit is seen whole by another seat; a unit left without commit is
// undone; and an undo that cannot put a record back says so.
#include "common/data/write_unit.h"

#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "support/table_fixture.h"
#include "xbase/environment.h"
#include "xbase/lock_order.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nq;

namespace {

const xb::FieldList kLayout = {charField("NAME", 10), numField("AMOUNT", 5), memoField("NOTE")};

class WriteUnitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cases lock and append across the two tables in whatever order shows
        // the undo best (A's records after B's append, another seat's lock played in
        // this process); the order of the program's own paths is checked by theirs.
        outerCheck_ = xb::exchangeLockOrderHandler([](const std::string&) {});
        saved_ = xb::environment();
        xb::environment().lockTimeoutMs = 100;
        xb::environment().notice = [this](const std::string& line) { notices_.push_back(line); };
        ASSERT_TRUE(dir_.isValid());
        nq::test::createTable(dir_.filePath("A.DBF"), kLayout);
        nq::test::createTable(dir_.filePath("B.DBF"), kLayout);
        open(a_, "A.DBF");
        open(b_, "B.DBF");
        open(seat_, "A.DBF");
        open(seatB_, "B.DBF");
        for (auto [name, amount] : {std::pair{"가", 10}, {"나", 20}, {"다", 30}}) {
            ASSERT_TRUE(a_.append().ok());
            ASSERT_TRUE(a_.setText("NAME", name).ok());
            ASSERT_TRUE(a_.setInteger("AMOUNT", amount).ok());
            ASSERT_TRUE(a_.setMemo("NOTE", QStringLiteral("%1의 메모").arg(name)).ok());
            ASSERT_TRUE(a_.unlockRecord().ok());
        }
    }

    void TearDown() override
    {
        xb::environment() = saved_;
        xb::exchangeLockOrderHandler(outerCheck_);
        xb::resetLockOrder();
    }

    void open(QtTable& table, const char* name)
    {
        table.setFolder(dir_.path());
        table.setTableName(name);
        ASSERT_TRUE(table.open().ok());
    }

    // Record n of A as another seat reads it from the file.
    QString onDisk(std::uint32_t n, const char* field)
    {
        EXPECT_TRUE(seat_.go(n).ok());
        return QString::fromUtf8(field) == "NOTE" ? seat_.memo("NOTE") : seat_.trimmed(field);
    }

    void expectAAsItWas()
    {
        EXPECT_EQ(onDisk(1, "NAME"), "가");
        EXPECT_EQ(onDisk(1, "AMOUNT"), "10");
        EXPECT_EQ(onDisk(1, "NOTE"), "가의 메모");
        EXPECT_FALSE(seat_.deleted());
        EXPECT_EQ(onDisk(2, "AMOUNT"), "20");
        EXPECT_EQ(onDisk(3, "NAME"), "다");
        EXPECT_FALSE(seat_.deleted());
    }

    // Every record of A and B can be locked by another seat at once.
    void expectNoLockHeld()
    {
        for (std::uint32_t n : {1u, 2u, 3u}) {
            ASSERT_TRUE(seat_.go(n).ok());
            EXPECT_TRUE(seat_.lockRecord().ok()) << "A record " << n;
            ASSERT_TRUE(seat_.unlockRecord().ok());
        }
        ASSERT_TRUE(seatB_.append().ok()) << "B's append lock";
        ASSERT_TRUE(seatB_.deleteRecord().ok());
        ASSERT_TRUE(seatB_.unlockRecord().ok());
    }

    // The first two changes of the cases below: record 1 of A changed (memo too),
    // a row appended to B; then A stands on record 2, record 1 let go.
    void firstTwo(WriteUnit& unit)
    {
        ASSERT_TRUE(a_.go(1).ok());
        ASSERT_TRUE(unit.lock(a_).ok());
        ASSERT_TRUE(unit.write(a_, [](QtTable& t) {
                            xb::Status s = t.setText("NAME", "바뀜");
                            if (s)
                                s = t.setInteger("AMOUNT", 11);
                            return s ? t.setMemo("NOTE", "새 메모") : s;
                        }).ok());
        ASSERT_TRUE(unit.append(b_).ok());
        ASSERT_TRUE(unit.write(b_, [](QtTable& t) { return t.setText("NAME", "새 줄"); }).ok());
        ASSERT_TRUE(a_.go(2).ok());
    }

    QTemporaryDir dir_;
    QtTable a_, b_;
    QtTable seat_, seatB_;   // another seat's data sets on the same files
    std::vector<std::string> notices_;
    xb::Environment saved_;
    xb::LockOrderHandler outerCheck_;
};

TEST_F(WriteUnitTest, TheThirdChangeFailingPutsTheFirstTwoBack)
{
    struct Case {
        const char* how;
        std::function<xb::Status(WriteUnit&, QtTable& a, QtTable& seat)> third;
        xb::ErrorKind kind;
    } cases[] = {
        {"a value too wide for its field",
         [](WriteUnit& u, QtTable& a, QtTable&) {
             if (xb::Status s = u.lock(a); !s)
                 return s;
             return u.write(a, [](QtTable& t) {
                 xb::Status s = t.setText("NAME", "반쯤");   // half a change: put back too
                 return s ? t.setInteger("AMOUNT", 1'000'000) : s;
             });
         },
         xb::ErrorKind::BadInput},
        {"a record another seat holds",
         [](WriteUnit& u, QtTable& a, QtTable& seat) {
             EXPECT_TRUE(seat.go(2).ok());
             EXPECT_TRUE(seat.lockRecord().ok());
             xb::Status s = u.lock(a);
             EXPECT_TRUE(seat.unlockRecord().ok());
             return s;
         },
         xb::ErrorKind::Busy},
        {"the caller's check",
         [](WriteUnit& u, QtTable& a, QtTable&) {
             if (xb::Status s = u.lock(a); !s)
                 return s;
             return u.check([] { return xb::Status::failure(xb::ErrorKind::BadInput, "번호가 이미 있습니다"); });
         },
         xb::ErrorKind::BadInput},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::uint32_t rowsOfB = seatB_.recordCount();
        WriteUnit unit;
        firstTwo(unit);
        const xb::Status failed = c.third(unit, a_, seat_);
        ASSERT_FALSE(failed.ok());
        EXPECT_EQ(failed.kind(), c.kind) << failed.message();
        EXPECT_EQ(failed.message().find("되돌리지"), std::string::npos) << failed.message();
        EXPECT_FALSE(unit.active());

        expectAAsItWas();
        // The appended row never reached the file: not live, not there to recall.
        ASSERT_TRUE(seatB_.goTop().ok());
        EXPECT_TRUE(seatB_.eof());
        EXPECT_EQ(seatB_.recordCount(), rowsOfB);
        expectNoLockHeld();
    }
    EXPECT_TRUE(notices_.empty());
}

TEST_F(WriteUnitTest, ACommittedUnitIsSeenWholeAndHoldsNothing)
{
    WriteUnit unit;
    firstTwo(unit);
    ASSERT_TRUE(unit.lock(a_).ok());
    ASSERT_TRUE(unit.write(a_, [](QtTable& t) { return t.setInteger("AMOUNT", 22); }).ok());
    ASSERT_TRUE(unit.commit().ok());
    EXPECT_FALSE(unit.active());

    EXPECT_EQ(onDisk(1, "NAME"), "바뀜");
    EXPECT_EQ(onDisk(1, "NOTE"), "새 메모");
    EXPECT_EQ(onDisk(2, "AMOUNT"), "22");
    ASSERT_TRUE(seatB_.goTop().ok());
    EXPECT_EQ(seatB_.trimmed("NAME"), "새 줄");
    expectNoLockHeld();
    // An ended unit takes no more writes.
    EXPECT_EQ(unit.lock(a_).kind(), xb::ErrorKind::BadInput);
}

TEST_F(WriteUnitTest, AUnitLeftWithoutCommitIsUndone)
{
    {
        WriteUnit unit;
        ASSERT_TRUE(a_.go(3).ok());
        ASSERT_TRUE(unit.lock(a_).ok());
        ASSERT_TRUE(unit.write(a_, [](QtTable& t) { return t.deleteRecord(); }).ok());
        ASSERT_TRUE(a_.go(1).ok());
        ASSERT_TRUE(unit.lock(a_).ok());
        ASSERT_TRUE(unit.write(a_, [](QtTable& t) { return t.setText("NAME", "잠깐"); }).ok());
        ASSERT_TRUE(unit.write(a_, [](QtTable& t) { return t.setText("NAME", "또"); }).ok());
        EXPECT_TRUE(unit.active());
    }
    expectAAsItWas();
    expectNoLockHeld();
    EXPECT_TRUE(notices_.empty());
}

TEST_F(WriteUnitTest, ARecordThatCannotBePutBackIsReported)
{
    // After the unit let record 1 go, another seat holds it, or changed the field.
    struct Case {
        const char* how;
        bool hold;
    } cases[] = {{"held by another seat", true}, {"changed by another seat", false}};
    for (const Case& c : cases) {
        for (bool leftEarly : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (leftEarly ? ", left early" : ", a failed write"));
            notices_.clear();
            xb::Status failed;
            {
                WriteUnit unit;
                ASSERT_TRUE(a_.go(1).ok());
                ASSERT_TRUE(unit.lock(a_).ok());
                ASSERT_TRUE(unit.write(a_, [](QtTable& t) { return t.setText("NAME", "우리것"); }).ok());
                ASSERT_TRUE(a_.go(2).ok());
                ASSERT_TRUE(seat_.go(1).ok());
                ASSERT_TRUE(seat_.lockRecord().ok());
                if (!c.hold) {
                    ASSERT_TRUE(seat_.setText("NAME", "남의것").ok());
                    ASSERT_TRUE(seat_.unlockRecord().ok());
                }
                if (!leftEarly) {
                    ASSERT_TRUE(unit.lock(a_).ok());
                    failed = unit.write(a_, [](QtTable& t) { return t.setInteger("AMOUNT", 1'000'000); });
                }
            }
            const std::string told = leftEarly ? (notices_.empty() ? std::string() : notices_.front())
                                               : failed.message();
            if (!leftEarly) {
                ASSERT_FALSE(failed.ok());
                EXPECT_EQ(failed.kind(), xb::ErrorKind::BadInput) << "the write's failure leads";
                EXPECT_NE(told.find("숫자"), std::string::npos) << told;
            }
            EXPECT_NE(told.find("되돌리지는 못했습니다"), std::string::npos) << told;
            EXPECT_NE(told.find("A.DBF 레코드 1"), std::string::npos) << told;
            EXPECT_EQ(onDisk(2, "AMOUNT"), "20");   // (the move lets the seat's hold go)
            if (c.hold) {
                EXPECT_EQ(onDisk(1, "NAME"), "우리것");   // nothing else could be done
            } else {
                EXPECT_EQ(onDisk(1, "NAME"), "남의것");   // the other seat's change stays
            }
            // Back to the start for the next round.
            ASSERT_TRUE(seat_.go(1).ok());
            ASSERT_TRUE(seat_.lockRecord().ok());
            ASSERT_TRUE(seat_.setText("NAME", "가").ok());
            ASSERT_TRUE(seat_.unlockRecord().ok());
            expectAAsItWas();
            expectNoLockHeld();
        }
    }
}

} // namespace
