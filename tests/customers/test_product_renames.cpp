// A product renamed while its stock moves: a rename onto rows a deleted product left
// stores the merged ledger's stock with it (or nothing, when the ledger is held
// elsewhere), and a point row deleted while another PC renames the product it names
// (the delete read the old name before it waited for the product) works on the
// product as it is once it holds it: the renamed product's stock the run over its rows.
#include "customers/point_entries.h"
#include "customers/products.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "support/product_tables.h"
#include "support/seats.h"
#include "xbase/environment.h"
#include "xbase/lock_order.h"

#include <QProcess>

using namespace nq;

namespace {

class ProductRenames : public nq::test::ProductTables {
protected:
    // "running stock/mark" of the product's rows in order.
    std::string rowsOf(const QString& product)
    {
        QtTable check;
        EXPECT_TRUE(OpenTableNQS(GetDataFolder(), check, false, false).ok());
        EXPECT_TRUE(ScopeLedgerToProduct(check, product).ok());
        QStringList rows;
        for (xb::Status s = check.goTop(); s && !check.eof(); s = check.skip())
            rows << check.trimmed("NQS07") + "/" + check.trimmed("NQS77");
        return rows.join(' ').toStdString();
    }
};

} // namespace

TEST_F(ProductRenames, ARenameOntoRowsLeftBehindStoresTheMergedStockWithIt)
{
    addProduct("볼펜");
    ASSERT_TRUE(AddStockRow(ledger, "볼펜", {"2024.01.01", "10:00:00", "입고", 10, ""}).ok());
    ASSERT_TRUE(AddStockRow(ledger, "볼펜", {"2024.01.03", "10:00:00", "출고", 3, ""}).ok());
    // Rows an earlier product "연필" left behind when it was deleted.
    ASSERT_TRUE(AddStockRow(ledger, "연필", {"2024.01.02", "10:00:00", "입고", 5, ""}).ok());
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    ASSERT_TRUE(*products.seek(QStringLiteral("볼펜")));
    ASSERT_TRUE(RecalcStock(products, ledger).ok());
    ledger.clearScope();

    // Another PC holds the ledger whole: nothing moves, nothing is marked.
    QtTable other;
    ASSERT_TRUE(OpenTableNQS(GetDataFolder(), other, false, false).ok());
    {
        const xb::LockOrderAside otherSeat;
        ASSERT_TRUE(other.lockFile().ok());
    }
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 100;
    const xb::Status refused = renameProduct("볼펜", "연필");
    xb::environment().lockTimeoutMs = timeout;
    ASSERT_TRUE(other.unlockFile().ok());
    EXPECT_EQ(refused.kind(), xb::ErrorKind::Busy) << refused.message();
    EXPECT_EQ(rowsOf("볼펜"), "10/ 7/");
    EXPECT_EQ(rowsOf("연필"), "/A");
    ASSERT_TRUE(products.reread().ok());
    EXPECT_EQ(products.trimmed("NQG01"), "볼펜");
    EXPECT_EQ(products.integer("NQG04"), 7);

    // The rename and the merged ledger's stock are one save: no run is left for later.
    ASSERT_TRUE(renameProduct("볼펜", "연필").ok());
    EXPECT_EQ(rowsOf("연필"), "10/ 15/ 12/");
    EXPECT_EQ(rowsOf("볼펜"), "");
    ASSERT_TRUE(products.reread().ok());
    EXPECT_EQ(products.integer("NQG04"), 12);
}

TEST_F(ProductRenames, AStockRunOverTheOldNameRunsTheRowsAsRenamed)
{
    addProduct("볼펜");
    ASSERT_TRUE(AddStockRow(ledger, "볼펜", {"2024.01.02", "10:00:00", "입고", 10, ""}).ok());
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    ASSERT_TRUE(*products.seek(QStringLiteral("볼펜")));
    ASSERT_TRUE(RecalcStock(products, ledger).ok());
    // The stock window stands on "볼펜" while another PC renames it and books a row
    // under the new name (marked for the run, as a booking whose run was cut short).
    QtTable other;
    ASSERT_TRUE(OpenTableNQG(GetDataFolder(), other, false, false).ok());
    ASSERT_TRUE(other.go(products.recNo()).ok());
    ASSERT_TRUE(other.lockRecord().ok());
    ASSERT_TRUE(WriteProduct(other, [](QtTable& p) { return p.setText("NQG01", "연필"); }).ok());
    if (other.engine().recordLocked()) {
        ASSERT_TRUE(other.unlockRecord().ok());
    }
    QtTable otherLedger;
    ASSERT_TRUE(OpenTableNQS(GetDataFolder(), otherLedger, false, false).ok());
    ASSERT_TRUE(AddStockRow(otherLedger, "연필", {"2024.01.03", "10:00:00", "출고", 4, ""}).ok());

    // Its run (재고계산) works on the product as it is now.
    ASSERT_TRUE(RecalcStock(products, ledger).ok());
    EXPECT_EQ(rowsOf("연필"), "10/ 6/");
    ASSERT_TRUE(products.reread().ok());
    EXPECT_EQ(products.integer("NQG04"), 6);
}

TEST_F(ProductRenames, TheDeleteRunsTheStockOfTheProductAsRenamed)
{
    addProduct("볼펜");
    ASSERT_TRUE(AddStockRow(ledger, "볼펜", {"2024.01.02", "10:00:00", "입고", 10, ""}).ok());
    ASSERT_TRUE(AddStockRow(ledger, "볼펜", {"2024.01.03", "10:00:00", "출고", 3, ""}).ok());
    ASSERT_TRUE(AddStockRow(ledger, "볼펜", {"2024.01.04", "10:00:00", "입고", 5, ""}).ok());
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    ASSERT_TRUE(*products.seek(QStringLiteral("볼펜")));
    ASSERT_TRUE(RecalcStock(products, ledger).ok());
    ASSERT_TRUE(products.reread().ok());
    ASSERT_EQ(products.integer("NQG04"), 12);
    // The window's ledger on the handout of 3.
    ASSERT_TRUE(ledger.goTop().ok());
    ASSERT_TRUE(ledger.skip().ok());
    ASSERT_EQ(ledger.integer("NQS11"), 3);

    // The other PC holds the product (its window changing it) and renames it the
    // moment this one waits for it.
    const QString held = dataDir() + "/../held";
    const QString waiting = dataDir() + "/../waiting";
    auto seat = nq::test::startSeat("ProductRenamesSeat.RenamesTheProductOnceTheOtherWaits",
                                    {{"NQ_PDR_PROGRAM", programDir()}, {"NQ_PDR_HELD", held},
                                     {"NQ_PDR_WAITING", waiting}});
    ASSERT_TRUE(nq::test::waitForFile(held, 20000)) << seat->readAll().toStdString();
    xb::Status deleted;
    {
        nq::test::TouchWhenWaiting touch(waiting);
        deleted = DeletePointEntry(ledger);
        EXPECT_TRUE(touch.told());
    }
    EXPECT_TRUE(nq::test::seatFinished(*seat, 20000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    ASSERT_TRUE(deleted.ok()) << deleted.message();

    // The renamed product's rows: 10 in, 5 in (the handout gone), and its stock.
    QtTable check;
    ASSERT_TRUE(OpenTableNQS(GetDataFolder(), check, false, false).ok());
    ASSERT_TRUE(ScopeLedgerToProduct(check, "연필").ok());
    QList<std::int64_t> running;
    for (xb::Status s = check.goTop(); s && !check.eof(); s = check.skip())
        running << check.integer("NQS07");
    EXPECT_EQ(running, (QList<std::int64_t>{10, 15}));
    ASSERT_TRUE(products.reread().ok());
    EXPECT_EQ(products.trimmed("NQG01"), "연필");
    EXPECT_EQ(products.integer("NQG04"), 15);
}

// The other PC: holds the product until the first PC waits for it, then renames it
// (its rows taken along) and lets it go.
TEST(ProductRenamesSeat, RenamesTheProductOnceTheOtherWaits)
{
    const QString program = qEnvironmentVariable("NQ_PDR_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the point row's delete test";
    setProgramFolder(program);
    QtTable products;
    ASSERT_TRUE(OpenTableNQG(GetDataFolder(), products, false, false).ok());
    ASSERT_TRUE(products.go(1).ok());
    ASSERT_TRUE(products.lockRecord().ok());
    nq::test::touchFile(qEnvironmentVariable("NQ_PDR_HELD"));
    EXPECT_TRUE(nq::test::waitForFile(qEnvironmentVariable("NQ_PDR_WAITING"), 20000));
    EXPECT_TRUE(WriteProduct(products, [](QtTable& p) { return p.setText("NQG01", "연필"); }).ok());
    if (products.engine().recordLocked()) {
        EXPECT_TRUE(products.unlockRecord().ok());
    }
}
