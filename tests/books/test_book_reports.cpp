// The money-book reports as they print: the cash period over month tables (one
// missing, never made), its VAT choices and sums; the totals and details by summary
// of the shown month, started from the cash window, which gets its order and row
// back; the bank's per-page totals; the card's column totals above 32 bits printed
// whole; the bank period report started through its range dialog with and without a
// bank picked; a missing template; one report in a PDF; and every report printed
// from the row its window shows, for each range and 인쇄범위.
#include "books/form_bank_main.h"
#include "books/form_card_main.h"
#include "books/form_coin_main.h"
#include "books/form_lent_main.h"
#include "books/form_kv_scope91.h"
#include "books/form_kv_scope93.h"
#include "books/kv_prt91.h"
#include "books/kv_prt93.h"
#include "books/kv_prt94.h"
#include "books/kv_prt96.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/data/work_file_rows.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "print/print_canvas.h"
#include "print/report_base.h"
#include "support/qt_print.h"
#include "support/report_dialog.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

using Row = std::map<QString, QString>;

// Fixture for the report tests: each test gets its own data folder with the six book tables
// created empty and the shipped templates installed. Reports then print either to the recording
// printer or to Excel rows, depending on what `targets` holds when `Print` runs or a key is
// pressed.
class BookReports : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Each table is built from its registered field list, so tests that add rows through the
        // registry openers find the columns those openers expect.
        for (const char* file : {"KVBANK.DBF", "KVG.DBF", "KVCARD.DBF", "KVD.DBF", "KVLENT.DBF", "KVL.DBF"})
            createTable(dataFile(file), findTable(file)->fields);
        // Templates go in after the tables; the card test deletes `kvprt#96.txt` from this copy to
        // reach the path where a report's template cannot be found.
        InstallShippedTemplates(dataDir());
    }
    // Appends each row as its own record and commits once at the end. Fields whose names begin
    // with "KVB1" are stored as integers and all others as text. For example, {"KVB11","1000"}
    // goes through setInteger(1000), while {"KVB01","20"} and {"KVG01",…} go through setText.
    static void addRows(QtTable& t, const QList<Row>& rows)
    {
        for (const Row& row : rows) {
            ASSERT_TRUE(t.append().ok());
            for (const auto& [field, value] : row) {
                // The prefix rule covers the amount columns KVB11 to KVB14 used below; a
                // non-numeric value there would be stored as 0 by toLongLong.
                const bool number = field.startsWith("KVB1");
                ASSERT_TRUE((number ? t.setInteger(field, value.toLongLong()) : t.setText(field, value)).ok()) << field.toStdString();
            }
            // Each record is released before the next append, and the single commit after the loop
            // makes all rows visible to the report, which opens the table on its own.
            ASSERT_TRUE(t.unlockRecord().ok());
        }
        ASSERT_TRUE(t.commit().ok());
    }
    // Seeds the cash book's month table for a period written "YYYYMM", such as "200611", through
    // the same opener the reports use.
    void addMonth(const QString& period, const QList<Row>& rows)
    {
        QtTable t;
        ASSERT_TRUE(OpenTableCoinMonth(dataDir(), t, false, false, period).ok());
        addRows(t, rows);
    }
    template <class Opener>
    void addBook(Opener open, const QList<Row>& rows)
    {
        QtTable t;
        ASSERT_TRUE(open(dataDir(), t, false, false).ok());
        addRows(t, rows);
    }

    // The lines drawn on the one printed document, blanks run together, page by page.
    QList<QStringList> printedPages()
    {
        QList<QStringList> pages;
        // A print must leave exactly one canvas. When none was made, the recorded messages are
        // printed with the failure, because they usually say why the report stopped.
        EXPECT_EQ(printers.canvases.size(), 1u) << messages.texts().join('\n').toStdString();
        if (printers.canvases.empty())
            return pages;
        for (const DrawnText& d : printers.canvases.back()->texts) {
            // Pages are numbered from 1. A text on a later page adds empty pages for any gap, so
            // pages[n] always means page n+1.
            while (pages.size() < d.page)
                pages.append(QStringList());
            pages[d.page - 1] << d.text.simplified();
        }
        // Clearing the canvases lets the next Print's canvas be the only one again, so each Print
        // must be followed by one printedPages or printed call.
        printers.canvases.clear();
        return pages;
    }
    QString printed()
    {
        // All pages are joined with '\n'. Tests therefore match a line's end with "\n", as the
        // balance-free totals check does.
        QStringList all;
        for (const QStringList& page : printedPages())
            all += page;
        return all.join('\n');
    }
    // The Excel rows, cells trimmed (the first holds the captions).
    QList<QStringList> excel()
    {
        // Works on a copy, so excelRows keeps the cells exactly as exported.
        QList<QStringList> rows = excelRows;
        for (QStringList& row : rows)
            for (QString& cell : row)
                cell = cell.trimmed();
        return rows;
    }

    ScriptedReportDialog dialog;
    // Alias of the dialog's target list. "PRT" sends the next report to the printer canvas and
    // "EXC" sends it to the Excel runner.
    QStringList& targets = dialog.targets;
    MessageRecorder messages;
    // Declared before usePrinters so it is built first and destroyed last, because usePrinters
    // refers to it for the fixture's whole life.
    RecordingPrinters printers{{QStringLiteral("Recorder")}};
    ScopedPrinters usePrinters{printers};
    QList<QStringList> excelRows;
    // Stands in for the Excel export: the rows the export wrote to its file are read back into
    // excelRows.
    ScopedExcelExportRunner excelRunner{[this](const QString&, const QString& file) { excelRows = ReadExcelRows(file); }};
};

} // namespace

TEST_F(BookReports, CashPeriodWalksTheMonthsThereAndSumsTheVat)
{
    // Each of the outer months holds one row outside the range: 2006.11.10 falls before FromDate
    // 2006.11.15 and 2007.01.20 falls after ToDate 2007.01.10. Only the three rows between them
    // can print.
    addMonth("200611", {{{"KVB01", "10"}, {"KVB02", "이전"}, {"KVB11", "1"}},   // before the period
                        {{"KVB01", "20"}, {"KVB02", "매출"}, {"KVB03", "현금"}, {"KVB11", "1000"}, {"KVB13", "1000"}}});
    addMonth("200701", {{{"KVB01", "05"}, {"KVB02", "매입"}, {"KVB03", "카드"}, {"KVB05", "VAT"},
                         {"KVB12", "11000"}, {"KVB14", "1000"}},
                        {{"KVB01", "05"}, {"KVB02", "매출"}, {"KVB03", "현금"}, {"KVB05", "VAT"},
                         {"KVB11", "5500"}, {"KVB14", "500"}},
                        {{"KVB01", "20"}, {"KVB02", "이후"}, {"KVB11", "1"}}});   // after it
    KVPrt91 report;
    report.FromDate = "2006.11.15";
    report.ToDate = "2007.01.10";

    // The printed balance column follows KVB13 as stored, not a running sum. The 2007 rows have no
    // KVB13 and print 0 there, while the totals line's last figure is income minus expense. In
    // mode "3", 6,500 − 11,000 = −4,500.
    struct Case {
        const char* vatMode;
        const char* title;
        QStringList rows;        // the detail lines, in order
        const char* totals;      // line 16
        const char* vatLine;     // line 17, or nothing when it is left out
    } cases[] = {
        {"3", "금 전 관 리 ( 기간별 )",
         {"1 2006.11.20 매출 현금 0 1,000 1,000", "2 2007.01.05 매입 카드 11,000 0 0 1,000",
          "3 2007.01.05 매출 현금 0 5,500 0 500"},
         "합 계 건수 3 11,000 6,500 -4,500", "부 가 세 지출분 1,000 수입분 500 납부할 부가세 (지출분 - 수입분) 500"},
        {"1", "금 전 관 리 ( 기간별 / 부가세가 포함된 자료만 )",
         {"1 2007.01.05 매입 카드 11,000 0 0 1,000", "2 2007.01.05 매출 현금 0 5,500 0 500"},
         "합 계 건수 2 11,000 5,500 -5,500", "부 가 세 지출분 1,000 수입분 500 납부할 부가세 (지출분 - 수입분) 500"},
        {"2", "금 전 관 리 ( 기간별 / 부가세가 포함되지 않은 자료만 )", {"1 2006.11.20 매출 현금 0 1,000 1,000"},
         "합 계 건수 1 0 1,000 1,000", nullptr},
    };
    // Each VAT mode reprints from the same report object. Only VatMode changes between passes, so
    // any difference in rows, totals or the VAT line comes from that choice.
    for (const Case& c : cases) {
        report.VatMode = c.vatMode;
        targets = {"PRT"};
        report.Print("기간별 금전관리");
        const QString all = printed();
        EXPECT_TRUE(all.contains(c.title)) << c.vatMode << "\n" << all.toStdString();
        EXPECT_TRUE(all.contains("기간: 2006.11.15 ~ 2007.01.10")) << c.vatMode;
        QStringList details;
        for (const QString& line : all.split('\n'))
            if (line.contains(QRegularExpression("^\\d+ \\d{4}\\.\\d\\d\\.\\d\\d ")))
                details << line;
        EXPECT_EQ(details, c.rows) << c.vatMode;
        EXPECT_TRUE(all.contains(c.totals)) << c.vatMode << "\n" << all.toStdString();
        // The VAT line's first label must be absent whenever the case gives no VAT line, as in
        // mode "2", where no printed row carries VAT.
        EXPECT_EQ(all.contains("지출분"), c.vatLine != nullptr) << c.vatMode;
        if (c.vatLine) {
            EXPECT_TRUE(all.contains(c.vatLine)) << c.vatMode << "\n" << all.toStdString();
        }
    }
    // The month between has no table, and the report made none.
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "/COIN/DB200612.DBF"));

    // The lists by summary and by note, the balance left out; one summary only.
    report.VatMode = "3";
    // With NoBalance "Y", the totals line ends after income and the detail line ends after its
    // 1,000. The filter keeps the two 매출 rows, 1,000 + 5,500 = 6,500, with no expense.
    report.NoBalance = "Y";
    report.SummaryFilter = "매출";
    targets = {"PRT"};
    report.Print("기간별 금전관리");
    const QString all = printed();
    // Both kept rows share the summary 매출 and the note 현금, so each subtotal list has one group
    // with count 2 and the same sums as the totals.
    EXPECT_TRUE(all.contains("[적요별 소계] 매출 건수 2 0 6,500")) << all.toStdString();
    EXPECT_TRUE(all.contains("[비고별 소계] 현금 건수 2 0 6,500")) << all.toStdString();
    EXPECT_TRUE(all.contains("합 계 건수 2 0 6,500\n")) << all.toStdString();   // no balance
    // The detail line may end in a trailing blank where the balance column would have been, so
    // both forms are accepted.
    EXPECT_TRUE(all.contains("1 2006.11.20 매출 현금 0 1,000 \n") || all.contains("1 2006.11.20 매출 현금 0 1,000\n"))
        << all.toStdString();

    // Excel: one row per printed row, under the captions; the running number left out.
    report.NoBalance = "N";
    report.SummaryFilter.clear();
    targets = {"EXC"};
    report.Print("기간별 금전관리");
    const QList<QStringList> rows = excel();
    // Four rows: the captions and the three detail rows of mode "3". rows[2] is the second detail,
    // the same row printed above without its running number.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], (QStringList{"적요일", "적요", "비고", "기타사항", "지출", "수입", "잔액", "부가세"}));
    EXPECT_EQ(rows[2], (QStringList{"2007.01.05", "매입", "카드", "", "11,000", "0", "0", "1,000"}));
}

TEST_F(BookReports, CashPeriodWithoutMonthTablesPrintsItsHeadAndZeroTotals)
{
    KVPrt91 report;
    report.FromDate = "2030.01.01";
    report.ToDate = "2030.03.31";
    targets = {"PRT"};
    report.Print("기간별 금전관리");
    const QString all = printed();
    EXPECT_TRUE(all.contains("기간: 2030.01.01 ~ 2030.03.31")) << all.toStdString();
    EXPECT_TRUE(all.contains("합 계 건수 0 0 0 0")) << all.toStdString();
    // An empty run must not create month tables. The COIN folder may be absent, or present without
    // any file.
    EXPECT_FALSE(QDir(dataDir() + "/COIN").exists() && !QDir(dataDir() + "/COIN").isEmpty(QDir::Files));
}

TEST_F(BookReports, TheShownMonthByItsSummariesFromTheCashWindow)
{
    // The fixed clock makes the cash window open on 2024.05, the month seeded just below.
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    addMonth("202405", {{{"KVB01", "03"}, {"KVB02", "B"}, {"KVB03", "비고3"}, {"KVB12", "700"}},
                        {{"KVB01", "01"}, {"KVB02", "A"}, {"KVB03", "비고1"}, {"KVB11", "1000"}},
                        {{"KVB01", "02"}, {"KVB02", "A"}, {"KVB03", "비고2"}, {"KVB11", "2000"}, {"KVB12", "50"}}});
    FormCoinMain window;
    showActive(&window);
    QtTable& t = window.table();
    ASSERT_TRUE(t.goTop().ok());
    // Standing on the second row in the window's order gives the F9 and F10 reports a non-first
    // position that they must hand back when done.
    ASSERT_TRUE(t.skip(1).ok());
    const std::uint32_t shown = t.recNo();
    const int order = t.order();

    targets = {"PRT"};
    pressKey(&window, Qt::Key_F9);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    QString all = printed();
    EXPECT_TRUE(all.contains("해당년월: 2024년 5월")) << all.toStdString();
    // Summary A adds 1,000 + 2,000 = 3,000 income and 50 expense over 2 rows. B has one row with
    // 700 expense, which makes the totals 3 rows, 3,000 and 750.
    EXPECT_TRUE(all.contains("1 2 A 3,000 50")) << all.toStdString();
    EXPECT_TRUE(all.contains("2 1 B 0 700")) << all.toStdString();
    EXPECT_TRUE(all.contains("합계 3 3,000 750")) << all.toStdString();
    // The report works on the window's own table, and afterwards the record and order shown are
    // those from before the key.
    EXPECT_EQ(t.recNo(), shown);
    EXPECT_EQ(t.order(), order);

    // The details: the summary on its group's first row, the subtotal before the next.
    targets = {"PRT"};
    pressKey(&window, Qt::Key_F10);
    QStringList lines = printedPages().value(0);
    // indexOf gives −1 for an absent line. The chain starting at a1 >= 0 and rising at each step
    // proves every line is present and in that order.
    const auto at = [&](const QString& text) { return lines.indexOf(text); };
    const int a1 = at("A 01 비고1 0 1,000");
    const int a2 = at("02 비고2 50 2,000");
    const int subA = at("소 계 50 3,000");
    const int b = at("B 03 비고3 700 0");
    const int subB = at("소 계 700 0");
    EXPECT_TRUE(a1 >= 0 && a1 < a2 && a2 < subA && subA < b && b < subB) << lines.join('\n').toStdString();
    // In the details, expense is printed before income. The totals line follows the last subtotal,
    // and its balance is 3,000 − 750 = 2,250.
    EXPECT_GE(at("합 계 750 3,000 잔액 2,250"), subB) << lines.join('\n').toStdString();
    EXPECT_EQ(t.recNo(), shown);

    targets = {"EXC"};
    pressKey(&window, Qt::Key_F9);
    const QList<QStringList> rows = excel();
    // The captions, then one row per summary; the Excel rows drop the running number.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{"건수", "적요", "수입", "지출"}));
    EXPECT_EQ(rows[1], (QStringList{"2", "A", "3,000", "50"}));
    window.close();
}

TEST_F(BookReports, BankTotalsBySummaryCloseEveryPageWithItsOwnGroups)
{
    addBook(OpenTableKVBANK, {{{"KVB01", "2024.05.01"}, {"KVB02", "S000"}, {"KVB11", "1"}}});
    KVPrt94 report;
    targets = {"PRT"};
    // A first print with one row learns how many lines a page offers from the scripted dialog
    // before the paging rows are sized.
    report.Print("월별 예금현황 ( 2024.05 )");
    printed();
    ASSERT_GT(dialog.usableLines, 20);
    // A group is two lines (its separator and itself): enough groups for two pages and
    // part of a third.
    const int perPage = (dialog.usableLines - 6 - 8) / 2;
    QList<Row> rows;
    for (int i = 1; i < perPage * 5 / 2; ++i)
        rows.append({{"KVB01", "2024.05.02"}, {"KVB02", QString("S%1").arg(i, 3, 10, QChar('0'))}, {"KVB11", "1"}});
    addBook(OpenTableKVBANK, rows);

    targets = {"PRT"};
    report.Print("월별 예금현황 ( 2024.05 )");
    const QList<QStringList> pages = printedPages();
    ASSERT_EQ(pages.size(), 3);
    int groups = 0;
    for (const QStringList& page : pages) {
        // A group line holds the running number, count 1, the summary, amount 1 and 0. The page's
        // single 쪽합계 line must repeat that page's group count as both its count and its amount.
        const int onPage = int(page.filter(QRegularExpression("^\\d+ 1 S\\d{3} 1 0$")).size());
        const QStringList totals = page.filter(QRegularExpression("^쪽합계 "));
        ASSERT_EQ(totals.size(), 1) << page.join('\n').toStdString();
        EXPECT_EQ(totals[0], QString("쪽합계 %1 %1 0").arg(onPage));
        groups += onPage;
    }
    // Across the pages, every group prints exactly once: the seeded rows plus the first S000 row.
    EXPECT_EQ(groups, rows.size() + 1);
}

TEST_F(BookReports, CardTotalsPrintWholeAboveThirtyTwoBits)
{
    addBook(OpenTableKVCARD, {{{"KVB01", "2024.05.01"}, {"KVB03", "국민카드"}, {"KVB11", "10"}, {"KVB12", "1"}, {"KVB13", "20"}, {"KVB14", "60"}},
                              {{"KVB01", "2024.05.02"}, {"KVB03", "국민카드"}, {"KVB11", "20"}, {"KVB12", "2"}, {"KVB13", "10"}, {"KVB14", "2"}},
                              {{"KVB01", "2024.05.03"}, {"KVB03", "신한카드"}, {"KVB11", "30"}, {"KVB12", "3"}, {"KVB13", "3"}, {"KVB14", "4"}},
                              {{"KVB01", "2024.05.04"}, {"KVB03", "국민카드"}, {"KVB11", "60"}, {"KVB12", "6"}, {"KVB13", "0"}, {"KVB14", "0"}}});
    KVPrt96 report;
    // The filter is an expression string that keeps the rows dated in 2024.05; the rows added
    // later on May 5 to 7 fall inside it too.
    report.Filter = "substr(KVB01,1,7) = \"2024.05\"";
    targets = {"PRT"};
    report.Print("월별 카드내역 ( 2024.05 )");
    // Column sums: 10+20+30+60 = 120, 1+2+3+6 = 12, 20+10+3+0 = 33 and 60+2+4+0 = 66.
    EXPECT_TRUE(printed().contains("합 계 120 12 33 66"));

    addBook(OpenTableKVCARD, {{{"KVB01", "2024.05.05"}, {"KVB14", "999999999"}},
                              {{"KVB01", "2024.05.06"}, {"KVB14", "999999999"}},
                              {{"KVB01", "2024.05.07"}, {"KVB14", "999999999"}}});
    targets = {"PRT"};
    report.Print("월별 카드내역 ( 2024.05 )");
    // Three times 999,999,999 adds 2,999,999,997 to KVB14's 66, giving 3,000,000,063. That total
    // lies past the signed 32-bit maximum of 2,147,483,647 and must print whole.
    EXPECT_TRUE(printed().contains("합 계 120 12 33 3,000,000,063"));

    // A missing template: its message, and no print dialog.
    QFile::remove(dataDir() + "/sys/kvprt#96.txt");
    // The count of dialogs shown is taken before the print, so an unchanged count proves the
    // report stopped before asking where to print.
    const int dialogs = dialog.shown;
    report.Print("월별 카드내역 ( 2024.05 )");
    EXPECT_EQ(dialog.shown, dialogs);
    EXPECT_TRUE(messages.lastText().contains("kvprt#96.txt")) << messages.lastText().toStdString();
}

TEST_F(BookReports, BankPeriodFromItsDialogFollowsTheSummaryAndTheBankPicked)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    // Two registered banks, the second with a name that begins with the first's; the bank filter
    // below must tell them apart.
    addBook(OpenTableKVG, {{{"KVG01", "국민은행"}}, {{"KVG01", "국민은행2"}}});
    // The 2024.04.30 row lies outside the one-month range, and the 신한은행 row belongs to no
    // registered bank.
    addBook(OpenTableKVBANK, {{{"KVB01", "2024.04.30"}, {"KVB02", "입금"}, {"KVB03", "국민은행"}, {"KVB11", "5"}},
                              {{"KVB01", "2024.05.02"}, {"KVB02", "입금"}, {"KVB03", "국민은행"}, {"KVB11", "100"}, {"KVB13", "100"}},
                              {{"KVB01", "2024.05.03"}, {"KVB02", "이체"}, {"KVB03", "국민은행2"}, {"KVB12", "40"}},
                              {{"KVB01", "2024.05.04"}, {"KVB02", "입금"}, {"KVB03", "신한은행"}, {"KVB11", "7"}}});
    FormBankMain window;
    showActive(&window);
    const auto runF8 = [&](const QString& summary) {
        // F8 opens the range dialog modally, and pressKey only returns once it closes. The
        // zero-delay timer fires inside that modal loop and answers the dialog from there.
        QTimer::singleShot(0, [summary] {
            auto* scope = dynamic_cast<FormKVScope91*>(QApplication::activeModalWidget());
            ASSERT_NE(scope, nullptr);
            EXPECT_EQ(scope->windowTitle(), " 예금관리 범위설정");
            scope->choiceButton(FormKVScope92::OneMonth)->click();
            // The month edit starts on the fixed clock's month, so choosing one month needs no
            // typing.
            EXPECT_EQ(scope->monthEdit()->text(), "2024.05");
            keyTo(scope->monthEdit(), Qt::Key_Return);   // on to the summary
            EXPECT_EQ(QApplication::focusWidget(), scope->summaryEdit());
            scope->summaryEdit()->setText(summary);
            pressKey(scope, Qt::Key_F12);
        });
        targets = {"PRT"};
        pressKey(&window, Qt::Key_F8);
        QStringList details;
        for (const QString& line : printed().split('\n'))
            if (line.contains(QRegularExpression("^\\d+ 2024\\.")))
                details << line;
        return details;
    };
    // A blank summary and no bank: the month only.
    EXPECT_EQ(runF8(""), (QStringList{"1 2024.05.02 입금 국민은행 100 0 100", "2 2024.05.03 이체 국민은행2 0 40 0",
                                      "3 2024.05.04 입금 신한은행 7 0 0"}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    // With the summary 입금, only the two deposit rows remain, still from both banks.
    EXPECT_EQ(runF8("입금"), (QStringList{"1 2024.05.02 입금 국민은행 100 0 100", "2 2024.05.04 입금 신한은행 7 0 0"}));

    // One bank picked (F10): that bank's rows only, not those of a longer name.
    QTimer::singleShot(0, [] { pressKey(QApplication::activeModalWidget(), Qt::Key_F12); });
    pressKey(&window, Qt::Key_F10);
    ASSERT_EQ(window.filterName().trimmed(), "국민은행");
    EXPECT_EQ(runF8(""), (QStringList{"1 2024.05.02 입금 국민은행 100 0 100"}));
    // Lifted (F11): every bank again.
    pressKey(&window, Qt::Key_F11);
    EXPECT_EQ(runF8("").size(), 3);

    // A dialog left with Esc: nothing printed.
    const int dialogs = dialog.shown;
    QTimer::singleShot(0, [] { pressKey(QApplication::activeModalWidget(), Qt::Key_Escape); });
    pressKey(&window, Qt::Key_F8);
    EXPECT_EQ(dialog.shown, dialogs);
    window.close();
}

TEST_F(BookReports, TheCashPeriodDialogKeepsItsChoices)
{
    FormKVScope93 scope;
    scope.FromDate = "2024.05.01";
    scope.ToDate = "2024.05.31";
    showActive(&scope);
    // First use: every list and the balance left out, VAT rows only, no filters.
    EXPECT_TRUE(control<QCheckBox>(&scope, "CheckBoxKVB02")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(&scope, "RadioButtonBuga1")->isChecked());
    EXPECT_EQ(control<TxEdit>(&scope, "xEditFrom")->text(), "2024.05.01");
    control<QCheckBox>(&scope, "CheckBoxKVB02")->click();
    control<QRadioButton>(&scope, "RadioButtonBuga3")->click();
    // The date is typed without dots and read back dotted: "20240615" becomes "2024.06.15".
    typeInto(&scope, "xEditTo", "20240615");
    typeInto(&scope, "xEditKVB03", "현금");
    pressKey(&scope, Qt::Key_F12);
    EXPECT_TRUE(scope.Confirmed);
    EXPECT_EQ(scope.ToDate, "2024.06.15");
    EXPECT_EQ(scope.VatMode, "3");
    // Unticking CheckBoxKVB02 turns into NoSummaryTotals "N", while NoNoteTotals keeps "Y".
    EXPECT_EQ(scope.NoSummaryTotals, "N");
    EXPECT_EQ(scope.NoNoteTotals, "Y");
    EXPECT_EQ(scope.SummaryFilter, "");   // "_" stands for none
    EXPECT_EQ(scope.NoteFilter, "현금");
    // The VAT choice is stored on confirm under BUGA, and the next dialog reads it from there.
    EXPECT_EQ(ReadStringSetting("KVScope93", "BUGA", "1"), "3");

    FormKVScope93 again;
    showActive(&again);
    EXPECT_FALSE(control<QCheckBox>(&again, "CheckBoxKVB02")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(&again, "RadioButtonBuga3")->isChecked());
    EXPECT_EQ(control<TxEdit>(&again, "xEditKVB03")->text().trimmed(), "현금");
    // The button blanks the fields, and the blank SCOPE03 value is stored even though Esc then
    // leaves the dialog unconfirmed.
    click(&again, "공 백");
    pressKey(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.Confirmed);
    EXPECT_EQ(ReadStringSetting("KVScope93", "SCOPE03", "X"), "");   // kept though not confirmed
}

TEST_F(BookReports, ABankPeriodInAPdf)
{
    addBook(OpenTableKVBANK, {{{"KVB01", "2024.05.02"}, {"KVB02", "급여입금"}, {"KVB03", "국민은행"}, {"KVB11", "2500000"}}});
    const QString pdf = dataFile("bank.pdf");
    // Within this scope the PDF printer replaces the recording printer, so the report's pages are
    // written to bank.pdf.
    PdfPrinter printer(pdf);
    ScopedPrinters use(printer);
    KVPrt93 report;
    report.Filter = "KVB01 >= \"2024.05.01\"";
    targets = {"PRT"};
    report.Print("기간별 예금현황 ( 2024.05.01 ~ 2024.05.31 )");
    QProcess text;
    // pdftotext with "-layout" writes the text to standard output. Column spacing differs from run
    // to run, so the row is matched with \s+ between its cells.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("예 금 현 황")) << out.toStdString();
    EXPECT_TRUE(out.contains("기간별 예금현황 ( 2024.05.01 ~ 2024.05.31 )")) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("급여입금\\s+국민은행\\s+2,500,000"))) << out.toStdString();
}

namespace {

// A money-book report as the shop starts it: its window, its key, the range dialog it
// asks first, and where its rows come from and in what order.
struct BookReportCase {
    const char* name;
    const char* file;            // the book's table; empty: the cash book's month tables
    std::function<std::unique_ptr<MoneyBookWindow>()> open;
    int key;
    // General and Bank both use the general range answers; Bank also blanks the summary. Cash
    // types a from and to date, and NoDialog asks nothing and prints the shown month.
    enum Dialog { General, Bank, Cash, NoDialog } dialog;
    const char* orderTag;        // the report's own order; empty: the window's
    // Whether the print dialog must offer 인쇄범위 for this report; when it is not offered, the rows
    // expected are those of "처음부터".
    bool offersRange;
};

// A range of the dialog: how it is answered, and the rows it holds (a row's date).
struct BookRange {
    QString name;
    // Null for a report without a range dialog, in which case no answer is scheduled.
    std::function<void(QWidget* dialog)> fill;   // then F12
    // Dates compare as strings, which orders them correctly because every date is "YYYY.MM.DD"
    // with zero-padded parts.
    std::function<bool(const QString& date)> holds;
};

std::vector<BookRange> generalRanges()
{
    // The kind of range picks the edit that gets `from`: day, month, or the period's from edit.
    // Only the period also fills its to edit.
    const auto answer = [](int kind, QString from, QString to = {}) {
        return [=](QWidget* modal) {
            auto* d = dynamic_cast<FormKVScope92*>(modal);
            ASSERT_NE(d, nullptr);
            d->choiceButton(kind)->click();
            (kind == FormKVScope92::OneDay ? d->dayEdit() : kind == FormKVScope92::OneMonth ? d->monthEdit() : d->fromEdit())
                ->setText(from);
            if (kind == FormKVScope92::Period)
                d->toEdit()->setText(to);
        };
    };
    return {{"a day", answer(FormKVScope92::OneDay, "2024.05.10"), [](const QString& d) { return d == "2024.05.10"; }},
            {"a month", answer(FormKVScope92::OneMonth, "2024.05"), [](const QString& d) { return d.startsWith("2024.05"); }},
            {"a period", answer(FormKVScope92::Period, "2024.04.20", "2024.05.15"),
             [](const QString& d) { return d >= "2024.04.20" && d <= "2024.05.15"; }},
            {"a month without rows", answer(FormKVScope92::OneMonth, "2024.07"), [](const QString&) { return false; }}};
}

std::vector<BookRange> cashRanges()
{
    const auto period = [](QString from, QString to) {
        return BookRange{from + " ~ " + to,
                         [=](QWidget* d) {
                             // The dots are removed before typing, because the cash dialog's edits
                             // take the digits and show them dotted, as its own test shows.
                             typeInto(d, "xEditFrom", QString(from).remove('.'));
                             typeInto(d, "xEditTo", QString(to).remove('.'));
                         },
                         [=](const QString& date) { return date >= from && date <= to; }};
    };
    // Seen from the seeded rows, these are the whole of May, part of May, a period across both
    // months, and April alone.
    return {period("2024.05.01", "2024.05.31"), period("2024.05.08", "2024.05.20"), period("2024.04.10", "2024.05.15"),
            period("2024.04.01", "2024.04.30")};
}

} // namespace

// Every report of the money books prints what its 인쇄범위 names, counted from the row
// the window shows: seeded books (rows on days of two months, summaries in an order
// other than the days', an amount naming each row), the window in one of its orders
// standing on its first, a middle or its last row or on none, each range of the
// report's dialog and each 인쇄범위 the print dialog offers. The rows printed (the
// Excel rows) are "처음부터" the range's rows in the report's order, "현재위치" the row
// shown alone, "현재이하" the range's rows from it on; from a row outside the range
// "현재이하" prints the whole range and "현재위치" nothing, saying why.
TEST_F(BookReports, EveryReportPrintsWhatItsRangeNamesFromTheRowShown)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    // These settings are stored before any window opens so that every cash period dialog starts
    // from them. VAT mode "3" is the choice that printed every row in the first test.
    ASSERT_TRUE(WriteStringSetting("KVScope93", "BUGA", "3"));
    ASSERT_TRUE(WriteStringSetting("KVScope93", "NOKVB02", "Y"));
    ASSERT_TRUE(WriteStringSetting("KVScope93", "NOKVB03", "Y"));
    // Turns a freshly made form into the common window type that the cases hold.
    const auto window = [](auto* w) { return std::unique_ptr<MoneyBookWindow>(w); };
    const std::vector<BookReportCase> cases = {
        {"bank period (93)", "KVBANK.DBF", [&] { return window(new FormBankMain); }, Qt::Key_F8, BookReportCase::Bank, "", false},
        {"bank by summary (94)", "KVBANK.DBF", [&] { return window(new FormBankMain); }, Qt::Key_F9, BookReportCase::General, "KVB02", false},
        {"loan period (95)", "KVLENT.DBF", [&] { return window(new FormLentMain); }, Qt::Key_F9, BookReportCase::General, "", true},
        {"card period (96)", "KVCARD.DBF", [&] { return window(new FormCardMain); }, Qt::Key_F9, BookReportCase::General, "", true},
        {"cash period (91)", "", [&] { return window(new FormCoinMain); }, Qt::Key_F8, BookReportCase::Cash, "KVB01", true},
        {"cash by summary (92)", "", [&] { return window(new FormCoinMain); }, Qt::Key_F9, BookReportCase::NoDialog, "KVB02", true},
        {"cash details by summary (97)", "", [&] { return window(new FormCoinMain); }, Qt::Key_F10, BookReportCase::NoDialog, "KVB02", true},
    };
    // Two seeds by default; NQ_BOOK_SEEDS sets another count. Each seed seeds its own generator,
    // so a failing seed replays the same books.
    const int seeds = qEnvironmentVariableIsSet("NQ_BOOK_SEEDS") ? qEnvironmentVariableIntValue("NQ_BOOK_SEEDS") : 2;
    for (int seed = 1; seed <= seeds; ++seed) {
        QRandomGenerator random{quint32(seed)};
        // The rows: two months, seven rows a book; the amount names the row.
        constexpr int kRows = 7;
        std::map<QString, QString> rowOfAmount;   // printed amount -> "month/record"
        std::map<QString, QString> dateOf;         // "month/record" -> date
        const auto rowKey = [](const QString& month, std::uint32_t rec) { return month + "/" + QString::number(rec); };
        QList<int> summaries;
        // Inserting each i at a random place from 0 to the list's size builds a permutation of 1
        // to 7. For example, 1 and then 2 at place 0 gives [2,1]. Summaries therefore sort in an
        // order other than the rows' days.
        for (int i = 1; i <= kRows; ++i)
            summaries.insert(int(random.bounded(summaries.size() + 1)), i);
        // Amounts are 4001–4007 for the bank, 5001–5007 for loans, 6001–6007 for cards, 2001–2007
        // for April cash and 2101–2107 for May cash. No two rows share an amount, so an Excel cell
        // names its row.
        int base = 3000;   // the cash book's amounts are 2001 and on
        for (const char* file : {"KVBANK.DBF", "KVLENT.DBF", "KVCARD.DBF"}) {
            base += 1000;
            // The table and its companion files are deleted so that the second seed starts from
            // empty books rather than adding to the first seed's.
            for (const char* ext : {".DBF", ".NSX", ".SMT"})
                QFile::remove(dataFile(QString(file).replace(".DBF", ext)));
            createTable(dataFile(file), findTable(file)->fields);
            QtTable t;
            ASSERT_TRUE(OpenRegisteredTable(*findTable(file), dataDir(), t, false, false).ok());
            for (int i = 1; i <= kRows; ++i) {
                // The month is 04 or 05 and the day is from 1 to 30. Row 1 always gets day 10, so
                // the one-day range finds that row whenever it lands in May.
                const QString date = QStringLiteral("2024.%1.%2").arg(4 + int(random.bounded(2)), 2, 10, QChar('0'))
                                         .arg(i == 1 ? 10 : 1 + int(random.bounded(30)), 2, 10, QChar('0'));
                addRows(t, {{{"KVB01", date}, {"KVB02", QString("S%1").arg(summaries[i - 1])},
                             {"KVB03", random.bounded(2) ? "A" : "B"}, {"KVB11", QString::number(base + i)}}});
                // For these books the file name takes the place of the month in the key. recNo is
                // read after the commit, while the table still stands on the record just added.
                const QString key = rowKey(file, t.recNo());
                rowOfAmount[QString::number(base + i)] = key;
                dateOf[key] = date;
            }
        }
        for (const char* month : {"202404", "202405"}) {
            QFile::remove(dataFile(QString("COIN/DB%1.DBF").arg(month)));
            QFile::remove(dataFile(QString("COIN/DB%1.NSX").arg(month)));
            QtTable t;
            ASSERT_TRUE(OpenTableCoinMonth(dataDir(), t, false, false, month).ok());
            for (int i = 1; i <= kRows; ++i) {
                const QString day = QString("%1").arg(1 + int(random.bounded(30)), 2, 10, QChar('0'));
                // May rows shift the summary index by one: for i = 7, April uses summaries[0] and
                // May uses summaries[1]. This way each month's summary order differs.
                const int amount = 2000 + (month == QLatin1String("202405") ? 100 : 0) + i;
                addRows(t, {{{"KVB01", day}, {"KVB02", QString("S%1").arg(summaries[(i + (month[5] == '5')) % kRows])},
                             {"KVB03", "N"}, {"KVB11", QString::number(amount)}}});
                const QString key = rowKey(month, t.recNo());
                rowOfAmount[QString::number(amount)] = key;
                // "202405" with a dot inserted gives "2024.05", and the day is then added, for
                // example "2024.05.07".
                dateOf[key] = QString(month).insert(4, '.') + "." + day;
            }
        }
        for (const BookReportCase& c : cases) {
            const bool cash = !*c.file;
            const QString shownMonth = "202405";
            std::unique_ptr<MoneyBookWindow> w = c.open();
            showActive(w.get());
            QtTable& t = w->table();
            // The window in one of its orders (the first, or by bank or card).
            if (!cash && random.bounded(2)) {
                ASSERT_TRUE(t.setOrder(QString("KVB03")).ok());
            }
            // Reads the book freshly in the order named by `tag` and keeps the rows whose date
            // `holds` accepts. For cash, KVB01 walks April and then May, while KVB02 reads only
            // the shown month.
            const auto book = [&](const QString& tag, const std::function<bool(const QString&)>& holds) {
                // The rows of a table in an order, as "month/record", those `holds` takes.
                QStringList rows;
                for (const QString& month : cash ? QStringList{"202404", "202405"} : QStringList{c.file}) {
                    if (cash && tag == "KVB02" && month != shownMonth)
                        continue;
                    QtTable r;
                    EXPECT_TRUE((cash ? OpenTableCoinMonth(dataDir(), r, false, false, month)
                                      : OpenRegisteredTable(*findTable(c.file), dataDir(), r, false, false)).ok());
                    EXPECT_TRUE(r.setOrder(tag).ok());
                    for (xb::Status s = r.goTop(); s && !r.eof(); s = r.skip())
                        if (holds(dateOf[rowKey(month, r.recNo())]))
                            rows << rowKey(month, r.recNo());
                }
                return rows;
            };
            // Order 1 is taken to be KVB01 and any other order KVB03, which covers the two orders
            // the window can be in here.
            const QString windowTag = cash ? "KVB01" : t.order() == 1 ? "KVB01" : "KVB03";
            const QStringList shown = cash ? book("KVB01", [&](const QString& d) { return d.startsWith("2024.05"); })
                                           : book(windowTag, [](const QString&) { return true; });
            // The window must show seven rows: all of a book, or May alone for cash.
            ASSERT_EQ(shown.size(), kRows) << c.name;
            std::vector<BookRange> ranges = c.dialog == BookReportCase::General || c.dialog == BookReportCase::Bank
                                                ? generalRanges()
                                            : c.dialog == BookReportCase::Cash  ? cashRanges()
                                            : std::vector<BookRange>{{"the shown month", {}, [](const QString& d) { return d.startsWith("2024.05"); }}};
            if (c.dialog == BookReportCase::Bank)
                for (BookRange& r : ranges)
                    r.fill = [general = r.fill](QWidget* d) {
                        general(d);
                        static_cast<FormKVScope91*>(d)->summaryEdit()->setText({});   // every summary
                    };
            // The window stands on its first row, a middle row (the fourth), its last row, or no
            // row at all (-1).
            for (const int stand : {0, kRows / 2, kRows - 1, -1}) {
                const QString here = stand < 0 ? QString() : shown[stand];
                // Record 0 is used for "no row"; the check at the end of each pass expects the
                // table at end of file then.
                ASSERT_TRUE(t.go(here.isEmpty() ? 0 : here.section('/', 1).toUInt()).ok());
                for (const BookRange& range : ranges) {
                    // The expected rows follow the report's own order when it has one, and
                    // otherwise the window's order.
                    const QStringList inRange = book(*c.orderTag ? c.orderTag : windowTag, range.holds);
                    for (const QString chosen : {"처음부터", "현재위치", "현재이하"}) {
                        SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed << ", on "
                                                        << (here.isEmpty() ? "none" : here.toStdString()) << ", "
                                                        << range.name.toStdString() << ", " << chosen.toStdString());
                        messages.clear();
                        excelRows.clear();
                        if (range.fill)
                            QTimer::singleShot(0, [&] {
                                QWidget* d = QApplication::activeModalWidget();
                                ASSERT_NE(d, nullptr);
                                range.fill(d);
                                pressKey(d, Qt::Key_F12);
                            });
                        targets = {"EXC"};
                        dialog.range = chosen;
                        pressKey(w.get(), c.key);
                        EXPECT_EQ(dialog.rangeOffered, c.offersRange);
                        // A report that offers no range prints as "처음부터" whatever range the dialog
                        // was scripted with.
                        const QString mode = dialog.rangeOffered ? QString(chosen) : QString("처음부터");
                        // at is −1 when the shown row lies outside the range, or when the window
                        // stands on no row.
                        const qsizetype at = inRange.indexOf(here);
                        const QStringList expected = RecordsTheRangeNames(inRange, here, mode);
                        QStringList printed;
                        // The caption row is skipped. Each cell is copied and its commas removed,
                        // so "2,001" matches 2001, and each row must name exactly one seeded row.
                        for (const QStringList& row : excelRows.mid(1)) {
                            QStringList named;
                            for (QString cell : row)
                                if (auto it = rowOfAmount.find(cell.remove(',').trimmed()); it != rowOfAmount.end())
                                    named << it->second;
                            EXPECT_EQ(named.size(), 1) << row.join('|').toStdString();
                            printed += named;
                        }
                        EXPECT_EQ(printed, expected);
                        // Nothing printed for "현재위치" is said; a print says nothing.
                        EXPECT_EQ(messages.count(), mode == "현재위치" && at < 0 ? 1 : 0)
                            << messages.texts().join('\n').toStdString();
                        // The window stands where it stood.
                        EXPECT_EQ(t.eof() ? QString() : here.section('/', 0, 0) + "/" + QString::number(t.recNo()),
                                  here.isEmpty() ? QString() : here);
                        // The first failing pass ends the test, so the remaining passes do not
                        // repeat the same failure.
                        if (HasFailure())
                            return;
                    }
                }
            }
            // Each window is closed before the next case opens a new one on the same tables.
            w->close();
        }
    }
}
