// The product register: a name another product has is refused (also when two seats
// save one name at once), a renamed product takes its ledger rows along (and a
// ledger merged with rows an earlier product of that name left is counted again; a
// row another seat holds keeps the old name on the product and on every row), a new
// product saved with a blank accrual field stores 0, and deleting a product leaves
// its ledger rows.
#include "customers/form_nq_goods.h"
#include "customers/products.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "xbase/environment.h"
#include "xbase/lock_order.h"
#include "support/product_tables.h"
#include "support/seats.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::pressKey;
using nq::test::touchFile;
using nq::test::typeInto;
using nq::test::waitForFile;

namespace {

class Products : public nq::test::ProductTables {
protected:
    void SetUp() override
    {
        ProductTables::SetUp();
        addProduct("볼펜", 30, 10, 7);
        addProduct("볼펜심", 5, 2, 0);
    }

    void addRow(const QString& product, const char* date, const char* kind, std::int64_t quantity)
    {
        ASSERT_TRUE(AddStockRow(ledger, product, {date, "10:00:00", kind, quantity, {}}).ok());
    }

    int rowsOf(const QString& product)
    {
        EXPECT_TRUE(ScopeLedgerToProduct(ledger, product).ok());
        int n = 0;
        xb::Status s;
        for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip())
            ++n;
        EXPECT_TRUE(s.ok()) << s.message();
        return n;
    }

    std::int64_t stockOf(const QString& product)
    {
        EXPECT_TRUE(products.setOrder("NQG01").ok());
        const xb::Result<bool> hit = products.seek(product);
        EXPECT_TRUE(hit && *hit) << product.toStdString();
        return products.integer("NQG04");
    }

    MessageRecorder messages;
};

TEST_F(Products, ANameIsTakenOnlyByAnotherProductOfExactlyThatName)
{
    ASSERT_TRUE(products.setOrder("NQG01").ok());
    ASSERT_TRUE(*products.seek(QStringLiteral("볼펜")));
    const std::uint32_t own = products.recNo();
    struct Case {
        const char* name;
        std::uint32_t ownRecord;
        bool taken;
    } cases[] = {
        {"볼펜", 0, true},        // a new product
        {" 볼펜 ", 0, true},      // blanks around it do not make it another name
        {"볼펜", own, false},     // the product keeps its own name
        {"볼", 0, false},         // a prefix is another name
        {"볼펜심", own, true},    // a rename onto the other product
        {"연필", 0, false},
    };
    for (const Case& c : cases) {
        const xb::Result<bool> taken = ProductNameTaken(c.name, c.ownRecord);
        ASSERT_TRUE(taken.ok()) << taken.status().message();
        EXPECT_EQ(*taken, c.taken) << c.name << " " << c.ownRecord;
    }
}

TEST_F(Products, ARenameMovesTheLedgerAndAMergedLedgerIsCountedAgain)
{
    addRow("볼펜", "2024.01.01", "입고", 10);
    addRow("볼펜", "2024.01.03", "출고", 3);
    addRow("볼펜심", "2024.01.02", "입고", 4);
    // Rows an earlier product "연필" left behind when it was deleted.
    addRow("연필", "2024.01.02", "입고", 5);

    ASSERT_TRUE(renameProduct("볼펜심", "샤프심").ok());
    EXPECT_EQ(rowsOf("볼펜심"), 0);
    EXPECT_EQ(rowsOf("샤프심"), 1);

    // The two ledgers count as one.
    ASSERT_TRUE(renameProduct("볼펜", "연필").ok());
    ASSERT_TRUE(RecalcProduct("연필").ok());
    EXPECT_EQ(rowsOf("볼펜"), 0);
    EXPECT_EQ(rowsOf("연필"), 3);
    ASSERT_TRUE(products.reread().ok());
    EXPECT_EQ(stockOf("연필"), 10 + 5 - 3);
}

TEST_F(Products, ARenameThatCannotMoveEveryRowLeavesTheProductWithAllItsRows)
{
    addRow("볼펜", "2024.01.01", "입고", 10);
    addRow("볼펜", "2024.01.02", "출고", 3);
    addRow("볼펜", "2024.01.03", "입고", 1);
    // Another seat holds the last row: the first two are moved before it is met.
    QtTable seat;
    ASSERT_TRUE(OpenTableNQS(QString(), seat, false, false).ok());
    ASSERT_TRUE(ScopeLedgerToProduct(seat, "볼펜").ok());
    ASSERT_TRUE(seat.goBottom().ok());
    {
        const xb::LockOrderAside otherSeat;   // its lock is not this PC's
        ASSERT_TRUE(seat.lockRecord().ok());
    }
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 100;
    const xb::Status renamed = renameProduct("볼펜", "연필");
    xb::environment().lockTimeoutMs = timeout;
    ASSERT_TRUE(seat.unlockRecord().ok());

    ASSERT_FALSE(renamed.ok());
    EXPECT_EQ(renamed.kind(), xb::ErrorKind::Busy) << renamed.message();
    EXPECT_EQ(rowsOf("볼펜"), 3);
    EXPECT_EQ(rowsOf("연필"), 0);
    ASSERT_TRUE(products.reread().ok());
    EXPECT_EQ(stockOf("볼펜"), 7);
    ASSERT_TRUE(products.setOrder("NQG01").ok());
    EXPECT_FALSE(*products.seek(QStringLiteral("연필")));
}

TEST_F(Products, TheWindowRefusesATakenNameAndARenameKeepsTheLedger)
{
    addRow("볼펜", "2024.01.01", "입고", 10);
    products.close();
    ledger.close();

    FormNQGoods window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QtTable& table = window.table();
    ASSERT_EQ(table.trimmed("NQG01"), "볼펜");   // name order, first product

    pressKey(&window, Qt::Key_F3);
    typeInto(&window, "xEditNQG01", "볼펜심");
    pressKey(&window, Qt::Key_F12);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kProductNameTaken));
    EXPECT_EQ(control<QGroupBox>(&window, "자료수정")->title(), "자료수정");   // still changing

    typeInto(&window, "xEditNQG01", "연필");
    pressKey(&window, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 1) << messages.lastText().toStdString();
    EXPECT_EQ(table.trimmed("NQG01"), "연필");
    ASSERT_TRUE(OpenTableNQS(QString(), ledger, false, false).ok());
    EXPECT_EQ(rowsOf("연필"), 1);
    EXPECT_EQ(rowsOf("볼펜"), 0);

    // The old name is free again; a blank accrual field stores 0.
    pressKey(&window, Qt::Key_F2);
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG02")->text().trimmed(), "");
    typeInto(&window, "xEditNQG01", "볼펜");
    pressKey(&window, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 1) << messages.lastText().toStdString();
    EXPECT_EQ(table.recordCount(), 3u);
    EXPECT_EQ(table.trimmed("NQG01"), "볼펜");
    EXPECT_EQ(table.integer("NQG02"), 0);
    EXPECT_EQ(table.text("NQG02").trimmed(), "0");

    // Deleting the renamed product leaves its ledger rows.
    ASSERT_TRUE(table.setOrder("NQG01").ok());
    ASSERT_TRUE(*table.seek(QStringLiteral("연필")));
    messages.queueAnswer(true);
    pressKey(&window, Qt::Key_F4);
    EXPECT_EQ(messages.lastText(), "연필\r\r확실히 삭제하겠습니까?");
    EXPECT_EQ(rowsOf("연필"), 1);
    const xb::Result<bool> taken = ProductNameTaken("연필", 0);
    ASSERT_TRUE(taken.ok());
    EXPECT_FALSE(*taken);
    pressKey(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

// One of the two seats below: runs only inside a child process started by the test.
TEST(ProductSeat, SavesANewProductNamedLikeTheOther)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_GOODS_PROGRAM"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by TwoSeatsSavingOneNameStoreItOnce";
    const QString seat = QString::fromLocal8Bit(qgetenv("NQ_GOODS_SEAT"));
    const QString markers = QString::fromLocal8Bit(qgetenv("NQ_GOODS_MARKERS"));
    setProgramFolder(dir);
    MessageRecorder messages;
    FormNQGoods window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    pressKey(&window, Qt::Key_F2);
    typeInto(&window, "xEditNQG01", "만년필");
    touchFile(markers + "/ready-" + seat);
    ASSERT_TRUE(waitForFile(markers + "/go", 20000));
    pressKey(&window, Qt::Key_F12);
    QFile said(markers + "/said-" + seat);
    ASSERT_TRUE(said.open(QIODevice::WriteOnly));
    said.write(messages.texts().join('\n').toUtf8());
}

// Both seats press F12 while a third holds the table's append lock, so both are past
// anything they could test before their own append: the name is tested under the
// append lock, and the seat that comes second is told why it cannot save.
TEST_F(Products, TwoSeatsSavingOneNameStoreItOnce)
{
    products.close();
    ledger.close();
    const QString markers = dataDir() + "/markers";
    ASSERT_TRUE(QDir().mkpath(markers));
    std::vector<std::unique_ptr<QProcess>> seats;
    for (const char* seat : {"A", "B"}) {
        seats.push_back(nq::test::startSeat("ProductSeat.SavesANewProductNamedLikeTheOther",
                                            {{"NQ_GOODS_PROGRAM", programDir()},
                                             {"NQ_GOODS_SEAT", seat},
                                             {"NQ_GOODS_MARKERS", markers}}));
        ASSERT_TRUE(waitForFile(markers + "/ready-" + QString(seat), 30000)) << seats.back()->readAll().toStdString();
    }
    QtTable holder;
    ASSERT_TRUE(OpenTableNQG(QString(), holder, false, false).ok());
    ASSERT_TRUE(holder.append().ok());   // the append lock, until released below
    touchFile(markers + "/go");
    QThread::msleep(1500);
    ASSERT_TRUE(holder.deleteRecord().ok());
    ASSERT_TRUE(holder.unlockRecord().ok());
    ASSERT_TRUE(holder.commit().ok());
    for (auto& seat : seats) {
        ASSERT_TRUE(seat->waitForFinished(120000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    QStringList said;
    for (const char* seat : {"A", "B"}) {
        QFile file(markers + "/said-" + seat);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << seat;
        said << QString::fromUtf8(file.readAll());
    }
    said.sort();
    EXPECT_EQ(said, (QStringList{QString(), QString::fromUtf8(kProductNameTaken)}));
    ASSERT_TRUE(holder.setOrder("NQG01").ok());
    int named = 0;
    xb::Status s;
    for (s = holder.goTop(); s && !holder.eof(); s = holder.skip())
        named += holder.trimmed("NQG01") == u"만년필" ? 1 : 0;
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(named, 1);
}

TEST_F(Products, TheSearchFindsNamesWithoutRegardToCaseAndTheSortKeyCloses)
{
    addProduct("BALLPEN");
    products.close();
    ledger.close();
    FormNQGoods window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.table().trimmed("NQG01"), "BALLPEN");   // name order: Latin before Hangul
    ASSERT_TRUE(window.table().skip().ok());

    QTimer::singleShot(0, [] {
        QWidget* seek = QApplication::activeModalWidget();
        ASSERT_NE(seek, nullptr);
        EXPECT_EQ(seek->windowTitle(), " 자료검색");
        typeInto(seek, "xEditSearch", "ballpen");
        nq::test::keyTo(control<TxEdit>(seek, "xEditSearch"), Qt::Key_Return);
        pressKey(seek, Qt::Key_F12);
    });
    pressKey(&window, Qt::Key_F5);
    EXPECT_EQ(window.table().trimmed("NQG01"), "BALLPEN");
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG01")->text(), "BALLPEN");

    QTimer::singleShot(0, [] {
        QWidget* sort = QApplication::activeModalWidget();
        ASSERT_NE(sort, nullptr);
        EXPECT_EQ(sort->windowTitle(), " 정렬순서");
        pressKey(sort, Qt::Key_1);
    });
    pressKey(&window, Qt::Key_F6);
    EXPECT_EQ(window.table().order(), 1);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();
}

} // namespace
