// The register's small windows: the quick search (a party number, the search key,
// quotes of both kinds, a single hit chosen at once, a blank text), the sort keys,
// the renumbering (padding with the lines, collisions refused, too few digits) and
// the issue history with its workbook.
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/form_dbf2_excel.h"
#include "invoices/form_kv_tax_change.h"
#include "invoices/form_kv_tax_pri.h"
#include "invoices/form_kv_tax_seek.h"
#include "invoices/form_kv_tax_sort.h"
#include "invoices/register_document.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "support/workbook_fixtures.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::control;
using test::keyTo;
using test::pressKey;

// Each test gets empty header and line tables in its data folder, opened into `headers` and
// `lines`, which the windows under test share.
class RegisterWindows : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVTAX.DBF"), registerHeaderFields());
        test::createTable(dataFile("KVTAXB.DBF"), registerLineFields());
        ASSERT_TRUE(OpenTableKVTAX(dataDir(), headers, true, false).ok());
        ASSERT_TRUE(OpenTableKVTAXB(dataDir(), lines, true, false).ok());
    }
    // Saves one document through SaveInvoice with `lineCount` lines named 품목1, 품목2 and so on. The
    // party is right-justified to ten characters, and KVTAX65 holds the search key built from the
    // number, business number and company name.
    void document(const QString& number, const QString& party, const QString& bizNo, const QString& company,
                  const QString& date = "2024.05.01", int lineCount = 0, const QString& kind = "C")
    {
        QVector<std::optional<RegisterLine>> rows;
        for (int i = 0; i < lineCount; ++i) {
            RegisterLine l;
            l.item = QStringLiteral("품목%1").arg(i + 1);
            rows << l;
        }
        // Each field is written only if the one before succeeded; the first failure is returned
        // and fails the save.
        const SaveOutcome out = SaveInvoice(headers, lines, {true, number, number, rows, [&](QtTable& t) {
            xb::Status s = t.setText("KVTAX02", date);
            if (s) s = t.setText("KVTAX03", party.rightJustified(10));
            if (s) s = t.setText("KVTAX04", bizNo);
            if (s) s = t.setText("KVTAX05", company);
            if (s) s = t.setText("KVTAX22", kind);
            if (s) s = t.setInteger("KVTAX13", 1000);
            if (s) s = t.setText("KVTAX65", DocumentSearchKey(DocumentNumber(number), bizNo, company));
            return s;
        }});
        ASSERT_TRUE(out.status.ok()) << out.status.message();
    }
    QtTable headers;
    QtTable lines;
    MessageRecorder messages;
};

// ---- quick search ----

TEST_F(RegisterWindows, QuickSearchFindsByKeyPartyAndQuotes)
{
    // Document 2's name holds both kinds of quote. The first two documents share the
    // business-number prefix "123-45", which gives a two-hit case.
    document("1", "12", "123-45-67890", "가나상사");
    document("2", "13", "123-45-11111", "다라\"상'사");
    document("3", "14", "999-99-99999", "마바상사", "2024.06.15");
    // `kind` 0 searches the search key and 1 the issue date. A case with no chosen document
    // expects the window to stay open with the given message.
    struct Case {
        int kind;
        const char* text;
        const char* chosen;   // empty: stays open
        const char* message;
    } cases[] = {
        {0, "/12", "1", ""},
        {0, "/77", "", kTaxSeekNoParty},
        {0, "123-45", "", "해당자료가 2개 존재합니다."},
        {0, "다라\"상'", "2", ""},
        {0, "가 나", "1", ""},
        {1, "06.15", "3", ""},
        {0, "없는회사", "", "해당자료가 없습니다. 찾을 자료를 다시 입력하세요"},
        {0, "  ", "", kTaxSeekBlank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FormKVTaxSeek seek(false, QString());
        test::showActive(&seek);
        seek.setMode(c.kind);
        test::typeInto(&seek, "xEditSearch", QString::fromUtf8(c.text));
        seek.runSearch();
        // A single hit closes the window accepted, with its record number and the party field
        // copied from that header record.
        if (*c.chosen) {
            ASSERT_EQ(seek.result(), QDialog::Accepted);
            ASSERT_NE(seek.ChosenRecNo, 0u);
            ASSERT_TRUE(headers.go(seek.ChosenRecNo).ok());
            EXPECT_EQ(headers.trimmed("KVTAX01"), QString::fromUtf8(c.chosen));
            EXPECT_EQ(seek.ChosenParty.value("KVTAX03"), headers.text("KVTAX03"));
        } else {
            EXPECT_NE(seek.result(), QDialog::Accepted);
            EXPECT_EQ(seek.message(), QString::fromUtf8(c.message));
        }
        seek.reject();
    }
    // Search messages show in the window itself, so none reach the message recorder.
    EXPECT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
}

TEST(RegisterSeekFilter, TypedTextEntersOnlyAsALiteral)
{
    // Kind 0 drops hyphens and spaces ("12-3 4" becomes "1234") and looks for the result inside
    // KVTAX65 with the xBase "$" operator. Kind 1 keeps the dots and searches KVTAX02.
    EXPECT_EQ(TaxSeekFilter(0, "12-3 4"), "\"1234\" $ KVTAX65");
    EXPECT_EQ(TaxSeekFilter(1, "2024.05"), "\"2024.05\" $ KVTAX02");
    // With a double quote in the text the literal is delimited by square brackets, so no typed
    // quote can end it.
    EXPECT_EQ(TaxSeekFilter(0, "a\"b'c"), "[a\"b'c] $ KVTAX65");   // quoted, not closed early
}

// ---- sort ----

TEST_F(RegisterWindows, SortKeysChooseTheOrderAndClose)
{
    FormKVTaxSort sort(headers);
    test::showActive(&sort);
    // A digit key sets that order at once and hides the window.
    pressKey(&sort, Qt::Key_5);
    EXPECT_EQ(headers.order(), 5);
    EXPECT_FALSE(sort.isVisible());
}

// ---- renumbering ----

TEST_F(RegisterWindows, RenumberingPadsShortNumbersAndMovesTheirLines)
{
    // At width 5, "12" becomes "00012" and its three lines move with it. "1000-00001" already
    // exceeds the width and stays, and document 7 of kind "P" becomes "00007".
    document("12", "1", "", "가", "2024.05.01", 3);
    document("1000-00001", "2", "", "나", "2024.05.01", 1);
    document("7", "3", "", "다", "2024.05.01", 0, "P");
    QStringList changed;
    FormKVTaxChange change;
    change.HeaderSet = &headers;
    change.LineSet = &lines;
    change.OnPartyChanged = [&](const QString& from, const QString& to, const TaxPartyValues&) {
        changed << from.trimmed() + ">" + to.trimmed();
    };
    test::showActive(&change);
    control<QComboBox>(&change, "ComboBoxWidth")->setCurrentText("5");
    pressKey(&change, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kRenumberDone));
    EXPECT_EQ(LoadLines(lines, "00012")->size(), 3);
    EXPECT_TRUE(LoadLines(lines, "12")->isEmpty());
    EXPECT_EQ(LoadLines(lines, "1000-00001")->size(), 1);
    EXPECT_NE(*FindDocument(headers, "00007"), 0u);
    // Only document 7, of kind "P", is reported to OnPartyChanged; document 12 of kind "C" is not.
    EXPECT_EQ(changed, QStringList{"7>00007"});
}

TEST_F(RegisterWindows, RenumberingRefusesCollisionsAndTooFewDigits)
{
    document("12", "1", "", "가", "2024.05.01", 2);
    document("00012", "2", "", "나", "2024.05.01", 1);
    // At width 5, "12" pads to "00012", which an existing document already holds, so both numbers
    // are reported. They are sorted because the test does not rely on their order.
    const xb::Result<QStringList> collisions = RenumberCollisions(dataDir(), 5);
    ASSERT_TRUE(collisions.ok());
    QStringList sorted = *collisions;
    sorted.sort();
    EXPECT_EQ(sorted, (QStringList{"00012 → 00012", "12 → 00012"}));
    FormKVTaxChange change;
    change.HeaderSet = &headers;
    change.LineSet = &lines;
    test::showActive(&change);
    control<QComboBox>(&change, "ComboBoxWidth")->setCurrentText("5");
    pressKey(&change, Qt::Key_F12);
    EXPECT_TRUE(messages.lastText().contains("12 → 00012"));
    control<QComboBox>(&change, "ComboBoxWidth")->setCurrentText("0");   // 10^0 - 1 numbers for 2 documents
    pressKey(&change, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kRenumberTooFewDigits));
    // After both refusals the lines of "12" and "00012" are where they were, so nothing was
    // renumbered.
    EXPECT_EQ(LoadLines(lines, "12")->size(), 2);
    EXPECT_EQ(LoadLines(lines, "00012")->size(), 1);
    EXPECT_EQ(PaddedDocumentNumber("1000-00001", 5), "1000-00001");
    // Left zeros pad a short number to the width; a number longer than the width comes back
    // unchanged.
    EXPECT_EQ(PaddedDocumentNumber("9", 10), "0000000009");
}

// ---- issue history ----

TEST_F(RegisterWindows, HistoryListsOneBusinessNumberAndExportsIt)
{
    document("1", "1", "123-45-67890", "가나상사", "2024.06.01");
    document("2", "1", "123-45-67890", "가나상사", "2024.05.01");
    document("3", "2", "", "빈번호", "2024.05.02");
    document("4", "3", "999-99-99999", "다른회사", "2024.05.03");
    FormKVTaxPri history;
    test::showActive(&history);
    history.PartyName = "가나상사 ";
    history.PartyBizNo = "123-45-67890";
    history.ShowHistory();
    // The trailing space of the party name is trimmed in the title.
    EXPECT_EQ(history.windowTitle(), " 개별발행이력 : 가나상사");
    QStringList shown;
    for (xb::Status s = history.table().goTop(); s && !history.table().eof(); s = history.table().skip())
        shown << history.table().trimmed("KVTAX01");
    // Documents 1 and 2 share the business number; 2, issued 05.01, comes before 1, issued 06.01.
    // Documents 3 and 4 are left out.
    EXPECT_EQ(shown, (QStringList{"2", "1"}));   // issue-date order
    const QString book = QDir(dataDir()).filePath("history.xlsx");
    // The hook drives the export window directly, writing the workbook that openpyxlRows then
    // reads back.
    history.runExport = [&](FormDBF2Excel& excel) {
        excel.FileName = book;
        excel.show();
        excel.ExportToExcel();
        excel.reject();
    };
    history.ExportToExcel();
    const QString rows = test::openpyxlRows(book);
    EXPECT_TRUE(rows.startsWith("'문서번호'|'발행일자'|'발행상태'|'공급가'|'부가세'|'합계금액'|'업체상호'|'대표자명'|"
                                "'주소1'|'주소2'|'담당자명'|'휴대폰'|'이메일'"))
        << rows.toStdString();
    EXPECT_EQ(rows.count('\n'), 3) << rows.toStdString();
    EXPECT_TRUE(rows.contains("2024.05.01")) << rows.toStdString();

    // An empty business number lists only the document whose number is blank, while the name still
    // set is not used to filter.
    history.PartyBizNo = "";
    history.ShowHistory();
    ASSERT_TRUE(history.table().goTop().ok());
    EXPECT_EQ(history.table().trimmed("KVTAX05"), "빈번호");
    EXPECT_EQ(control<QLabel>(&history, "LabelPosition")->text(), "1 건");
}

} // namespace
} // namespace nq
