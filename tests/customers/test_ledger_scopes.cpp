// The ledger list's choosers and the customer reports: the multi-condition texts and
// what they select on the engine (typed quotes stay text, balances compare as
// numbers), the registration-date scope dialog, the day, month and period filters of
// the period report, and the customer lists on the recording canvas, in Excel and
// on a PDF page.
#include "customers/form_nq_point_scope.h"
#include "customers/form_nq_rep31.h"
#include "customers/form_nq_scope01.h"
#include "customers/nq_prt02.h"
#include "customers/nq_prt31.h"
#include "customers/tx_nq_scope01.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/work_file_rows.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "print/report_base.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

// Checks the customer ledger's condition texts, its registration-date scope dialog, the period
// report's filters and the customer lists, each against a fresh data folder holding the customer
// table and the two report templates. LedgerScopes seeds customers with add, runs any filter text
// over the customer table with selected, and replaces the page-setup step with a runner that
// records each report id and answers with the next queued output target. The clock stays at
// 2024.05.20 10:00, so dates the dialogs propose and the printed date are known in advance.
// CustomerLists also captures what an Excel export would hold, and a message recorder collects
// every message shown.
struct Customer {
    const char* number;
    const char* name;
    const char* registered;
    long long points;
    const char* address;
};

class LedgerScopes : public DataFolderTest {
protected:
    // The templates must be in sys before any report runs: the missing-template test deletes one
    // of these copies to reach the failing path.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        // The print-right test later writes N here, together with PASS/PRT = N, and expects a
        // disabled confirm button; Y is the setting under which the other tests expect it enabled.
        ASSERT_TRUE(WritePassNoUse("Y"));
        ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
        for (const char* name : {"NQPRT#02.txt", "NQPRT#31.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/") + name, dataFile("sys/") + name));
        // Stands in for the page-setup dialog: default presets and printer metrics go into the
        // job, then the front of targets is taken, and an empty queue answers EXIT.
        SetPageSetupRunner([this](TxPrtOn& job, const QString& reportId) {
            reportIds << reportId;
            PrintSettings s;
            ApplyPresets(job, s);
            ApplySettingsToJob(job, s, Printers().metrics(Printers().defaultPrinterName(), false));
            job.Target = targets.isEmpty() ? QStringLiteral("EXIT") : targets.takeFirst();
            job.PrinterName = Printers().defaultPrinterName();
        });
    }
    void TearDown() override
    {
        // Clears the runner, whose lambda captures this fixture, so nothing can call into it after
        // teardown.
        SetPageSetupRunner({});
        DataFolderTest::TearDown();
    }

    void add(const Customer& c)
    {
        // The number goes through ManagementNumber, so it is stored in the padded form the
        // condition texts compare against, and points are written as decimal text.
        addRecord("NQM.DBF", {{"KVM05", ManagementNumber(c.number)}, {"KVM01", c.name}, {"KVM07", c.registered},
                              {"NQM03", QString::number(c.points)}, {"KVM32", c.address}});
    }

    // Numbers of the customers the filter selects, in management-number order.
    QStringList selected(const QString& filter)
    {
        QtTable t;
        // A failed open or filter is reported but does not stop the test, so one bad case still
        // lets the others run.
        EXPECT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
        EXPECT_TRUE(t.setFilter(filter).ok()) << filter.toStdString();
        QStringList numbers;
        xb::Status s;
        // The loop ends on the first failed status or at eof; the check after it tells those two
        // apart. Padded numbers sort like numbers, which is why "5" comes before "20" and "100".
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            numbers << t.trimmed("KVM05");
        EXPECT_TRUE(s.ok()) << s.message();
        return numbers;
    }

    // Output targets for the page-setup runner, taken front first, one per report.
    QStringList targets;
    QStringList reportIds;
    MessageRecorder messages;
    ScopedFixedClock clock{QDateTime(QDate(2024, 5, 20), QTime(10, 0))};
};

// ---- the multi-condition choice --------------------------------------------------

TEST_F(LedgerScopes, ConditionTextsSelectWhatTheySayAndTypedQuotesStayText)
{
    // Points 999 and 1000 sit on either side of the 1000 threshold, and two balances have eight
    // digits. Customer 7's address holds a quote and .or. so the injection cases have text they
    // could match literally.
    for (const Customer& c : {Customer{"5", "가", "2024.01.10", 999, "서울 강남구"},
                              Customer{"20", "나", "2024.02.10", 1000, "부산 해운대구"},
                              Customer{"100", "다", "2024.03.10", 10'000'000, "서울 종로구"},
                              Customer{"7", "라", "2024.02.11", 12'345'678, "a\" .or. .T. .or. \"b"}})
        add(c);
    // The rows fix the order of the values in each case and the order in which the conditions are
    // joined with .and., whatever order they were entered in.
    const QVector<ConditionRow> rows = NQPointScopeSetup().rows;
    // A null condition means only the selection is checked. The balance cases show that typed text
    // is reduced to a number: "1000 .or. .T." becomes 1000 and "abc" becomes 0. So NQM03 >= 1000
    // selects 20, 100 and 7, but not 5 with 999.
    struct Case {
        std::vector<ConditionValue> values;   // numbers, members, dates, address, points
        const char* condition;
        QStringList selects;
    } cases[] = {
        {{}, ".T.", {"5", "7", "20", "100"}},
        {{{true, "         5", "        20"}},
         R"( ( KVM05 >= "         5" ) .and. ( KVM05 <= "        20"))", {"5", "7", "20"}},
        {{{}, {}, {true, "2024.02.01", "2024.02.29"}},
         R"( ( KVM07 >= "2024.02.01" ) .and. ( KVM07 <= "2024.02.29"))", {"7", "20"}},
        {{{}, {}, {}, {true, "서울"}}, R"( ( "서울" $ KVM32 ))", {"5", "100"}},
        // Balances compare as numbers: eight digits no longer drop out.
        {{{}, {}, {}, {}, {true, "   1000"}}, " ( NQM03 >= 1000 )", {"7", "20", "100"}},
        {{{}, {}, {}, {}, {true, "1000 .or. .T."}}, " ( NQM03 >= 1000 )", {"7", "20", "100"}},
        {{{}, {}, {}, {}, {true, "abc"}}, " ( NQM03 >= 0 )", {"5", "7", "20", "100"}},
        // A typed quote cannot end the literal and widen the filter.
        {{{}, {}, {}, {true, "\" .or. .T. .or. \"x"}}, nullptr, {}},
        {{{}, {}, {}, {true, "a\" .or."}}, nullptr, {"7"}},
        {{{true, "         5", "        20"}, {}, {}, {true, "서울"}, {true, "    999"}},
         R"( ( KVM05 >= "         5" ) .and. ( KVM05 <= "        20") .and. ( "서울" $ KVM32 ) .and. ( NQM03 >= 999 ))",
         {"5"}},
    };
    for (const Case& c : cases) {
        // The std::vector of each case is copied into the QVector the builder takes.
        const QString condition = BuildConditionExpression(rows, QVector<ConditionValue>(c.values.begin(), c.values.end()));
        SCOPED_TRACE(condition.toStdString());
        // The quote cases stay literal. The first selects no one, because no address contains that
        // whole text. "a\" .or." selects only 7, whose address contains exactly that text.
        if (c.condition) {
            EXPECT_EQ(condition, QString::fromUtf8(c.condition));
        }
        // The last case joins all three conditions and keeps only 5: number in 5..20, 서울 in the
        // address, and 999 >= 999. Customer 7 fails on the address and 20 on both.
        EXPECT_EQ(selected(condition), c.selects);
    }
}

TEST_F(LedgerScopes, TheConditionDialogKeepsItsConditionsEvenWhenCancelled)
{
    {
        // The block destroys the first dialog before the INI file is read, so whatever it saves
        // when it closes is on disk by then.
        FormNQPointScope d;
        showActive(&d);
        EXPECT_EQ(d.windowTitle(), " 다중검색 조건 ( ...이면서 ...인 )");
        // Points are ticked before the address, yet the condition below lists the address first,
        // because the rows decide the order.
        ASSERT_TRUE(click(&d, "현재포인트"));
        typeInto(&d, "xEditFNQM03", "1000");
        ASSERT_TRUE(click(&d, "고객주소%"));
        typeInto(&d, "xEditFKVM32", " 서울 ");
        // Cancelling still leaves Condition built and the choices written to RWSCOPE.INI, as the
        // checks below expect.
        ASSERT_TRUE(click(&d, "취소[Esc]"));
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.Condition, R"( ( "서울" $ KVM32 ) .and. ( NQM03 >= 1000 ))");
    }
    const IniFile ini(settingsFile("RWSCOPE.INI"));
    EXPECT_EQ(ini.readString("RWGScope", "CNQM03", ""), "Y");
    EXPECT_EQ(ini.readString("RWGScope", "CKVM05", ""), "N");
    EXPECT_EQ(ini.readString("RWGScope", "FKVM32", ""), "서울");
    // Only the trimmed value is compared, because the stored points text may carry padding.
    EXPECT_EQ(ini.readString("RWGScope", "FNQM03", "").trimmed(), "1000");

    FormNQPointScope again;
    showActive(&again);
    // Box 4 is the points row and box 0 the number row, in the same order as the values of the
    // first test; a new dialog restores them from the INI file.
    EXPECT_TRUE(again.checkBox(4)->isChecked());
    EXPECT_FALSE(again.checkBox(0)->isChecked());
    // F12 accepts at once with the restored conditions, so nothing has to be entered again.
    pressKey(&again, Qt::Key_F12);
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_EQ(again.Condition, R"( ( "서울" $ KVM32 ) .and. ( NQM03 >= 1000 ))");
}

// ---- the registration-date scope -------------------------------------------------

TEST_F(LedgerScopes, TheScopeDialogAnswersADayAMonthOrAPeriod)
{
    // choice picks the day, month or period button. kind, from and to are what the scope object
    // holds afterwards, and a cancelled dialog leaves kind 0 and both texts empty. The proposed
    // values come from the fixed clock: day 2024.05.20, month 2024.05, and a period from the first
    // of the month to today.
    struct Case {
        int choice;
        int enters;       // Enter presses before F12 (period: the first moves to the second date)
        bool confirm;
        int kind;
        const char* from;
        const char* to;
    } cases[] = {
        {1, 1, true, 1, "2024.05.20", ""},
        {2, 1, true, 2, "2024.05", ""},
        {3, 2, true, 3, "2024.05.01", "2024.05.20"},
        {3, 0, false, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        TxNQScope01 scope;
        QWidget* focusAfterEnters = nullptr;
        QPushButton* ok = nullptr;
        // A zero timer fires only once ChooseScope's modal loop is running, so the dialog can then
        // be found as the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* d = dynamic_cast<FormNQScope01*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), " 범위설정");
            // The dialog is made active so the keys sent below reach it.
            QApplication::setActiveWindow(d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
            d->choiceButton(c.choice)->click();
            ok = d->confirmButton();
            // The first edit depends on the choice and the second is always the to-date. One Enter
            // is enough for a day or a month; a period needs two.
            TxEdit* edits[] = {c.choice == 1 ? d->dayEdit() : c.choice == 2 ? d->monthEdit() : d->fromEdit(), d->toEdit()};
            for (int i = 0; i < c.enters; ++i) {
                // Each Enter must find the caret on the next edit in turn. After the last one the
                // caret must be on the confirm button, as checked once ChooseScope returns.
                EXPECT_EQ(QApplication::focusWidget(), edits[i]);
                keyTo(edits[i], Qt::Key_Return);
            }
            focusAfterEnters = QApplication::focusWidget();
            pressKey(d, c.confirm ? Qt::Key_F12 : Qt::Key_Escape);
        });
        // ChooseScope returns true only for F12, and the cancelled case gets false from Escape.
        EXPECT_EQ(scope.ChooseScope(), c.confirm);
        if (c.confirm) {
            EXPECT_EQ(focusAfterEnters, ok);
        }
        EXPECT_EQ(scope.kind, c.kind);
        EXPECT_EQ(scope.from, c.from);
        EXPECT_EQ(scope.to, c.to);
    }
}

TEST_F(LedgerScopes, ThePeriodReportFiltersADayAMonthOrAPeriod)
{
    // The four dates straddle May at both ends, so each filter shows whether its bounds include or
    // exclude them.
    for (const Customer& c : {Customer{"1", "가", "2024.04.30", 0, ""}, Customer{"2", "나", "2024.05.01", 0, ""},
                              Customer{"3", "다", "2024.05.20", 0, ""}, Customer{"4", "라", "2024.06.01", 0, ""}})
        add(c);
    FormNQRep31 w;
    showActive(&w);
    // Under the fixture's Y setting the confirm button is enabled.
    EXPECT_TRUE(w.confirmButton()->isEnabled());
    // The day filter compares the whole date. The month filter compares the first seven
    // characters, so 2024.05 picks 05.01 and 05.20. The period filter includes both ends, so 04.30
    // to 05.01 picks 1 and 2. A from-date after the to-date selects no one.
    struct Case {
        int choice;
        const char* from;
        const char* to;
        const char* title;
        const char* filter;
        QStringList selects;
    } cases[] = {
        {1, "2024.05.01", "", "고객등록현황 ( 일별: 2024.05.01 )", R"(KVM07 = "2024.05.01")", {"2"}},
        {2, "2024.05", "", "고객등록현황 ( 월별: 2024.05 )", R"(substr(KVM07,1,7) = "2024.05")", {"2", "3"}},
        {3, "2024.04.30", "2024.05.01", "고객등록현황 ( 기간별: 2024.04.30 ~ 2024.05.01 )",
         R"(KVM07 >= "2024.04.30" .and. KVM07 <= "2024.05.01")", {"1", "2"}},
        {3, "2024.06.01", "2024.05.01", nullptr, nullptr, {}},   // from after to: nothing, no message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        w.choiceButton(c.choice)->click();
        (c.choice == 1 ? w.dayEdit() : c.choice == 2 ? w.monthEdit() : w.fromEdit())->setText(c.from);
        // The to-date is set in every case, so a value left over from the period case cannot carry
        // into the next one.
        w.toEdit()->setText(c.to);
        if (c.title) {
            EXPECT_EQ(w.reportTitle(), c.title);
            EXPECT_EQ(w.reportFilter(), c.filter);
        }
        // The filter is run on the engine as well, not only compared as text.
        EXPECT_EQ(selected(w.reportFilter()), c.selects);
    }
    // Even the reversed period shows no message.
    EXPECT_EQ(messages.count(), 0);
}

// ---- the customer lists ----------------------------------------------------------

class CustomerLists : public LedgerScopes {
protected:
    QString excelKey;
    QList<QStringList> excelRows;
    // Keeps the key and the rows of each exported file for as long as the fixture lives.
    ScopedExcelExportRunner excel{[this](const QString& key, const QString& file) {
        excelKey = key;
        excelRows = ReadExcelRows(file);
    }};
};

TEST_F(CustomerLists, EveryPageStartsWithoutASeparatorAndExcelGetsSeventeenCells)
{
    // Every printed customer line contains 고객 and 12,345,678 from NQM03, which is how the page
    // count below recognises it; NQM02 is i * 1000.
    auto addCustomers = [](int from, int to) {
        for (int i = from; i <= to; ++i)
            addRecord("NQM.DBF", {{"KVM05", ManagementNumber(QString::number(i))},
                                  {"KVM01", QStringLiteral("고객%1").arg(i)},
                                  {"KVM07", "2024.05.01"},
                                  {"NQM02", QString::number(i * 1000)},
                                  {"NQM03", "12345678"}});
    };
    // Separators stand only between customer lines, never before the first line on a page. So 30
    // customers give one page with 29. 45 give 35 and 34 on page 1, then 10 and 9 on page 2.
    struct Case {
        int customers;
        std::map<int, std::pair<int, int>> pages;   // page: customers, separators
    } cases[] = {
        {30, {{1, {30, 29}}}},
        {45, {{1, {35, 34}}, {2, {10, 9}}}},   // a new page again starts without one
    };
    // added carries the count over, so the second case only appends customers 31 to 45.
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customers);
        addCustomers(added + 1, c.customers);
        added = c.customers;
        QtTable customers;
        ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
        ASSERT_TRUE(customers.goTop().ok());
        // The cursor is left on the fifth record. The page counts still expect every customer, and
        // the report must put the cursor back on customer 5 afterwards.
        ASSERT_TRUE(customers.skip(4).ok());
        RecordingPrinters printers({QStringLiteral("Recorder")});
        ScopedPrinters use(printers);
        targets = {QStringLiteral("PRT")};
        NQPrt02 report;
        report.DataSet = &customers;
        report.AllowRange = true;
        report.Print(QStringLiteral("고객원장"));
        // Exactly one canvas must have been drawn; if not, the recorded messages explain why.
        ASSERT_EQ(printers.canvases.size(), 1u) << messages.texts().join('\n').toStdString();
        // takeFirst empties the list again, so the next case checks its own id.
        EXPECT_EQ(reportIds.takeFirst(), "NQPRT#02");
        EXPECT_EQ(customers.trimmed("KVM05"), "5");   // left where it stood

        std::map<int, std::pair<int, int>> pages;
        for (const DrawnText& t : printers.canvases.at(0)->texts) {
            if (t.text.contains(QStringLiteral("고객")) && t.text.contains(QStringLiteral("12,345,678")))
                ++pages[t.page].first;
            // Separator lines are recognised by their leading dashes once trimmed.
            if (t.text.trimmed().startsWith(QStringLiteral("- - -")))
                ++pages[t.page].second;
        }
        EXPECT_EQ(pages, c.pages);
    }

    // A fresh table without AllowRange runs the same report to Excel over all 45 customers.
    QtTable customers;
    ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
    targets = {QStringLiteral("EXC")};
    NQPrt02 report;
    report.DataSet = &customers;
    report.Print(QStringLiteral("고객원장"));
    // 46 rows are one header row and one row for each of the 45 customers, in number order, so row
    // 3 is customer 3.
    ASSERT_EQ(excelRows.size(), 46);
    EXPECT_EQ(excelKey, "NQPRT#02");
    EXPECT_EQ(excelRows[0], (QStringList{"고객성명", "고객정보", "고객분류", "전화번호", "직장번화", "우펀변호", "주소", "주소",
                                         "관리번호", "등록일자", "휴대폰", "회원번호", "전체포인트", "현재포인트", "공제횟수",
                                         "주민등록번호", "기타사항"}));
    for (const QStringList& row : excelRows)
        EXPECT_EQ(row.size(), 17);
    EXPECT_EQ(excelRows[3][0].trimmed(), "고객3");
    // The management number is exported untrimmed, as ManagementNumber produced it.
    EXPECT_EQ(excelRows[3][8], ManagementNumber("3"));   // as stored
    // NQM02 of customer 3 is 3000, exported with a thousands separator and right-aligned by
    // leading spaces.
    EXPECT_EQ(excelRows[3][12], "      3,000");
}

TEST_F(CustomerLists, AMissingTemplateStopsTheReportWithTheMessage)
{
    // Without the template, the report must stop before page setup and show one message.
    ASSERT_TRUE(QFile::remove(dataFile("sys/NQPRT#02.txt")));
    QtTable customers;
    ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
    targets = {QStringLiteral("PRT")};
    NQPrt02 report;
    report.DataSet = &customers;
    report.Print(QStringLiteral("고객원장"));
    // An empty reportIds list shows the page-setup runner was never called.
    EXPECT_TRUE(reportIds.isEmpty());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("출력양식이 존재하지않습니다: "))) << messages.lastText().toStdString();
}

TEST_F(CustomerLists, ThePeriodReportPrintsExactlyTheChosenMonthOnAPdfPage)
{
    // The test fails at once if pdftotext cannot run; the message names the package that provides
    // it.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}), 0) << "poppler-utils";
    // Only customers 2 and 3, plus customer 5 added below, fall within 2024.05. The April and June
    // customers must stay off the page.
    for (const Customer& c : {Customer{"1", "사월고객", "2024.04.30", 100, "서울 강남구 역삼동"},
                              Customer{"2", "오월고객", "2024.05.01", 2'500, "부산 해운대구 우동"},
                              Customer{"3", "오월둘째", "2024.05.31", 10'000'000, "대구 수성구"},
                              Customer{"4", "유월고객", "2024.06.01", 0, "광주 북구"}})
        add(c);
    // A customer with every printed field filled, to see the two lines hold their columns.
    addRecord("NQM.DBF", {{"KVM05", ManagementNumber("5")}, {"KVM01", "김가득찬고객"}, {"KVM02", "단골손님"},
                          {"KVM04", "VIP"}, {"KVM07", "2024.05.15"}, {"NQM01", "M-0005"}, {"NQM02", "123456789"},
                          {"NQM03", "98765"}, {"NQM04", "12"}, {"NQM06", "매주 월요일 방문"},
                          {"KVM27", "02  -555-0147"}, {"KVM12", "010-2468-0135"}, {"KVM34", "031 -234-5678"},
                          {"KVM31", "06234"}, {"KVM32", "서울특별시 강남구 테헤란로"}, {"KVM33", "123 가득빌딩 5층"}});
    // The PDF goes into the test's data folder.
    const QString pdf = dataDir() + "/rep31.pdf";
    {
        // The block ends before pdftotext reads the file, so the printer and the window are gone
        // first.
        PdfPrinter printer(pdf);
        ScopedPrinters use(printer);
        FormNQRep31 w;
        showActive(&w);
        w.choiceButton(FormKVScope92::OneMonth)->click();
        w.monthEdit()->setText("2024.05");
        targets = {QStringLiteral("PRT")};
        // F12 prints with the PRT target queued above. The window stays open, so it is closed with
        // its own button.
        pressKey(&w, Qt::Key_F12);
        EXPECT_TRUE(w.isVisible());   // stays for another report
        EXPECT_EQ(reportIds, (QStringList{"NQPRT#31"}));
        ASSERT_TRUE(click(&w, "작업완료[Esc]"));
    }
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits at most 30 seconds for the text.
    process.waitForFinished(30000);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("고객등록현황 ( 월별: 2024.05 )"))) << text.toStdString();
    // The printed date is the fixed clock's day.
    EXPECT_TRUE(text.contains(QStringLiteral("출력일자 : 2024.05.20"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("오월고객"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("10,000,000"))) << text.toStdString();
    // simplified folds the layout's runs of spaces into single ones, so each of the filled
    // customer's two printed lines can be matched as one space-separated string.
    for (const char* filled : {"3 2024.05.15 김가득찬고객 단골손님 VIP M-0005 123,456,789 98,765 12 매주 월요일 방문",
                               "5 02 -555-0147 010-2468-0135 031 -234-5678 06234 서울특별시 강남구 테헤란로 123 가득빌딩 5층"})
        EXPECT_TRUE(text.simplified().contains(QString::fromUtf8(filled))) << filled << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("사월고객")));
    EXPECT_FALSE(text.contains(QStringLiteral("유월고객")));
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();
    // Setting NQ_KEEP_PDF keeps a copy of the page for a person to look at.
    if (qEnvironmentVariableIsSet("NQ_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("NQ_KEEP_PDF") + "/rep31.pdf");
}

TEST_F(CustomerLists, ThePeriodReportNeedsThePrintRight)
{
    // With both settings at N the confirm button is disabled, and F12 must not reach page setup
    // either.
    ASSERT_TRUE(WritePassNoUse("N"));
    ASSERT_TRUE(WriteStringSetting("PASS", "PRT", "N"));
    FormNQRep31 w;
    showActive(&w);
    EXPECT_FALSE(w.confirmButton()->isEnabled());
    pressKey(&w, Qt::Key_F12);
    EXPECT_TRUE(reportIds.isEmpty());
}

} // namespace
