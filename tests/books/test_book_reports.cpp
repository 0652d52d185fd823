// The money-book reports as they print: the cash period over month tables (one
// missing, never made), its VAT choices and sums; the totals and details by summary
// of the shown month, started from the cash window, which gets its order and row
// back; the bank's per-page totals; the card's column totals above 32 bits printed
// whole; the bank period report started through its range dialog with and without a
// bank picked; a missing template; one report in a PDF.
#include "books/form_bank_main.h"
#include "books/form_coin_main.h"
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
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <map>

using namespace nq;
using namespace nq::test;

namespace {

using Row = std::map<QString, QString>;

class BookReports : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        for (const char* file : {"KVBANK.DBF", "KVG.DBF", "KVCARD.DBF", "KVD.DBF", "KVLENT.DBF", "KVL.DBF"})
            createTable(dataFile(file), findTable(file)->fields);
        InstallShippedTemplates(dataDir());
    }
    static void addRows(QtTable& t, const QList<Row>& rows)
    {
        for (const Row& row : rows) {
            ASSERT_TRUE(t.append().ok());
            for (const auto& [field, value] : row) {
                const bool number = field.startsWith("KVB1");
                ASSERT_TRUE((number ? t.setInteger(field, value.toLongLong()) : t.setText(field, value)).ok()) << field.toStdString();
            }
            ASSERT_TRUE(t.unlockRecord().ok());
        }
        ASSERT_TRUE(t.commit().ok());
    }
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
        EXPECT_EQ(printers.canvases.size(), 1u) << messages.texts().join('\n').toStdString();
        if (printers.canvases.empty())
            return pages;
        for (const DrawnText& d : printers.canvases.back()->texts) {
            while (pages.size() < d.page)
                pages.append(QStringList());
            pages[d.page - 1] << d.text.simplified();
        }
        printers.canvases.clear();
        return pages;
    }
    QString printed()
    {
        QStringList all;
        for (const QStringList& page : printedPages())
            all += page;
        return all.join('\n');
    }
    // The Excel rows, cells trimmed (the first holds the captions).
    QList<QStringList> excel()
    {
        QList<QStringList> rows = excelRows;
        for (QStringList& row : rows)
            for (QString& cell : row)
                cell = cell.trimmed();
        return rows;
    }

    ScriptedReportDialog dialog;
    QStringList& targets = dialog.targets;
    MessageRecorder messages;
    RecordingPrinters printers{{QStringLiteral("Recorder")}};
    ScopedPrinters usePrinters{printers};
    QList<QStringList> excelRows;
    ScopedExcelExportRunner excelRunner{[this](const QString&, const QString& file) { excelRows = ReadExcelRows(file); }};
};

} // namespace

TEST_F(BookReports, CashPeriodWalksTheMonthsThereAndSumsTheVat)
{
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
        EXPECT_EQ(all.contains("지출분"), c.vatLine != nullptr) << c.vatMode;
        if (c.vatLine) {
            EXPECT_TRUE(all.contains(c.vatLine)) << c.vatMode << "\n" << all.toStdString();
        }
    }
    // The month between has no table, and the report made none.
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "/COIN/DB200612.DBF"));

    // The lists by summary and by note, the balance left out; one summary only.
    report.VatMode = "3";
    report.NoBalance = "Y";
    report.SummaryFilter = "매출";
    targets = {"PRT"};
    report.Print("기간별 금전관리");
    const QString all = printed();
    EXPECT_TRUE(all.contains("[적요별 소계] 매출 건수 2 0 6,500")) << all.toStdString();
    EXPECT_TRUE(all.contains("[비고별 소계] 현금 건수 2 0 6,500")) << all.toStdString();
    EXPECT_TRUE(all.contains("합 계 건수 2 0 6,500\n")) << all.toStdString();   // no balance
    EXPECT_TRUE(all.contains("1 2006.11.20 매출 현금 0 1,000 \n") || all.contains("1 2006.11.20 매출 현금 0 1,000\n"))
        << all.toStdString();

    // Excel: one row per printed row, under the captions; the running number left out.
    report.NoBalance = "N";
    report.SummaryFilter.clear();
    targets = {"EXC"};
    report.Print("기간별 금전관리");
    const QList<QStringList> rows = excel();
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
    EXPECT_FALSE(QDir(dataDir() + "/COIN").exists() && !QDir(dataDir() + "/COIN").isEmpty(QDir::Files));
}

TEST_F(BookReports, TheShownMonthByItsSummariesFromTheCashWindow)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    addMonth("202405", {{{"KVB01", "03"}, {"KVB02", "B"}, {"KVB03", "비고3"}, {"KVB12", "700"}},
                        {{"KVB01", "01"}, {"KVB02", "A"}, {"KVB03", "비고1"}, {"KVB11", "1000"}},
                        {{"KVB01", "02"}, {"KVB02", "A"}, {"KVB03", "비고2"}, {"KVB11", "2000"}, {"KVB12", "50"}}});
    FormCoinMain window;
    showActive(&window);
    QtTable& t = window.table();
    ASSERT_TRUE(t.goTop().ok());
    ASSERT_TRUE(t.skip(1).ok());
    const std::uint32_t shown = t.recNo();
    const int order = t.order();

    targets = {"PRT"};
    pressKey(&window, Qt::Key_F9);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    QString all = printed();
    EXPECT_TRUE(all.contains("해당년월: 2024년 5월")) << all.toStdString();
    EXPECT_TRUE(all.contains("1 2 A 3,000 50")) << all.toStdString();
    EXPECT_TRUE(all.contains("2 1 B 0 700")) << all.toStdString();
    EXPECT_TRUE(all.contains("합계 3 3,000 750")) << all.toStdString();
    EXPECT_EQ(t.recNo(), shown);
    EXPECT_EQ(t.order(), order);

    // The details: the summary on its group's first row, the subtotal before the next.
    targets = {"PRT"};
    pressKey(&window, Qt::Key_F10);
    QStringList lines = printedPages().value(0);
    const auto at = [&](const QString& text) { return lines.indexOf(text); };
    const int a1 = at("A 01 비고1 0 1,000");
    const int a2 = at("02 비고2 50 2,000");
    const int subA = at("소 계 50 3,000");
    const int b = at("B 03 비고3 700 0");
    const int subB = at("소 계 700 0");
    EXPECT_TRUE(a1 >= 0 && a1 < a2 && a2 < subA && subA < b && b < subB) << lines.join('\n').toStdString();
    EXPECT_GE(at("합 계 750 3,000 잔액 2,250"), subB) << lines.join('\n').toStdString();
    EXPECT_EQ(t.recNo(), shown);

    targets = {"EXC"};
    pressKey(&window, Qt::Key_F9);
    const QList<QStringList> rows = excel();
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
        const int onPage = int(page.filter(QRegularExpression("^\\d+ 1 S\\d{3} 1 0$")).size());
        const QStringList totals = page.filter(QRegularExpression("^쪽합계 "));
        ASSERT_EQ(totals.size(), 1) << page.join('\n').toStdString();
        EXPECT_EQ(totals[0], QString("쪽합계 %1 %1 0").arg(onPage));
        groups += onPage;
    }
    EXPECT_EQ(groups, rows.size() + 1);
}

TEST_F(BookReports, CardTotalsPrintWholeAboveThirtyTwoBits)
{
    addBook(OpenTableKVCARD, {{{"KVB01", "2024.05.01"}, {"KVB03", "국민카드"}, {"KVB11", "10"}, {"KVB12", "1"}, {"KVB13", "20"}, {"KVB14", "60"}},
                              {{"KVB01", "2024.05.02"}, {"KVB03", "국민카드"}, {"KVB11", "20"}, {"KVB12", "2"}, {"KVB13", "10"}, {"KVB14", "2"}},
                              {{"KVB01", "2024.05.03"}, {"KVB03", "신한카드"}, {"KVB11", "30"}, {"KVB12", "3"}, {"KVB13", "3"}, {"KVB14", "4"}},
                              {{"KVB01", "2024.05.04"}, {"KVB03", "국민카드"}, {"KVB11", "60"}, {"KVB12", "6"}, {"KVB13", "0"}, {"KVB14", "0"}}});
    KVPrt96 report;
    report.Filter = "substr(KVB01,1,7) = \"2024.05\"";
    targets = {"PRT"};
    report.Print("월별 카드내역 ( 2024.05 )");
    EXPECT_TRUE(printed().contains("합 계 120 12 33 66"));

    addBook(OpenTableKVCARD, {{{"KVB01", "2024.05.05"}, {"KVB14", "999999999"}},
                              {{"KVB01", "2024.05.06"}, {"KVB14", "999999999"}},
                              {{"KVB01", "2024.05.07"}, {"KVB14", "999999999"}}});
    targets = {"PRT"};
    report.Print("월별 카드내역 ( 2024.05 )");
    EXPECT_TRUE(printed().contains("합 계 120 12 33 3,000,000,063"));

    // A missing template: its message, and no print dialog.
    QFile::remove(dataDir() + "/sys/kvprt#96.txt");
    const int dialogs = dialog.shown;
    report.Print("월별 카드내역 ( 2024.05 )");
    EXPECT_EQ(dialog.shown, dialogs);
    EXPECT_TRUE(messages.lastText().contains("kvprt#96.txt")) << messages.lastText().toStdString();
}

TEST_F(BookReports, BankPeriodFromItsDialogFollowsTheSummaryAndTheBankPicked)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(9, 0)));
    addBook(OpenTableKVG, {{{"KVG01", "국민은행"}}, {{"KVG01", "국민은행2"}}});
    addBook(OpenTableKVBANK, {{{"KVB01", "2024.04.30"}, {"KVB02", "입금"}, {"KVB03", "국민은행"}, {"KVB11", "5"}},
                              {{"KVB01", "2024.05.02"}, {"KVB02", "입금"}, {"KVB03", "국민은행"}, {"KVB11", "100"}, {"KVB13", "100"}},
                              {{"KVB01", "2024.05.03"}, {"KVB02", "이체"}, {"KVB03", "국민은행2"}, {"KVB12", "40"}},
                              {{"KVB01", "2024.05.04"}, {"KVB02", "입금"}, {"KVB03", "신한은행"}, {"KVB11", "7"}}});
    FormBankMain window;
    showActive(&window);
    const auto runF8 = [&](const QString& summary) {
        QTimer::singleShot(0, [summary] {
            auto* scope = dynamic_cast<FormKVScope91*>(QApplication::activeModalWidget());
            ASSERT_NE(scope, nullptr);
            EXPECT_EQ(scope->windowTitle(), " 예금관리 범위설정");
            scope->choiceButton(FormKVScope92::OneMonth)->click();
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
    typeInto(&scope, "xEditTo", "20240615");
    typeInto(&scope, "xEditKVB03", "현금");
    pressKey(&scope, Qt::Key_F12);
    EXPECT_TRUE(scope.Confirmed);
    EXPECT_EQ(scope.ToDate, "2024.06.15");
    EXPECT_EQ(scope.VatMode, "3");
    EXPECT_EQ(scope.NoSummaryTotals, "N");
    EXPECT_EQ(scope.NoNoteTotals, "Y");
    EXPECT_EQ(scope.SummaryFilter, "");   // "_" stands for none
    EXPECT_EQ(scope.NoteFilter, "현금");
    EXPECT_EQ(ReadStringSetting("KVScope93", "BUGA", "1"), "3");

    FormKVScope93 again;
    showActive(&again);
    EXPECT_FALSE(control<QCheckBox>(&again, "CheckBoxKVB02")->isChecked());
    EXPECT_TRUE(control<QRadioButton>(&again, "RadioButtonBuga3")->isChecked());
    EXPECT_EQ(control<TxEdit>(&again, "xEditKVB03")->text().trimmed(), "현금");
    click(&again, "공 백");
    pressKey(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.Confirmed);
    EXPECT_EQ(ReadStringSetting("KVScope93", "SCOPE03", "X"), "");   // kept though not confirmed
}

TEST_F(BookReports, ABankPeriodInAPdf)
{
    addBook(OpenTableKVBANK, {{{"KVB01", "2024.05.02"}, {"KVB02", "급여입금"}, {"KVB03", "국민은행"}, {"KVB11", "2500000"}}});
    const QString pdf = dataFile("bank.pdf");
    PdfPrinter printer(pdf);
    ScopedPrinters use(printer);
    KVPrt93 report;
    report.Filter = "KVB01 >= \"2024.05.01\"";
    targets = {"PRT"};
    report.Print("기간별 예금현황 ( 2024.05.01 ~ 2024.05.31 )");
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("예 금 현 황")) << out.toStdString();
    EXPECT_TRUE(out.contains("기간별 예금현황 ( 2024.05.01 ~ 2024.05.31 )")) << out.toStdString();
    EXPECT_TRUE(out.contains(QRegularExpression("급여입금\\s+국민은행\\s+2,500,000"))) << out.toStdString();
}
