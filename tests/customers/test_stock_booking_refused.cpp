// A goods in/out row refused because another PC holds the ledger (a run over it)
// longer than the lock wait: the message names what was waited for, nothing is
// stored, and the 입출고추가 dialog stays open with the row as typed; once the other
// PC is done, F12 again books it.
#include "customers/form_nq_g_out.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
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

// The other PC of the test above: holds the ledger whole until released.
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
