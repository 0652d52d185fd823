// The ledger's two company-wide lists: who still owes (a last balance of 0 is
// skipped, a negative one listed), the dealings of a period (a start without rows,
// the end date included, other kinds passed over, the company found by its number),
// the stop at 1,000 rows said under the grid, and the workbook read back by openpyxl.
#include "companies/form_kv_lst_main.h"
#include "companies/ledger_overviews.h"
#include "companies/ledger_rules.h"
#include "common/data/company_tables.h"
#include "common/data/ledger_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "platform/shell_service.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "support/workbook_fixtures.h"

#include <QLabel>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::control;
using test::pressKey;

// Both tables are created empty and kept open as companies and ledger, so the helpers can append
// rows directly.
class LedgerOverviews : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVC.DBF"), kvcFields());
        test::createTable(dataFile("KVLST.DBF"), kvlstFields());
        ASSERT_TRUE(OpenTableKVC(dataDir(), companies, false, false).ok());
        ASSERT_TRUE(OpenTableKVLST(dataDir(), ledger, false, false).ok());
    }
    // Appends one company under its right-justified number. KVC08 gets "대표" plus the name, which
    // the receivables list shows in column 6.
    void company(const QString& number, const QString& name)
    {
        ASSERT_TRUE(companies.append().ok());
        ASSERT_TRUE(companies.setText("KVM05", ManagementNumberText(number)).ok());
        ASSERT_TRUE(companies.setText("KVM01", name).ok());
        ASSERT_TRUE(companies.setText("KVC08", "대표" + name).ok());
        ASSERT_TRUE(companies.unlockRecord().ok());
    }
    // Pads a company number to ten characters, e.g. "3" becomes "         3".
    static QString ManagementNumberText(const QString& number) { return number.rightJustified(10); }
    // KVLST01 is the ten-character number followed by the kind letter, e.g. "         3C". The
    // amount is fixed at 1234567, so the period list's column 7 always reads "1,234,567", and
    // `balance` goes into KVLST07.
    void row(const QString& number, const QString& date, std::int64_t balance, const QString& kind = "C")
    {
        ASSERT_TRUE(ledger.append().ok());
        ASSERT_TRUE(ledger.setText("KVLST01", ManagementNumberText(number) + kind).ok());
        ASSERT_TRUE(ledger.setText("KVLST02", date).ok());
        ASSERT_TRUE(ledger.setText("KVLST08", "99:99").ok());
        ASSERT_TRUE(ledger.setText("KVLST13", kind).ok());
        ASSERT_TRUE(ledger.setText("KVLST03", "거래" + date).ok());
        ASSERT_TRUE(ledger.setInteger("KVLST04", 1234567).ok());
        ASSERT_TRUE(ledger.setInteger("KVLST07", balance).ok());
        ASSERT_TRUE(ledger.unlockRecord().ok());
    }
    QtTable companies;
    QtTable ledger;
};

// Takes cell c of every row. QStringList::value gives an empty string when a row is shorter.
QStringList column(const OverviewList& list, int c)
{
    QStringList out;
    for (const QStringList& r : list.rows)
        out << r.value(c);
    return out;
}

// Company 1's last balance is 0, so it is skipped. Company 2 owes -700, company 3 ends on its
// February row, and company 4 has no rows. Column 0 reads "   1", "   2" although companies 2 and
// 3 are listed, so it is a running position, not the company number.
TEST_F(LedgerOverviews, ReceivablesListTheLastBalanceOfEachCompanyThatOwes)
{
    company("1", "영잔액");
    company("2", "선수금");
    company("3", "미수");
    company("4", "거래없음");
    row("1", "2024.01.01", 500);
    row("1", "2024.01.02", 0);          // last balance 0: not listed
    row("2", "2024.01.03", -700);       // overpaid: listed with its sign
    row("3", "2024.01.01", 10);
    row("3", "2024.02.01", 12'345'678'901'234);   // wider than the grid's mask: whole
    // Only rows of kind "C" are taken into the balances.
    const xb::Result<OverviewList> list = ListCompanyBalances(dataDir(), "C");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list->headers.size(), 18);
    EXPECT_EQ(column(*list, 2), (QStringList{"선수금", "미수"}));
    EXPECT_EQ(column(*list, 3), (QStringList{"2024.01.03", "2024.02.01"}));
    EXPECT_EQ(column(*list, 4), (QStringList{"-700", "12,345,678,901,234"}));
    EXPECT_EQ(column(*list, 0), (QStringList{"   1", "   2"}));
    EXPECT_EQ(column(*list, 6), (QStringList{"대표선수금", "대표미수"}));
    EXPECT_FALSE(list->cut);
    EXPECT_TRUE(OverviewCutNotice(*list).isEmpty());
}

// Of the six rows, the April and June ones fall outside 2024.05.01–2024.05.31 and the kind "M" row
// is passed over. That leaves three rows in date order, with the unknown company 99 kept but given
// an empty name.
TEST_F(LedgerOverviews, ThePeriodStartsAtTheNextDateAndTakesTheEndDate)
{
    company("3", "미수");
    row("3", "2024.04.30", 1);
    row("3", "2024.05.03", 2);
    row("3", "2024.05.03", 3, "M");    // another kind: passed over
    row("99", "2024.05.10", 4);        // no such company: its details stay empty
    row("3", "2024.05.31", 5);
    row("3", "2024.06.01", 6);
    const xb::Result<OverviewList> list = ListPeriodDealings(dataDir(), "2024.05.01", "2024.05.31");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list->headers.size(), 26);
    EXPECT_EQ(column(*list, 1), (QStringList{"2024.05.03", "2024.05.10", "2024.05.31"}));
    EXPECT_EQ(column(*list, 12), (QStringList{"미수", "", "미수"}));
    EXPECT_EQ(column(*list, 7), (QStringList{"1,234,567", "1,234,567", "1,234,567"}));
    EXPECT_EQ(column(*list, 11).value(0), "         3C");
}

// 1,001 companies each have one row with balance i, so every company is listed and the list must
// stop at 1,000.
TEST_F(LedgerOverviews, AThousandAndOneDebtorsStopAtAThousandAndTheGridSaysSo)
{
    for (int i = 1; i <= 1001; ++i) {
        company(QString::number(i), QStringLiteral("업체%1").arg(i));
        row(QString::number(i), "2024.05.02", i);
    }
    const xb::Result<OverviewList> list = ListCompanyBalances(dataDir(), "C");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list->rows.size(), 1000);
    EXPECT_TRUE(list->cut);

    // The fixture's handles are closed, so the window opens the tables itself.
    companies.close();
    ledger.close();
    MessageRecorder messages;
    FormKVLstMain w;
    w.Number = "1";
    test::showActive(&w);
    w.showTab(1);
    auto* grid = control<QTableWidget>(&w, "GridCompany");
    EXPECT_EQ(grid->rowCount(), 1000);
    // The grid lands on its last row, index 999 of 1,000.
    EXPECT_EQ(grid->currentRow(), 999);
    EXPECT_TRUE(control<QLabel>(&w, "LabelCompanyCut")->text().contains("1,000건까지만"));

    // Saved as a workbook in the file chosen; "open now?" answered yes.
    const QString path = dataFile("owing.xlsx");
    FileRequest asked;
    // The picker is replaced. It records the request and answers with `path` instead of showing a
    // dialog.
    ScopedFilePicker picker([&](const FileRequest& r) {
        asked = r;
        return path;
    });
    RecordingShellService shell;
    // Answers yes to the question asked after saving, which is why the shell must receive exactly
    // one request for the file.
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F5);
    EXPECT_TRUE(asked.proposal.contains("/DOC/ZENTUQ-업체미수-")) << asked.proposal.toStdString();
    EXPECT_TRUE(asked.proposal.endsWith(".xlsx"));
    EXPECT_TRUE(messages.lastText().startsWith("작업을 정상적으로 완료하였습니다.")) << messages.lastText().toStdString();
    ASSERT_EQ(shell.requests.size(), 1);
    EXPECT_EQ(shell.requests[0].target, path);
    // One header line plus 1,000 data rows gives 1,001 lines.
    const QStringList lines = test::openpyxlRows(path).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1001);
    EXPECT_TRUE(lines[0].startsWith("'순번'|'고객번호'|'업체명'|'최근거래일'|'미수잔액'")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("|'담당자휴대폰'|")) << lines[0].toStdString();
    // Sequence, company number, balance and record number are number cells, without blanks.
    EXPECT_TRUE(lines[1].startsWith("1|1|'업체1'|'2024.05.02'|1|")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("|1")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1000].startsWith("1000|1000|'업체1000'|")) << lines[1000].toStdString();
}

} // namespace
} // namespace nq
