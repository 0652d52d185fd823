// The test template through the whole engine: found in the data folder without
// regard to case, filled, and printed to a PDF file whose text is read back.
#include "print/tx_db_report.h"
#include "print/print_form.h"
#include "print/form_prt_board.h"

#include "common/settings/messages.h"
#include "support/print_support.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

namespace {

const QString kFixtureData = QStringLiteral(NQ_SOURCE_DIR "/tests/print/fixture");

class TemplateReport : public ::testing::Test {
protected:
    void SetUp() override { SetDataFolder(kFixtureData); }
    TempProgramFolder program;
    MessageRecorder messages;
};

QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST_F(TemplateReport, LoadsFromSysWithoutRegardToCaseAndMovesTheCutMarkers)
{
    QStringList lines;
    ASSERT_TRUE(LoadPrintForm(TemplateFileName(QStringLiteral("KVPRT#T1.TXT")), lines, 11));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[6], QStringLiteral("양식 KVPRT#F1  #L"));
    EXPECT_EQ(lines[7], QString());
    EXPECT_EQ(lines[11], QStringLiteral("끝#FCUT#WCUT"));
    EXPECT_FALSE(HasInlineCodes(lines[6]));
    EXPECT_TRUE(HasInlineCodes(lines[0]));

    EXPECT_FALSE(LoadPrintForm(TemplateFileName(QStringLiteral("KVPRT#ZZ.TXT")), lines, 11));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("출력양식이 존재하지않습니다: ")));
    EXPECT_TRUE(messages.lastText().endsWith(QStringLiteral("출력양식을 설치해야만 인쇄작업이 가능합니다.")));
}

TEST_F(TemplateReport, PrintsToAPdfFileWithTheKoreanLines)
{
    QStringList lines;
    ASSERT_TRUE(LoadPrintForm(TemplateFileName(QStringLiteral("kvprt#t1.txt")), lines, 11));
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}), 0) << "poppler-utils";
    const QString pdf = program.path() + QStringLiteral("report.pdf");
    PdfPrinter printer(pdf);
    ScopedPrinters usePrinter(printer);
    ScriptedDialog dialog({{QStringLiteral("PRT")}});

    const QStringList names = {QStringLiteral("홍길동"), QStringLiteral("김철수"), QStringLiteral("이영희")};
    VectorCursor cursor(3);
    TxDBReport report;
    report.Table = &cursor;
    report.Title = QStringLiteral("고객 목록");
    report.ReportId = QStringLiteral("KVPRT#T1");
    report.FooterLines = 3;
    qint64 total = 0;
    int seq = 0;
    auto print = [&](const QString& line, const QList<TemplateItem>& items) {
        report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(line, items));
    };
    report.OnStart = [&] { total = 0; seq = 0; };
    report.OnPageHeader = [&] {
        print(lines[0], {{QStringLiteral(".TITLE"), report.Title, {}}});
        print(lines[1], {{QStringLiteral(".DATE"), QStringLiteral("2024.05.01"), {}},
                         {QStringLiteral(".PG"), QString::number(report.Job->PageNo), {}}});
        print(lines[2], {});
    };
    report.OnDetail = [&] {
        const qint64 amount = 1000 * cursor.recNo();
        total += amount;
        print(lines[3], {{QStringLiteral(".SEQ"), QString::asprintf("%3d", ++seq), {}},
                         {QStringLiteral(".NAME"), names[int(cursor.recNo()) - 1], {}},
                         {QStringLiteral(".AMT"), QString::number(amount), {}}});
    };
    report.OnPageFooter = [&] {
        print(lines[4], {});
        print(lines[5], {{QStringLiteral(".SUM11"), QString::number(total), {}},
                         {QStringLiteral(".SUM1"), QString::number(seq), {}}});
    };
    report.RunReport();

    // pdftotext gives the columns back approximately: compare with runs of blanks as one.
    const QString text = pdfText(pdf).simplified();
    for (const char* expected : {"고객 목록", "출력일자 : 2024.05.01 쪽 : 1", "1 홍길동 1000", "2 김철수 2000",
                                 "3 이영희 3000", "합계 6000 건수 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(text);
}

TEST(PreviewWindow, PagesFirstLastAndMarkerLines)
{
    TempProgramFolder program;
    const QString file = program.path() + QStringLiteral("pages.txt");
    WorkFileWriter writer;
    ASSERT_TRUE(writer.open(file));
    writer.writeMarker(QStringLiteral(".TopPage"));
    writer.writeLine(QStringLiteral("  첫 쪽"));
    writer.writeMarker(QStringLiteral(".NewPage"));
    writer.writeLine(QStringLiteral("둘째 쪽"));
    writer.writeLine(QStringLiteral("  .NewPage  ")); // a line that reads as a marker
    writer.writeLine(QStringLiteral("셋째 쪽 ") + QString(300, QLatin1Char('x')));
    writer.writeMarker(QStringLiteral(".EndPage"));
    writer.close();

    FormPrtBoard board(file, 3);
    board.show();
    EXPECT_EQ(board.windowTitle(), QStringLiteral(" 미리보기"));
    EXPECT_EQ(board.PageLabel(), QStringLiteral("Page: 1 / 3"));
    EXPECT_EQ(board.PageText(), QStringLiteral("  첫 쪽"));
    board.lastButton()->click();
    EXPECT_EQ(board.PageLabel(), QStringLiteral("Page: 3 / 3"));
    EXPECT_EQ(board.PageText(), QStringLiteral("셋째 쪽 ") + QString(250 - 8, QLatin1Char('x')));
    board.pageBar()->setValue(2);
    EXPECT_EQ(board.PageText(), QStringLiteral("둘째 쪽"));
    board.firstButton()->click();
    EXPECT_EQ(board.CurrentPage(), 1);
    QTest::keyClick(&board, Qt::Key_Escape);
    EXPECT_FALSE(board.isVisible());
}
