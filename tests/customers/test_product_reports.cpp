// The product list and the stock history printed from the templates NQSetup
// installs: the lines and totals on the recording canvas, the Excel rows, and a PDF
// whose text shows the Korean lines.
#include "customers/nq_prt20.h"
#include "customers/nq_prt40.h"
#include "customers/report_numbers.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "common/data/work_file_rows.h"
#include "common/settings/messages.h"
#include "platform/clock.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "print/report_base.h"
#include "support/product_tables.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace nq;

namespace {

class ProductReports : public nq::test::ProductTables {
protected:
    void SetUp() override
    {
        ProductTables::SetUp();
        // The templates as NQSetup installs them.
        QDir().mkpath(dataDir() + "/sys");
        // Every file the setup templates folder holds is copied into the data folder's sys
        // directory; QFile::copy does not overwrite, so a file already there fails the assertion.
        for (const QString& name : QDir(NQ_SOURCE_DIR "/setup/templates").entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(NQ_SOURCE_DIR "/setup/templates/" + name, dataDir() + "/sys/" + name));
        // The list values stock at both point columns: 30×7=210 and 10×7=70, 100×2=200 and
        // 50×2=100, so the total line reads 7+2=9, 210+200=410 and 70+100=170.
        addProduct("볼펜", 30, 10, 7);
        addProduct("연필", 100, 50, 2);
        // The cursor starts on the first product; the product list test checks that printing
        // leaves it there.
        ASSERT_TRUE(products.goTop().ok());
        // The print job dialog answers with the target of the test, then stops.
        SetPageSetupRunner([this](TxPrtOn& job, const QString&) {
            PrintSettings s;
            ApplyPresets(job, s);
            ApplySettingsToJob(job, s, Printers().metrics(Printers().defaultPrinterName(), s.landscape()));
            // Each print job takes the next queued target, so a test queues one target per Print
            // call; an empty queue answers EXIT and the job stops.
            job.Target = targets.isEmpty() ? QStringLiteral("EXIT") : targets.takeFirst();
            job.PrinterName = Printers().defaultPrinterName();
        });
    }
    void TearDown() override
    {
        SetPageSetupRunner({});
        ProductTables::TearDown();
    }

    QStringList drawn(const RecordingPrinters& printers) const
    {
        QStringList texts;
        // Only the first canvas is read, and simplified collapses the padding of the columns, so a
        // line compares as single-spaced words.
        for (const DrawnText& t : printers.canvases.at(0)->texts)
            texts << t.text.simplified();
        return texts;
    }

    QString pdfText(const QString& pdf) const
    {
        QProcess process;
        // pdftotext writes the layout text to stdout ("-"), which is read after the process ends
        // or the 30-second wait runs out.
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput()).simplified();
    }

    QStringList targets;
    MessageRecorder messages;
    // The fixed clock makes every report print the date 2024.05.01.
    ScopedFixedClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 0))};
    QString excelKey;
    QList<QStringList> excelRows;
    // The export runner keeps the report key and the exported rows, so the test reads what the
    // workbook would hold.
    ScopedExcelExportRunner excel{[this](const QString& key, const QString& file) {
        excelKey = key;
        excelRows = ReadExcelRows(file);
    }};
};

TEST_F(ProductReports, TheProductListValuesTheStockAndTotalsIt)
{
    RecordingPrinters printers({QStringLiteral("Recorder")});
    ScopedPrinters use(printers);
    targets = {QStringLiteral("PRT")};
    NQPrt20(products).Print(QStringLiteral("제 품 목 록"));
    targets = {QStringLiteral("EXC")};
    // The first run draws on the recorder and the second exports, so only one canvas may exist
    // afterwards.
    NQPrt20(products).Print(QStringLiteral("제 품 목 록"));
    ASSERT_EQ(printers.canvases.size(), 1u) << messages.texts().join('\n').toStdString();
    const QStringList texts = drawn(printers);
    for (const char* line : {"제 품 목 록", "출력일자 : 2024.05.01 쪽 : 1", "1 볼펜 30 10 7 210 70",
                             "2 연필 100 50 2 200 100", "합 계 9 410 170"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(line))) << line << "\n" << texts.join('\n').toStdString();
    EXPECT_EQ(excelKey, "NQPrt#20");
    // The workbook has a header row plus one row per product.
    ASSERT_EQ(excelRows.size(), 3);
    // The running number stays out of the workbook, as in every report.
    EXPECT_EQ(excelRows[0], (QStringList{"제품명", "적립포인트", "공제포인트", "현재고", "총입고액", "총소비자가"}));
    QStringList first = excelRows[1];
    for (QString& cell : first)
        cell = cell.trimmed();
    EXPECT_EQ(first, (QStringList{"볼펜", "30", "10", "7", "210", "70"}));
    EXPECT_EQ(products.trimmed("NQG01"), "볼펜");   // left where it stood
}

TEST_F(ProductReports, TheStockHistoryPrintsToAPdfWithItsKoreanLines)
{
    // Fails at once when poppler's pdftotext is not installed, since every check below reads its
    // output.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}), 0) << "poppler-utils";
    for (const auto& [date, kind, quantity] :
         {std::tuple{"2024.01.01", "입고", 10}, {"2024.01.02", "출고", 3}, {"2024.01.03", "실사", 20}})
        ASSERT_TRUE(AddStockRow(ledger, "볼펜", {date, "10:00:00", kind, quantity, "홍길동"}).ok());
    ASSERT_TRUE(ScopeLedgerToProduct(ledger, "볼펜").ok());
    // The running stock goes 10, then 10−3=7, and the stock-take sets it to its counted 20.
    ASSERT_TRUE(RecalcStock(products, ledger).ok());

    const QString pdf = dataDir() + "/history.pdf";
    {
        PdfPrinter printer(pdf);
        ScopedPrinters use(printer);
        targets = {QStringLiteral("PRT")};
        NQPrt40(ledger).Print(QStringLiteral("제품 입출고내역서"), QStringLiteral("볼펜"));
    }
    const QString text = pdfText(pdf);
    for (const char* expected : {"제품 입출고내역서 ( 볼펜 )", "출력일자 : 2024.05.01", "1 2024.01.01 10:00:00 0 볼펜 입고 10 10",
                                 "2 2024.01.02 10:00:00 0 볼펜 출고 3 7", "3 2024.01.03 10:00:00 0 볼펜 실사 20"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();

    // The product list on the same page: the stock-take counted the pen's stock to 20.
    const QString list = dataDir() + "/list.pdf";
    {
        PdfPrinter printer(list);
        ScopedPrinters use(printer);
        targets = {QStringLiteral("PRT")};
        NQPrt20(products).Print(QStringLiteral("제 품 목 록"));
    }
    // With 20 in stock the pen is valued 30×20=600 and 10×20=200, giving totals of 20+2=22,
    // 600+200=800 and 200+100=300.
    EXPECT_TRUE(pdfText(list).contains(QString::fromUtf8("1 볼펜 30 10 20 600 200 "))) << pdfText(list).toStdString();
    EXPECT_TRUE(pdfText(list).contains(QString::fromUtf8("합 계 22 800 300"))) << pdfText(list).toStdString();
    // Setting NQ_KEEP_PDF to a folder keeps both PDFs there for a look by eye.
    if (qEnvironmentVariableIsSet("NQ_KEEP_PDF")) {
        QFile::copy(pdf, qEnvironmentVariable("NQ_KEEP_PDF") + "/history.pdf");
        QFile::copy(list, qEnvironmentVariable("NQ_KEEP_PDF") + "/list.pdf");
    }
}

TEST(ReportNumbers, AReportNumberIsNeverCutToItsMask)
{
    struct Case {
        long long value;
        const char* mask;
        const char* expect;
    } cases[] = {
        {210, "99,999,999,999", "           210"},
        {-4321, "9,999,999", "   -4,321"},
        {1234567, "9.999,999", "1.234,567"},      // the stock grid's point before the millions
        {12345678, "9,999,999", "12,345,678"},    // wider than the mask: every digit stays
        {-1234567890, "9,999,999", "-1,234,567,890"},
    };
    // A mask only pads and picks the separators: 210 in a 14-character mask gets 11 leading
    // blanks, a "." in the mask puts that character between groups, and 12345678 under "9,999,999"
    // keeps every digit as 12,345,678.
    for (const Case& c : cases)
        EXPECT_EQ(FormatWholeNumber(c.value, c.mask), c.expect) << c.value << " / " << c.mask;
}

} // namespace
