// The report drivers on the recording canvas: page breaks with header and footer
// lines, copies, ranges, the preview pages, the Excel rows, and one work file per run.
#include "print/tx_db_report.h"
#include "print/tx_db_report2.h"
#include "print/form_prt_board.h"

#include "common/windows/form_dbf2_excel.h"
#include "common/settings/messages.h"
#include "support/print_support.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

namespace {

// A page of exactly 60 lines at 6 lines per inch (10 x 8 inches at 600 dpi).
const PageMetrics kSixtyLinePage{6000, 4800, 600, 600};

// Settings used by the list tests. The zero top margin leaves every line of the sixty-line page
// usable, and the page-break counts in the expectations below depend on that.
PrintSettings sixLinesPerInch()
{
    PrintSettings s;
    s.lpi = 6;
    s.topMargin = 0;
    return s;
}

// The fixture runs each test in a temporary program folder and records messages. It installs the
// recording printers and replaces the preview and Excel export with lambdas that keep what a run
// produced. The printers member is declared before usePrinters, so it is built before the scope
// takes it and destroyed after the scope ends.
class Drivers : public ::testing::Test {
protected:
    // The texts drawn on page p of the n-th printed document.
    QStringList page(int p, int document = 0)
    {
        // The texts keep the order they were drawn in. at() needs the document to exist, so tests
        // check canvases.size() before reading a second canvas.
        QStringList texts;
        for (const DrawnText& t : printers.canvases.at(document)->texts)
            if (t.page == p)
                texts << t.text;
        return texts;
    }

    TempProgramFolder program;
    MessageRecorder messages;
    RecordingPrinters printers{{QStringLiteral("Recorder")}, kSixtyLinePage};
    QStringList previewFiles;
    QList<QStringList> previewPages;
    std::function<void()> onPreview;
    QString excelKey;
    QList<QStringList> excelRows;
    ScopedPrinters usePrinters{printers};
    // Each preview clears previewPages and reads every page while the run's work file still
    // exists. previewPages therefore always holds the pages of the latest preview. onPreview runs
    // last, so a test can start another run while this preview is open.
    ScopedPreviewRunner usePreview{[this](const QString& file, int pages) {
        previewFiles << file;
        previewPages.clear();
        for (int p = 1; p <= pages; ++p)
            previewPages << ReadPreviewPage(file, p);
        if (onPreview)
            onPreview();
    }};
    // Keeps the export key and the rows read from the file, so no export window is shown.
    ScopedExcelExportRunner useExcel{[this](const QString& key, const QString& file) {
        excelKey = key;
        excelRows = ReadExcelRows(file);
    }};
};

// A list report: one header line, one line per record, one footer line with the
// number of records of the copy.
struct ListReport {
    // OnStart resets count, but the page header does not, so a footer shows the records printed so
    // far in the current copy. Each detail line also writes one Excel row of items made of key,
    // value and heading. The Excel test shows the headings as the first row.
    explicit ListReport(int records, int footerLines = 8) : cursor(records)
    {
        driver.Table = &cursor;
        driver.Title = QStringLiteral("목록");
        driver.ReportId = QStringLiteral("KVPRT#T1");
        driver.FooterLines = footerLines;
        driver.OnStart = [this] { count = 0; };
        driver.OnPageHeader = [this] { print(QStringLiteral("머리 ") + QString::number(job().PageNo)); };
        driver.OnDetail = [this] {
            ++count;
            print(QStringLiteral("자료 ") + QString::number(cursor.recNo()));
            job().WriteExcelRow({{QStringLiteral(".NO"), QString::number(cursor.recNo()), QStringLiteral("번호")},
                                 {QStringLiteral(".NM"), QStringLiteral("이름%1").arg(cursor.recNo()),
                                  QStringLiteral("성명")}});
        };
        driver.OnPageFooter = [this] { print(QStringLiteral("꼬리 ") + QString::number(count)); };
    }
    // Job is only dereferenced from the driver's callbacks, that is, while a run is going on.
    TxPrtOn& job() { return *driver.Job; }
    // The text goes on the line after the last one printed, at column 1, so successive calls stack
    // lines down the page.
    void print(const QString& text) { job().PrintText(job().GetLine() + 1, 1, text); }

    VectorCursor cursor;
    TxDBReport driver;
    int count = 0;
};

// The range is inclusive; when from is greater than to, the list is empty.
QStringList details(int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts << QStringLiteral("자료 ") + QString::number(i);
    return texts;
}

} // namespace

TEST_F(Drivers, ListReportBreaksPagesBeforeTheFooterLines)
{
    ScriptedDialog dialog({{QStringLiteral("PRT")}}, sixLinesPerInch());
    ListReport report(60);
    report.driver.RunReport();

    // One run gives one document, however many pages it fills.
    ASSERT_EQ(printers.canvases.size(), 1u);
    // 60 usable lines, 8 footer lines: the page is full once line 53 is printed.
    EXPECT_EQ(page(1), QStringList{QStringLiteral("머리 1")} + details(1, 52) + QStringList{QStringLiteral("꼬리 52")});
    EXPECT_EQ(page(2), QStringList{QStringLiteral("머리 2")} + details(53, 60) + QStringList{QStringLiteral("꼬리 60")});
    EXPECT_EQ(printers.canvases[0]->title, QStringLiteral("목록"));
    EXPECT_TRUE(printers.canvases[0]->ended);
    EXPECT_EQ(dialog.shown, 1);
}

// Two copies from the first record. The second copy starts on page 2 with header 2, because the
// page number runs across the job. Its footer shows 3 again because OnStart reset the count.
TEST_F(Drivers, ListReportCopiesStartOnANewPageWithFreshTotals)
{
    ScriptedDialog dialog({{QStringLiteral("PRT"), QStringLiteral("처음부터"), 2}}, sixLinesPerInch());
    ListReport report(3);
    report.driver.RunReport();

    const QStringList copy = QStringList{QStringLiteral("머리 1")} + details(1, 3) + QStringList{QStringLiteral("꼬리 3")};
    EXPECT_EQ(page(1), copy);
    QStringList second = copy;
    second[0] = QStringLiteral("머리 2");
    EXPECT_EQ(page(2), second);
    EXPECT_EQ(printers.canvases[0]->pages, 2);
}

TEST_F(Drivers, ListReportFromTheCurrentRecordAlsoOnARepeatedRun)
{
    // The fourth answer Y makes the one RunReport call show the dialog again, and the following N
    // ends it. That gives two documents and two dialogs.
    ScriptedDialog dialog({{QStringLiteral("PRT"), QStringLiteral("현재이하"), 1, QStringLiteral("Y")},
                           {QStringLiteral("PRT"), QStringLiteral("현재이하"), 1, QStringLiteral("N")}},
                          sixLinesPerInch());
    ListReport report(3);
    // Puts the cursor on record 2; records are numbered from 1, as recNo shows.
    report.cursor.current_ = 2;
    report.driver.RunReport();

    ASSERT_EQ(printers.canvases.size(), 2u);
    for (int run = 0; run < 2; ++run)
        EXPECT_EQ(page(1, run), QStringList{QStringLiteral("머리 1")} + details(2, 3) + QStringList{QStringLiteral("꼬리 2")});
    EXPECT_EQ(dialog.shown, 2);
}

TEST_F(Drivers, EmptyTablePrintsHeaderAndFooterOfOnePage)
{
    ScriptedDialog dialog({{QStringLiteral("PRT")}}, sixLinesPerInch());
    ListReport report(0);
    // A current record of 0 means the cursor stands on no record.
    report.cursor.current_ = 0;
    report.driver.RunReport();
    EXPECT_EQ(page(1), (QStringList{QStringLiteral("머리 1"), QStringLiteral("꼬리 0")}));
}

// The first block is scoped, so its dialog and report are gone before the cancelled run starts.
TEST_F(Drivers, PreviewShowsThePagesAndACancelledRunKeepsWhatWasPrinted)
{
    {
        ScriptedDialog dialog({{QStringLiteral("SCR")}}, sixLinesPerInch());
        ListReport report(60);
        report.driver.RunReport();
        ASSERT_EQ(previewPages.size(), 2);
        EXPECT_EQ(previewPages[1], QStringList{QStringLiteral("머리 2")} + details(53, 60) + QStringList{QStringLiteral("꼬리 60")});
        EXPECT_FALSE(QFileInfo::exists(previewFiles[0])) << "the run's work file is removed when the run is over";
    }
    ScriptedDialog dialog({{QStringLiteral("SCR")}}, sixLinesPerInch());
    ListReport report(60);
    // This OnDetail drops the count and the Excel row. Clicking cancel while record 2 is printed
    // stops the walk, yet the preview still shows the header and both details, with no footer.
    report.driver.OnDetail = [&report] {
        report.print(QStringLiteral("자료 ") + QString::number(report.cursor.recNo()));
        if (report.cursor.recNo() == 2)
            report.driver.StatusWindow->cancelButton()->click();
    };
    report.driver.RunReport();
    ASSERT_EQ(previewPages.size(), 1);
    EXPECT_EQ(previewPages[0], QStringList{QStringLiteral("머리 1")} + details(1, 2));
}

TEST_F(Drivers, ExcelRunHandsOnlyTheRowsToTheExport)
{
    ScriptedDialog dialog({{QStringLiteral("EXC")}}, sixLinesPerInch());
    ListReport report(2);
    report.driver.RunReport();
    // An Excel run draws nothing, and the export gets the ReportId as its key.
    EXPECT_TRUE(printers.canvases.empty());
    EXPECT_EQ(excelKey, QStringLiteral("KVPRT#T1"));
    // One heading row and then one row per record.
    ASSERT_EQ(excelRows.size(), 3);
    EXPECT_EQ(excelRows[0], (QStringList{QStringLiteral("번호"), QStringLiteral("성명")}));
    EXPECT_EQ(excelRows[2], (QStringList{QStringLiteral("2"), QStringLiteral("이름2")}));
}

TEST_F(Drivers, ExcelRunShowsTheExportWindowUnlessARunnerIsInstalled)
{
    // The timer fires inside the export window's own modal loop while RunReport is blocked. It
    // records what the window was given and rejects it, so RunReport can return.
    ScopedExcelExportRunner realWindow({});   // an empty runner: the export window itself
    ScriptedDialog dialog({{QStringLiteral("EXC")}}, sixLinesPerInch());
    ListReport report(2);
    QStringList seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* excel = dynamic_cast<FormDBF2Excel*>(QApplication::activeModalWidget())) {
            poll.stop();
            seen << excel->Mode << excel->FormKey << excel->chooser(0)->itemText(2);
            excel->reject();
        }
    });
    poll.start(5);
    report.driver.RunReport();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("SDF"), QStringLiteral("KVPRT#T1"), QStringLiteral("성명")}));
}

TEST_F(Drivers, TextFileRunEndsWithTheMessageAndTheFileName)
{
    // The fifth answer names the text file the run writes.
    const QString file = program.path() + QStringLiteral("보고서.txt");
    ScriptedDialog dialog({{QStringLiteral("TXT"), QStringLiteral("처음부터"), 1, QStringLiteral("N"), file}},
                          sixLinesPerInch());
    ListReport report(1);
    report.driver.RunReport();
    ASSERT_EQ(messages.count(), 1);
    // The message lines are separated by carriage returns, and the file name follows the blank
    // line.
    EXPECT_EQ(messages.lastText(), QStringLiteral("보고서가 텍스트 화일로 생성되었습니다.\r"
                                                  "편집기(Editor)나 워드프로세서(WordProcessor)에서\r"
                                                  "불러들여 재구성이나 인쇄작업이 가능합니다.\r\r")
                                       + file);
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(Drivers, TwoRunsAtOnceKeepTheirOwnWorkFiles)
{
    // One scripted answer for each of the two runs.
    ScriptedDialog dialog({{QStringLiteral("SCR")}, {QStringLiteral("SCR")}}, sixLinesPerInch());
    ListReport outer(2);
    ListReport inner(3);
    QList<QStringList> outerPageAfterInnerRun;
    QString outerFile;
    // The inner run's preview calls this hook too. Returning once outerFile is set stops a third
    // run from starting.
    onPreview = [&] {
        // While the first report's preview is open, a second report runs.
        if (!outerFile.isEmpty())
            return;
        outerFile = previewFiles.last();
        inner.driver.RunReport();
        outerPageAfterInnerRun << ReadPreviewPage(outerFile, 1);
    };
    // previewPages ends up holding the inner run's three records, because each preview replaces
    // it. The outer file, read again after the inner run, still has its own two records, so the
    // runs did not share a work file.
    outer.driver.RunReport();

    ASSERT_EQ(previewFiles.size(), 2);
    EXPECT_NE(previewFiles[0], previewFiles[1]);
    EXPECT_EQ(previewPages[0], QStringList{QStringLiteral("머리 1")} + details(1, 3) + QStringList{QStringLiteral("꼬리 3")});
    ASSERT_EQ(outerPageAfterInnerRun.size(), 1);
    EXPECT_EQ(outerPageAfterInnerRun[0],
              QStringList{QStringLiteral("머리 1")} + details(1, 2) + QStringList{QStringLiteral("꼬리 2")});
}

namespace {

// A document report: one line per document.
struct CardReport {
    explicit CardReport(int records) : cursor(records)
    {
        driver.DataSet = &cursor;
        driver.Title = QStringLiteral("카드");
        driver.ReportId = QStringLiteral("KVPRT#T2");
        driver.OnStart = [this] { ++starts; };
        driver.OnDocument = [this] {
            driver.Job->PrintText(1, 1, QStringLiteral("카드 ") + QString::number(cursor.recNo()));
        };
    }
    VectorCursor cursor;
    TxDBReport2 driver;
    int starts = 0;
};

} // namespace

TEST_F(Drivers, DocumentsEachOnTheirOwnPageForEveryCopy)
{
    {
        // From the first record with 2 copies: the current record 2 is ignored, 3 documents times
        // 2 copies give 6 pages. Page p shows card (p - 1) % 3 + 1, so page 4 is card 1 again.
        // OnStart is called once per page.
        ScriptedDialog dialog({{QStringLiteral("PRT"), QStringLiteral("처음부터"), 2}});
        CardReport report(3);
        report.cursor.current_ = 2;
        report.driver.RunReport();
        const RecordingCanvas& canvas = *printers.canvases.back();
        EXPECT_EQ(canvas.pages, 6);
        for (int p = 1; p <= 6; ++p)
            EXPECT_EQ(page(p), QStringList{QStringLiteral("카드 ") + QString::number((p - 1) % 3 + 1)}) << p;
        EXPECT_EQ(report.starts, 6);
    }
    // From the current record alone with 3 copies: three pages of card 2, all in the second
    // canvas.
    ScriptedDialog dialog({{QStringLiteral("PRT"), QStringLiteral("현재위치"), 3}});
    CardReport report(3);
    report.cursor.current_ = 2;
    report.driver.RunReport();
    const RecordingCanvas& canvas = *printers.canvases.back();
    EXPECT_EQ(canvas.pages, 3);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(page(p, 1), QStringList{QStringLiteral("카드 2")});
}

TEST_F(Drivers, DocumentPreviewAndNoExcelTarget)
{
    ScriptedDialog dialog({{QStringLiteral("SCR"), QStringLiteral("현재이하")}});
    CardReport report(3);
    report.cursor.current_ = 2;
    report.driver.RunReport();
    // The document driver's dialog offers no Excel target.
    EXPECT_FALSE(dialog.excelOffered);
    ASSERT_EQ(previewPages.size(), 2);
    EXPECT_EQ(previewPages[0], QStringList{QStringLiteral("카드 2")});
    EXPECT_EQ(previewPages[1], QStringList{QStringLiteral("카드 3")});
}

TEST_F(Drivers, EmphasisedModeOnlyForBoldOnAdpOrWtpPrinters)
{
    // A printer whose name the emphasis rule matches. This scope takes over from the fixture's
    // printers for the rest of the test.
    RecordingPrinters impact({QStringLiteral("Star wtp-100")});
    ScopedPrinters useImpact(impact);
    for (const bool bold : {true, false}) {
        PrintSettings s;
        s.fontBold = bold ? QStringLiteral("Y") : QStringLiteral("N");
        ScriptedDialog dialog({{QStringLiteral("PRT"), QStringLiteral("현재위치")}}, s);
        CardReport report(1);
        report.driver.RunReport();
        const QList<DrawnText>& texts = impact.canvases.back()->texts;
        ASSERT_FALSE(texts.isEmpty());
        // With bold on, an escape text is drawn first, ahead of the card, which makes two texts.
        // With bold off, only the card is drawn.
        EXPECT_EQ(texts.first().text == QStringLiteral("\x1b" "E" "\x01"), bold);
        EXPECT_EQ(texts.size(), bold ? 2 : 1);
    }
}

TEST_F(Drivers, WalkOnlyOpensNoTargetAndAPrinterThatFailsIsReported)
{
    {
        ScriptedDialog dialog({{QStringLiteral("PRT"), QStringLiteral("처음부터")}});
        CardReport report(3);
        // WalkOnly calls OnDocument for each record but opens no canvas.
        report.driver.WalkOnly = true;
        int documents = 0;
        report.driver.OnDocument = [&] { ++documents; };
        report.driver.RunReport();
        EXPECT_EQ(documents, 3);
        EXPECT_TRUE(printers.canvases.empty());
    }
    // A printer that fails to begin stops the run before OnStart, and the failure is reported as a
    // message.
    printers.failBegin = true;
    ScriptedDialog dialog({{QStringLiteral("PRT"), QStringLiteral("처음부터")}});
    CardReport report(3);
    report.driver.RunReport();
    EXPECT_EQ(report.starts, 0);
    EXPECT_EQ(messages.lastText(), QStringLiteral("프린터를 사용할 수 없습니다"));
}

TEST_F(Drivers, EndOfTableHookGoesOnFromTheFirstRecordOrEndsTheCopy)
{
    ScriptedDialog dialog({{QStringLiteral("PRT")}}, sixLinesPerInch());
    ListReport report(2);
    int asked = 0;
    // The hook returns true the first time, so the walk goes on from record 1. The second time it
    // returns false, which ends the copy without the footer. The page therefore holds details 1,
    // 2, 1, 2.
    report.driver.OnEndOfTable = [&] { return ++asked == 1; }; // one more pass, then stop
    report.driver.RunReport();
    EXPECT_EQ(asked, 2);
    // The hook ends the copy itself: no footer is printed.
    EXPECT_EQ(page(1), QStringList{QStringLiteral("머리 1")} + details(1, 2) + details(1, 2));
}
