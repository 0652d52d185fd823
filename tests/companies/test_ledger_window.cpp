// The company ledger window as a user meets it: a dealing typed with real keys (the
// price, amount and receivable rules as the boxes are left), saved with its
// balances; a save whose balance would not fit is refused and leaves nothing; a
// date moved later and a deletion move the balances of the rows they pass; the
// options kept per PC; with "paid = amount" off, a credit sale saved without Enter
// in the paid box still owes its amount, the receivable box showing so as the
// amount or the paid amount changes, and a receivable the user typed stays; the
// count of rows follows "↻".
#include "companies/form_kv_lst_main.h"
#include "companies/ledger_overviews.h"
#include "companies/ledger_rules.h"
#include "common/data/company_tables.h"
#include "common/data/ledger_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::click;
using test::control;
using test::pressKey;
using test::typeInto;

const QString kNumber = QStringLiteral("         7");
const QString kKey = kNumber + QStringLiteral("C");

class LedgerWindow : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVLST.DBF"), kvlstFields());
        // The company the ledger belongs to: a save is written under its lock.
        test::createTable(dataFile("KVC.DBF"), kvcFields());
        test::addRecord("KVC.DBF", {{"KVM05", kNumber}, {"KVM01", "가나상사"}});
    }
    void addRow(const QString& owner, const QString& date, std::int64_t amount, std::int64_t receivable,
                std::int64_t paid, std::int64_t balance)
    {
        QtTable t;
        ASSERT_TRUE(OpenTableKVLST(dataDir(), t, false, false).ok());
        ASSERT_TRUE(t.append().ok());
        for (const auto& [f, v] : {std::pair{"KVLST01", owner}, {"KVLST02", date}, {"KVLST08", QString("99:99")},
                                   {"KVLST13", QString("C")}, {"KVLST03", QString("품목")}})
            ASSERT_TRUE(t.setText(f, v).ok());
        for (const auto& [f, v] : {std::pair{"KVLST04", amount}, {"KVLST05", receivable}, {"KVLST06", paid},
                                   {"KVLST07", balance}})
            ASSERT_TRUE(t.setInteger(f, v).ok());
        ASSERT_TRUE(t.unlockRecord().ok());
    }
    std::unique_ptr<FormKVLstMain> open()
    {
        auto w = std::make_unique<FormKVLstMain>();
        w->Number = kNumber;
        w->Name = QStringLiteral("가나상사  ");
        test::showActive(w.get());
        return w;
    }
    // (date, balance) of the company's rows in ledger order.
    // (date, receivable, balance) of the company's rows in ledger order.
    std::vector<std::tuple<QString, std::int64_t, std::int64_t>> receivables()
    {
        QtTable t;
        EXPECT_TRUE(OpenTableKVLST(dataDir(), t, false, false).ok());
        std::vector<std::tuple<QString, std::int64_t, std::int64_t>> out;
        EXPECT_TRUE(t.seek(kKey).ok());
        while (!t.eof() && t.text("KVLST01") == kKey) {
            out.push_back({t.text("KVLST02"), t.integer("KVLST05"), t.integer("KVLST07")});
            EXPECT_TRUE(t.skip(1).ok());
        }
        return out;
    }
    std::vector<std::pair<QString, std::int64_t>> rows()
    {
        QtTable t;
        EXPECT_TRUE(OpenTableKVLST(dataDir(), t, false, false).ok());
        std::vector<std::pair<QString, std::int64_t>> out;
        EXPECT_TRUE(t.seek(kKey).ok());
        while (!t.eof() && t.text("KVLST01") == kKey) {
            out.push_back({t.text("KVLST02"), t.integer("KVLST07")});
            EXPECT_TRUE(t.skip(1).ok());
        }
        return out;
    }
    void enter(FormKVLstMain* w, const char* box, const QString& text)
    {
        typeInto(w, box, text);
        test::keyTo(control<TxEdit>(w, box), Qt::Key_Return);
    }
    MessageRecorder messages;
};

using Rows = std::vector<std::pair<QString, std::int64_t>>;

TEST_F(LedgerWindow, ADealingTypedWithKeysGetsItsVatAmountAndReceivableAndItsBalance)
{
    addRow(kKey, "2024.01.02", 0, 0, 500, -500);   // a payment first
    auto w = open();
    EXPECT_EQ(control<QLabel>(w.get(), "LabelCount")->text(), "1");
    ASSERT_TRUE(click(w.get(), "신규입력[F2]"));
    EXPECT_EQ(control<QGroupBox>(w.get(), "GroupBoxEntry")->title(), "신규입력");
    enter(w.get(), "xEditKVLST02", "20240105");
    enter(w.get(), "xEditKVLST03", "사과");
    enter(w.get(), "xEditKVLST10", "1000");      // leaving the price: VAT 100
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVLST12")->text().remove(',').trimmed(), "100");
    pressKey(w.get(), Qt::Key_Return);            // past the VAT
    enter(w.get(), "xEditKVLST11", "3");          // leaving the quantity: the amount
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVLST04")->text().remove(',').trimmed(), "3300");
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVLST06")->text().remove(',').trimmed(), "3300");
    typeInto(w.get(), "xEditKVLST06", "1000");
    test::keyTo(control<TxEdit>(w.get(), "xEditKVLST06"), Qt::Key_Return);   // Enter in paid: the receivable
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVLST05")->text().remove(',').trimmed(), "2300");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(control<QGroupBox>(w.get(), "GroupBoxEntry")->title(), "자료조회");
    EXPECT_EQ(control<QLabel>(w.get(), "LabelCount")->text(), "2");
    EXPECT_EQ(rows(), (Rows{{"2024.01.02", -500}, {"2024.01.05", 1800}}));
}

// The quantity typed and the save pressed at once with the caret still in it stores
// the amounts leaving the box works out, as Tab first does: never the amounts of
// before, never amounts of a quantity the box refused.
TEST_F(LedgerWindow, ASaveWithTheCaretInTheQuantityStoresTheAmountsTabWouldWorkOut)
{
    const struct {
        const char* quantity;
        bool tabFirst;
        std::int64_t amount;   // stored; -1: refused, nothing stored
    } cases[] = {{"3", true, 3300}, {"3", false, 3300}, {"1,5", false, -1}, {"1,5", true, -1}};
    int stored = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + (c.tabFirst ? ", Tab, F12" : ", F12 at once"));
        auto w = open();
        ASSERT_TRUE(click(w.get(), "신규입력[F2]"));
        enter(w.get(), "xEditKVLST02", "20240105");
        enter(w.get(), "xEditKVLST03", "사과");
        enter(w.get(), "xEditKVLST10", "1000");
        auto* quantity = control<TxEdit>(w.get(), "xEditKVLST11");
        quantity->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(quantity, QString::fromLatin1(c.quantity));
        messages.clear();
        if (c.tabFirst)
            QTest::keyClick(quantity, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QApplication::processEvents();
        if (c.amount < 0) {
            ASSERT_GE(messages.count(), 1);
            EXPECT_TRUE(messages.texts().first().startsWith("수 량 \"1,5\"")) << messages.texts().first().toStdString();
            EXPECT_EQ(control<QGroupBox>(w.get(), "GroupBoxEntry")->title(), "신규입력");
            EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVLST04")->text().remove(',').trimmed(), "0");
        } else {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
            ++stored;
        }
        QtTable t;
        ASSERT_TRUE(OpenTableKVLST(dataDir(), t, false, false).ok());
        std::vector<std::pair<std::int64_t, std::int64_t>> amounts;
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
            amounts.push_back({t.integer("KVLST04"), t.integer("KVLST06")});
        ASSERT_EQ(int(amounts.size()), stored - 1);
        if (c.amount >= 0) {
            EXPECT_EQ(amounts.back(), std::make_pair(c.amount, c.amount));
        }
    }
}

TEST_F(LedgerWindow, ADealingWithoutADateIsRefusedByItsBox)
{
    // An undated row would run in the balance and in no statement of a period.
    addRow(kKey, "2024.01.02", 0, 0, 500, -500);
    auto w = open();
    ASSERT_TRUE(click(w.get(), "신규입력[F2]"));
    auto* date = control<TxEdit>(w.get(), "xEditKVLST02");
    date->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(date, Qt::Key_Delete);
    typeInto(w.get(), "xEditKVLST04", "1000");
    pressKey(w.get(), Qt::Key_F12);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("적요일자 칸이 비어 있어 저장하지 않았습니다."))
        << messages.lastText().toStdString();
    EXPECT_EQ(control<QGroupBox>(w.get(), "GroupBoxEntry")->title(), "신규입력");
    EXPECT_EQ(rows(), (Rows{{"2024.01.02", -500}}));
}

TEST_F(LedgerWindow, ASaveWhoseBalanceWouldNotFitIsRefusedAndLeavesNothing)
{
    addRow(kKey, "2024.01.01", 9'000'000'000'000, 9'000'000'000'000, 0, 9'000'000'000'000);
    addRow(kKey, "2024.01.03", 0, 0, 0, 9'000'000'000'000);
    auto w = open();
    ASSERT_TRUE(click(w.get(), "신규입력[F2]"));
    enter(w.get(), "xEditKVLST02", "20240102");
    typeInto(w.get(), "xEditKVLST04", "9000000000000");
    typeInto(w.get(), "xEditKVLST05", "9000000000000");
    pressKey(w.get(), Qt::Key_F12);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("13자리")) << messages.lastText().toStdString();
    EXPECT_EQ(control<QGroupBox>(w.get(), "GroupBoxEntry")->title(), "신규입력");
    // The appended row is gone with the balances (blanked and deleted: no row of it counts).
    EXPECT_EQ(rows(), (Rows{{"2024.01.01", 9'000'000'000'000}, {"2024.01.03", 9'000'000'000'000}}));
    EXPECT_EQ(control<QLabel>(w.get(), "LabelCount")->text(), "2");
}

TEST_F(LedgerWindow, ARefusedAmountKeepsTheRowUnsavedUntilAnAcceptedAmount)
{
    auto w = open();
    ASSERT_TRUE(click(w.get(), "신규입력[F2]"));
    enter(w.get(), "xEditKVLST02", "20240105");
    enter(w.get(), "xEditKVLST10", "999999999");
    pressKey(w.get(), Qt::Key_Return);            // past the VAT
    enter(w.get(), "xEditKVLST11", "99999");      // (price + VAT) x quantity: 14 digits
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("13자리")) << messages.lastText().toStdString();
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVLST04")->text().remove(',').trimmed(), "0");
    // The amount box still shows what it had: F12 refuses the row, and says why.
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(messages.count(), 2);
    EXPECT_TRUE(messages.lastText().contains("13자리")) << messages.lastText().toStdString();
    EXPECT_EQ(control<QGroupBox>(w.get(), "GroupBoxEntry")->title(), "신규입력");
    EXPECT_TRUE(rows().empty());
    // A quantity whose amount the ledger takes: saved with that amount.
    typeInto(w.get(), "xEditKVLST11", "2");
    test::keyTo(control<TxEdit>(w.get(), "xEditKVLST11"), Qt::Key_Return);
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(messages.count(), 2) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(control<QGroupBox>(w.get(), "GroupBoxEntry")->title(), "자료조회");
    QtTable t;
    ASSERT_TRUE(OpenTableKVLST(dataDir(), t, false, false).ok());
    ASSERT_TRUE(t.goTop().ok());
    EXPECT_EQ(t.integer("KVLST04"), 2'199'999'996);
    EXPECT_EQ(t.integer("KVLST11"), 2);
}

TEST_F(LedgerWindow, AmountColumnsShowTheirWidestValueWhole)
{
    auto w = open();
    auto* grid = control<QTableView>(w.get(), "DBGridLst");
    const QFontMetrics metrics(grid->font());
    // The balance, the four amounts, price, VAT and quantity, in the designed order.
    const std::pair<int, const char*> widest[] = {{3, "-999,999,999"}, {4, "-99,999,999"}, {5, "-9,999,999"},
                                                  {6, "-9,999,999,999,999"}, {7, "-9,999,999,999,999"},
                                                  {8, "-9,999,999,999,999"}, {9, "-9,999,999,999,999"}};
    for (const auto& [column, text] : widest)
        EXPECT_GT(grid->columnWidth(column), metrics.horizontalAdvance(QString::fromLatin1(text))) << column;
}

TEST_F(LedgerWindow, ADateMovedLaterAndADeletionMoveTheBalancesOfTheRowsPassed)
{
    addRow(kKey, "2024.03.01", 100, 100, 0, 100);
    addRow(kKey, "2024.03.05", 200, 200, 0, 300);
    addRow(kKey, "2024.03.09", 400, 400, 0, 700);
    auto w = open();
    ASSERT_TRUE(w->table().goTop().ok());
    ASSERT_TRUE(click(w.get(), "자료수정[F3]"));
    typeInto(w.get(), "xEditKVLST02", "20240320");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(rows(), (Rows{{"2024.03.05", 200}, {"2024.03.09", 600}, {"2024.03.20", 700}}));

    ASSERT_TRUE(w->table().goTop().ok());   // 03.05
    messages.queueAnswer(true);
    ASSERT_TRUE(click(w.get(), "자료삭제[F4]"));
    EXPECT_TRUE(messages.lastText().contains("확실히 삭제하겠습니까 ?"));
    EXPECT_EQ(rows(), (Rows{{"2024.03.09", 400}, {"2024.03.20", 500}}));
    EXPECT_EQ(control<QLabel>(w.get(), "LabelCount")->text(), "2");
    EXPECT_EQ(w->table().text("KVLST02"), "2024.03.09");   // on the row that followed
}

TEST_F(LedgerWindow, TheOptionsAreKeptPerPcAndOffLeavesVatAndPaidAlone)
{
    {
        auto w = open();
        for (const char* name : {"CheckBoxLST12", "CheckBoxLST06"}) {
            EXPECT_TRUE(control<QCheckBox>(w.get(), name)->isChecked());
            control<QCheckBox>(w.get(), name)->setChecked(false);
        }
        w->reject();
    }
    EXPECT_EQ(ReadStringSetting("LSTMAIN", "LST12", "Y"), "N");
    EXPECT_EQ(ReadStringSetting("LSTMAIN", "LST02", "Y"), "Y");
    auto w = open();
    EXPECT_FALSE(control<QCheckBox>(w.get(), "CheckBoxLST06")->isChecked());
    ASSERT_TRUE(click(w.get(), "신규입력[F2]"));
    enter(w.get(), "xEditKVLST10", "1000");
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVLST12")->text().remove(',').trimmed(), "0");
    typeInto(w.get(), "xEditKVLST11", "2");
    test::keyTo(control<TxEdit>(w.get(), "xEditKVLST11"), Qt::Key_Return);
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVLST04")->text().remove(',').trimmed(), "2000");
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVLST06")->text().remove(',').trimmed(), "0");
}

TEST_F(LedgerWindow, WithoutPaidIsAmountASaleOwesItsAmountAndATypedReceivableStays)
{
    ASSERT_TRUE(WriteStringSetting("LSTMAIN", "LST06", "N").ok());
    auto w = open();
    ASSERT_FALSE(control<QCheckBox>(w.get(), "CheckBoxLST06")->isChecked());
    const auto amountOf = [&](const char* box) {
        return control<TxEdit>(w.get(), box)->text().remove(',').trimmed();
    };
    // A sale of 50,000 x 10 with its VAT, Enter in 수량 and F12: no Enter in the paid box.
    ASSERT_TRUE(click(w.get(), "신규입력[F2]"));
    enter(w.get(), "xEditKVLST02", "20241201");
    enter(w.get(), "xEditKVLST10", "50000");
    pressKey(w.get(), Qt::Key_Return);            // past the VAT
    enter(w.get(), "xEditKVLST11", "10");
    EXPECT_EQ(amountOf("xEditKVLST04"), "550000");
    EXPECT_EQ(amountOf("xEditKVLST06"), "0");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(amountOf("xEditKVLST05"), "550000");
    // A payment of 300,000.
    ASSERT_TRUE(click(w.get(), "신규입력[F2]"));
    enter(w.get(), "xEditKVLST02", "20241202");
    typeInto(w.get(), "xEditKVLST06", "300000");
    pressKey(w.get(), Qt::Key_F12);
    // A sale of 100,000 of which the user typed 40,000 as owed, and one paid at once.
    ASSERT_TRUE(click(w.get(), "신규입력[F2]"));
    enter(w.get(), "xEditKVLST02", "20241203");
    typeInto(w.get(), "xEditKVLST04", "100000");
    EXPECT_EQ(amountOf("xEditKVLST05"), "100000");   // what a save would store
    typeInto(w.get(), "xEditKVLST05", "40000");
    pressKey(w.get(), Qt::Key_F12);
    ASSERT_TRUE(click(w.get(), "신규입력[F2]"));
    enter(w.get(), "xEditKVLST02", "20241204");
    typeInto(w.get(), "xEditKVLST04", "20000");
    typeInto(w.get(), "xEditKVLST06", "20000");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    using Owed = std::vector<std::tuple<QString, std::int64_t, std::int64_t>>;
    EXPECT_EQ(receivables(), (Owed{{"2024.12.01", 550'000, 550'000},
                                   {"2024.12.02", 0, 250'000},
                                   {"2024.12.03", 40'000, 290'000},
                                   {"2024.12.04", 0, 290'000}}));

    // A change that leaves amount and paid alone keeps the typed receivable; one that
    // changes the paid amount works it out again.
    ASSERT_TRUE(w->table().goTop().ok());
    ASSERT_TRUE(w->table().skip(2).ok());
    ASSERT_TRUE(click(w.get(), "자료수정[F3]"));
    typeInto(w.get(), "xEditKVLST09", "일부외상");
    pressKey(w.get(), Qt::Key_F12);
    ASSERT_TRUE(w->table().goTop().ok());
    ASSERT_TRUE(click(w.get(), "자료수정[F3]"));
    // The receivable box shows what will be stored as the paid amount changes, and
    // the saved one again when the paid amount is back as it was.
    typeInto(w.get(), "xEditKVLST06", "50000");
    EXPECT_EQ(amountOf("xEditKVLST05"), "500000");
    typeInto(w.get(), "xEditKVLST06", "0");
    EXPECT_EQ(amountOf("xEditKVLST05"), "550000");
    typeInto(w.get(), "xEditKVLST04", "560000");
    EXPECT_EQ(amountOf("xEditKVLST05"), "560000");
    typeInto(w.get(), "xEditKVLST04", "550000");
    typeInto(w.get(), "xEditKVLST06", "50000");
    EXPECT_EQ(amountOf("xEditKVLST05"), "500000");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(receivables(), (Owed{{"2024.12.01", 500'000, 500'000},
                                   {"2024.12.02", 0, 200'000},
                                   {"2024.12.03", 40'000, 240'000},
                                   {"2024.12.04", 0, 240'000}}));
    // "업체별 미수잔액" reads the same balance.
    const xb::Result<OverviewList> owing = ListCompanyBalances(dataDir(), "C");
    ASSERT_TRUE(owing.ok()) << owing.message();
    ASSERT_EQ(owing->rows.size(), 1);
    EXPECT_EQ(owing->rows[0][4], "240,000");
}

// The count beside the company name is the count of the rows shown: after "↻" it
// takes in a row another seat added and one it deleted.
TEST_F(LedgerWindow, TheCountFollowsTheRefresh)
{
    addRow(kKey, "2024.01.02", 1000, 1000, 0, 1000);
    addRow(kKey, "2024.01.03", 2000, 2000, 0, 3000);
    auto w = open();
    EXPECT_EQ(control<QLabel>(w.get(), "LabelCount")->text(), "2");
    addRow(kKey, "2024.01.04", 3000, 3000, 0, 6000);
    addRow(kKey, "2024.01.05", 4000, 4000, 0, 10000);
    addRow(QStringLiteral("         8C"), "2024.01.04", 3000, 3000, 0, 3000);   // another company's
    {
        QtTable other;
        ASSERT_TRUE(OpenTableKVLST(dataDir(), other, false, false).ok());
        ASSERT_TRUE(other.go(1).ok() && other.deleteRecord().ok() && other.unlockRecord().ok());
    }
    ASSERT_TRUE(click(w.get(), "NavRefresh"));
    EXPECT_EQ(control<QLabel>(w.get(), "LabelCount")->text(), "3");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

} // namespace
} // namespace nq
