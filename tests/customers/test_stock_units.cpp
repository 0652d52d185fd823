// A write of a ledger row and the running stocks it moves are one unit: a point row
// changed (its quantity, its date, the product it names) and a row cancelled in the
// stock window. With a product or the ledger held by another PC past the lock wait,
// nothing is stored, the message names what is held, and the window keeps what it
// showed; once the other PC is done the same write stores the row with every stock.
#include "customers/form_nq_books.h"
#include "customers/form_nq_g_out.h"
#include "customers/point_entries.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/product_tables.h"
#include "support/window_controls.h"
#include "xbase/environment.h"
#include "xbase/lock_order.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QThread>

#include <thread>

using namespace nq;
using nq::test::control;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

const QString kPen = QStringLiteral("볼펜");      // record 1
const QString kPencil = QStringLiteral("연필");   // record 2

// What another PC holds while the write is tried: a product's record or the ledger whole.
struct Hold {
    const char* table;           // named in the refusal
    std::uint32_t product = 0;   // the product's record; 0: the ledger whole
};

class StockUnits : public nq::test::ProductTables {
protected:
    void SetUp() override
    {
        ProductTables::SetUp();
        addProduct(kPen);
        addProduct(kPencil);
        ASSERT_TRUE(AddStockRow(ledger, kPen, {"2024.01.02", "10:00:00", "입고", 10, ""}).ok());
        ASSERT_TRUE(AddStockRow(ledger, kPen, {"2024.01.05", "10:00:00", "입고", 5, ""}).ok());
        ASSERT_TRUE(AddStockRow(ledger, kPencil, {"2024.01.03", "10:00:00", "입고", 20, ""}).ok());
        for (const QString& p : {kPen, kPencil}) {
            ASSERT_TRUE(ScopeLedgerToProduct(ledger, p).ok());
            ASSERT_TRUE(*products.seek(p));
            ASSERT_TRUE(RecalcStock(products, ledger).ok());
        }
        nq::test::createTable(dataFile("NQM.DBF"), nqmFields());
        ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
        ASSERT_TRUE(customers.append().ok());
        ASSERT_TRUE(customers.setText("KVM05", number).ok());
        ASSERT_TRUE(customers.setInteger("NQM03", 100).ok());
        ASSERT_TRUE(customers.unlockRecord().ok());
        ASSERT_TRUE(customers.commit().ok());
        ASSERT_TRUE(OpenTableNQS(QString(), points, false, false).ok());
        ASSERT_TRUE(points.setOrder("NQS03").ok());
        ASSERT_TRUE(points.setScope(number, number + "9999.99.99").ok());
        // The point row: 30 points taken for 3 pens on 01.04.
        const auto booked = SavePointEntry(customers, points, number, pointRow, PointSave::New);
        ASSERT_TRUE(booked.ok()) << booked.message();
        ASSERT_EQ(stocks(kPen), (std::vector<std::int64_t>{10, 7, 12}));
    }

    // The running stocks of the product's rows, then its NQG04; a row left marked or
    // a stock other than the run over the rows is a failure.
    std::vector<std::int64_t> stocks(const QString& product)
    {
        QtTable t;
        EXPECT_TRUE(OpenTableNQS(QString(), t, false, false).ok());
        EXPECT_TRUE(ScopeLedgerToProduct(t, product).ok());
        std::vector<std::int64_t> out;
        std::int64_t run = 0;
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip()) {
            run = StockAfter(run, t.text("NQS08"), t.integer("NQS11"));
            EXPECT_EQ(t.integer("NQS07"), run) << t.text("NQS01").toStdString();
            EXPECT_EQ(t.trimmed("NQS77"), "") << t.text("NQS01").toStdString();
            out.push_back(run);
        }
        QtTable p;
        EXPECT_TRUE(OpenTableNQG(QString(), p, false, false).ok());
        EXPECT_TRUE(p.setOrder("NQG01").ok());
        EXPECT_TRUE(*p.seek(product));
        EXPECT_EQ(p.integer("NQG04"), run) << product.toStdString();
        return out;
    }

    // The point window changing its row (standing on it, as read when the change began).
    xb::Result<PointBooking> change(const std::function<void(PointEntry&)>& edit)
    {
        EXPECT_TRUE(points.goTop().ok());
        const PointEntry start{points.text("NQS01"), points.text("NQS02"), points.trimmed("NQS04"),
                               points.integer("NQS05"), points.trimmed("NQS06"), points.integer("NQS11")};
        PointEntry typed = start;
        edit(typed);
        return SavePointEntry(customers, points, number, typed, PointSave::Change, &start);
    }

    // Takes what the hold names on a table of its own, standing for another PC.
    void take(const Hold& hold, QtTable& other)
    {
        const xb::LockOrderAside otherPC;
        if (hold.product != 0) {
            ASSERT_TRUE(OpenTableNQG(QString(), other, false, false).ok());
            ASSERT_TRUE(other.go(hold.product).ok());
            ASSERT_TRUE(other.lockRecord().ok());
        } else {
            ASSERT_TRUE(OpenTableNQS(QString(), other, false, false).ok());
            ASSERT_TRUE(other.lockFile().ok());
        }
    }

    const QString number = ManagementNumber(QStringLiteral("7"));
    const PointEntry pointRow{"2024.01.04", "09:30:00", "공제", 30, kPen, 3};
    QtTable customers;
    QtTable points;   // the point window's ledger: the customer's rows
    ScopedFixedClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 30))};
    MessageRecorder messages;
};

TEST_F(StockUnits, AChangedPointRowMovesTheStocksOfBothProductsWithIt)
{
    const struct {
        const char* what;
        std::function<void(PointEntry&)> edit;
        std::vector<std::int64_t> pen, pencil;
    } steps[] = {
        {"quantity", [](PointEntry& e) { e.quantity = 5; }, {10, 5, 10}, {20}},
        {"a later date", [](PointEntry& e) { e.date = "2024.01.06"; }, {10, 15, 10}, {20}},
        {"an earlier date", [](PointEntry& e) { e.date = "2024.01.01"; }, {-5, 5, 10}, {20}},
        {"to another product, picked",
         [](PointEntry& e) {
             e.product = kPencil;
             e.productRecord = 2;
         },
         {10, 15}, {-5, 15}},
        {"back, typed, and the quantity",
         [](PointEntry& e) {
             e.product = kPen;
             e.quantity = 1;
         },
         {-1, 9, 14}, {20}},
        {"to no product", [](PointEntry& e) { e.product.clear(); }, {10, 15}, {20}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto changed = change(step.edit);
        ASSERT_TRUE(changed.ok()) << changed.message();
        EXPECT_TRUE(changed->stock.ok());
        EXPECT_EQ(stocks(kPen), step.pen);
        EXPECT_EQ(stocks(kPencil), step.pencil);
    }
    ASSERT_TRUE(customers.reread().ok());
    EXPECT_EQ(customers.integer("NQM03"), 70);   // the points never changed
}

TEST_F(StockUnits, AChangeRefusedForALockStoresNothingAndNamesWhatTheOtherPCHolds)
{
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 200;
    const auto quantity = [](PointEntry& e) { e.quantity = 5; };
    const auto toPencil = [](PointEntry& e) {
        e.product = kPencil;
        e.productRecord = 2;
    };
    const struct {
        Hold hold;
        std::function<void(PointEntry&)> edit;
    } cases[] = {
        {{"NQG.DBF", 1}, quantity},   // the product kept: stored first and run after, once
        {{"NQS.DBF"}, quantity},
        {{"NQG.DBF", 1}, toPencil},   // the product left
        {{"NQG.DBF", 2}, toPencil},   // the product moved to
        {{"NQS.DBF"}, toPencil},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hold.table) + " " + std::to_string(c.hold.product));
        QtTable other;
        ASSERT_NO_FATAL_FAILURE(take(c.hold, other));
        const auto refused = change(c.edit);
        other.close();
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.message().find(c.hold.table), std::string::npos) << refused.message();
        ASSERT_TRUE(points.reread().ok());
        EXPECT_EQ(points.integer("NQS11"), 3);
        EXPECT_EQ(points.trimmed("NQS06"), kPen);
        ASSERT_TRUE(customers.reread().ok());
        EXPECT_EQ(customers.integer("NQM03"), 70);
        EXPECT_EQ(stocks(kPen), (std::vector<std::int64_t>{10, 7, 12}));
        EXPECT_EQ(stocks(kPencil), (std::vector<std::int64_t>{20}));
    }
    xb::environment().lockTimeoutMs = timeout;
    const auto changed = change(toPencil);
    ASSERT_TRUE(changed.ok()) << changed.message();
    EXPECT_EQ(stocks(kPen), (std::vector<std::int64_t>{10, 15}));
    EXPECT_EQ(stocks(kPencil), (std::vector<std::int64_t>{20, 17}));
}

// The point window's change refused for the ledger another PC holds whole: the
// message names it, the window stays in its change with the quantity as typed, and
// F12 once the other PC is done stores it with the stocks.
TEST_F(StockUnits, ThePointWindowKeepsARefusedChangeAsTyped)
{
    FormNQBooks window;
    window.Number = number;
    window.CustomerTable = &customers;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(window.ledger().integer("NQS11"), 3);
    pressKey(&window, Qt::Key_F3);
    typeInto(&window, "xEditNQS11", "5");
    QtTable other;
    ASSERT_NO_FATAL_FAILURE(take({"NQS.DBF"}, other));
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 200;
    pressKey(&window, Qt::Key_F12);
    xb::environment().lockTimeoutMs = timeout;
    other.close();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("NQS.DBF")) << messages.lastText().toStdString();
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQS11")->text().trimmed(), "5");
    EXPECT_FALSE(control<TxEdit>(&window, "xEditNQS11")->isReadOnly());
    EXPECT_EQ(stocks(kPen), (std::vector<std::int64_t>{10, 7, 12}));
    ASSERT_TRUE(customers.reread().ok());
    EXPECT_EQ(customers.integer("NQM03"), 70);

    pressKey(&window, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 1) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(stocks(kPen), (std::vector<std::int64_t>{10, 5, 10}));
}

// Two PCs moving rows the opposite ways between two products each take the lower
// record first: while this change waits for the product another PC holds (record 1),
// it holds nothing, so the other PC can still take record 2 and finish.
TEST_F(StockUnits, AChangeTakesTheProductsLowestRecordFirst)
{
    const auto toPencil = [](PointEntry& e) {
        e.product = kPencil;
        e.productRecord = 2;
    };
    ASSERT_TRUE(change(toPencil).ok());
    QtTable pen;
    ASSERT_NO_FATAL_FAILURE(take({"NQG.DBF", 1}, pen));
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 1500;
    xb::Result<PointBooking> changed = xb::Status();
    std::thread otherPC([&] {
        changed = change([](PointEntry& e) {
            e.product = kPen;
            e.productRecord = 1;
        });
    });
    QThread::msleep(200);   // the change is waiting for the pen by now
    QtTable pencil;
    QElapsedTimer waited;
    {
        const xb::LockOrderAside aside;
        ASSERT_TRUE(OpenTableNQG(QString(), pencil, false, false).ok());
        ASSERT_TRUE(pencil.go(2).ok());
        waited.start();
        EXPECT_TRUE(pencil.lockRecord().ok());
    }
    const qint64 ms = waited.elapsed();
    pencil.close();
    pen.close();
    otherPC.join();
    xb::environment().lockTimeoutMs = timeout;
    EXPECT_LT(ms, 1000) << "the change held the pencil while it waited for the pen";
    ASSERT_TRUE(changed.ok()) << changed.message();
    EXPECT_EQ(stocks(kPen), (std::vector<std::int64_t>{10, 7, 12}));
    EXPECT_EQ(stocks(kPencil), (std::vector<std::int64_t>{20}));
}

// A row another PC moved to another product while this PC waited for the product it
// read is refused by what happened (not a lock), nothing stored: its change and its
// delete would otherwise move a stock this PC does not hold.
TEST_F(StockUnits, ARowMovedToAnotherProductMeanwhileIsRefusedByThat)
{
    const std::function<xb::Status()> writes[] = {
        [&] { return change([](PointEntry& e) { e.quantity = 5; }).status(); },
        [&] { return DeletePointEntry(points); },
    };
    for (const auto& write : writes) {
        QtTable pen;
        ASSERT_NO_FATAL_FAILURE(take({"NQG.DBF", 1}, pen));
        ASSERT_TRUE(points.goTop().ok());
        const std::uint32_t record = points.recNo();
        xb::Status done;
        std::thread thisPC([&] { done = write(); });
        QThread::msleep(200);   // waiting for the pen by now
        {
            // The other PC moves the row to the pencil, then lets the pen go.
            const xb::LockOrderAside otherPC;
            QtTable row;
            ASSERT_TRUE(OpenTableNQS(QString(), row, false, false).ok());
            ASSERT_TRUE(row.go(record).ok());
            ASSERT_TRUE(row.lockRecord().ok());
            ASSERT_TRUE(row.setText("NQS06", kPencil).ok());
            ASSERT_TRUE(row.unlockRecord().ok());
            ASSERT_TRUE(row.commit().ok());
            pen.close();
        }
        thisPC.join();
        EXPECT_EQ(done.kind(), xb::ErrorKind::NotFound);
        EXPECT_NE(done.message().find("제품이 다른 곳에서 바뀌었습니다"), std::string::npos) << done.message();
        ASSERT_TRUE(points.goTop().ok());
        EXPECT_FALSE(points.eof());
        EXPECT_EQ(points.integer("NQS11"), 3);
        EXPECT_EQ(points.trimmed("NQS06"), kPencil);
        ASSERT_TRUE(change([](PointEntry& e) { e.product = kPen; }).ok());   // back, for the next
    }
}

// The stock window's 입출고취소: refused whole while the product or the ledger is
// held elsewhere (the row stays, the window on it with the stock as stored); then the
// row goes with its stocks, and the window stands on the nearest row with the count
// and the product's stock as stored.
TEST_F(StockUnits, TheStockWindowsCancelIsOneUnitWithTheStocks)
{
    products.close();
    ledger.close();
    FormNQGOut window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(control<TxEdit>(&window, "xEditNQG01")->text(), kPen);
    const auto rowCount = [&] { return control<QLabel>(&window, "LabelRowCount")->text(); };
    const auto shownStock = [&] { return control<TxEdit>(&window, "xEditNQG04")->text().trimmed(); };
    ASSERT_TRUE(window.ledger().goTop().ok());   // the first row: every stock after it moves
    const std::uint32_t first = window.ledger().recNo();

    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 200;
    for (const Hold& hold : {Hold{"NQG.DBF", 1}, Hold{"NQS.DBF"}}) {
        SCOPED_TRACE(hold.table);
        QtTable other;
        ASSERT_NO_FATAL_FAILURE(take(hold, other));
        messages.clear();
        messages.queueAnswer(true);
        pressKey(&window, Qt::Key_F4);
        other.close();
        ASSERT_EQ(messages.count(), 2) << messages.texts().join(" | ").toStdString();
        EXPECT_TRUE(messages.texts().last().contains(QString::fromLatin1(hold.table)))
            << messages.texts().last().toStdString();
        EXPECT_EQ(window.ledger().recNo(), first);
        EXPECT_FALSE(window.ledger().deleted());
        EXPECT_EQ(rowCount(), "3");
        EXPECT_EQ(shownStock(), "12");
        EXPECT_EQ(stocks(kPen), (std::vector<std::int64_t>{10, 7, 12}));
    }
    xb::environment().lockTimeoutMs = timeout;

    messages.clear();
    messages.queueAnswer(true);
    pressKey(&window, Qt::Key_F4);
    EXPECT_EQ(messages.count(), 1) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(stocks(kPen), (std::vector<std::int64_t>{-3, 2}));
    EXPECT_EQ(window.ledger().text("NQS01"), "2024.01.04");   // the row after the cancelled one
    EXPECT_EQ(rowCount(), "2");
    EXPECT_EQ(shownStock(), "2");
}

// A product deleted elsewhere keeps its rows; a point row of it changed to another
// product or deleted leaves its place marked, so that a product given the name later
// runs the rows after it from there (no running stock left wrong and unmarked).
class DeletedProductRows : public StockUnits {
protected:
    void deletePen()
    {
        ASSERT_TRUE(products.go(1).ok());
        ASSERT_TRUE(products.lockRecord().ok());
        ASSERT_TRUE(products.deleteRecord().ok());
        ASSERT_TRUE(products.unlockRecord().ok());
        ASSERT_TRUE(products.commit().ok());
    }

    void expectPlaceMarked()
    {
        QtTable t;
        ASSERT_TRUE(OpenTableNQS(QString(), t, false, false).ok());
        ASSERT_TRUE(ScopeLedgerToProduct(t, kPen).ok());
        bool marked = false;
        std::int64_t run = 0;
        int rows = 0;
        for (xb::Status at = t.goTop(); at && !t.eof(); at = t.skip(), ++rows) {
            marked = marked || !t.trimmed("NQS77").isEmpty();
            run = StockAfter(run, t.text("NQS08"), t.integer("NQS11"));
            EXPECT_TRUE(marked || t.integer("NQS07") == run) << t.text("NQS01").toStdString();
        }
        EXPECT_EQ(rows, 2);
        EXPECT_TRUE(marked);
    }
};

TEST_F(DeletedProductRows, ARowMovedToAnotherProductLeavesItsPlaceMarked)
{
    ASSERT_NO_FATAL_FAILURE(deletePen());
    const auto changed = change([](PointEntry& e) {
        e.product = kPencil;
        e.productRecord = 2;
    });
    ASSERT_TRUE(changed.ok()) << changed.message();
    expectPlaceMarked();
}

TEST_F(DeletedProductRows, ARowDeletedLeavesItsPlaceMarked)
{
    ASSERT_NO_FATAL_FAILURE(deletePen());
    ASSERT_TRUE(points.goTop().ok());
    const xb::Status deleted = DeletePointEntry(points);
    ASSERT_TRUE(deleted.ok()) << deleted.message();
    expectPlaceMarked();
}

} // namespace
