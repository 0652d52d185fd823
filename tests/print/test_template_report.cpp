// The test template through the whole engine: found in the data folder without
// regard to case, filled, and printed to a PDF file whose text (and where it lies on
// the page) is read back.
#include "print/tx_db_report.h"
#include "print/print_form.h"
#include "print/form_prt_board.h"

#include "common/settings/messages.h"
#include "support/print_support.h"
#include "xbase/table.h"

#include <QDir>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

namespace {

// NQ_SOURCE_DIR is a build-time string macro. The fixture folder holds the templates that
// TemplateFileName resolves.
const QString kFixtureData = QStringLiteral(NQ_SOURCE_DIR "/tests/print/fixture");

class TemplateReport : public ::testing::Test {
protected:
    // Points the data folder at the fixture before each test, so the templates are looked up
    // there.
    void SetUp() override { SetDataFolder(kFixtureData); }
    TempProgramFolder program;
    MessageRecorder messages;
};

// Runs pdftotext with -layout and writes to standard output, waiting up to 30 seconds. If the tool
// cannot run, the result is empty and the text checks fail.
QString pdfText(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The list report of the test template: a page header of three lines, a line per
// record (number, name, amount), and a footer of two lines whose second holds the
// running total and count. printed collects every line as it reads on paper.
struct TemplateListReport {
    TemplateListReport(const QStringList& templateLines, std::function<QString()> nameOfRecord)
        : lines(templateLines), name(std::move(nameOfRecord))
    {
        report.Title = QStringLiteral("고객 목록");
        report.ReportId = QStringLiteral("KVPRT#T1");
        report.FooterLines = 3;
        // Reset per start, so each copy totals from zero.
        report.OnStart = [this] { total = 0; seq = 0; };
        report.OnPageHeader = [this] {
            print(lines[0], {{QStringLiteral(".TITLE"), report.Title, {}}});
            print(lines[1], {{QStringLiteral(".DATE"), QStringLiteral("2024.05.01"), {}},
                             {QStringLiteral(".PG"), QString::number(report.Job->PageNo), {}}});
            print(lines[2], {});
        };
        report.OnDetail = [this] {
            // seq is incremented before it is multiplied. Records 1, 2 and 3 add 1000, 2000 and
            // 3000, so the footer shows total 6000 and count 3.
            total += 1000 * ++seq;
            // The number is right-aligned in three columns, so record 1 fills in as "  1".
            print(lines[3], {{QStringLiteral(".SEQ"), QString::asprintf("%3d", seq), {}},
                             {QStringLiteral(".NAME"), name(), {}},
                             {QStringLiteral(".AMT"), QString::number(1000 * seq), {}}});
        };
        report.OnPageFooter = [this] {
            print(lines[4], {});
            print(lines[5], {{QStringLiteral(".SUM11"), QString::number(total), {}},
                             {QStringLiteral(".SUM1"), QString::number(seq), {}}});
            // GetLine after the second footer line is the line the total was printed on.
            footerLines << report.Job->GetLine();
        };
    }

    // Every line, blank or not, takes a line on the page. Only the non-blank ones are collected,
    // without inline codes and with runs of spaces collapsed, to match pdftotext's output.
    void print(const QString& line, const QList<TemplateItem>& items)
    {
        const QString filled = FillTemplateLine(line, items);
        report.Job->PrintText(report.Job->GetLine() + 1, 1, filled);
        if (!filled.trimmed().isEmpty())
            printed << StripInlineCodes(filled).simplified();
    }

    QStringList lines;
    std::function<QString()> name;
    TxDBReport report;
    qint64 total = 0;
    int seq = 0;
    QStringList printed;
    QList<int> footerLines; // the line each page's total went on
};

// A word pdftotext found, with its box in points from the page's top left.
struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};

// The -bbox output is matched with an alternation. A page tag increments the page counter, so
// words on the first page get 1. A word tag gives its corner coordinates and its text.
QList<PdfWord> pdfWords(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // Static, so the pattern is compiled once for all calls.
    static const QRegularExpression word(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        // The box runs from the top-left corner (xMin, yMin) to the bottom-right corner (xMax,
        // yMax).
        words << PdfWord{page, QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5)};
    }
    return words;
}

// Where the PDF printer may draw, in points of the page: A4 less the printer's margins.
QRectF printableArea(bool landscape)
{
    // A4 at 600 dpi in the requested orientation. paintRect in points is the page less the
    // printer's margins.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return printer.pageLayout().paintRect(QPageLayout::Point);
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

    // A missing template returns false and leaves exactly one message, since the first load
    // produced none.
    EXPECT_FALSE(LoadPrintForm(TemplateFileName(QStringLiteral("KVPRT#ZZ.TXT")), lines, 11));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("출력양식이 존재하지않습니다: ")));
    EXPECT_TRUE(messages.lastText().endsWith(QStringLiteral("출력양식을 설치해야만 인쇄작업이 가능합니다.")));
}

TEST_F(TemplateReport, PrintsToAPdfFileWithTheKoreanLines)
{
    QStringList lines;
    // The lower-case name finds the same template.
    ASSERT_TRUE(LoadPrintForm(TemplateFileName(QStringLiteral("kvprt#t1.txt")), lines, 11));
    // Stops here unless pdftotext runs.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}), 0) << "poppler-utils";
    const QString pdf = program.path() + QStringLiteral("report.pdf");
    PdfPrinter printer(pdf);
    ScopedPrinters usePrinter(printer);
    ScriptedDialog dialog({{QStringLiteral("PRT")}});

    const QStringList names = {QStringLiteral("홍길동"), QStringLiteral("김철수"), QStringLiteral("이영희")};
    VectorCursor cursor(3);
    // Maps recNo 1 to 3 onto names 0 to 2.
    TemplateListReport list(lines, [&] { return names[int(cursor.recNo()) - 1]; });
    list.report.Table = &cursor;
    list.report.RunReport();

    // pdftotext gives the columns back approximately: compare with runs of blanks as one.
    const QString text = pdfText(pdf).simplified();
    for (const char* expected : {"고객 목록", "출력일자 : 2024.05.01 쪽 : 1", "1 홍길동 1000", "2 김철수 2000",
                                 "3 이영희 3000", "합계 6000 건수 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << qPrintable(text);
}

TEST_F(TemplateReport, FullPagesKeepEveryLineInsideThePrintableArea)
{
    // 200 customers of a real table, the page header, one line each, and a footer
    // whose running total lands on the last usable line of every full page.
    const std::string path = (program.path() + QStringLiteral("CUST.DBF")).toStdString();
    // A name field 20 characters wide; values are read back padded, hence the trimmed() call
    // below.
    ASSERT_TRUE(xb::Table::create(path, {{"NAME", xb::FieldType::Character, 20, 0}}));
    auto opened = xb::Table::open(path);
    ASSERT_TRUE(opened) << opened.message();
    xb::Table& table = **opened;
    constexpr int kRows = 200;
    for (int i = 1; i <= kRows; ++i) {
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.putString("NAME", QStringLiteral("고객%1").arg(i).toStdString()));
        ASSERT_TRUE(table.commit());
    }
    QStringList lines;
    ASSERT_TRUE(LoadPrintForm(TemplateFileName(QStringLiteral("KVPRT#T1.TXT")), lines, 11));

    struct Case {
        const char* name;
        int lpi;
        int topMargin;
        int bottomMargin;
        bool landscape;
    };
    // Orientation 0 is landscape and 1 is portrait, as set below.
    const Case cases[] = {
        {"the default settings", 8, 2, 0, false},
        {"the reports' tightest grid", 11, 2, 0, false},
        {"no margins", 11, 0, 0, false},
        {"a bottom margin", 8, 2, 3, false},
        {"landscape", 8, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = program.path() + QStringLiteral("full.pdf");
        // Every case writes the same file name, so the previous case's PDF is removed first.
        QFile::remove(pdf);
        PdfPrinter printer(pdf);
        ScopedPrinters usePrinter(printer);
        PrintSettings settings;
        settings.lpi = c.lpi;
        settings.topMargin = c.topMargin;
        settings.bottomMargin = c.bottomMargin;
        settings.orientation = c.landscape ? 0 : 1;
        ScriptedDialog dialog({{QStringLiteral("PRT")}}, settings);

        TemplateListReport list(lines, [&] { return QString::fromStdString(table.getString("NAME")).trimmed(); });
        list.report.UseTable(table);
        list.report.RunReport();

        const QList<int>& footerLines = list.footerLines;
        // More than one footer means more than one page was printed.
        ASSERT_GT(footerLines.size(), 1) << "the report fills more than a page";
        ASSERT_EQ(list.seq, kRows);
        // Every full page ends with its total on the last usable line.
        const int usable = footerLines.first();
        for (qsizetype p = 0; p + 1 < footerLines.size(); ++p)
            EXPECT_EQ(footerLines[p], usable) << "page " << p + 1;

        QString text = pdfText(pdf).simplified();
        for (const QString& line : list.printed) {
            const qsizetype at = text.indexOf(line);
            EXPECT_GE(at, 0) << qPrintable(line);
            if (at >= 0)
                text.remove(at, line.size()); // each printed line is found once for itself
        }
        const QRectF area = printableArea(c.landscape);
        const QList<PdfWord> words = pdfWords(pdf);
        ASSERT_FALSE(words.isEmpty());
        for (const PdfWord& word : words)
            EXPECT_TRUE(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(word.box))
                << "page " << word.page << " \"" << qPrintable(word.text) << "\" at " << word.box.top() << "-"
                << word.box.bottom() << " outside " << area.top() << "-" << area.bottom();
    }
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
    // Page 2 is expected to hold only its first line, so this text line, read as a marker, starts
    // page 3.
    writer.writeLine(QStringLiteral("  .NewPage  ")); // a line that reads as a marker
    writer.writeLine(QStringLiteral("셋째 쪽 ") + QString(300, QLatin1Char('x')));
    writer.writeMarker(QStringLiteral(".EndPage"));
    writer.close();

    // Three pages are expected: the ones that follow the two markers and the marker-like line.
    FormPrtBoard board(file, 3);
    board.show();
    EXPECT_EQ(board.windowTitle(), QStringLiteral(" 미리보기"));
    EXPECT_EQ(board.PageLabel(), QStringLiteral("Page: 1 / 3"));
    EXPECT_EQ(board.PageText(), QStringLiteral("  첫 쪽"));
    board.lastButton()->click();
    EXPECT_EQ(board.PageLabel(), QStringLiteral("Page: 3 / 3"));
    EXPECT_EQ(board.PageText(), QStringLiteral("셋째 쪽 ") + QString(250 - 8, QLatin1Char('x')));
    // The page bar's value is the page number.
    board.pageBar()->setValue(2);
    EXPECT_EQ(board.PageText(), QStringLiteral("둘째 쪽"));
    board.firstButton()->click();
    EXPECT_EQ(board.CurrentPage(), 1);
    // Escape closes the preview.
    QTest::keyClick(&board, Qt::Key_Escape);
    EXPECT_FALSE(board.isVisible());
}
