// The job: page geometry, inline font codes, and what each target receives.
#include "print/prt_on.h"
#include "print/form_prt_page_set_up.h"
#include "platform/text.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nq;

namespace {

// A job on the page of a PC without printers at 8 lines and 12 characters per
// inch: 90 lines of 93 columns, margins 2 and 2.
void setDefaultGrid(TxPrtOn& job)
{
    PrintSettings settings;
    ApplySettingsToJob(job, settings, FallbackPage());
}

class PrinterJob : public ::testing::Test {
protected:
    void SetUp() override
    {
        setDefaultGrid(job);
        job.Target = QStringLiteral("PRT");
        job.PrinterName = QStringLiteral("Recorder");
        ASSERT_TRUE(job.OpenTarget(QStringLiteral("제목"), {}));
    }
    const QList<DrawnText>& drawn() { return printers.canvases.back()->texts; }

    RecordingPrinters printers{{QStringLiteral("Recorder")}};
    ScopedPrinters usePrinters{printers};
    TxPrtOn job;
};

} // namespace

TEST(PageCapacity, FallbackPageAndRefusedGrids)
{
    const auto capacity = ComputeCapacity(FallbackPage(), 8, QStringLiteral("12"));
    ASSERT_TRUE(capacity);
    EXPECT_NEAR(capacity->lines, 89.92, 0.001);
    EXPECT_EQ(capacity->chars, 93);
    EXPECT_EQ(ComputeCapacity(FallbackPage(), 8, QStringLiteral("15.5"))->chars, 120);
    for (const char* cpi : {"0", "", "abc", "-3", "0.0001"})
        EXPECT_FALSE(ComputeCapacity(FallbackPage(), 8, QString::fromLatin1(cpi))) << cpi;
    EXPECT_FALSE(ComputeCapacity(FallbackPage(), 0, QStringLiteral("12")));
}

TEST(InlineCodes, KindsStripAndReportIds)
{
    EXPECT_EQ(InlineCodeKind(QStringLiteral("#W14a#L #F12b#L")), QStringLiteral("W"));
    EXPECT_EQ(InlineCodeKind(QStringLiteral("#B12a#L #F12b#L")), QStringLiteral("F"));
    EXPECT_EQ(InlineCodeKind(QStringLiteral("KVPRT#F1 #L")), QString());
    EXPECT_FALSE(HasInlineCodes(QStringLiteral("#Fxyz#L")));
    EXPECT_TRUE(HasInlineCodes(QStringLiteral("#FOCxyz#L")));
    EXPECT_EQ(StripInlineCodes(QStringLiteral("AB#F12XY#LCD")), QStringLiteral("AB    XY  CD"));
    EXPECT_EQ(StripInlineCodes(QStringLiteral("#B10가#L#U09나#L")), QStringLiteral("    가      나  "));
    EXPECT_EQ(StripInlineCodes(QStringLiteral("KVPRT#F1 #L")), QStringLiteral("KVPRT#F1 #L"));
}

TEST_F(PrinterJob, LinesLandOnTheGridAndBreakPastTheUsableLines)
{
    job.PrintText(job.GetLine() + 1, 1, QStringLiteral("첫 줄"));
    job.PrintText(job.GetLine() + 1, 11, QStringLiteral("둘째"));
    job.CurrentLine = 90;
    job.PrintText(job.GetLine() + 1, 1, QStringLiteral("넘침"));
    EXPECT_EQ(job.GetLine(), 0);
    job.PrintText(job.GetLine() + 1, 1, QStringLiteral("다음 1행"));

    ASSERT_EQ(drawn().size(), 4);
    // y = truncate((top 2 + line - 1) / 90 x 6744), x = truncate((left 2 + column - 1) / 93 x 4676)
    EXPECT_EQ(drawn()[0].x, 100);
    EXPECT_EQ(drawn()[0].y, 149);
    EXPECT_EQ(drawn()[1].x, 603);
    EXPECT_EQ(drawn()[1].y, 224);
    EXPECT_EQ(drawn()[2].page, 2);
    EXPECT_EQ(drawn()[2].y, 74); // line 0: one line above line 1
    EXPECT_EQ(drawn()[3].y, 149);
    EXPECT_EQ(job.PageNo, 2);
    EXPECT_EQ(drawn()[0].family, QStringLiteral("NanumGothicCoding"));
    EXPECT_EQ(drawn()[0].pointSize, 7);

    // Without a top margin line 0 would lie above the paper: the line takes line 1.
    job.TopMargin = 0;
    job.CurrentLine = job.UsableLines;
    job.PrintText(job.GetLine() + 1, 1, QStringLiteral("넘침"));
    job.PrintText(job.GetLine() + 1, 1, QStringLiteral("다음 2행"));
    ASSERT_EQ(drawn().size(), 6);
    EXPECT_EQ(drawn()[4].page, 3);
    EXPECT_EQ(drawn()[4].y, 0);
    EXPECT_EQ(drawn()[5].y, job.LineToY(2));
}

TEST_F(PrinterJob, InlineCodesChangeTheFontButKeepTheColumnGrid)
{
    job.PrintText(1, 1, QStringLiteral("AB#U14abc#LCD"));
    job.PrintText(2, 1, QStringLiteral("#W14abc#L"));
    job.PrintText(3, 1, QStringLiteral("#J09xy#L"));
    job.PrintText(4, 1, QStringLiteral("KVPRT#F1 #L"));
    job.PrintTextAtPixels(5, 1, 3, 4, QStringLiteral("#F12raw#L"));

    ASSERT_EQ(drawn().size(), 7);
    const DrawnText& ab = drawn()[0];
    const DrawnText& abc = drawn()[1];
    const DrawnText& cd = drawn()[2];
    EXPECT_EQ(ab.text, QStringLiteral("AB"));
    EXPECT_EQ(abc.text, QStringLiteral("abc"));
    EXPECT_EQ(abc.x, ab.x + 100);          // two columns
    EXPECT_EQ(abc.pointSize, 14);
    EXPECT_FALSE(abc.underline || abc.bold);
    EXPECT_EQ(cd.x, abc.x + 150);          // three columns
    EXPECT_EQ(cd.pointSize, 7);
    EXPECT_TRUE(drawn()[3].bold && drawn()[3].underline);
    EXPECT_TRUE(drawn()[4].bold && drawn()[4].italic);
    EXPECT_EQ(drawn()[5].text, QStringLiteral("KVPRT#F1 #L"));
    EXPECT_EQ(drawn()[6].text, QStringLiteral("#F12raw#L"));
    EXPECT_EQ(drawn()[6].x, 103);
}

TEST(WorkFileTargets, PreviewPagesTextFileAndExcelRows)
{
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("work.txt"));
    TxPrtOn job;
    setDefaultGrid(job);

    job.Target = QStringLiteral("SCR");
    ASSERT_TRUE(job.OpenTarget(QStringLiteral("t"), work));
    job.PrintText(1, 5, QStringLiteral("AB#F12XY#LCD"));
    job.NewPage();
    job.PrintText(1, 1, QStringLiteral("둘째 쪽"));
    job.CloseTarget();
    EXPECT_EQ(QFile(work).size(), 5 * kWorkRecordBytes);
    EXPECT_EQ(ReadPreviewPage(work, 1), QStringList{QStringLiteral("AB    XY  CD")});
    EXPECT_EQ(ReadPreviewPage(work, 2), QStringList{QStringLiteral("둘째 쪽")});

    job.Target = QStringLiteral("TXT");
    job.TextFileName = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(job.OpenTarget(QStringLiteral("t"), work));
    job.PrintText(1, 1, QStringLiteral("#B12굵게#L끝"));
    job.NewPage();
    job.PrintText(1, 1, QStringLiteral("다음"));
    job.CloseTarget();
    QFile text(job.TextFileName);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_EQ(text.readAll(), toCp949(QStringLiteral("    굵게  끝\r\n다음\r\n")));

    job.Target = QStringLiteral("EXC");
    ASSERT_TRUE(job.OpenTarget(QStringLiteral("t"), work));
    job.PrintText(1, 1, QStringLiteral("not a row"));
    const QList<TemplateItem> row = {{QStringLiteral(".NO"), QStringLiteral("1"), QStringLiteral("번호")},
                                     {QStringLiteral(".SEQ"), QStringLiteral("1"), QStringLiteral("순번")},
                                     {QStringLiteral(".X_1"), QStringLiteral("z"), QStringLiteral("숨김")},
                                     {QStringLiteral(".NM"), QStringLiteral("홍길동"), QString()},
                                     {QStringLiteral(".AMT"), QStringLiteral("1,000"), QStringLiteral("금액")}};
    job.WriteExcelRow(row);
    job.WriteExcelRow(row);
    job.CloseTarget();
    const QList<QStringList> rows = ReadExcelRows(work);
    ASSERT_EQ(rows.size(), 3);
    // The item without a caption keeps an (empty) header cell, so every later
    // header stays over its own column.
    EXPECT_EQ(rows[0], (QStringList{QStringLiteral("번호"), QString(), QStringLiteral("금액")}));
    EXPECT_EQ(rows[1], (QStringList{QStringLiteral("1"), QStringLiteral("홍길동"), QStringLiteral("1,000")}));
}

TEST(WorkFileRows, ChunksStayBelow250BytesAndLongCellsAreCut)
{
    QStringList cells;
    for (int i = 0; i < 30; ++i)
        cells << QStringLiteral("가나다라마");  // 10 bytes + "||"
    const QList<std::string> chunks = RowChunks(cells);
    ASSERT_EQ(chunks.size(), 2);
    EXPECT_EQ(chunks[0].size(), 240u);
    EXPECT_EQ(chunks[1].size(), 120u);
    EXPECT_EQ(RowChunks({QString(300, QLatin1Char('x'))}).size(), 1);
}
