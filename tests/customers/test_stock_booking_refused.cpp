// A goods in/out row refused because another PC holds the ledger (a run over it)
// longer than the lock wait: the message names what was waited for, nothing is
// stored, and the 입출고추가 dialog stays open with the row as typed; once the other
// PC is done, F12 again books it. A point booking handing out the product is refused
// the same way, its totals untouched, and once booked its row carries the stock.
#include "customers/form_nq_g_out.h"
#include "customers/point_entries.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/product_tables.h"
#include "support/seats.h"
#include "support/window_controls.h"
#include "xbase/environment.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>

using namespace nq;
using nq::test::control;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

class StockBookingRefused : public nq::test::ProductTables {
protected:
    void SetUp() override
    {
        ProductTables::SetUp();
        addProduct("볼펜");
        ASSERT_TRUE(AddStockRow(ledger, "볼펜", {"2024.01.02", "10:00:00:000", "입고", 10, ""}).ok());
        ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
        ASSERT_TRUE(*products.seek(QStringLiteral("볼펜")));
        ASSERT_TRUE(RecalcStock(products, ledger).ok());
        products.close();
        ledger.close();
    }

    // Customer 7 with its point balance, and the points window's ledger: its rows.
    void openCustomer(QtTable& customers, QtTable& points, std::int64_t balance)
    {
        nq::test::createTable(dataFile("NQM.DBF"), nqmFields());
        ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
        ASSERT_TRUE(customers.append().ok());
        ASSERT_TRUE(customers.setText("KVM05", number).ok());
        ASSERT_TRUE(customers.setInteger("NQM03", balance).ok());
        ASSERT_TRUE(customers.unlockRecord().ok());
        ASSERT_TRUE(customers.commit().ok());
        ASSERT_TRUE(OpenTableNQS(QString(), points, false, false).ok());
        ASSERT_TRUE(points.setOrder("NQS03").ok());
        ASSERT_TRUE(points.setScope(number, number + "9999.99.99").ok());
    }

    const QString number = ManagementNumber(QStringLiteral("7"));
    ScopedFixedClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 30))};
    MessageRecorder messages;
};

} // namespace

TEST_F(StockBookingRefused, TheDialogKeepsTheRowAndNamesWhatItWaitedFor)
{
    FormNQGOut window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The other PC holds the ledger whole (a run) until told to let go.
    const QString held = dataDir() + "/../held";
    const QString release = dataDir() + "/../release";
    auto seat = nq::test::startSeat("StockBookingRefusedSeat.HoldsTheLedger",
                                    {{"NQ_SBR_PROGRAM", programDir()}, {"NQ_SBR_HELD", held},
                                     {"NQ_SBR_RELEASE", release}});
    ASSERT_TRUE(nq::test::waitForFile(held, 20000)) << seat->readAll().toStdString();
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 300;

    bool stayedOpen = false;
    bool closedAfter = false;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        control<QComboBox>(dialog, "ComboBoxKind")->setCurrentText("출고");
        typeInto(dialog, "xEditQuantity", "3");
        typeInto(dialog, "xEditCustomer", "김철수");
        pressKey(dialog, Qt::Key_F12);
        stayedOpen = dialog->isVisible() && control<TxEdit>(dialog, "xEditQuantity")->text().trimmed() == "3"
                     && control<TxEdit>(dialog, "xEditCustomer")->text() == "김철수";
        nq::test::touchFile(release);
        EXPECT_TRUE(nq::test::seatFinished(*seat, 20000));
        pressKey(dialog, Qt::Key_F12);
        closedAfter = !dialog->isVisible();
        if (!closedAfter)
            dialog->close();
    });
    pressKey(&window, Qt::Key_F2);
    xb::environment().lockTimeoutMs = timeout;

    EXPECT_TRUE(stayedOpen);
    ASSERT_GE(messages.count(), 1);
    EXPECT_TRUE(messages.texts().front().contains("테이블 전체를 잠그고 작업 중입니다 (NQS.DBF)"))
        << messages.texts().front().toStdString();
    EXPECT_FALSE(messages.texts().front().contains("레코드를 추가하는 중")) << messages.texts().front().toStdString();
    EXPECT_TRUE(closedAfter);
    EXPECT_EQ(messages.count(), 1) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    // Booked once, with the stock it moved.
    QtTable ledger;
    ASSERT_TRUE(OpenTableNQS(GetDataFolder(), ledger, false, false).ok());
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    ASSERT_TRUE(ledger.goBottom().ok());
    EXPECT_EQ(ledger.trimmed("NQS12"), "김철수");
    EXPECT_EQ(ledger.integer("NQS07"), 7);
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG04")->text().trimmed(), "7");
}

TEST_F(StockBookingRefused, APointBookingWithTheProductStoresNothingUntilItCanStoreItsStockToo)
{
    QtTable customers;
    QtTable points;
    ASSERT_NO_FATAL_FAILURE(openCustomer(customers, points, 100));

    // The other PC holds the ledger until told, then takes it again the moment it
    // sees a row stored: a stock run left for after the booking would find it held.
    const QString held = dataDir() + "/../held";
    const QString release = dataDir() + "/../release";
    const QString taken = dataDir() + "/../taken";
    auto seat = nq::test::startSeat("StockBookingRefusedSeat.HoldsTheLedgerAndTakesItOnceARowIsStored",
                                    {{"NQ_SBR_PROGRAM", programDir()}, {"NQ_SBR_HELD", held},
                                     {"NQ_SBR_RELEASE", release}, {"NQ_SBR_TAKEN", taken}});
    ASSERT_TRUE(nq::test::waitForFile(held, 20000)) << seat->readAll().toStdString();
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 300;
    const PointEntry entry{"2024.03.01", "09:30:00", "공제", 30, "볼펜", 3};
    const auto refused = SavePointEntry(customers, points, number, entry, PointSave::New);
    nq::test::touchFile(release);
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("테이블 전체를 잠그고 작업 중입니다 (NQS.DBF)"), std::string::npos)
        << refused.message();
    ASSERT_TRUE(customers.reread().ok());
    EXPECT_EQ(customers.integer("NQM03"), 100);
    ASSERT_TRUE(points.goTop().ok());
    EXPECT_TRUE(points.eof());

    const auto booked = SavePointEntry(customers, points, number, entry, PointSave::New);
    EXPECT_TRUE(nq::test::waitForFile(taken, 20000));
    nq::test::touchFile(release + "2");
    EXPECT_TRUE(nq::test::seatFinished(*seat, 20000));
    xb::environment().lockTimeoutMs = timeout;
    ASSERT_TRUE(booked.ok()) << booked.message();
    EXPECT_TRUE(booked->stock.ok()) << booked->stock.message();
    EXPECT_EQ(booked->totals.balance, 70);
    // The window's ledger stands on the new row, which carries its stock, unmarked.
    ASSERT_TRUE(points.reread().ok());
    ASSERT_FALSE(points.eof());
    EXPECT_EQ(points.trimmed("NQS06"), "볼펜");
    EXPECT_EQ(points.integer("NQS07"), 7);
    EXPECT_EQ(points.trimmed("NQS77"), "");
    QtTable products;
    ASSERT_TRUE(OpenTableNQG(QString(), products, false, false).ok());
    ASSERT_TRUE(products.setOrder("NQG01").ok());
    ASSERT_TRUE(*products.seek(QStringLiteral("볼펜")));
    EXPECT_EQ(products.integer("NQG04"), 7);
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
}

TEST_F(StockBookingRefused, APointRowDeletedWhileAnotherPCHoldsTheProductStaysWithItsStock)
{
    QtTable customers;
    QtTable points;
    ASSERT_NO_FATAL_FAILURE(openCustomer(customers, points, 0));
    const auto booked = SavePointEntry(customers, points, number, {"2024.03.01", "09:30:00", "적립", 30, "볼펜", 3},
                                       PointSave::New);
    ASSERT_TRUE(booked.ok()) << booked.message();
    QtTable products;
    ASSERT_TRUE(OpenTableNQG(QString(), products, false, false).ok());
    ASSERT_TRUE(products.setOrder("NQG01").ok());
    ASSERT_TRUE(*products.seek(QStringLiteral("볼펜")));
    ASSERT_EQ(products.integer("NQG04"), 7);

    // The other PC holds the product (its stock window changing it) until told.
    const QString held = dataDir() + "/../held";
    const QString release = dataDir() + "/../release";
    auto seat = nq::test::startSeat("StockBookingRefusedSeat.HoldsTheProduct",
                                    {{"NQ_SBR_PROGRAM", programDir()}, {"NQ_SBR_HELD", held},
                                     {"NQ_SBR_RELEASE", release}});
    ASSERT_TRUE(nq::test::waitForFile(held, 20000)) << seat->readAll().toStdString();
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 300;
    const xb::Status refused = DeletePointEntry(points);
    nq::test::touchFile(release);
    EXPECT_TRUE(nq::test::seatFinished(*seat, 20000));
    xb::environment().lockTimeoutMs = timeout;
    // Refused whole: the row stays, and the stock is still the run over the rows.
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("NQG.DBF"), std::string::npos) << refused.message();
    ASSERT_FALSE(points.eof());
    EXPECT_FALSE(points.deleted());
    ASSERT_TRUE(products.reread().ok());
    EXPECT_EQ(products.integer("NQG04"), 7);

    const xb::Status deleted = DeletePointEntry(points);
    EXPECT_TRUE(deleted.ok()) << deleted.message();
    EXPECT_TRUE(points.deleted());
    ASSERT_TRUE(products.reread().ok());
    EXPECT_EQ(products.integer("NQG04"), 10);
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
}

// The other PC of the dialog's test: holds the ledger whole until released.
TEST(StockBookingRefusedSeat, HoldsTheLedger)
{
    const QString program = qEnvironmentVariable("NQ_SBR_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the refused booking test";
    setProgramFolder(program);
    QtTable ledger;
    ASSERT_TRUE(OpenTableNQS(GetDataFolder(), ledger, false, false).ok());
    ASSERT_TRUE(ledger.lockFile().ok());
    nq::test::touchFile(qEnvironmentVariable("NQ_SBR_HELD"));
    EXPECT_TRUE(nq::test::waitForFile(qEnvironmentVariable("NQ_SBR_RELEASE"), 20000));
    EXPECT_TRUE(ledger.unlockFile().ok());
}

// The other PC of the point booking's test: holds the ledger until released, then
// takes it again as soon as a row is stored, until released again.
TEST(StockBookingRefusedSeat, HoldsTheLedgerAndTakesItOnceARowIsStored)
{
    const QString program = qEnvironmentVariable("NQ_SBR_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the refused point booking test";
    setProgramFolder(program);
    const QString release = qEnvironmentVariable("NQ_SBR_RELEASE");
    QtTable ledger;
    ASSERT_TRUE(OpenTableNQS(GetDataFolder(), ledger, false, false).ok());
    const std::uint32_t rows = ledger.recordCount();
    ASSERT_TRUE(ledger.lockFile().ok());
    nq::test::touchFile(qEnvironmentVariable("NQ_SBR_HELD"));
    EXPECT_TRUE(nq::test::waitForFile(release, 20000));
    EXPECT_TRUE(ledger.unlockFile().ok());
    QElapsedTimer waited;
    waited.start();
    while (ledger.recordCount() == rows && waited.elapsed() < 20000) {
    }
    ASSERT_TRUE(ledger.lockFile().ok());
    nq::test::touchFile(qEnvironmentVariable("NQ_SBR_TAKEN"));
    EXPECT_TRUE(nq::test::waitForFile(release + "2", 20000));
    EXPECT_TRUE(ledger.unlockFile().ok());
}

// The other PC of the point row's delete: holds the product until released.
TEST(StockBookingRefusedSeat, HoldsTheProduct)
{
    const QString program = qEnvironmentVariable("NQ_SBR_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the point row's delete test";
    setProgramFolder(program);
    QtTable products;
    ASSERT_TRUE(OpenTableNQG(GetDataFolder(), products, false, false).ok());
    ASSERT_TRUE(products.go(1).ok());
    ASSERT_TRUE(products.lockRecord().ok());
    nq::test::touchFile(qEnvironmentVariable("NQ_SBR_HELD"));
    EXPECT_TRUE(nq::test::waitForFile(qEnvironmentVariable("NQ_SBR_RELEASE"), 20000));
    EXPECT_TRUE(products.unlockRecord().ok());
}
