// The stock window and its row routines: goods in/out and stock-takes added through
// their dialogs, a row dated before all others, cancelling the first row, the
// recalculation buttons, and a product whose ledger has no marked row left as it is
// by showing, by SelectProduct and by the navigator.
#include "customers/form_nq_g_out.h"
#include "customers/form_nq_g_out_add.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/product_tables.h"
#include "support/seats.h"
#include "support/window_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::pressKey;
using nq::test::commitText;
using nq::test::typeInto;

namespace {

class StockWindow : public nq::test::ProductTables {
protected:
    void SetUp() override
    {
        ProductTables::SetUp();
        addProduct("볼펜");
        addProduct("연필");
        ASSERT_TRUE(*products.seek(QStringLiteral("볼펜")));
    }

    // Three rows of 볼펜 (10 in, 3 out, 5 in), the tables let go, the window shown on them.
    std::unique_ptr<FormNQGOut> showThreeRows()
    {
        add("2024.01.02", "입고", 10);
        add("2024.01.03", "출고", 3);
        add("2024.01.04", "입고", 5);
        products.close();
        ledger.close();
        auto window = std::make_unique<FormNQGOut>();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        return window;
    }

    void add(const char* date, const char* kind, std::int64_t quantity, const QString& product = QStringLiteral("볼펜"))
    {
        ASSERT_TRUE(AddStockRow(ledger, product, {date, "10:00:00:123", kind, quantity, "홍길동"}).ok());
    }

    // (running stock, mark) of each row of the product, in date order.
    std::vector<std::pair<std::int64_t, QString>> rows(const QString& product = QStringLiteral("볼펜"))
    {
        std::vector<std::pair<std::int64_t, QString>> out;
        EXPECT_TRUE(ScopeLedgerToProduct(ledger, product).ok());
        xb::Status s;
        for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip())
            out.emplace_back(ledger.integer("NQS07"), ledger.trimmed("NQS77"));
        EXPECT_TRUE(s.ok()) << s.message();
        return out;
    }

    std::int64_t stock()
    {
        EXPECT_TRUE(products.reread().ok());
        return products.integer("NQG04");
    }

    using Rows = std::vector<std::pair<std::int64_t, QString>>;
    MessageRecorder messages;
};

// Answers the next modal dialog once it is up.
void whenModal(const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

TEST_F(StockWindow, RowsAddedAndCancelledRecalculateFromWhereTheyMatter)
{
    add("2024.01.02", "입고", 10);
    add("2024.01.03", "출고", 3);
    add("2024.01.04", "반품", 2);   // any other kind counts as goods out
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    ASSERT_TRUE(RecalcStock(products, ledger).ok());
    EXPECT_EQ(rows(), (Rows{{10, ""}, {7, ""}, {5, ""}}));
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    EXPECT_EQ(ledger.text("NQS02"), "10:00:00");   // the time keeps its first 8 characters

    // A goods-in row dated before all others: every row after it is counted again.
    add("2024.01.01", "입고", 4);
    EXPECT_EQ(rows().front().second, "A");
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    ASSERT_TRUE(RecalcStock(products, ledger).ok());
    EXPECT_EQ(rows(), (Rows{{4, ""}, {14, ""}, {11, ""}, {9, ""}}));
    EXPECT_EQ(stock(), 9);

    // Cancelling the first row marks the new first row and counts from 0.
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    ASSERT_TRUE(DeleteRowWithStock(ledger.recNo()).ok());
    EXPECT_EQ(rows(), (Rows{{10, ""}, {7, ""}, {5, ""}}));
    EXPECT_EQ(stock(), 5);

    // A stock-take is marked as such; a quantity past the field is refused, nothing written.
    ASSERT_TRUE(AddStockRow(ledger, "볼펜", {"2024.01.05", "11:00:00", "실사", 20, {}}).ok());
    EXPECT_EQ(rows().back(), (std::pair<std::int64_t, QString>{0, "S"}));
    const xb::Status tooMany = AddStockRow(ledger, "볼펜", {"2024.01.06", "11:00:00", "입고", 10'000'000, {}});
    EXPECT_EQ(tooMany.kind(), xb::ErrorKind::BadInput);
    EXPECT_EQ(rows().size(), 4u);
}

TEST_F(StockWindow, TheWindowAddsTakesStockCancelsAndRecalculates)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(9, 30, 15, 250)));
    add("2024.01.02", "입고", 10);
    add("2024.01.02", "입고", 1, QStringLiteral("연필"));
    products.close();
    ledger.close();

    FormNQGOut window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG01")->text(), "볼펜");
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG04")->text().trimmed(), "10");   // recalculated on showing
    EXPECT_EQ(control<QLabel>(&window, "LabelRowCount")->text(), "1");

    whenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), " 입출고추가");
        EXPECT_EQ(control<TxEdit>(dialog, "xEditDate")->text(), "2024.03.01");
        EXPECT_EQ(control<TxEdit>(dialog, "xEditTime")->text(), "09:30:15:250");
        control<QComboBox>(dialog, "ComboBoxKind")->setCurrentText("출고");
        typeInto(dialog, "xEditQuantity", "3");
        typeInto(dialog, "xEditCustomer", "김철수");
        pressKey(dialog, Qt::Key_F12);
    });
    pressKey(&window, Qt::Key_F2);
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG04")->text().trimmed(), "7");
    QtTable& ledgerOfWindow = window.ledger();
    EXPECT_EQ(ledgerOfWindow.trimmed("NQS12"), "김철수");
    EXPECT_EQ(ledgerOfWindow.trimmed("NQS08"), "출고");
    EXPECT_EQ(ledgerOfWindow.text("NQS02"), "09:30:15");

    clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 40)));
    whenModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), " 재고실사");
        typeInto(dialog, "xEditQuantity", "20");
        pressKey(dialog, Qt::Key_F12);
    });
    pressKey(&window, Qt::Key_F7);
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG04")->text().trimmed(), "20");
    EXPECT_EQ(control<QLabel>(&window, "LabelRowCount")->text(), "3");

    // Cancelling the stock-take (the last row) after the question.
    messages.queueAnswer(true);
    pressKey(&window, Qt::Key_F4);
    EXPECT_TRUE(messages.lastText().startsWith("확실히 입출고취소를 하겠습니까 ?"));
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG04")->text().trimmed(), "7");

    // Cancelling both rows that are left: the product had rows, so no row is stock 0.
    for (int row = 0; row < 2; ++row) {
        messages.queueAnswer(true);
        pressKey(&window, Qt::Key_F4);
    }
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG04")->text().trimmed(), "0");
    EXPECT_EQ(control<QLabel>(&window, "LabelRowCount")->text(), "0");

    // The whole-stock recalculation after the question: every product counted again.
    messages.queueAnswer(true);
    pressKey(&window, Qt::Key_F6);
    EXPECT_EQ(messages.pendingAnswers(), 0);
    ASSERT_TRUE(OpenTableNQG(QString(), products, false, false).ok());
    ASSERT_TRUE(products.setOrder("NQG01").ok());
    ASSERT_TRUE(*products.seek(QStringLiteral("연필")));
    EXPECT_EQ(products.integer("NQG04"), 1);
    ASSERT_TRUE(*products.seek(QStringLiteral("볼펜")));
    EXPECT_EQ(products.integer("NQG04"), 0);
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG01")->text(), "볼펜");   // back on its product
    EXPECT_EQ(messages.count(), 4) << messages.texts().join('\n').toStdString();
}

// The kind holds no more than NQS08's four bytes: a pasted 반품입고 is refused whole
// with a beep, typing stops at 반품, and the row stores what the box shows.
TEST_F(StockWindow, TheKindBoxHoldsNoMoreThanItsFieldStores)
{
    products.close();
    ledger.close();
    FormNQGOut window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    whenModal([](QWidget* dialog) {
        QLineEdit* kind = control<QComboBox>(dialog, "ComboBoxKind")->lineEdit();
        kind->setFocus();
        kind->selectAll();
        QTest::keyClick(kind, Qt::Key_Delete);
        QApplication::clipboard()->setText(QStringLiteral("반품입고"));
        QTest::keyClick(kind, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(kind->text(), "");
        for (const char* typed : {"반", "품", "입", "고"})
            commitText(kind, QString::fromUtf8(typed));
        EXPECT_EQ(kind->text(), "반품");
        typeInto(dialog, "xEditQuantity", "2");
        pressKey(dialog, Qt::Key_F12);
    });
    pressKey(&window, Qt::Key_F2);
    EXPECT_EQ(window.ledger().trimmed("NQS08"), "반품");
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG04")->text().trimmed(), "-2");
}

// Both dialogs check their date however they are confirmed (F12 with the caret still
// in the date box, or the OK button): a date that is no day, or none, keeps the
// dialog open with the caret on the box and writes nothing, so the stock counts on
// in the order of real days.
TEST_F(StockWindow, ARowOnNoDayIsNeverWritten)
{
    ScopedFixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 30)));
    add("2026.01.02", "입고", 10);
    products.close();
    ledger.close();
    FormNQGOut window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const auto notADay = [](const char* caption, const char* shown) {
        return QStringLiteral("%1 \"%2\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r연도 네 자리를 포함한 실제 "
                              "날짜(예: 2026.01.05)로 입력하십시오.")
            .arg(QString::fromUtf8(caption), QString::fromLatin1(shown));
    };
    struct Case {
        const char* typed;
        bool byButton;
        QString refusal;   // empty: written
    };
    const auto confirmEach = [&](const std::vector<Case>& cases, const char* quantity) {
        whenModal([&, cases, quantity](QWidget* dialog) {
            typeInto(dialog, "xEditQuantity", quantity);
            auto* date = control<TxEdit>(dialog, "xEditDate");
            for (const Case& c : cases) {
                SCOPED_TRACE(c.typed);
                messages.clear();
                typeInto(dialog, "xEditDate", QString::fromLatin1(c.typed));
                if (c.byButton)
                    ASSERT_TRUE(click(dialog, "확인[F12]"));
                else
                    pressKey(dialog, Qt::Key_F12);
                EXPECT_EQ(dialog->isVisible(), !c.refusal.isEmpty());
                if (c.refusal.isEmpty())
                    return;
                EXPECT_EQ(messages.texts(), QStringList{c.refusal});
                EXPECT_EQ(QApplication::focusWidget(), date);
            }
        });
    };
    confirmEach({{"20260230", false, notADay("해당일자", "2026.02.30")},
                 {"26-01-05", false, notADay("해당일자", "26  .01.05")},
                 {"20260431", true, notADay("해당일자", "2026.04.31")},
                 {"", false,
                  QStringLiteral("해당일자 칸이 비어 있어 저장하지 않았습니다.\r이 날짜는 꼭 있어야 합니다: 연도 네 자리를 "
                                 "포함한 실제 날짜(예: 2026.01.05)로 입력하십시오.")},
                 {"20260105", false, {}}},
                "3");
    pressKey(&window, Qt::Key_F2);
    confirmEach({{"20260431", false, notADay("실사일자", "2026.04.31")}, {"20260110", true, {}}}, "10");
    pressKey(&window, Qt::Key_F7);
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG04")->text().trimmed(), "10");   // the count stands

    ASSERT_TRUE(OpenTableNQS(QString(), ledger, false, false).ok());
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    QStringList days;
    xb::Status s;
    for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip())
        days << ledger.text("NQS01");
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(days, (QStringList{"2026.01.02", "2026.01.05", "2026.01.10"}));
}

TEST_F(StockWindow, AnUnmarkedLedgerIsNotRewrittenByShowingSelectingOrMoving)
{
    // Running stocks that do not add up, but nothing asks for a recalculation.
    add("2024.01.02", "입고", 10, QStringLiteral("연필"));
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "연필").ok());
    ASSERT_TRUE(ledger.lockRecord().ok());
    ASSERT_TRUE(ledger.setInteger("NQS07", 99).ok());
    ASSERT_TRUE(ledger.setText("NQS77", "").ok());
    ASSERT_TRUE(ledger.unlockRecord().ok());
    ASSERT_TRUE(ledger.commit().ok());
    ledger.close();

    FormNQGOut window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.SelectProduct("연필");
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG01")->text(), "연필");
    ASSERT_TRUE(click(&window, "ProductNavFirst"));
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG01")->text(), "볼펜");
    window.SelectProduct("없는제품");   // stays where it is
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG01")->text(), "볼펜");
    ASSERT_TRUE(click(&window, "ProductNavLast"));
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG01")->text(), "연필");
    ASSERT_TRUE(OpenTableNQS(QString(), ledger, false, false).ok());
    EXPECT_EQ(rows("연필"), (Rows{{99, ""}}));

    // The recalculation button asks for it: from the first row.
    pressKey(&window, Qt::Key_F5);
    EXPECT_EQ(rows("연필"), (Rows{{10, ""}}));
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQG04")->text().trimmed(), "10");
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();
}

// Another PC cancels the row the window stands on, as the window's own F4 does.
void otherPCCancelsTheLastRow(const QString& program)
{
    auto seat = nq::test::startSeat(QStringLiteral("StockWindowSeat.CancelsTheLastRow"), {{"NQ_STOCK_PROGRAM", program}});
    ASSERT_TRUE(seat->waitForFinished(60000));
    ASSERT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
}

// A row another PC cancelled is not cancelled again: F4 tells it was deleted, asks
// nothing and writes nothing, and the window stands on the row before, counting the
// rows left; a row that goes between the question and the lock is refused the same.
TEST_F(StockWindow, ARowCancelledElsewhereIsToldAndNotCancelledAgain)
{
    const std::unique_ptr<FormNQGOut> made = showThreeRows();
    ASSERT_TRUE(made);
    FormNQGOut& window = *made;
    const auto rowCount = [&] { return control<QLabel>(&window, "LabelRowCount")->text(); };
    EXPECT_EQ(rowCount(), "3");

    otherPCCancelsTheLastRow(programDir());
    ASSERT_TRUE(OpenTableNQS(QString(), ledger, false, false).ok());
    const Rows left = rows();
    EXPECT_EQ(left.size(), 2u);
    pressKey(&window, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kDeletedElsewhere)});
    EXPECT_EQ(rowCount(), "2");
    EXPECT_EQ(window.ledger().text("NQS01"), "2024.01.03");
    EXPECT_EQ(rows(), left);

    // The window's own cancel renews the count too.
    messages.clear();
    messages.queueAnswer(true);
    pressKey(&window, Qt::Key_F4);
    EXPECT_EQ(rowCount(), "1");
    window.close();

    // Cancelled between the question and the lock: read again under it.
    add("2024.01.05", "입고", 1);
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    ASSERT_TRUE(ledger.goBottom().ok());
    const std::uint32_t shown = ledger.recNo();
    otherPCCancelsTheLastRow(programDir());
    const Rows before = rows();
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    ASSERT_TRUE(ledger.go(shown).ok());   // as the window stood on it when asking
    const xb::Status cancelled = DeleteRowWithStock(shown);
    EXPECT_EQ(cancelled.kind(), xb::ErrorKind::NotFound);
    EXPECT_EQ(QString::fromStdString(cancelled.message()), QString::fromUtf8(kDeletedElsewhere));
    EXPECT_EQ(rows(), before);
}

// The row count follows what the rows are after a refresh or a recalculation that
// read rows another PC cancelled or added.
TEST_F(StockWindow, TheCountFollowsRowsOtherPCsCancelledOrAdded)
{
    const std::unique_ptr<FormNQGOut> made = showThreeRows();
    ASSERT_TRUE(made);
    FormNQGOut& window = *made;
    const auto rowCount = [&] { return control<QLabel>(&window, "LabelRowCount")->text(); };
    ASSERT_EQ(rowCount(), "3");

    otherPCCancelsTheLastRow(programDir());
    pressKey(&window, Qt::Key_F5);
    EXPECT_EQ(rowCount(), "2");

    ASSERT_TRUE(OpenTableNQS(QString(), ledger, false, false).ok());
    add("2024.01.05", "입고", 1);
    QTest::mouseClick(control<QAbstractButton>(&window, "NavRefresh"), Qt::LeftButton);
    EXPECT_EQ(rowCount(), "3");
}

// The other PC of the test above.
TEST(StockWindowSeat, CancelsTheLastRow)
{
    const QString program = qEnvironmentVariable("NQ_STOCK_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by ARowCancelledElsewhereIsToldAndNotCancelledAgain";
    setProgramFolder(program);
    MessageRecorder messages;
    QtTable ledger;
    ASSERT_TRUE(OpenTableNQS(QString(), ledger, false, false).ok());
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    ASSERT_TRUE(ledger.goBottom().ok());
    ASSERT_TRUE(DeleteRowWithStock(ledger.recNo()).ok());
}

} // namespace
