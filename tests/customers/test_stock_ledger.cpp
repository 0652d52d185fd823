// The running stock of a product: a sequence of goods in, goods out, a point row and
// a stock-take, computed whole and row by row; rows of older data without a running
// stock; a recalculation that rewrites nothing when nothing is marked; a cancel
// whose mark cannot be written keeps its row.
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "support/table_fixture.h"
#include "xbase/environment.h"
#include "xbase/lock_order.h"

#include <vector>

using namespace nq;

namespace {

struct Row {
    const char* date;
    const char* stockKind;   // NQS08; blank on a point row
    const char* pointKind;   // NQS04; blank on a stock row
    std::int64_t quantity;
};

class StockLedger : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        nq::test::createTable(dataFile("NQG.DBF"), nqgFields());
        nq::test::createTable(dataFile("NQS.DBF"), nqsFields());
        ASSERT_TRUE(OpenTableNQG(QString(), products, false, false).ok());
        ASSERT_TRUE(OpenTableNQS(QString(), ledger, false, false).ok());
        ASSERT_TRUE(products.append().ok());
        ASSERT_TRUE(products.setText("NQG01", "볼펜").ok());
        ASSERT_TRUE(products.commit().ok());
        // Another product, so a scope that is too wide shows.
        ASSERT_TRUE(products.append().ok());
        ASSERT_TRUE(products.setText("NQG01", "볼펜심").ok());
        ASSERT_TRUE(products.commit().ok());
        ASSERT_TRUE(products.unlockRecord().ok());
        ASSERT_TRUE(products.setOrder("NQG01").ok());
        ASSERT_TRUE(*products.seek(QStringLiteral("볼펜")));
    }

    void add(const Row& r, const QString& mark, const QString& product = QStringLiteral("볼펜"),
             const QString& stock = QString())
    {
        ASSERT_TRUE(ledger.append().ok());
        ASSERT_TRUE(ledger.setText("NQS01", r.date).ok());
        ASSERT_TRUE(ledger.setText("NQS02", "10:00:00").ok());
        ASSERT_TRUE(ledger.setText("NQS04", r.pointKind).ok());
        ASSERT_TRUE(ledger.setText("NQS06", product).ok());
        ASSERT_TRUE(ledger.setText("NQS08", r.stockKind).ok());
        ASSERT_TRUE(ledger.setInteger("NQS11", r.quantity).ok());
        ASSERT_TRUE(ledger.setText("NQS07", stock).ok());
        ASSERT_TRUE(ledger.setText("NQS77", mark).ok());
        ASSERT_TRUE(ledger.unlockRecord().ok());
        ASSERT_TRUE(ledger.commit().ok());
    }

    std::vector<std::int64_t> runningStocks()
    {
        std::vector<std::int64_t> out;
        EXPECT_TRUE(ScopeLedgerToProduct(ledger, QStringLiteral("볼펜")).ok());
        xb::Status s;
        for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip()) {
            EXPECT_TRUE(ledger.trimmed("NQS77").isEmpty()) << ledger.text("NQS01").toStdString();
            out.push_back(ledger.integer("NQS07"));
        }
        EXPECT_TRUE(s.ok()) << s.message();
        return out;
    }

    std::int64_t productStock()
    {
        EXPECT_TRUE(products.reread().ok());
        return products.integer("NQG04");
    }

    xb::Status recalc()
    {
        if (xb::Status s = ScopeLedgerToProduct(ledger, QStringLiteral("볼펜")); !s)
            return s;
        return RecalcStock(products, ledger);
    }

    QtTable products;
    QtTable ledger;
};

const Row kSequence[] = {
    {"2024.01.01", "입고", "", 10}, {"2024.01.02", "출고", "", 3}, {"2024.01.03", "", "적립", 2},
    {"2024.01.04", "실사", "", 20}, {"2024.01.05", "출고", "", 5},
};

} // namespace

TEST(StockArithmetic, KindsOfRows)
{
    struct Case {
        const char* kind;
        std::int64_t before, quantity, after;
    } cases[] = {{"입고", 5, 3, 8}, {"출고", 5, 3, 2}, {"실사", 5, 3, 3}, {"", 5, 3, 2}, {"반품", 5, 3, 2},
                 {"출고", 0, 3, -3}};
    for (const Case& c : cases)
        EXPECT_EQ(StockAfter(c.before, QString::fromUtf8(c.kind), c.quantity), c.after) << c.kind;
}

TEST_F(StockLedger, TheSequenceComputedWholeAndRowByRowGivesTheSameStocks)
{
    const std::vector<std::int64_t> expected = {10, 7, 5, 20, 15};
    for (const Row& r : kSequence)
        add(r, "A");
    add({"2024.01.01", "입고", "", 99}, "", QStringLiteral("볼펜심"));
    ASSERT_TRUE(recalc().ok());
    EXPECT_EQ(runningStocks(), expected);
    EXPECT_EQ(productStock(), 15);

    // The same rows added one at a time, each followed by a recalculation.
    ASSERT_TRUE(ledger.setOrder(1).ok());
    ledger.clearScope();
    xb::Status s;
    for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip()) {
        if (ledger.trimmed("NQS06") == "볼펜") {
            ASSERT_TRUE(ledger.deleteRecord().ok());
        }
    }
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(ledger.commit().ok());
    for (const Row& r : kSequence) {
        add(r, r.stockKind == std::string("실사") ? "S" : "A");
        ASSERT_TRUE(recalc().ok());
    }
    EXPECT_EQ(runningStocks(), expected);
    EXPECT_EQ(productStock(), 15);
}

TEST_F(StockLedger, APointRowOfOlderDataWithoutRunningStockIsCountedAgain)
{
    // Computed rows, then a point row an older program wrote: no running stock, no
    // mark. A goods-in added after it must start from 7 - 2, not from the 0 it holds.
    add(kSequence[0], "", QStringLiteral("볼펜"), "10");
    add(kSequence[1], "", QStringLiteral("볼펜"), "7");
    add(kSequence[2], "");
    add({"2024.01.06", "입고", "", 5}, "A");
    ASSERT_TRUE(recalc().ok());
    EXPECT_EQ(runningStocks(), (std::vector<std::int64_t>{10, 7, 5, 10}));
    EXPECT_EQ(productStock(), 10);
}

TEST_F(StockLedger, ACancelledFirstRowRecalculatesFromZeroAndAnUnmarkedLedgerIsNotWritten)
{
    for (const Row& r : kSequence)
        add(r, "A");
    ASSERT_TRUE(recalc().ok());
    // Nothing marked: the product's stock is not written (a hand-set value stays).
    ASSERT_TRUE(products.lockRecord().ok());
    ASSERT_TRUE(products.setInteger("NQG04", 999).ok());
    ASSERT_TRUE(products.unlockRecord().ok());
    ASSERT_TRUE(recalc().ok());
    EXPECT_EQ(productStock(), 999);

    // Cancel the first row: the run starts again from the new first row, at 0.
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, QStringLiteral("볼펜")).ok());
    ASSERT_TRUE(DeleteRowWithStock(ledger.recNo()).ok());
    EXPECT_EQ(runningStocks(), (std::vector<std::int64_t>{-3, -5, 20, 15}));
    EXPECT_EQ(productStock(), 15);
}

TEST_F(StockLedger, ACancelWhoseMarkCannotBeWrittenKeepsTheRow)
{
    for (const Row& r : kSequence)
        add(r, "");
    // Another seat holds the row before the one cancelled, where the mark goes.
    QtTable seat;
    ASSERT_TRUE(OpenTableNQS(QString(), seat, false, false).ok());
    ASSERT_TRUE(ScopeLedgerToProduct(seat, QStringLiteral("볼펜")).ok());
    {
        const xb::LockOrderAside otherPC;
        ASSERT_TRUE(seat.lockRecord().ok());
    }
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, QStringLiteral("볼펜")).ok());
    ASSERT_TRUE(ledger.skip().ok());
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 100;
    const xb::Status cancelled = DeleteRowWithStock(ledger.recNo());
    xb::environment().lockTimeoutMs = timeout;
    ASSERT_TRUE(seat.unlockRecord().ok());

    EXPECT_EQ(cancelled.kind(), xb::ErrorKind::Busy) << cancelled.message();
    EXPECT_EQ(runningStocks().size(), std::size(kSequence));   // every row live, none marked
}
