// The balance runs of the cash and bank books: date order over every row whatever
// the window shows, a whole cash month after a day moved later, the banks a change
// touched, "잔액실사", a balance too wide for its field, and a row another seat holds.
#include "books/balance_runs.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "support/book_rows.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "xbase/environment.h"

#include <QDir>
#include <QProcess>

#include <vector>

using namespace nq;

namespace {

struct Row {
    const char* date;   // the cash book: the day
    const char* summary;
    const char* bank;
    std::int64_t in;
    std::int64_t out;
};

class Balances : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        for (const char* file : {"KVBANK.DBF", "KVLENT.DBF"})
            nq::test::createTable(dataFile(file), findTable(file)->fields);
    }
    void add(QtTable& t, const Row& r)
    {
        ASSERT_TRUE(t.append().ok());
        ASSERT_TRUE(t.setText("KVB01", r.date).ok());
        ASSERT_TRUE(t.setText("KVB02", r.summary).ok());
        ASSERT_TRUE(t.setText("KVB03", r.bank).ok());
        ASSERT_TRUE(t.setInteger("KVB11", r.in).ok());
        ASSERT_TRUE(t.setInteger("KVB12", r.out).ok());
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }
    // Balances by record number.
    std::vector<std::int64_t> balances(QtTable& t)
    {
        std::vector<std::int64_t> out;
        for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
            EXPECT_TRUE(t.go(r).ok());
            out.push_back(t.integer("KVB13"));
        }
        return out;
    }
    void openBank()
    {
        ASSERT_TRUE(OpenTableKVBANK(dataDir(), bank, false, false).ok());
    }
    QtTable bank;
};

TEST_F(Balances, TheCashMonthRunsInDayOrderFromZeroAndAfterADayMovedLater)
{
    QtTable month;
    ASSERT_TRUE(OpenTableCoinMonth(dataDir(), month, false, false, "202406").ok());
    add(month, {"03", "매출", "", 50000, 0});
    add(month, {"01", "식대", "", 0, 20000});
    add(month, {"02", "매출", "", 10000, 0});
    ASSERT_TRUE(month.setOrder(3).ok());   // the window's order: not the run's
    ASSERT_TRUE(month.go(2).ok());
    ASSERT_TRUE(RecalcCashMonth(month, "2024.06").ok());
    EXPECT_EQ(balances(month), (std::vector<std::int64_t>{40000, -20000, -10000}));

    // The row of day 01 moves to day 04: the rows between its old and new day change too.
    ASSERT_TRUE(month.go(2).ok());
    ASSERT_TRUE(month.lockRecord().ok());
    ASSERT_TRUE(month.setText("KVB01", "04").ok());
    ASSERT_TRUE(month.unlockRecord().ok());
    ASSERT_TRUE(month.go(3).ok());
    ASSERT_TRUE(RecalcCashMonth(month, "2024.06").ok());
    EXPECT_EQ(balances(month), (std::vector<std::int64_t>{60000, 40000, 10000}));
    EXPECT_EQ(month.order(), 3);          // the window gets its order and row back
    EXPECT_EQ(month.recNo(), 3u);
}

TEST_F(Balances, ACashBalanceTooWideForItsFieldStopsThereWithTheBookAndDate)
{
    // A month made before its balance took twelve places.
    nq::test::createNinePlaceCashMonth(dataFile("COIN/DB202406.DBF"));
    QtTable month;
    ASSERT_TRUE(OpenTableCoinMonth(dataDir(), month, false, false, "202406").ok());
    add(month, {"01", "매출", "", 600000000, 0});
    add(month, {"02", "매출", "", 500000000, 0});   // 1,100,000,000 does not fit N9
    add(month, {"03", "식대", "", 0, 1000});
    const xb::Status s = RecalcCashMonth(month, "2024.06");
    ASSERT_FALSE(s.ok());
    const QString said = QString::fromStdString(s.message());
    EXPECT_TRUE(said.contains("금전관리") && said.contains("2024.06.02") && said.contains("1,100,000,000"))
        << s.message();
    EXPECT_EQ(balances(month), (std::vector<std::int64_t>{600000000, 0, 0}));

    struct Case {
        std::int64_t value;
        int width;
        bool fits;
    } cases[] = {{999999999, 9, true},   {1000000000, 9, false}, {-99999999, 9, true},
                 {-100000000, 9, false}, {0, 1, true},            {-1, 1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(FitsNumericWidth(c.value, c.width), c.fits) << c.value << " N" << c.width;
}

TEST_F(Balances, BankBalancesPerBankAndOverallWithTheAuditRow)
{
    struct Case {
        bool perBank;
        std::vector<std::int64_t> expected;
    } cases[] = {
        // A 100,000; B 50,000; A -30,000; A 잔액실사 500,000; A -1,000 (dates in that order)
        {true, {100000, 50000, 70000, 500000, 499000}},
        {false, {100000, 150000, 120000, 500000, 499000}},
    };
    openBank();
    add(bank, {"2024.01.01", "입금", "A", 100000, 0});
    add(bank, {"2024.01.02", "입금", "B", 50000, 0});
    add(bank, {"2024.01.03", "출금", "A", 0, 30000});
    add(bank, {"2024.01.04", " 잔액실사 ", "A", 500000, 0});
    add(bank, {"2024.01.05", "출금", "A", 0, 1000});
    for (const Case& c : cases) {
        ASSERT_TRUE(RecalcBankBalances(bank, c.perBank, QString()).ok());
        EXPECT_EQ(balances(bank), c.expected) << c.perBank;
    }
    // "잔액실사" followed by anything else is a plain row.
    ASSERT_TRUE(bank.go(4).ok());
    ASSERT_TRUE(bank.lockRecord().ok());
    ASSERT_TRUE(bank.setText("KVB02", "잔액실사2").ok());
    ASSERT_TRUE(bank.unlockRecord().ok());
    ASSERT_TRUE(RecalcBankBalances(bank, true, QString()).ok());
    EXPECT_EQ(balances(bank), (std::vector<std::int64_t>{100000, 50000, 70000, 570000, 569000}));
}

TEST_F(Balances, BankRunsIgnoreTheWindowsOrderAndQueryAndGiveThemBack)
{
    openBank();
    // Entered out of date order, three banks.
    add(bank, {"2024.03.01", "입금", "C", 7000, 0});
    add(bank, {"2024.01.01", "입금", "B", 1000, 0});
    add(bank, {"2024.02.01", "입금", "A", 2000, 0});
    add(bank, {"2024.01.15", "출금", "A", 0, 500});
    add(bank, {"2024.02.15", "입금", "B", 300, 0});
    for (bool perBank : {true, false}) {
        ASSERT_TRUE(RecalcBankBalances(bank, perBank, QString()).ok());
        const std::vector<std::int64_t> reference = balances(bank);
        // Spoil them, then run again under the bank order and a one-bank query.
        for (std::uint32_t r = 1; r <= bank.recordCount(); ++r) {
            ASSERT_TRUE(bank.go(r).ok());
            ASSERT_TRUE(bank.lockRecord().ok());
            ASSERT_TRUE(bank.setInteger("KVB13", 1).ok());
            ASSERT_TRUE(bank.unlockRecord().ok());
        }
        ASSERT_TRUE(bank.setOrder(3).ok());
        ASSERT_TRUE(bank.setFilter(OneNameFilter("KVB03", "B")).ok());
        ASSERT_TRUE(bank.goTop().ok());
        const std::uint32_t shown = bank.recNo();
        ASSERT_TRUE(RecalcBankBalances(bank, perBank, QString()).ok());
        EXPECT_EQ(bank.order(), 3);
        EXPECT_EQ(bank.filter(), OneNameFilter("KVB03", "B"));
        EXPECT_EQ(bank.recNo(), shown);
        bank.clearFilter();
        EXPECT_EQ(balances(bank), reference) << perBank;
    }
    // Per bank over three banks: each bank its own.
    ASSERT_TRUE(RecalcBankBalances(bank, true, QString()).ok());
    EXPECT_EQ(balances(bank), (std::vector<std::int64_t>{7000, 1000, 1500, -500, 1300}));
}

TEST_F(Balances, ARowMovedFromOneBankToAnotherIsRerunForBoth)
{
    openBank();
    add(bank, {"2024.01.01", "입금", "A", 1000, 0});
    add(bank, {"2024.01.01", "입금", "B", 100, 0});
    add(bank, {"2024.01.02", "입금", "A", 20, 0});   // moves to B below
    add(bank, {"2024.01.03", "입금", "A", 3, 0});
    add(bank, {"2024.01.04", "입금", "B", 4, 0});
    ASSERT_TRUE(RecalcBankBalances(bank, true, QString()).ok());
    ASSERT_TRUE(bank.go(3).ok());
    ASSERT_TRUE(bank.lockRecord().ok());
    ASSERT_TRUE(bank.setText("KVB03", "B").ok());
    ASSERT_TRUE(bank.unlockRecord().ok());
    ASSERT_TRUE(RecalcBankBalances(bank, true, "2024.01.02", {"A", "B                   "}).ok());
    EXPECT_EQ(balances(bank), (std::vector<std::int64_t>{1000, 100, 120, 1003, 124}));
}

TEST_F(Balances, OneNameFiltersMatchTheWholeTrimmedName)
{
    QtTable loans;
    ASSERT_TRUE(OpenTableKVLENT(dataDir(), loans, false, false).ok());
    add(loans, {"2024.01.01", "2024.01", "주택담보대출", 1, 0});   // 12 bytes in an 18-byte field
    add(loans, {"2024.01.02", "2024.01", "주택담보대출이자", 2, 0});
    add(loans, {"2024.01.03", "2024.01", "주택", 3, 0});
    struct Case {
        const char* field;
        const char* name;
        std::vector<std::int64_t> rows;
    } cases[] = {
        {"KVB03", "주택담보대출", {1}},
        {"KVB03", "주택담보대출            ", {1}},   // padded as a pick gives it
        {"KVB03", "주택", {3}},
        {"KVB02", "2024.01", {1, 2, 3}},
        {"KVB03", "\"주택\" .or. .t.", {}},           // typed text stays text
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loans.setFilter(OneNameFilter(c.field, c.name)).ok()) << c.name;
        std::vector<std::int64_t> rows;
        xb::Status s;
        for (s = loans.goTop(); s && !loans.eof(); s = loans.skip())
            rows.push_back(loans.integer("KVB11"));
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(rows, c.rows) << c.name;
    }
    // The summary clause of the bank reports: "이자" does not take "이자수입".
    openBank();
    add(bank, {"2024.01.01", "이자", "A", 1, 0});
    add(bank, {"2024.01.02", "이자수입", "A", 2, 0});
    ASSERT_TRUE(bank.setFilter(OneNameFilter("KVB02", "이자")).ok());
    ASSERT_TRUE(bank.goTop().ok());
    EXPECT_EQ(bank.integer("KVB11"), 1);
    ASSERT_TRUE(bank.skip().ok());
    EXPECT_TRUE(bank.eof());
}

// The second seat: holds one bank row until told to let it go.
TEST(BalanceSeat, HoldsARow)
{
    const QString data = QString::fromLocal8Bit(qgetenv("NQ_BANK_DATA"));
    if (data.isEmpty())
        GTEST_SKIP() << "started by ARowHeldByAnotherSeatStopsTheRunBeforeAnyRow";
    const QString markers = data + "/markers";
    QtTable t;
    ASSERT_TRUE(OpenTableKVBANK(data, t, false, false).ok());
    ASSERT_TRUE(t.go(3).ok());
    ASSERT_TRUE(t.lockRecord().ok());
    nq::test::touchFile(markers + "/held");
    ASSERT_TRUE(nq::test::waitForFile(markers + "/release", 60000));
    ASSERT_TRUE(t.unlockRecord().ok());
}

TEST_F(Balances, ARowHeldByAnotherSeatStopsTheRunBeforeAnyRowAndTheNextRunFinishes)
{
    openBank();
    for (int day = 1; day <= 5; ++day)
        add(bank, {qPrintable(QString("2024.01.%1").arg(day, 2, 10, QChar('0'))), "입금", "A", 10, 0});
    const QString markers = dataDir() + "/markers";
    ASSERT_TRUE(QDir().mkpath(markers));
    auto seat = nq::test::startSeat("BalanceSeat.HoldsARow", {{"NQ_BANK_DATA", dataDir()}});
    ASSERT_TRUE(nq::test::waitForFile(markers + "/held", 30000)) << seat->readAll().toStdString();

    const int wait = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 300;
    const xb::Status stopped = RecalcBankBalances(bank, true, QString());
    xb::environment().lockTimeoutMs = wait;
    EXPECT_EQ(stopped.kind(), xb::ErrorKind::Busy) << stopped.message();
    // The run waits for the whole table, so it wrote nothing at all.
    EXPECT_EQ(balances(bank), (std::vector<std::int64_t>{0, 0, 0, 0, 0}));

    nq::test::touchFile(markers + "/release");
    ASSERT_TRUE(seat->waitForFinished(30000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    ASSERT_TRUE(RecalcBankBalances(bank, true, QString()).ok());
    EXPECT_EQ(balances(bank), (std::vector<std::int64_t>{10, 20, 30, 40, 50}));
}

} // namespace
