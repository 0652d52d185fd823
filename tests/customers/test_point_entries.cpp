// Booking points: the totals arithmetic on a real customer table, entries priced
// from a product, values that do not fit, a row that cannot be written (the totals
// stay), a booking that names a product, and two processes booking on one customer
// at once.
#include "customers/point_entries.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "support/seats.h"
#include "support/table_fixture.h"

#include <QDir>
#include <QFile>

using namespace nq;
using namespace nq::test;

namespace {

// Exercises point booking without any window, straight on the customer, ledger and product tables.
// It covers the totals arithmetic, the pricing limits, refused and unwritable entries, the stock
// kept for a named product, and two processes booking at once. openTables puts the customer cursor
// on customer 7 and keeps ledger navigation to that customer's keys. book saves one entry at a
// fixed date and time and checks that the totals it returns equal the ones stored. The two-process
// test starts this test binary twice in its PointSeat mode and lines the seats up through marker
// files.
const QString kNumber = ManagementNumber(QStringLiteral("7"));

// Both tables must open, and the customer must be found, before anything is booked. Every ASSERT
// here ends only this helper, which is enough for the assertion itself to fail the test.
void openTables(QtTable& customers, QtTable& ledger)
{
    ASSERT_TRUE(OpenTableNQM(QString(), customers, true, false).ok());
    ASSERT_TRUE(OpenTableNQS(QString(), ledger, true, false).ok());
    ASSERT_TRUE(customers.setOrder("KVM05").ok());
    ASSERT_TRUE(*customers.seek(kNumber));
    ASSERT_TRUE(ledger.setOrder("NQS03").ok());
    // The scope runs from the bare number to the number followed by 9999.99.99, so goTop and skip
    // stay on this customer's ledger keys.
    ASSERT_TRUE(ledger.setScope(kNumber, kNumber + "9999.99.99").ok());
}

class PointEntries : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The customer record is written through its own handle, which is closed before openTables
        // opens the pair the tests use.
        DataFolderTest::SetUp();
        createTable(dataFile("NQM.DBF"), nqmFields());
        createTable(dataFile("NQS.DBF"), nqsFields());
        createTable(dataFile("NQG.DBF"), nqgFields());
        QtTable nqm;
        ASSERT_TRUE(OpenTableNQM(QString(), nqm, true, false).ok());
        ASSERT_TRUE(nqm.append().ok());
        ASSERT_TRUE(nqm.setText("KVM05", kNumber).ok());
        ASSERT_TRUE(nqm.setText("KVM01", "홍길동").ok());
        ASSERT_TRUE(nqm.unlockRecord().ok());
        ASSERT_TRUE(nqm.commit().ok());
        nqm.close();
        openTables(customers, ledger);
    }

    void setTotals(PointTotals t)
    {
        // The record is locked for the writes and unlocked afterwards. A lock left behind by a
        // failed save would make this step fail.
        ASSERT_TRUE(customers.lockRecord().ok());
        ASSERT_TRUE(customers.setInteger("NQM02", t.total).ok());
        ASSERT_TRUE(customers.setInteger("NQM03", t.balance).ok());
        ASSERT_TRUE(customers.setInteger("NQM04", t.deductions).ok());
        ASSERT_TRUE(customers.unlockRecord().ok());
    }

    PointTotals stored()
    {
        EXPECT_TRUE(customers.reread().ok());
        return {customers.integer("NQM02"), customers.integer("NQM03"), customers.integer("NQM04")};
    }

    // The same date and time are used for every entry. A change rewrites the ledger's current row.
    PointTotals book(const char* kind, std::int64_t points, PointSave mode = PointSave::New,
                     const QString& product = QString(), std::int64_t quantity = 1)
    {
        const auto booked = SavePointEntry(customers, ledger, kNumber,
                                           {"2024.03.01", "09:00:00", kind, points, product, quantity}, mode);
        EXPECT_TRUE(booked.ok()) << booked.message();
        // When a product is named, the stock update's status must be fine as well.
        EXPECT_TRUE(booked.ok() && booked->stock.ok());
        const PointTotals now = stored();
        if (booked.ok()) {
            EXPECT_EQ(booked->totals, now);
        }
        return now;
    }

    // Counts only rows inside openTables' scope.
    int ledgerRows()
    {
        int n = 0;
        xb::Status s;
        for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip())
            ++n;
        EXPECT_TRUE(s.ok());
        return n;
    }

    QtTable customers;
    QtTable ledger;
};

} // namespace

TEST_F(PointEntries, AccrualsDeductionsAndChangesKeepTheTotals)
{
    // Starting from total 1000, balance 800 and 2 deductions, each line shows the totals after one
    // booking.
    setTotals({1000, 800, 2});
    EXPECT_EQ(book("적립", 500), (PointTotals{1500, 1300, 2}));
    EXPECT_EQ(book("공제", 300), (PointTotals{1500, 1000, 3}));
    // The ledger stands on the deduction just written.
    EXPECT_EQ(book("공제", 200, PointSave::Change), (PointTotals{1500, 1100, 3}));
    // The deduction of 200 is undone (balance +200, count -1) and an accrual of 200 booked: total
    // 1700, balance 1100 + 200 + 200 = 1500, count 2.
    EXPECT_EQ(book("적립", 200, PointSave::Change), (PointTotals{1700, 1500, 2}));
    // An accrual of 200 changed into 400: total and balance + 200, count unchanged.
    EXPECT_EQ(book("적립", 400, PointSave::Change), (PointTotals{1900, 1700, 2}));
    // Any kind but an accrual books as a deduction.
    EXPECT_EQ(book("기타", 100), (PointTotals{1900, 1600, 3}));
    // Changes rewrite the same row, so five bookings left three rows.
    EXPECT_EQ(ledgerRows(), 3);

    // Deleting a row leaves the totals as they were.
    ASSERT_TRUE(ledger.goTop().ok());
    ASSERT_TRUE(DeletePointEntry(ledger).ok());
    EXPECT_EQ(stored(), (PointTotals{1900, 1600, 3}));
    EXPECT_EQ(ledgerRows(), 2);
}

TEST(PointPricing, QuantityTimesPointsPerUnitOrARefusal)
{
    // The result is the quantity times the per-unit value. 99,999 × 10,000 = 999,990,000 is
    // accepted, while 99,999 × 10,001 = 1,000,089,999 is refused, as are a quantity of 100,000 and
    // a per-unit value of 1,000,000,000.
    EXPECT_EQ(*PriceEntry(3, 30), 90);
    EXPECT_EQ(*PriceEntry(0, 30), 0);
    EXPECT_EQ(*PriceEntry(99'999, 10'000), 999'990'000);
    for (auto [quantity, price] : {std::pair<std::int64_t, std::int64_t>{99'999, 10'001}, {100'000, 1}, {1, 1'000'000'000}}) {
        const auto priced = PriceEntry(quantity, price);
        ASSERT_FALSE(priced.ok()) << quantity << " x " << price;
        EXPECT_EQ(priced.kind(), xb::ErrorKind::BadInput);
    }
}

TEST_F(PointEntries, AValueThatDoesNotFitIsRefusedAndNothingIsWritten)
{
    // Both totals sit at their limits, so one more accrual point overflows the total and one more
    // deduction overflows the count. The remaining cases are refused for their own values: too
    // many points, negative points, or too large a quantity.
    setTotals({999'999'999'999, 10, 999'999});
    struct Case {
        const char* kind;
        std::int64_t points, quantity;
    } cases[] = {{"적립", 1, 1},             // the total would pass its field
                 {"공제", 1, 1},             // the deduction count would
                 {"적립", 1'000'000'000, 1}, // the points field's own limit
                 {"적립", -1, 1},
                 {"적립", 1, 100'000}};
    for (const Case& c : cases) {
        const auto booked =
            SavePointEntry(customers, ledger, kNumber, {"2024.03.01", "09:00:00", c.kind, c.points, "", c.quantity},
                           PointSave::New);
        ASSERT_FALSE(booked.ok()) << c.kind << c.points;
        EXPECT_EQ(booked.kind(), xb::ErrorKind::BadInput);
        EXPECT_FALSE(booked.message().empty());
    }
    // No case wrote a row or touched the totals.
    EXPECT_EQ(ledgerRows(), 0);
    EXPECT_EQ(stored(), (PointTotals{999'999'999'999, 10, 999'999}));
    // The record is not left locked: another booking goes through.
    setTotals({0, 0, 0});
    EXPECT_EQ(book("적립", 5), (PointTotals{5, 5, 0}));
}

TEST_F(PointEntries, ARowThatCannotBeWrittenLeavesTheTotalsAndTheRowAsTheyWere)
{
    // A ledger whose points field holds three digits: a row of 5,000 points cannot
    // be written, after the totals and the row's first fields were.
    customers.close();
    ledger.close();
    // Every NQS file is removed, not only the .DBF, before the narrow ledger is created.
    for (const QString& file : QDir(dataDir()).entryList({"NQS.*"}))
        ASSERT_TRUE(QFile::remove(dataFile(file)));
    xb::FieldList narrow = nqsFields();
    for (xb::FieldDef& f : narrow)
        if (f.name == "NQS05")
            f.width = 3;
    createTable(dataFile("NQS.DBF"), narrow);
    openTables(customers, ledger);
    setTotals({1000, 800, 2});
    // Booking 50 leaves 1050 / 850 / 2 and one row, the starting point for both failing modes.
    const PointTotals before = book("적립", 50);

    // A new entry and a change of the existing row both fail. The totals and the row (date, kind,
    // 50 points) stay as they were.
    for (PointSave mode : {PointSave::New, PointSave::Change}) {
        const auto booked = SavePointEntry(customers, ledger, kNumber,
                                           {"2024.05.05", "10:00:00", "공제", 5000, "", 1}, mode);
        ASSERT_FALSE(booked.ok());
        EXPECT_EQ(booked.kind(), xb::ErrorKind::BadInput) << booked.message();
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(ledgerRows(), 1);
        ASSERT_TRUE(ledger.goTop().ok());
        EXPECT_EQ(ledger.text("NQS01"), "2024.03.01");
        EXPECT_EQ(ledger.trimmed("NQS04"), "적립");
        EXPECT_EQ(ledger.integer("NQS05"), 50);
    }
    // Nothing stays locked: the next booking goes through.
    EXPECT_EQ(book("공제", 30), (PointTotals{1050, 820, 3}));
}

TEST_F(PointEntries, ABookingThatNamesAProductRecalculatesItsStock)
{
    QtTable products;
    // The two products need rows of their own, whose stock in NQG04 is recalculated.
    ASSERT_TRUE(OpenTableNQG(QString(), products, false, false).ok());
    for (const char* name : {"볼펜", "연필"}) {
        ASSERT_TRUE(products.append().ok());
        ASSERT_TRUE(products.setText("NQG01", name).ok());
        ASSERT_TRUE(products.unlockRecord().ok());
    }
    QtTable stock;
    ASSERT_TRUE(OpenTableNQS(QString(), stock, false, false).ok());
    // An incoming stock row of 10 pens, written without a customer number, so it stays outside the
    // ledger's scope. RecalcProduct sets the pen's stock to 10.
    ASSERT_TRUE(stock.append().ok());
    for (auto [field, value] : {std::pair{"NQS01", "2024.01.01"}, {"NQS02", "08:00:00"}, {"NQS06", "볼펜"},
                                {"NQS08", "입고"}, {"NQS77", "A"}})
        ASSERT_TRUE(stock.setText(field, value).ok());
    ASSERT_TRUE(stock.setInteger("NQS11", 10).ok());
    ASSERT_TRUE(stock.unlockRecord().ok());
    ASSERT_TRUE(RecalcProduct("볼펜").ok());

    // Seeks each product by name and reads its stock, after rereading through its own order.
    auto productStock = [&](const char* name) {
        EXPECT_TRUE(products.setOrder("NQG01").ok());
        EXPECT_TRUE(*products.seek(QString::fromUtf8(name)));
        return products.integer("NQG04");
    };
    EXPECT_EQ(productStock("볼펜"), 10);
    // Three pens booked out: 10 - 3 = 7.
    book("적립", 90, PointSave::New, "볼펜", 3);
    EXPECT_EQ(productStock("볼펜"), 7);
    // Changed to another product: the first gets its stock back, the other loses it.
    book("적립", 60, PointSave::Change, "연필", 2);
    // The change moves the row to two pencils: the pens get their 3 back, 10, and the pencils,
    // with no stock coming in, go to -2.
    EXPECT_EQ(productStock("볼펜"), 10);
    EXPECT_EQ(productStock("연필"), -2);
    // The current ledger row is the changed pencil row, so deleting it brings the pencils back to
    // 0.
    ASSERT_TRUE(DeletePointEntry(ledger).ok());
    // 연필's only row is gone: the run over no rows.
    EXPECT_EQ(productStock("연필"), 0);
    EXPECT_EQ(productStock("볼펜"), 10);
}

// One of the two seats below: runs only inside a child process started by the test.
TEST(PointSeat, BooksItsShare)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_POINT_PROGRAM"));
    // Without NQ_POINT_PROGRAM the test is skipped, so in a normal run it does nothing.
    if (dir.isEmpty())
        GTEST_SKIP() << "started by TwoSeatsBookingOnOneCustomerLoseNothing";
    const QString seat = QString::fromLocal8Bit(qgetenv("NQ_POINT_SEAT"));
    const QString markers = QString::fromLocal8Bit(qgetenv("NQ_POINT_MARKERS"));
    setProgramFolder(dir);
    QtTable customers, ledger;
    openTables(customers, ledger);
    // Signals ready, then waits for go, so the two seats start booking together.
    touchFile(markers + "/ready-" + seat);
    ASSERT_TRUE(waitForFile(markers + "/go", 20000));
    // Seat A books 3 points per entry and seat B 5. Every fourth of the 40 entries is a deduction:
    // 30 accruals and 10 deductions per seat.
    const std::int64_t points = seat == "A" ? 3 : 5;
    for (int i = 0; i < 40; ++i) {
        const char* kind = i % 4 == 3 ? "공제" : "적립";
        const auto booked = SavePointEntry(customers, ledger, kNumber,
                                           {"2024.03.01", "09:00:00", kind, points, "", 1}, PointSave::New);
        ASSERT_TRUE(booked.ok()) << booked.message();
    }
}

TEST_F(PointEntries, TwoSeatsBookingOnOneCustomerLoseNothing)
{
    const QString markers = dataDir() + "/markers";
    ASSERT_TRUE(QDir().mkpath(markers));
    std::vector<std::unique_ptr<QProcess>> seats;
    // Each seat is started and must report ready before the next one starts. Both then wait for
    // the single go marker.
    for (const char* seat : {"A", "B"}) {
        seats.push_back(startSeat("PointSeat.BooksItsShare", {{"NQ_POINT_PROGRAM", programDir()},
                                                              {"NQ_POINT_SEAT", seat},
                                                              {"NQ_POINT_MARKERS", markers}}));
        ASSERT_TRUE(waitForFile(markers + "/ready-" + seat, 20000));
    }
    touchFile(markers + "/go");
    for (auto& seat : seats) {
        ASSERT_TRUE(seat->waitForFinished(120000));
        // A seat's output is shown if it failed.
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }
    // The totals are the sum of the rows written.
    PointTotals sum;
    // Rereads so the rows written by the child processes are seen.
    ASSERT_TRUE(ledger.reread().ok());
    xb::Status s;
    int rows = 0;
    for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip(), ++rows)
        sum = ApplyPointEntry(sum, ledger.text("NQS04"), ledger.integer("NQS05"), +1);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(rows, 80);
    // Total 30 × 3 + 30 × 5 = 240, balance 240 - 10 × 3 - 10 × 5 = 160, and 20 deductions. The
    // stored totals must match them, so no booking by either seat was lost.
    EXPECT_EQ(sum, (PointTotals{30 * 3 + 30 * 5, 30 * 3 + 30 * 5 - 10 * 3 - 10 * 5, 20}));
    EXPECT_EQ(stored(), sum);
}
