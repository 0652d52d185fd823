// The register's three issue lists from the templates NQSetup installs, on the
// recording canvas: the subtotal of every company (the last one too), one company
// alone, the item lines of an invoice with the tax-included amounts, no separator
// first on a page, an empty list, the Excel rows as openpyxl reads them, and the
// Korean lines of a PDF.
#include "common/data/work_file_rows.h"
#include "common/settings/messages.h"
#include "common/windows/form_dbf2_excel.h"
#include "invoices/kv_prt51.h"
#include "invoices/kv_prt52.h"
#include "invoices/kv_prt53.h"
#include "platform/clock.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "print/report_base.h"
#include "support/register_fixture.h"
#include "support/workbook_fixtures.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::RegisterDoc;

// Each test starts from the register fixture with the installed templates, and the page setup step
// is swapped for a lambda so no dialog stands between a list and its output.
class RegisterIssueLists : public test::RegisterFixture {
protected:
    void SetUp() override
    {
        RegisterFixture::SetUp();
        installTemplates();
        // Each call builds the print job from the preset settings and the default printer's
        // metrics, then takes the next queued target from the front; once the queue is empty it
        // hands out "EXIT", so any extra call in the same print gets that.
        SetPageSetupRunner([this](TxPrtOn& job, const QString&) {
            PrintSettings s;
            ApplyPresets(job, s);
            ApplySettingsToJob(job, s, Printers().metrics(Printers().defaultPrinterName(), s.landscape()));
            job.Target = targets.isEmpty() ? QStringLiteral("EXIT") : targets.takeFirst();
            job.PrinterName = Printers().defaultPrinterName();
        });
    }
    void TearDown() override
    {
        // The runner captures this, so it is cleared before the fixture's members are destroyed.
        SetPageSetupRunner({});
        RegisterFixture::TearDown();
    }
    // The rows and the sum lines of the last printout, whitespace collapsed.
    QStringList rowsAndSums() const
    {
        QStringList found;
        // Only the most recent canvas is read, so each check looks at the output of the print call
        // just before it.
        for (const DrawnText& t : printers.canvases.back()->texts) {
            const QString s = t.text.simplified();
            // Keeps data rows (starting with a digit), item lines ("품목…") and sum lines such as "소
            // 계 ( 2 건 ) …", which contain "계 ("; head texts like "발행일자 : …" fail all three tests.
            if ((!s.isEmpty() && s.at(0).isDigit()) || s.startsWith("품목") || s.contains("계 ("))
                found << s;
        }
        return found;
    }
    template <class L>
    void print(L&& list, const QString& target = "PRT")
    {
        // One target is queued per print, so the runner gives "PRT" or "EXC" to exactly this job.
        targets = {target};
        list.Print("발행내역");
    }

    RecordingPrinters printers{{QStringLiteral("Recorder")}};
    ScopedPrinters use{printers};
    QStringList targets;
    MessageRecorder messages;
    // The clock is pinned, so any value the lists take from it is the same on every run.
    ScopedFixedClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0))};
    QString excelFile;
    QList<QStringList> excelRows;
    QString openpyxl;
    // The export window saves the row file as a workbook, which openpyxl reads back.
    ScopedExcelExportRunner excel{[this](const QString& key, const QString& file) {
        excelRows = ReadExcelRows(file);
        const QString book = QDir(dataDir()).filePath(key + ".xlsx");
        FormDBF2Excel window;
        window.Mode = QStringLiteral("SDF");
        window.FormKey = key;
        window.SourceFile = file;
        window.FileName = book;
        window.show();
        window.ExportToExcel();
        // The window is closed after the export, so the test never waits on it.
        window.reject();
        openpyxl = test::openpyxlRows(book);
    }};
};

TEST_F(RegisterIssueLists, EveryCompanyEndsWithItsSubtotalTheLastOneToo)
{
    // Two documents for one company and one for another; the last group must still close with its
    // own subtotal.
    document({"1", "2024.05.01", "에이", "111-11-11111"});
    document({"2", "2024.05.02", "에이", "111-11-11111"});
    document({"3", "2024.05.01", "비", "222-22-22222"});
    KVPrt52 all(dataDir());
    all.CompanyMode = 1;
    print(all);
    // The business number is shown only on a company's first row. Each default document is 1,000 +
    // 100 = 1,100, so the first subtotal is 2,000 / 200 / 2,200 and both grand lines are 3,000 /
    // 300 / 3,300.
    EXPECT_EQ(rowsAndSums(), (QStringList{
                                 "1 111-11-11111 1 2024.05.01 에이 1,000 100 1,100",
                                 "2 2 2024.05.02 에이 1,000 100 1,100",
                                 "소 계 ( 2 건 ) 2,000 200 2,200",
                                 "1 222-22-22222 3 2024.05.01 비 1,000 100 1,100",
                                 "소 계 ( 1 건 ) 1,000 100 1,100",
                                 "총 계 ( 3 건 ) 3,000 300 3,300",
                                 "누 계 ( 3 건 ) 3,000 300 3,300",
                             }))
        << messages.texts().join('|').toStdString();

    KVPrt52 one(dataDir());
    one.CompanyMode = 3;
    one.Filter = "KVTAX04 = \"222-22-22222\"";
    print(one);
    EXPECT_EQ(rowsAndSums(), (QStringList{
                                 "1 222-22-22222 3 2024.05.01 비 1,000 100 1,100",
                                 "소 계 ( 1 건 ) 1,000 100 1,100",
                                 "총 계 ( 1 건 ) 1,000 100 1,100",
                                 "누 계 ( 1 건 ) 1,000 100 1,100",
                             }));

    // Nothing under the filter: the head, then the totals with zeros.
    KVPrt52 none(dataDir());
    // A filter that matches no document.
    none.Filter = "KVTAX04 = \"000\"";
    print(none);
    EXPECT_EQ(rowsAndSums(), (QStringList{"총 계 ( 0 건 ) 0 0 0", "누 계 ( 0 건 ) 0 0 0"}));

    // The Excel export reuses the first list: 4 rows are one head row plus three documents.
    print(all, "EXC");
    ASSERT_EQ(excelRows.size(), 4);
    EXPECT_TRUE(openpyxl.startsWith("'문서번호'|'발행일자'|'업체번호'|'사업자번호'|'업체명'")) << openpyxl.toStdString();
}

TEST_F(RegisterIssueLists, ItemLinesFollowTheirInvoiceAndTaxIncludedAmountsAreNet)
{
    // One invoice with three item lines and a supply of 3,000 and VAT of 300, which the expected
    // rows show as 1,000 / 100 per line.
    document({"1", "2024.05.01", "가나상사", "123-45-67890", "영수", {}, {}, {}, 3000, 300, 3});
    RegisterDoc gross{"2", "2024.05.02", "다라", "222-22-22222"};
    gross.lines = 1;
    // Tax-included amounts: the expected row prints 10,000 + 1,000 = 11,000, so they appear as net
    // supply plus VAT.
    gross.vatIncluded = true;
    gross.supply = 10000;
    gross.vat = 1000;
    document(gross);
    KVPrt53 list(dataDir());
    print(list);
    const QStringList rows = rowsAndSums();
    // Follow-on item lines carry no invoice number or company, only the item columns.
    EXPECT_EQ(rows, (QStringList{
                        "1 1 가나상사 품목1 규격1 500 2 1,000 100 1,100",
                        "품목2 규격2 500 2 1,000 100 1,100",
                        "품목3 규격3 500 2 1,000 100 1,100",
                        "2 2 다라 품목1 규격1 500 2 10,000 1,000 11,000",
                    }))
        << rows.join('\n').toStdString();
    // Each invoice closes with its date, number and amounts; the totals at the end.
    QStringList all;
    for (const DrawnText& t : printers.canvases.back()->texts)
        all << t.text.simplified();
    EXPECT_TRUE(all.contains("발행일자 : 2024.05.01 사업자 : 123-45-67890 소계 3,000 300 3,300"))
        << all.join('\n').toStdString();
    // 3,000 + 10,000 = 13,000 and 300 + 1,000 = 1,300, for 14,300 in all.
    EXPECT_TRUE(all.contains("합 계 13,000 1,300 14,300"));

    print(list, "EXC");
    ASSERT_EQ(excelRows.size(), 5);   // the heads and one row per item line
    // In the export, every item line of invoice 1 repeats its document number, unlike the print.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(excelRows[r].value(0).trimmed(), "1");
    EXPECT_TRUE(openpyxl.contains("'품목'|'규격'|'단가'|'수량'|'공급가액'|'부가세액'|'합계금액'")) << openpyxl.toStdString();
}

TEST_F(RegisterIssueLists, APageNeverStartsWithASeparator)
{
    // Seventy documents, enough to force at least two pages.
    for (int i = 1; i <= 70; ++i)
        document({QString::number(i), "2024.05.01"});
    KVPrt51 list(dataDir());
    print(list);
    const RecordingCanvas& canvas = *printers.canvases.back();
    ASSERT_GE(canvas.pages, 2);
    // The first text below the head (title, date, rules and column heads) on every
    // page is a row, never "- - -".
    for (int page = 1; page <= canvas.pages; ++page) {
        // The page's non-blank texts in drawing order; the five head texts come first, so index 5
        // is the first body line.
        QList<DrawnText> onPage;
        for (const DrawnText& t : canvas.texts)
            if (t.page == page && !t.text.trimmed().isEmpty())
                onPage << t;
        ASSERT_GT(onPage.size(), 5) << page;
        EXPECT_FALSE(onPage[5].text.trimmed().startsWith("- -")) << page << onPage[5].text.toStdString();
        EXPECT_TRUE(onPage[5].text.trimmed().at(0).isDigit()) << page;
    }
    print(list, "EXC");
    // One head row plus the 70 documents.
    EXPECT_EQ(excelRows.size(), 71);
    EXPECT_TRUE(openpyxl.startsWith("'문서번호'")) << openpyxl.left(200).toStdString();
}

TEST_F(RegisterIssueLists, TheListsPrintTheirKoreanLinesToAPdf)
{
    // The PDF test needs pdftotext; it fails up front if running it with -v does not exit with 0.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}), 0) << "poppler-utils";
    document({"1", "2024.05.01", "가나상사", "123-45-67890", "영수", {}, {}, {}, 3000, 300, 3});
    document({"2", "2024.05.02", "다라상회", "222-22-22222"});
    const auto pdfOf = [&](auto&& list, const QString& name) {
        const QString pdf = dataFile(name);
        {
            PdfPrinter printer(pdf);
            ScopedPrinters pdfs(printer);
            print(list);
        }
        QProcess process;
        // With -layout each row stays on one line, and "-" writes the text to standard output;
        // simplified() then collapses the spacing so it matches the single-spaced expected
        // strings.
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // pdftotext gets up to 30 seconds; after that, whatever it has written so far is read.
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    };
    KVPrt51 periodList(dataDir());
    const QString text51 = pdfOf(periodList, "51.pdf");
    EXPECT_TRUE(text51.contains("발행내역")) << text51.toStdString();
    // In the period list the row gives number, company number, date, business number and name, in
    // that order.
    EXPECT_TRUE(text51.contains("1 1 2024.05.01 123-45-67890 가나상사")) << text51.toStdString();
    KVPrt52 companyList(dataDir());
    const QString text52 = pdfOf(companyList, "52.pdf");
    EXPECT_TRUE(text52.contains("소 계 ( 1 건 ) 3,000 300 3,300")) << text52.toStdString();
    KVPrt53 detailList(dataDir());
    const QString text53 = pdfOf(detailList, "53.pdf");
    EXPECT_TRUE(text53.contains("품목3 규격3 500 2 1,000 100 1,100")) << text53.toStdString();
}

} // namespace
} // namespace nq
