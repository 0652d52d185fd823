// The invoice editor as a user meets it: typed rows work out their amounts and VAT,
// the totals count only the rows that are saved, the balance follows the total,
// out-of-range amounts are mended with their messages, and a save puts the header and
// its packed lines into the register (a duplicate number asked about, a blank one
// refused).
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/tx_edit.h"
#include "invoices/form_kv_tax_item.h"
#include "invoices/invoice_amounts.h"
#include "invoices/register_document.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::click;
using test::control;
using test::keyTo;
using test::pressKey;

// Each test gets a fresh data folder holding an empty header table (KVTAX) and line table
// (KVTAXB), built from the register's field lists and opened; the register settings are loaded
// once here, and open() then builds editors on these tables.
class Editor : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVTAX.DBF"), registerHeaderFields());
        test::createTable(dataFile("KVTAXB.DBF"), registerLineFields());
        // An ASSERT failure in SetUp skips the test body, so no test runs against a table that did
        // not open.
        ASSERT_TRUE(OpenTableKVTAX(dataDir(), headers, true, false).ok());
        ASSERT_TRUE(OpenTableKVTAXB(dataDir(), lines, true, false).ok());
        // Kept in the fixture rather than read inside open(), so a test can change a field such as
        // SGS_BUGAOK before opening an editor; each editor takes the value the fixture holds when
        // open() runs.
        settings = LoadKVTypeSettings();
    }
    // Builds an editor in the given mode on the fixture's two tables and shows it; the caller owns
    // the editor, while the tables only lend their pointers and, as fixture members, outlive every
    // editor a test body holds.
    std::unique_ptr<FormKVTaxItem> open(const char* mode)
    {
        auto editor = std::make_unique<FormKVTaxItem>();
        // The mode strings are Korean literals, so they are read as UTF-8.
        editor->EditMode = QString::fromUtf8(mode);
        editor->HeaderSet = &headers;
        editor->LineSet = &lines;
        editor->Settings = settings;
        test::showActive(editor.get());
        return editor;
    }
    // Types into a box and leaves it with Tab, as a user does.
    void type(FormKVTaxItem& w, const QString& box, const QString& text)
    {
        test::typeInto(&w, box, text);
        // Leaving the box is what the tests count on to have the row and the totals worked out;
        // the later tests that call typeInto without this Tab leave the caret inside the box on
        // purpose.
        keyTo(control<TxEdit>(&w, box), Qt::Key_Tab);
    }
    QString boxText(FormKVTaxItem& w, const QString& box) { return control<TxEdit>(&w, box)->text(); }
    // Compares numbers parsed by ValInt rather than box text, so the way a box formats its amount
    // is not part of the checks.
    long long amount(FormKVTaxItem& w, const QString& box) { return ValInt(boxText(w, box)); }
    // Lists the saved lines of one document number in the order LoadLines returns them, each as
    // item/supply/vat/Y-or-N for the VAT-included flag, e.g. "볼펜/3000/300/N".
    QStringList linesOf(const QString& number)
    {
        QStringList found;
        const xb::Result<QVector<RegisterLine>> loaded = LoadLines(lines, number);
        EXPECT_TRUE(loaded.ok());
        for (const RegisterLine& l : *loaded)
            found << QStringLiteral("%1/%2/%3/%4").arg(l.item).arg(l.supply).arg(l.vat).arg(l.vatIncluded ? "Y" : "N");
        return found;
    }
    QtTable headers;
    QtTable lines;
    SGSet settings;
    MessageRecorder messages;
};

// On an empty register the first number is 1000-00001. Row 1 is 1000 x 3, giving supply 3000 and
// VAT 300 at the 10% rate. Row 3 is 11000 with VAT included, so its VAT is 1000 and its net is
// 10000. The header totals are 13000 net, 1300 VAT and 14300 in all.
TEST_F(Editor, NewDocumentTypedRowsSaveAsPackedLines)
{
    auto w = open("신규");
    EXPECT_EQ(boxText(*w, "xEditKVTAX01").trimmed(), "1000-00001");
    EXPECT_EQ(control<QComboBox>(w.get(), "ComboBoxKVTAX21")->currentText(), "청구");
    EXPECT_EQ(control<QComboBox>(w.get(), "ComboBoxKVTAX29")->currentText(), "연동예정");
    EXPECT_FALSE(control<QPushButton>(w.get(), "사업자 정보")->isEnabled());
    type(*w, "xEditKVTAX05", "가나 상사");
    type(*w, "xEditKVTAX04", "1234567890");
    type(*w, "xEditItem1", "볼펜");
    type(*w, "xEditPrice1", "1000");
    type(*w, "xEditQty1", "3");
    EXPECT_EQ(amount(*w, "xEditSupply1"), 3000);
    EXPECT_EQ(amount(*w, "xEditVat1"), 300);
    EXPECT_EQ(boxText(*w, "xEditDate1"), boxText(*w, "xEditKVTAX02"));   // the issue date came in
    // Row 2 has an amount but no item: it is not saved and counts for nothing.
    type(*w, "xEditPrice2", "500");
    type(*w, "xEditItem3", "종이");
    type(*w, "xEditPrice3", "11000");
    // Ticking the box after the price was left reworks the row as VAT-included: the 11000 now
    // holds 1000 of VAT instead of having VAT added to it.
    control<QCheckBox>(w.get(), "CheckBoxVat3")->click();
    EXPECT_EQ(amount(*w, "xEditVat3"), 1000);
    // The net total takes row 3's net (11000 - 1000), not its supply box, and adds nothing for row
    // 2.
    EXPECT_EQ(amount(*w, "xEditKVTAX13"), 3000 + 10000);
    EXPECT_EQ(amount(*w, "xEditKVTAX14"), 300 + 1000);
    EXPECT_EQ(amount(*w, "xEditKVTAX15"), 14300);
    // On failure, every message the save raised is printed beside the result check.
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(w->result(), QDialog::Accepted) << messages.texts().join("|").toStdString();
    // Row 2 is absent and row 3 moves up to second place. Its stored supply stays the gross 11000,
    // flagged Y, while the header net above used 10000.
    EXPECT_EQ(linesOf("1000-00001"), (QStringList{"볼펜/3000/300/N", "종이/11000/1000/Y"}));
    // FindDocument gives a record number, and 0 stands for no such document, as the later tests
    // also use it.
    ASSERT_NE(*FindDocument(headers, "1000-00001"), 0u);
    ASSERT_TRUE(headers.go(*FindDocument(headers, "1000-00001")).ok());
    EXPECT_EQ(headers.integer("KVTAX15"), 14300);
    // The typed party name is stored with its space removed, after the business number.
    EXPECT_EQ(headers.trimmed("KVTAX65"), "100000001,1234567890,가나상사");
    EXPECT_EQ(headers.text("KVTAX22"), "C");
    EXPECT_EQ(headers.trimmed("KVTAX29"), "연동예정");
}

// An editor with typed text, closed by the title bar, asks first. The "no" answer keeps it open
// with the text intact; the "yes" answer rejects it. No header is written either way, and exactly
// two messages are recorded.
TEST_F(Editor, ClosingByTheTitleBarAsksBeforeWhatWasTypedIsDropped)
{
    auto w = open("신규");
    type(*w, "xEditItem1", "볼펜");
    // The answer is queued before close() because the question is asked inside that call.
    messages.queueAnswer(false);
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kCancelEntryQuestion));
    EXPECT_EQ(boxText(*w, "xEditItem1").trimmed(), "볼펜");
    messages.queueAnswer(true);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
    EXPECT_EQ(headers.recordCount(), 0u);
    EXPECT_EQ(messages.count(), 2);
}

TEST_F(Editor, VatRulesAndCaps)
{
    // One row typed under one SGS_BUGAOK value. The first two expected fields are the amounts the
    // row shows; message is the joined text of every message raised; price2 and quantity2 are what
    // the price and quantity boxes hold afterwards, once mended.
    struct Case {
        const char* bugaok;
        const char* price;
        const char* quantity;
        bool included;
        long long supply;
        long long vat;
        const char* message;
        long long price2;
        long long quantity2;
    } cases[] = {
        {"Y", "10005", "1", false, 10005, 1000, "", 10005, 1},          // 1,000.5 to the even 1,000
        {"Y", "11000", "1", true, 11000, 1000, "", 11000, 1},
        {"N", "11000", "1", true, 11000, 0, "", 11000, 1},
        {"Y", "999999999", "9999999", false, 1, 0, kSupplyTooLarge, 1, 1},   // price and quantity mended too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        // Set before open() so that the new editor takes it. With "N", a VAT-included 11000 row
        // gets VAT 0 and keeps its full 11000 supply.
        settings.SGS_BUGAOK = c.bugaok;
        auto w = open("신규");
        // Cleared after the editor is open, so only messages from typing are compared.
        messages.clear();
        type(*w, "xEditItem1", "x");
        // The box is ticked before the amounts are typed, so the row is already VAT-included when
        // the price box is left.
        if (c.included)
            control<QCheckBox>(w.get(), "CheckBoxVat1")->click();
        // Quantity goes first, so leaving the price box does the final working. In the last case,
        // 999999999 x 9999999 passes the supply cap: one message is raised and price, quantity and
        // supply all become 1, with VAT 0.
        type(*w, "xEditQty1", c.quantity);
        type(*w, "xEditPrice1", c.price);
        EXPECT_EQ(amount(*w, "xEditSupply1"), c.supply);
        EXPECT_EQ(amount(*w, "xEditVat1"), c.vat);
        EXPECT_EQ(amount(*w, "xEditPrice1"), c.price2);
        EXPECT_EQ(amount(*w, "xEditQty1"), c.quantity2);
        EXPECT_EQ(messages.texts().join("|"), QString::fromUtf8(c.message));
        // With a single row, the header VAT total must equal that row's VAT.
        EXPECT_EQ(amount(*w, "xEditKVTAX14"), c.vat);
        // Closes the editor without saving. The unique_ptr frees it at the end of the pass, and
        // the next case opens a fresh one.
        w->reject();
    }
}

// F12 pressed while still in a price or quantity box saves what the boxes hold: the
// row and the totals are worked out first, and a limit told there saves nothing.
TEST_F(Editor, TheSaveKeyInsideAnAmountBoxSavesWhatTheBoxesHold)
{
    auto w = open("신규");
    type(*w, "xEditItem1", "볼펜");
    type(*w, "xEditPrice1", "1000");
    type(*w, "xEditQty1", "3");
    type(*w, "xEditItem2", "공책");
    type(*w, "xEditPrice2", "2000");
    // The caret stays in the quantity box, so F12 must first work out row 2 (2000 x 2 = 4000, VAT
    // 400) and then the totals: 3000 + 4000 = 7000, 300 + 400 = 700, 7700 in all.
    test::typeInto(w.get(), "xEditQty2", "2");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(w->result(), QDialog::Accepted) << messages.texts().join("|").toStdString();
    EXPECT_EQ(linesOf("1000-00001"), (QStringList{"볼펜/3000/300/N", "공책/4000/400/N"}));
    ASSERT_TRUE(headers.go(*FindDocument(headers, "1000-00001")).ok());
    EXPECT_EQ(QList<long long>({headers.integer("KVTAX13"), headers.integer("KVTAX14"), headers.integer("KVTAX15")}),
              QList<long long>({7000, 700, 7700}));

    // A quantity past its limit (the box takes the eighth digit) and a supply past its
    // cap, each typed and saved without leaving the box: told, mended, nothing saved.
    const struct {
        const char* price;
        const char* quantity;
        const char* message;
        // What the three boxes hold after the limit message has mended them.
        long long shown[3];   // price, quantity, supply
    } cases[] = {
        {"1000", "10000000", kQuantityTooLarge, {1000, 0, 0}},
        {"100000", "30000", kSupplyTooLarge, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quantity);
        messages.clear();
        // The first save took 1000-00001, so a new editor would save as 1000-00002. The check
        // below shows that number is never written.
        auto again = open("신규");
        type(*again, "xEditItem1", "큰수량");
        type(*again, "xEditPrice1", c.price);
        // First case: an eight-digit quantity raises the quantity message and leaves quantity and
        // supply at 0 with the price kept. Second case: 100000 x 30000 = 3,000,000,000 passes the
        // supply cap, so all three boxes become 1.
        test::typeInto(again.get(), "xEditQty1", c.quantity);
        pressKey(again.get(), Qt::Key_F12);
        EXPECT_EQ(messages.texts().join("|"), QString::fromUtf8(c.message));
        // Still visible: the refused save left the dialog open.
        EXPECT_TRUE(again->isVisible());
        EXPECT_EQ(QList<long long>({amount(*again, "xEditPrice1"), amount(*again, "xEditQty1"),
                                    amount(*again, "xEditSupply1")}),
                  QList<long long>({c.shown[0], c.shown[1], c.shown[2]}));
        EXPECT_EQ(*FindDocument(headers, "1000-00002"), 0u);
        again->reject();
    }
}

// The balance KVTAX18 is the total plus KVTAX16 minus KVTAX17, and it is worked out only once
// KVTAX16 is non-zero. A price of 1000 with no quantity typed gives a total of 1100, as the
// expected values show.
TEST_F(Editor, TheBalanceFollowsTheTotalOnlyWithAPreviousReceivable)
{
    auto w = open("신규");
    type(*w, "xEditKVTAX17", "500");
    type(*w, "xEditItem1", "x");
    type(*w, "xEditPrice1", "1000");
    EXPECT_EQ(amount(*w, "xEditKVTAX18"), 0);   // no previous receivable: left alone
    type(*w, "xEditKVTAX16", "2000");
    // 1100 + 2000 - 500 = 2600.
    EXPECT_EQ(amount(*w, "xEditKVTAX18"), 1100 + 2000 - 500);
    type(*w, "xEditQty1", "2");   // lines changed after the receivable was entered
    // The new total 2200 gives 2200 + 2000 - 500 = 3700.
    EXPECT_EQ(amount(*w, "xEditKVTAX18"), 2200 + 2000 - 500);
}

TEST_F(Editor, ChangeLoadsPacksAndMovesToANewNumber)
{
    QVector<std::optional<RegisterLine>> rows;
    for (const char* item : {"a", "b", "c"}) {
        RegisterLine l;
        l.item = item;
        l.price = 100;
        l.quantity = 1;
        l.supply = 100;
        l.vat = 10;
        rows << l;
    }
    // The header callback chains its writes: the state is written only when the date write
    // succeeded, and the first failing status is returned.
    ASSERT_TRUE(SaveInvoice(headers, lines, {true, "7", "7", rows, [](QtTable& t) {
                                                 xb::Status s = t.setText("KVTAX02", "2024.03.01");   // required
                                                 return s ? t.setText("KVTAX29", "발행완료") : s;
                                             }}).status.ok());
    // Document 8 has no lines; it exists only so that its number is taken.
    ASSERT_TRUE(SaveInvoice(headers, lines, {true, "8", "8", {}, {}}).status.ok());
    // The editor in 수정 mode loads the document that the header table stands on, so the table is
    // placed on 7 first.
    ASSERT_TRUE(headers.go(*FindDocument(headers, "7")).ok());
    auto w = open("수정");
    EXPECT_EQ(boxText(*w, "xEditItem3"), "c");
    // Emptying row 2's item drops that row at the save, so rows a and c are packed together.
    test::typeInto(w.get(), "xEditItem2", "");
    // In this mode a taken number is refused with kDocNumberTaken, while a new document is asked
    // about instead (see BlankAndTakenNumbersAskOrRefuse).
    type(*w, "xEditKVTAX01", "8");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDocNumberTaken));
    EXPECT_NE(w->result(), QDialog::Accepted);
    // A free number moves the document: its lines are saved under 70, and none stay under 7.
    type(*w, "xEditKVTAX01", "70");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(linesOf("70"), (QStringList{"a/100/10/N", "c/100/10/N"}));
    ASSERT_TRUE(headers.go(*FindDocument(headers, "70")).ok());
    EXPECT_EQ(headers.trimmed("KVTAX29"), "발행완료");   // a state the list does not offer is kept
    EXPECT_TRUE(linesOf("7").isEmpty());
}

// A blank number is refused outright. A taken one is asked about: "no" leaves it unsaved, while
// "yes" saves the new document, and the last check finds it under 1000-00002.
TEST_F(Editor, BlankAndTakenNumbersAskOrRefuse)
{
    ASSERT_TRUE(SaveInvoice(headers, lines, {true, "1000-00001", "1000-00001", {}, {}}).status.ok());
    auto w = open("신규");
    // With 1000-00001 already saved, the editor offers the next number.
    EXPECT_EQ(boxText(*w, "xEditKVTAX01").trimmed(), "1000-00002");
    type(*w, "xEditKVTAX01", "");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDocNumberBlank));
    type(*w, "xEditKVTAX01", "1000-00001");
    messages.queueAnswer(false);
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDocNumberTakenAsk));
    EXPECT_NE(w->result(), QDialog::Accepted);
    messages.queueAnswer(true);
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_NE(*FindDocument(headers, "1000-00002"), 0u);
}

// The issue date is required: an emptied one refuses the save by its caption, the
// caret on it, no document written (it would be in no period's list).
TEST_F(Editor, ADocumentWithoutAnIssueDateIsNotSaved)
{
    auto w = open("신규");
    type(*w, "xEditKVTAX05", "가나 상사");
    type(*w, "xEditKVTAX04", "1234567890");
    type(*w, "xEditItem1", "볼펜");
    type(*w, "xEditPrice1", "1000");
    // The date box is emptied without leaving it, so the save meets the empty date directly.
    test::typeInto(w.get(), "xEditKVTAX02", "");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{"발행일자 칸이 비어 있어 저장하지 않았습니다.\r이 날짜는 꼭 있어야 합니다: "
                                            "연도 네 자리를 포함한 실제 날짜(예: 2026.01.05)로 입력하십시오."});
    EXPECT_NE(w->result(), QDialog::Accepted);
    EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(w.get(), "xEditKVTAX02"));
    EXPECT_EQ(*FindDocument(headers, "1000-00001"), 0u);

    // Digits typed without dots are stored as 2026.01.05.
    test::typeInto(w.get(), "xEditKVTAX02", "20260105");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(w->result(), QDialog::Accepted) << messages.texts().join("|").toStdString();
    ASSERT_NE(*FindDocument(headers, "1000-00001"), 0u);
    ASSERT_TRUE(headers.go(*FindDocument(headers, "1000-00001")).ok());
    EXPECT_EQ(headers.text("KVTAX02"), "2026.01.05");
}

// 1234567890 shows the error label, yet the first test saves with that number: showing the label
// is the check's only effect. Typing a number that passes hides the label again.
TEST_F(Editor, ABadBusinessNumberOnlyShowsItsLabel)
{
    auto w = open("신규");
    EXPECT_FALSE(control<QLabel>(w.get(), "LabelBizNoError")->isVisible());
    type(*w, "xEditKVTAX04", "1234567890");
    EXPECT_TRUE(control<QLabel>(w.get(), "LabelBizNoError")->isVisible());
    type(*w, "xEditKVTAX04", "0000000000");
    EXPECT_FALSE(control<QLabel>(w.get(), "LabelBizNoError")->isVisible());
}

} // namespace
} // namespace nq
