// The party window's grid look and the line window driven by real keys: typing a
// line works its amounts out as each box is left, saves it, and keeps the line count
// by its own adds and deletes; the keys change with the state; the buttons follow
// the rights; F7 prints the document asked for.
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "invoices/form_sg_item.h"
#include "invoices/form_sg_main.h"
#include "invoices/invoice_amounts.h"
#include "invoices/invoice_parties.h"
#include "invoices/paper_print.h"
#include "support/qt_print.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::click;
using test::control;
using test::keyTo;
using test::pressKey;
using test::typeInto;

class SGWindows : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("JHDOC.DBF"), invoicePartyFields());
        test::createTable(dataFile("JHDOCLST.DBF"), invoiceLineFields());
        ASSERT_TRUE(OpenTableJHDOC(dataDir(), parties, true, false).ok());
        party("12", "가나상사");
        party("13", "다라상사");
        ASSERT_TRUE(parties.setOrder("JHDOC01").ok());
        ASSERT_TRUE(*SeekParty(parties, PartyNumber("12")));
        setPaperPrinter([this](PaperPrintJob& job) {
            printedForm = job.form;
            for (xb::Status s = job.LineSet->goTop(); s && !job.LineSet->eof(); s = job.LineSet->skip())
                printedItems << job.LineSet->trimmed("LST13");
            return xb::Status();
        });
    }
    void TearDown() override
    {
        setPaperPrinter([](PaperPrintJob&) { return xb::Status(); });
        DataFolderTest::TearDown();
    }
    void party(const QString& number, const QString& name)
    {
        test::addRecord("JHDOC.DBF", {{"JHDOC01", PartyNumber(number)}, {"JHDOC03", name}});
    }
    void line(const QString& number, const QString& doc, const QString& item)
    {
        test::addRecord("JHDOCLST.DBF", {{"LST01", PartyNumber(number)}, {"LST02", doc}, {"LST13", item}});
    }
    void open(FormSGItem& w)
    {
        w.PartyNumber = PartyNumber("12");
        w.PartyName = "가나상사";
        w.PartySet = &parties;
        test::showActive(&w);
    }
    TxEdit* box(FormSGItem& w, const char* name) { return control<TxEdit>(&w, name); }
    // Types into a box and leaves it with Enter, as a user goes on to the next one.
    void enter(FormSGItem& w, const char* name, const QString& text)
    {
        typeInto(&w, name, text);
        keyTo(box(w, name), Qt::Key_Return);
    }
    QString shown(FormSGItem& w, const char* name) { return box(w, name)->text().trimmed(); }
    QString count(FormSGItem& w) { return control<QLabel>(&w, "LabelCount")->text(); }

    QtTable parties;
    MessageRecorder messages;
    PaperForm printedForm = PaperForm::None;
    QStringList printedItems;
};

// The colour a grid paints a cell in, as drawn.
QColor cellColor(TableGridView* grid, int row, int column)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    const QImage image = grid->viewport()->grab().toImage();
    return image.pixelColor(cell.left() + 2, cell.top() + 2);
}

TEST_F(SGWindows, PartyGridPaintsTheOrderColumnYellowAndTheNameColumnBlue)
{
    parties.close();
    FormSGMain w;
    test::showActive(&w);
    auto* grid = control<TableGridView>(&w, "DBGridJHDOC");
    ASSERT_TRUE(w.table().goTop().ok());   // row 0 current; row 1 is painted plainly
    QCoreApplication::processEvents();
    const QColor yellow(Qt::yellow), blue(0xDA, 0xED, 0xFA), white(Qt::white);
    EXPECT_EQ(cellColor(grid, 1, 0), yellow);   // JHDOC01, order 1
    EXPECT_EQ(cellColor(grid, 1, 1), white);
    EXPECT_EQ(cellColor(grid, 1, 2), blue);     // JHDOC04, whatever the order
    EXPECT_EQ(cellColor(grid, 1, 3), white);

    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_2); });
    pressKey(&w, Qt::Key_F6);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.table().order(), 2);
    const int other = w.table().recNo() == 1 ? 1 : 0;
    EXPECT_EQ(cellColor(grid, other, 0), white);
    EXPECT_EQ(cellColor(grid, other, 2), blue);
    EXPECT_EQ(cellColor(grid, other, 3), yellow);   // JHDOC03, order 2
    w.close();
}

TEST_F(SGWindows, TypingALineWorksTheAmountsOutAsEachBoxIsLeft)
{
    FormSGItem w;
    open(w);
    EXPECT_EQ(count(w), "0 건");
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(control<QGroupBox>(&w, "신규입력")->title(), "신규입력");
    EXPECT_EQ(QApplication::focusWidget(), box(w, "xEditLST02"));
    EXPECT_EQ(box(w, "xEditLST18")->text().trimmed(), "10");
    QTest::keyClicks(QApplication::focusWidget(), "0007");
    enter(w, "xEditLST13", "볼펜");
    enter(w, "xEditLST15", "1,000");
    enter(w, "xEditLST16", "3");
    EXPECT_EQ(shown(w, "xEditLST17"), "3,000");
    EXPECT_EQ(shown(w, "xEditLST19"), "300");
    control<QCheckBox>(&w, "CheckBoxLST20")->click();
    EXPECT_EQ(shown(w, "xEditLST19"), "272");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    EXPECT_EQ(control<QGroupBox>(&w, "자료조회")->title(), "자료조회");
    EXPECT_EQ(count(w), "1 건");

    QtTable& t = w.table();
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(t.text("LST01"), PartyNumber("12"));
    EXPECT_EQ(t.trimmed("LST02"), "0007");
    EXPECT_EQ(t.integer("LST17"), 3000);
    EXPECT_EQ(t.integer("LST19"), 272);
    EXPECT_EQ(t.text("LST20"), "Y");
    const LineSplit split = splitLine(t);
    EXPECT_EQ(QList<long long>({split.unitPrice, split.supply, split.tax}), QList<long long>({910, 2728, 272}));

    // The limits, typed: each box is corrected with its message and the user goes on.
    // The quantity box takes an eighth digit, so that its limit is told.
    const struct {
        const char* price;
        const char* quantity;
        const char* supply;   // typed after the price and quantity
        const char* message;
        const char* shown[4];   // price, quantity, supply, VAT
    } cases[] = {
        {"0", "0", "100,000", "", {"0", "0", "100,000", "10,000"}},   // a lump sum is kept
        {"2,140,000,001", "0", "500", kPriceTooLarge, {"0", "0", "500", "50"}},
        {"100,000", "30,000", "0", kSupplyTooLarge, {"1", "1", "1", "0"}},
        {"1,000", "10,000,000", "0", kQuantityTooLarge, {"1,000", "0", "0", "0"}},
        {"12,345", "1", "0", "", {"12,345", "1", "12,345", "1,234"}},   // 1,234.5 to the even neighbour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        messages.clear();
        pressKey(&w, Qt::Key_F3);
        control<QCheckBox>(&w, "CheckBoxLST20")->click();   // the stored line is VAT-included
        enter(w, "xEditLST15", c.price);
        enter(w, "xEditLST16", c.quantity);
        enter(w, "xEditLST17", c.supply);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(c.message));
        int i = 0;
        for (const char* name : {"xEditLST15", "xEditLST16", "xEditLST17", "xEditLST19"})
            EXPECT_EQ(shown(w, name), QString::fromUtf8(c.shown[i++])) << name;
        pressKey(&w, Qt::Key_Escape);   // the change is dropped
        EXPECT_EQ(t.integer("LST17"), 3000);
    }
    // With the VAT-included mark the same lump sum is a gross amount.
    pressKey(&w, Qt::Key_F3);
    enter(w, "xEditLST15", "0");
    enter(w, "xEditLST17", "100,000");
    EXPECT_EQ(shown(w, "xEditLST19"), "9,090");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(t.integer("LST19"), 9090);
    EXPECT_EQ(count(w), "1 건");   // a change adds no line
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
}

// F12 before the box is left: the amounts are worked out from the boxes; a limit
// told there leaves the entry open on the corrected boxes and writes nothing.
TEST_F(SGWindows, TheSaveKeyInsideABoxSavesTheAmountsOrNothingAfterALimit)
{
    FormSGItem w;
    open(w);
    pressKey(&w, Qt::Key_F2);
    enter(w, "xEditLST13", "볼펜");
    enter(w, "xEditLST15", "1,000");
    typeInto(&w, "xEditLST16", "3");
    pressKey(&w, Qt::Key_F12);
    QtTable& t = w.table();
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(QList<long long>({t.integer("LST15"), t.integer("LST16"), t.integer("LST17"), t.integer("LST19")}),
              QList<long long>({1000, 3, 3000, 300}));

    const struct {
        const char* left;   // typed and left
        const char* leftText;
        const char* last;   // typed, then F12 inside it
        const char* lastText;
        const char* message;
        const char* shown[3];   // price, quantity, supply
    } cases[] = {
        {"xEditLST16", "3", "xEditLST15", "3,000,000,000", kPriceTooLarge, {"0", "3", "3,000"}},   // the supply box keeps what it held
        {"xEditLST15", "100,000", "xEditLST16", "30,000", kSupplyTooLarge, {"1", "1", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        messages.clear();
        pressKey(&w, Qt::Key_F3);
        enter(w, c.left, c.leftText);
        typeInto(&w, c.last, c.lastText);
        pressKey(&w, Qt::Key_F12);
        EXPECT_EQ(messages.texts().join("|"), QString::fromUtf8(c.message));
        EXPECT_TRUE(control<QGroupBox>(&w, "자료수정")) << "the entry stays open";
        int i = 0;
        for (const char* name : {"xEditLST15", "xEditLST16", "xEditLST17"})
            EXPECT_EQ(shown(w, name), QString::fromUtf8(c.shown[i++])) << name;
        EXPECT_EQ(QList<long long>({t.integer("LST15"), t.integer("LST16"), t.integer("LST17")}),
                  QList<long long>({1000, 3, 3000}));
        pressKey(&w, Qt::Key_Escape);
    }
}

// A quantity the box refuses ("1,5": its commas part it in no threes) works nothing
// out and stores nothing, however the shop goes on: F12 at once, Enter or Tab, then
// F12. The box keeps what was typed, the caret in it, and the amounts stay as they
// were worked out from the last whole value.
TEST_F(SGWindows, AQuantityTheBoxRefusesWorksNothingOutAndStoresNothing)
{
    FormSGItem w;
    open(w);
    pressKey(&w, Qt::Key_F2);
    enter(w, "xEditLST13", "볼펜");
    enter(w, "xEditLST15", "1,000");
    for (const int way : {int(Qt::Key_F12), int(Qt::Key_Return), int(Qt::Key_Tab)}) {
        SCOPED_TRACE(way);
        messages.clear();
        TxEdit* quantity = box(w, "xEditLST16");
        typeInto(&w, "xEditLST16", "1,5");
        keyTo(quantity, way);
        QApplication::processEvents();
        if (way != Qt::Key_F12)
            pressKey(&w, Qt::Key_F12);
        ASSERT_GE(messages.count(), 1);
        EXPECT_TRUE(messages.at(0).text.contains("1,5")) << messages.at(0).text.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), quantity) << messages.texts().join("|").toStdString();
        EXPECT_EQ(quantity->QLineEdit::text().trimmed(), "1,5");
        EXPECT_NE(shown(w, "xEditLST17"), "15,000");
        EXPECT_TRUE(w.table().eof()) << "nothing stored";
        EXPECT_TRUE(control<QGroupBox>(&w, "신규입력")) << "the entry stays open";
    }
    // Mended, the line is saved with the amounts of what the box holds.
    typeInto(&w, "xEditLST16", "15");
    pressKey(&w, Qt::Key_F12);
    QtTable& t = w.table();
    ASSERT_FALSE(t.eof());
    EXPECT_EQ(QList<long long>({t.integer("LST15"), t.integer("LST16"), t.integer("LST17")}),
              QList<long long>({1000, 15, 15000}));
}

// A line's date, kept in three boxes, is checked as one date when the line is saved
// (F12 with the caret still in a box): refused, the message names the box to mend,
// the caret goes there and nothing is written; a real day is saved. A month or day
// of one digit, typed or stored by an earlier line ("2 ", " 5"), is that month or day
// and is stored in two digits, as the lists by period compare them.
TEST_F(SGWindows, ALineDatedOnNoDayIsNotSaved)
{
    test::addRecord("JHDOCLST.DBF", {{"LST01", PartyNumber("12")}, {"LST02", "1"}, {"LST13", "연필"},
                                     {"LST10", "2025"}, {"LST11", "2 "}, {"LST12", " 5"}});
    FormSGItem w;
    open(w);
    EXPECT_EQ(box(w, "xEditLST11")->text() + "|" + box(w, "xEditLST12")->text(), "2 | 5");
    pressKey(&w, Qt::Key_F3);
    enter(w, "xEditLST13", "연필심");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w.table().trimmed("LST13"), "연필심");
    EXPECT_EQ(w.table().text("LST10") + w.table().text("LST11") + w.table().text("LST12"), "20250205");

    pressKey(&w, Qt::Key_F2);
    enter(w, "xEditLST13", "볼펜");
    const struct {
        const char* year;
        const char* month;
        const char* day;
        const char* shown;
        const char* mend;
        const char* box;
    } cases[] = {
        {"2026", "02", "30", "2026.02.30", "일", "xEditLST12"},
        {"2026", "2", "30", "2026.02.30", "일", "xEditLST12"},
        {"2026", "2", "0", "2026.02.00", "일", "xEditLST12"},
        {"26", "01", "05", "26  .01.05", "년도", "xEditLST10"},
        {"2026", "", "", "2026.  .  ", "월", "xEditLST11"},
        {"2026", "13", "01", "2026.13.01", "월", "xEditLST11"},
        {"2026", "0", "5", "2026.00.05", "월", "xEditLST11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        messages.clear();
        typeInto(&w, "xEditLST10", c.year);
        typeInto(&w, "xEditLST11", c.month);
        typeInto(&w, "xEditLST12", c.day);
        pressKey(&w, Qt::Key_F12);
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("거래일자 \"%1\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r%2 칸을 고쳐 연도 네 "
                                             "자리를 포함한 실제 날짜(예: 2026.01.05)로 입력하거나 비워 두십시오.")
                                  .arg(QString::fromLatin1(c.shown), QString::fromUtf8(c.mend))});
        EXPECT_EQ(QApplication::focusWidget(), box(w, c.box));
        EXPECT_TRUE(control<QGroupBox>(&w, "신규입력")) << "the entry stays open";
        EXPECT_EQ(test::liveRows("JHDOCLST.DBF"), 1);
    }
    typeInto(&w, "xEditLST10", "2024");
    typeInto(&w, "xEditLST11", "02");
    typeInto(&w, "xEditLST12", "29");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(test::liveRows("JHDOCLST.DBF"), 2) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w.table().text("LST10") + w.table().text("LST11") + w.table().text("LST12"), "20240229");

    messages.clear();
    pressKey(&w, Qt::Key_F2);
    enter(w, "xEditLST13", "지우개");
    typeInto(&w, "xEditLST10", "2026");
    typeInto(&w, "xEditLST11", "2");
    typeInto(&w, "xEditLST12", "5");
    EXPECT_EQ(box(w, "xEditLST11")->text() + "|" + box(w, "xEditLST12")->text(), "2 |5 ");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(test::liveRows("JHDOCLST.DBF"), 3) << messages.texts().join('|').toStdString();
    QtTable lines;
    ASSERT_TRUE(OpenTableJHDOCLST(dataDir(), lines, false, false).ok());
    QString stored;
    for (xb::Status s = lines.goTop(); s && !lines.eof(); s = lines.skip())
        if (lines.trimmed("LST13") == "지우개")
            stored = lines.text("LST10") + lines.text("LST11") + lines.text("LST12");
    EXPECT_EQ(stored, "20260205");
}

TEST_F(SGWindows, KeysFollowTheStateAndTheCountFollowsAddsAndDeletes)
{
    line("12", "1", "a");
    line("12", "2", "b");
    line("13", "1", "other");
    FormSGItem w;
    open(w);
    EXPECT_EQ(count(w), "2 건");
    EXPECT_EQ(w.table().trimmed("LST13"), "b");   // the last line

    // Esc while editing drops the entry and stays; F12 while browsing closes.
    pressKey(&w, Qt::Key_F2);
    typeInto(&w, "xEditLST13", "dropped");
    pressKey(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(control<QGroupBox>(&w, "자료조회")->title(), "자료조회");
    EXPECT_EQ(box(w, "xEditLST13")->text(), "b");
    EXPECT_EQ(count(w), "2 건");

    pressKey(&w, Qt::Key_F2);
    typeInto(&w, "xEditLST02", "3");
    typeInto(&w, "xEditLST13", "c");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(count(w), "3 건");

    messages.queueAnswer(false);
    pressKey(&w, Qt::Key_F4);
    EXPECT_EQ(messages.lastText(), "확실히 삭제하겠습니까?");
    EXPECT_EQ(count(w), "3 건");
    for (int left = 2; left >= 0; --left) {
        messages.queueAnswer(true);
        pressKey(&w, Qt::Key_F4);
        EXPECT_EQ(count(w), QStringLiteral("%1 건").arg(left));
    }
    messages.clear();
    pressKey(&w, Qt::Key_F4);
    EXPECT_EQ(messages.lastText(), "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");

    pressKey(&w, Qt::Key_F12);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(test::liveRows("JHDOCLST.DBF"), 1);   // the other party's line
}

TEST_F(SGWindows, F7PrintsTheDocumentAskedForAndComesBack)
{
    line("12", "1", "one");
    line("12", "10", "ten");
    line("13", "1", "other");
    FormSGItem w;
    QString asked;
    w.askDocument = [&](DocumentRequest& request) {
        asked = request.DocNumber;
        request = {"1", "2024.05.01", "영수"};
        return true;
    };
    open(w);
    pressKey(&w, Qt::Key_F7);
    EXPECT_EQ(asked, "10");   // the current line's number is proposed
    EXPECT_EQ(printedItems, QStringList{"one"});
    EXPECT_EQ(w.table().trimmed("LST13"), "ten");
    EXPECT_EQ(count(w), "2 건");

    w.askDocument = [](DocumentRequest& request) {
        request = {"77", "2024.05.01", "영수"};
        return true;
    };
    pressKey(&w, Qt::Key_F8);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDocNumberUnknown));
    w.close();
}

TEST_F(SGWindows, LineButtonsFollowTheRights)
{
    const struct {
        const char* right;
        QStringList buttons;
    } cases[] = {
        {"ADD", {"신규[F2]"}},
        {"REP", {"수정[F3]"}},
        {"DEL", {"삭제[F4]"}},
        {"PRT", {"세금계산서 인쇄[F7]", "거래명세서 인쇄[F8]"}},
        {"SUP", {"환경설정"}},
    };
    ASSERT_TRUE(WritePassNoUse("N").ok());
    for (const auto& c : cases) {
        for (const char* key : {"ADD", "REP", "DEL", "PRT", "SUP"})
            ASSERT_TRUE(WriteStringSetting("PASS", key, QString(key) == c.right ? "N" : "Y").ok());
        FormSGItem w;
        open(w);
        for (const char* button : {"신규[F2]", "수정[F3]", "삭제[F4]", "세금계산서 인쇄[F7]", "거래명세서 인쇄[F8]",
                                   "환경설정", "작업완료[Esc]"})
            EXPECT_EQ(control<QPushButton>(&w, button)->isEnabled(), !c.buttons.contains(button))
                << c.right << " " << button;
        w.close();
    }
}

} // namespace
} // namespace nq
