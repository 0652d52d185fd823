// The point entry window over a customer: entries booked through its keys keep the
// customer's totals, an entry priced from the product picker, the picker's filter
// and price per kind, and a deletion that leaves the totals.
#include "customers/form_nq_books.h"
#include "customers/form_nq_goods_menu.h"
#include "customers/point_entries.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/product_tables.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

// Drives the point-entry window and the product picker the way a user would, over customer 7 with
// totals 1000 / 800 / 2 and three products. book presses F2 for a new entry, sets the kind and
// points, and saves with F12. F3 changes the current entry, F4 deletes it after a question, and
// totals rereads the customer record to see what the window wrote. Each product carries two
// per-unit values: the picker test shows the first is used for 적립 and the second for 공제. The
// window can be given a picking hook in place of the picker dialog.
const QString kNumber = ManagementNumber(QStringLiteral("7"));

class PointBooks : public nq::test::ProductTables {
protected:
    void SetUp() override
    {
        // The customer table is created here, while products come from ProductTables. The record
        // is unlocked and committed before any window opens it.
        ProductTables::SetUp();
        nq::test::createTable(dataFile("NQM.DBF"), nqmFields());
        ASSERT_TRUE(OpenTableNQM(QString(), customers, true, false).ok());
        ASSERT_TRUE(customers.append().ok());
        ASSERT_TRUE(customers.setText("KVM05", kNumber).ok());
        ASSERT_TRUE(customers.setInteger("NQM02", 1000).ok());
        ASSERT_TRUE(customers.setInteger("NQM03", 800).ok());
        ASSERT_TRUE(customers.setInteger("NQM04", 2).ok());
        ASSERT_TRUE(customers.unlockRecord().ok());
        ASSERT_TRUE(customers.commit().ok());
        addProduct("BALLPEN", 30, 10);
        addProduct("볼펜", 7, 3);
        addProduct("연필", 1, 1);
    }

    // Rereads first, so the totals the window wrote through its own access are visible here.
    PointTotals totals()
    {
        EXPECT_TRUE(customers.reread().ok());
        return {customers.integer("NQM02"), customers.integer("NQM03"), customers.integer("NQM04")};
    }

    // Kind and points are set after F2 starts the new entry, and nothing is written until F12.
    void book(FormNQBooks& window, const char* kind, const char* points)
    {
        pressKey(&window, Qt::Key_F2);
        control<QComboBox>(&window, "ComboBoxNQS04")->setCurrentText(kind);
        typeInto(&window, "xEditNQS05", points);
        pressKey(&window, Qt::Key_F12);
    }

    QtTable customers;
    MessageRecorder messages;
    // Entries take their date and time from this clock; moving it before the second booking gives
    // that row a time of its own, 09:05:00.
    ScopedFixedClock clock{QDateTime(QDate(2024, 3, 1), QTime(9, 0))};
};

TEST_F(PointBooks, EntriesThroughTheKeysKeepTheTotalsAndADeletionLeavesThem)
{
    FormNQBooks window;
    window.Number = kNumber;
    window.CustomerTable = &customers;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(control<QPushButton>(&window, "ButtonProduct")->text(), "*제 품 명");

    // An accrual of 500 adds to total and balance: 1000 + 500 and 800 + 500, count unchanged.
    book(window, "적립", "500");
    EXPECT_EQ(totals(), (PointTotals{1500, 1300, 2}));
    clock.set(QDateTime(QDate(2024, 3, 1), QTime(9, 5)));
    // A deduction of 300 takes only from the balance, 1300 - 300, and raises the deduction count
    // to 3.
    book(window, "공제", "300");
    EXPECT_EQ(totals(), (PointTotals{1500, 1000, 3}));
    EXPECT_EQ(control<QLabel>(&window, "LabelRowCount")->text(), "2");
    // The written row carries the customer's number.
    EXPECT_EQ(window.ledger().text("NQS03"), kNumber);

    // Changing the deduction of 300 into an accrual of 200.
    pressKey(&window, Qt::Key_F3);
    // The change undoes the deduction of 300 (balance +300, count -1), then books an accrual of
    // 200: total 1700, balance 1000 + 300 + 200 = 1500, count 2.
    control<QComboBox>(&window, "ComboBoxNQS04")->setCurrentText("적립");
    typeInto(&window, "xEditNQS05", "200");
    pressKey(&window, Qt::Key_F12);
    EXPECT_EQ(totals(), (PointTotals{1700, 1500, 2}));

    // The queued yes answers the deletion question. Its text starts with the current row's date
    // and time, which is the 09:05 row.
    messages.queueAnswer(true);
    pressKey(&window, Qt::Key_F4);
    EXPECT_TRUE(messages.lastText().startsWith("2024.03.01 / 09:05:00\r\r확실히 삭제하겠습니까 ?"));
    // Deleting a row does not change the customer's totals.
    EXPECT_EQ(totals(), (PointTotals{1700, 1500, 2}));
    EXPECT_EQ(control<QLabel>(&window, "LabelRowCount")->text(), "1");
    // The deletion question is the only message of the whole test.
    EXPECT_EQ(messages.count(), 1) << messages.texts().join('\n').toStdString();
}

// The entry's date is required: an emptied one refuses the save by its caption, the
// caret on it, no row written and the customer's totals untouched (a row without a
// day would count in the totals and in no statement).
TEST_F(PointBooks, AnEntryWithoutADateIsNotBooked)
{
    FormNQBooks window;
    window.Number = kNumber;
    window.CustomerTable = &customers;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    pressKey(&window, Qt::Key_F2);
    control<QComboBox>(&window, "ComboBoxNQS04")->setCurrentText("적립");
    typeInto(&window, "xEditNQS05", "100");
    // The date is emptied after the kind and points are set, so only the missing date can stop the
    // save.
    typeInto(&window, "xEditNQS01", "");
    pressKey(&window, Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{"거래일자 칸이 비어 있어 저장하지 않았습니다.\r이 날짜는 꼭 있어야 합니다: "
                                            "연도 네 자리를 포함한 실제 날짜(예: 2026.01.05)로 입력하십시오."});
    EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&window, "xEditNQS01"));
    EXPECT_EQ(control<QLabel>(&window, "LabelRowCount")->text(), "0");
    // With the save refused, the totals are still those of SetUp.
    EXPECT_EQ(totals(), (PointTotals{1000, 800, 2}));

    // Eight digits are accepted and stored in dotted form, and the accrual of 100 brings 1000 /
    // 800 to 1100 / 900.
    typeInto(&window, "xEditNQS01", "20240302");
    pressKey(&window, Qt::Key_F12);
    EXPECT_EQ(totals(), (PointTotals{1100, 900, 2}));
    EXPECT_EQ(window.ledger().text("NQS01"), "2024.03.02");
}

TEST_F(PointBooks, APickedProductPricesTheEntry)
{
    FormNQBooks window;
    window.Number = kNumber;
    window.CustomerTable = &customers;
    QString askedKind, askedFilter;
    // The hook replaces the picker dialog. It reports the kind and filter it was asked with,
    // always picks BALLPEN, and gives a per-unit value only for 적립.
    window.onPickProduct = [&](const QString& kind, const QString& filter, QString& name,
                               std::optional<std::int64_t>& perUnit) {
        askedKind = kind;
        askedFilter = filter;
        name = "BALLPEN";
        perUnit = kind == "적립" ? std::optional<std::int64_t>(30) : std::nullopt;
        return true;
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    pressKey(&window, Qt::Key_F2);
    // The quantity is entered first, so the price can be worked out when the product is picked: 3
    // × 30 = 90.
    typeInto(&window, "xEditNQS11", "3");
    typeInto(&window, "xEditNQS06", "ball");
    // Return in the product edit asks the picker with the typed text as its filter.
    nq::test::keyTo(control<TxEdit>(&window, "xEditNQS06"), Qt::Key_Return);
    EXPECT_EQ(askedFilter, "ball");
    EXPECT_EQ(control<TxEdit>(&window, "xEditNQS06")->text(), "BALLPEN");
    EXPECT_EQ(ValInt(control<TxEdit>(&window, "xEditNQS05")->text()), 90);

    // A kind typed as something else has no price: the points become 0.
    control<QComboBox>(&window, "ComboBoxNQS04")->setCurrentText("기타");
    // The button asks with an empty filter, even though the edit now holds BALLPEN. For 기타 the
    // hook gives no per-unit value, so the points become 0.
    ASSERT_TRUE(click(&window, "ButtonProduct"));
    EXPECT_EQ(askedFilter, "");
    EXPECT_EQ(askedKind, "기타");
    EXPECT_EQ(ValInt(control<TxEdit>(&window, "xEditNQS05")->text()), 0);
    // Escape abandons the unsaved entry while the window stays open, and the totals stay as they
    // were.
    pressKey(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(totals(), (PointTotals{1000, 800, 2}));
}

TEST_F(PointBooks, ThePickerFiltersWithoutRegardToCaseAndPricesByKind)
{
    struct Case {
        const char* kind;
        const char* filter;
        const char* chosen;
        std::optional<std::int64_t> perUnit;
    } cases[] = {
        {"적립", "ball", "BALLPEN", 30},
        {"공제", "Ball", "BALLPEN", 10},
        {"기타", "", "BALLPEN", std::nullopt},   // unfiltered: the first product in name order
        {"공제", "볼", "볼펜", 3},
    };
    // Matching ignores case, so ball and Ball both find BALLPEN. Accruals use the first per-unit
    // value and deductions the second, so 볼펜 is 3 for 공제. 기타 has no value at all.
    for (const Case& c : cases) {
        FormNQGoodsMenu picker(c.kind, c.filter);
        // F12, pressed once the dialog's loop is running, accepts the current (first listed)
        // product.
        QTimer::singleShot(0, [&] { pressKey(&picker, Qt::Key_F12); });
        ASSERT_EQ(picker.exec(), QDialog::Accepted) << c.kind << c.filter;
        EXPECT_EQ(picker.ProductName, c.chosen) << c.filter;
        EXPECT_EQ(picker.PointsPerUnit, c.perUnit) << c.kind;
    }
    FormNQGoodsMenu none("적립", "없음");
    // With no product matching, F12 does not accept; only the Escape after it ends the dialog, as
    // Rejected.
    QTimer::singleShot(0, [&] { pressKey(&none, Qt::Key_F12); pressKey(&none, Qt::Key_Escape); });
    EXPECT_EQ(none.exec(), QDialog::Rejected);
}

} // namespace
