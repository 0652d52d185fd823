// The company statement: its filter texts, the printed pages on the recording
// canvas (separator, closing and footer lines, running totals, the bottom line,
// totals wider than their masks), the Excel columns, a layout without a template,
// the range dialog, the settings dialog and the template opened for editing.
#include "companies/form_kv_lst_main.h"
#include "companies/form_kv_lst_set.h"
#include "companies/form_kv_scope01.h"
#include "companies/kv_prt_r0.h"
#include "companies/ledger_rules.h"
#include "companies/ledger_statement.h"
#include "common/data/ledger_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"
#include "print/print_canvas.h"
#include "print/report_base.h"
#include "common/data/work_file_rows.h"
#include "support/print_answer.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace nq {
namespace {

using test::click;
using test::control;
using test::pressKey;

const QString kKey = LedgerOwnerKey(QStringLiteral("7"));

// Scope kinds 1 to 4 are day, month, period and all. The content is matched exactly, padded to
// fifty characters ("사과" plus 48 blanks). The note is trimmed and matched with $ as "contained
// in". A lone blank or an empty text adds no condition.
TEST(LedgerStatementFilter, RangesAndConditionsAsFilterTexts)
{
    const QString base = QStringLiteral("( KVLST01 = \"         7C\" )");
    struct Case {
        StatementScope scope;
        const char* title;
        QString filter;
    } cases[] = {
        {{1, "2024.05.03"}, "거래내역서 ( 가나, 일별:2024.05.03 )", base + " .and. ( KVLST02 = \"2024.05.03\" )"},
        {{2, "2024.05"}, "거래내역서 ( 가나, 월별:2024.05 )", base + " .and. ( substr(KVLST02,1,7) = \"2024.05\" )"},
        {{3, "2024.05.01", "2024.05.31"}, "거래내역서 ( 가나, 기간별:2024.05.01 ~ 2024.05.31 )",
         base + " .and. ( KVLST02 >= \"2024.05.01\" .and. KVLST02 <= \"2024.05.31\" )"},
        {{4}, "거래내역서 ( 가나 )", base},
        {{4, {}, {}, "사과", " 택배 "}, "거래내역서 ( 가나 )",
         base + " .and. ( KVLST03 = \"사과" + QString(48, ' ') + "\" ) .and. ( \"택배\" $ KVLST09 )"},
        {{4, {}, {}, " ", ""}, "거래내역서 ( 가나 )", base},   // "공 백": no condition
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The title uses the name with its trailing blanks trimmed.
        EXPECT_EQ(StatementTitle(QStringLiteral("가나  "), c.scope), QString::fromUtf8(c.title));
        EXPECT_EQ(StatementFilter(kKey, c.scope), c.filter);
    }
}

// Copies the five templates KVPRT#R0 to R4 into sys, so layouts 0–4 exist and any higher number
// has none.
class LedgerStatement : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVLST.DBF"), kvlstFields());
        ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
        for (int i = 0; i < 5; ++i) {
            const QString name = QStringLiteral("KVPRT#R%1.txt").arg(i);
            ASSERT_TRUE(QFile::copy(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/") + name, dataFile("sys/" + name)));
        }
        ASSERT_TRUE(OpenTableKVLST(dataDir(), table, false, false).ok());
    }
    // The receivable is amount minus paid, except that a row with amount 0 (a plain payment)
    // stores 0.
    void add(const QString& date, const QString& content, const QString& note, std::int64_t quantity,
             std::int64_t amount, std::int64_t paid, const QString& owner = kKey)
    {
        ASSERT_TRUE(table.append().ok());
        for (const auto& [f, v] : {std::pair{"KVLST01", owner}, {"KVLST02", date}, {"KVLST03", content},
                                   {"KVLST09", note}, {"KVLST08", QString("99:99")}, {"KVLST13", QString("C")}})
            ASSERT_TRUE(table.setText(f, v).ok());
        for (const auto& [f, v] : {std::pair{"KVLST11", quantity}, {"KVLST04", amount}, {"KVLST05", amount == 0 ? 0 : amount - paid},
                                   {"KVLST06", paid}})
            ASSERT_TRUE(table.setInteger(f, v).ok());
        ASSERT_TRUE(table.unlockRecord().ok());
    }
    // Stores the layout number, the closing line and whether that line is printed.
    void settings(int form, bool lineOn, const QString& line = QStringLiteral("위와 같이 확인합니다"))
    {
        ASSERT_TRUE(WriteStatementSettings({form, line, lineOn}).ok());
    }
    // Lines of every page of a statement over the table as filtered.
    std::map<int, QStringList> print(const QString& filter)
    {
        EXPECT_TRUE(RecalcAllBalances(table, kKey).ok());
        EXPECT_TRUE(table.setFilter(filter).ok());
        RecordingPrinters printers({"프린터"});
        ScopedPrinters use(printers);
        test::PrintAnswer answer("PRT", "처음부터");
        KVPrtR0 statement;
        statement.DataSet = &table;
        statement.PrintStatement(QStringLiteral("거래내역서 ( 가나상사 )"));
        std::map<int, QStringList> pages;
        if (printers.canvases.size() == 1u)
            for (const DrawnText& t : printers.canvases[0]->texts)
                pages[t.page] << t.text;
        return pages;
    }
    // A row in May and one in June, the table left to the window.
    void twoMonths()
    {
        add("2024.05.01", "사과", "", 1, 10, 0);
        add("2024.06.01", "배", "", 1, 20, 0);
        table.close();
    }
    static void openLedger(FormKVLstMain& window)
    {
        window.Number = QStringLiteral("7");
        window.Name = QStringLiteral("가나상사");
        test::showActive(&window);
    }
    // The range dialog that comes up next: this month, confirmed.
    static void answerMonth(const QString& month)
    {
        QTimer::singleShot(0, [month] {
            auto* scope = dynamic_cast<FormKVScope01*>(QApplication::activeModalWidget());
            ASSERT_NE(scope, nullptr);
            scope->choiceButton(FormKVScope92::OneMonth)->setChecked(true);
            scope->monthEdit()->setText(month);
            pressKey(scope, Qt::Key_F12);
        });
    }
    QtTable table;
    MessageRecorder messages;
};

bool isSeparator(const QString& line)
{
    return line.trimmed().startsWith("- -");
}

// 70 rows fall on days 1 + i % 28, i.e. 02–28 and 01. One row of company 8 must never print. On
// each page the row after the dashed head is not a separator, the closing total and the closing
// line appear on the last page only, and the footer's running total equals the rows so far ×
// 1,000.
TEST_F(LedgerStatement, PagesSeparatorsClosingLinesRunningTotalsAndTheBottomLine)
{
    for (int i = 1; i <= 70; ++i)
        add(QStringLiteral("2024.05.%1").arg(1 + i % 28, 2, 10, QChar('0')), QStringLiteral("품목%1").arg(i), "", 1, 1000,
            0);
    add("2024.05.01", "다른 업체", "", 1, 5, 0, LedgerOwnerKey("8"));
    settings(2, true);
    const auto pages = print(StatementFilter(kKey, {4}));
    ASSERT_GE(pages.size(), 2u);
    int details = 0;
    for (const auto& [page, lines] : pages) {
        SCOPED_TRACE(page);
        const bool last = page == pages.rbegin()->first;
        // The head is the first line that starts with at least twenty dashes.
        const int head = lines.indexOf(QRegularExpression(QStringLiteral("^-{20,}")));
        ASSERT_GE(head, 0);
        EXPECT_FALSE(isSeparator(lines.value(head + 1)));   // never right under the head
        for (const QString& l : lines)
            details += l.contains("품목") ? 1 : 0;
        const bool closing = lines.filter("외상금액 합계").size() == 1;
        EXPECT_EQ(closing, last);
        EXPECT_EQ(lines.filter("위와 같이 확인합니다").size(), last ? 1 : 0);
        // The footer's totals run up to this page: the amount total is the count of
        // rows printed so far times 1,000.
        const QStringList totals = lines.filter("누    계");
        ASSERT_EQ(totals.size(), 1);
        // English locale groups with commas, e.g. 35 rows give "35,000".
        EXPECT_TRUE(totals[0].contains(QLocale(QLocale::English).toString(details * 1000)))
            << totals[0].toStdString() << " after " << details;
        EXPECT_FALSE(lines.join('\n').contains("다른 업체"));
    }
    EXPECT_EQ(details, 70);

    // With the line switched off, the last page must lack it.
    settings(2, false);
    const auto plain = print(StatementFilter(kKey, {4}));
    EXPECT_TRUE(plain.rbegin()->second.filter("위와 같이 확인합니다").isEmpty());
}

// Worked: quantities 999,999 × 2 = 1,999,998, wider than the mask "999,999". Amounts 9 × 10^12 × 2
// = 18,000,000,000,000, past thirteen digits.
TEST_F(LedgerStatement, TotalsWiderThanTheirMasksPrintWhole)
{
    add("2024.05.01", "대량", "", 999'999, 9'000'000'000'000, 9'000'000'000'000);
    add("2024.05.02", "대량", "", 999'999, 9'000'000'000'000, 9'000'000'000'000);
    settings(0, false);
    const auto pages = print(StatementFilter(kKey, {4}));
    const QString all = pages.begin()->second.join('\n');
    EXPECT_TRUE(all.contains("1,999,998")) << all.toStdString();           // quantity over "999,999"
    EXPECT_TRUE(all.contains("18,000,000,000,000")) << all.toStdString();  // amount over 13 digits
}

TEST_F(LedgerStatement, TheExcelTargetHasTenColumns)
{
    add("2024.05.01", "사과", "비고 하나", 3, 3300, 3300);
    settings(0, false);
    QList<QStringList> rows;
    // The Excel export is replaced by a callback that reads the written file back into rows: one
    // header row and one data row.
    ScopedExcelExportRunner excel{[&](const QString&, const QString& file) { rows = ReadExcelRows(file); }};
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    test::PrintAnswer answer("EXC", "처음부터");
    ASSERT_TRUE(table.setFilter(StatementFilter(kKey, {4})).ok());
    KVPrtR0 statement;
    statement.DataSet = &table;
    statement.PrintStatement(QStringLiteral("거래내역서"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0], (QStringList{"적요일자", "거래내용", "거래금액", "외상금액", "입금금액", "미수잔액", "비고4",
                                    "거래단가", "거래수량", "부 가 세"}));
    EXPECT_EQ(rows[1].value(0), "2024.05.01");
}

// Layout 7 has no copied template, so F9 must report KVPRT#R7 as missing. The window's filter and
// current record must come back as they were.
TEST_F(LedgerStatement, ALayoutWithoutATemplateSaysSoAndTheWindowGetsItsRowsBack)
{
    settings(7, false);
    twoMonths();
    FormKVLstMain window;
    openLedger(window);
    ASSERT_TRUE(window.table().goTop().ok());
    const std::uint32_t row = window.table().recNo();
    answerMonth("2024.05");
    ASSERT_TRUE(click(&window, "보 고 서[F9]"));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("출력양식이 존재하지않습니다")) << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().contains("KVPRT#R7"));
    EXPECT_EQ(window.table().filter(), window.BaseFilter());
    EXPECT_EQ(window.table().recNo(), row);
}

// The dialog opens on a single day. Choosing all hides the day box. The "공 백" button sets the
// content to one blank, which StatementFilter turns into no condition.
TEST_F(LedgerStatement, TheRangeDialogGivesAllWithTheConditions)
{
    FormKVScope01 scope;
    test::showActive(&scope);
    EXPECT_TRUE(scope.choiceButton(FormKVScope92::OneDay)->isChecked());
    scope.allButton()->setChecked(true);
    EXPECT_FALSE(scope.dayEdit()->isVisible());
    test::typeInto(&scope, "xEditNote", "택배");
    ASSERT_TRUE(click(&scope, "공 백"));
    pressKey(&scope, Qt::Key_F12);
    EXPECT_EQ(scope.ScopeKind, FormKVScope01::All);
    EXPECT_EQ(scope.Content, " ");
    EXPECT_EQ(scope.Note, "택배");
}

TEST_F(LedgerStatement, SettingsAreWrittenAndTheTemplateOpensInTheEditorOfThisPc)
{
    {
        FormKVLstSet set;
        test::showActive(&set);
        EXPECT_EQ(set.layoutList()->currentIndex(), 0);
        EXPECT_EQ(set.lineEdit()->text(), "_");
        set.layoutList()->setCurrentIndex(3);
        set.lineBox()->setChecked(true);
        pressKey(&set, Qt::Key_F12);
    }
    const IniFile ini(settingsFile("KVLST.INI"));
    EXPECT_EQ(ini.readString("KVLST", "FORM", ""), "3");
    EXPECT_EQ(ini.readString("KVLST", "GLINEOK", ""), "Y");
    EXPECT_EQ(ReadStatementSettings().form, 3);

    // "양식변경" must ask the shell to open KVPRT#R3.txt, the template of the stored layout, as a
    // document.
    RecordingShellService shell;
    {
        FormKVLstSet set;
        test::showActive(&set);
        ASSERT_TRUE(click(&set, "양식변경"));
    }
    ASSERT_EQ(shell.requests.size(), 1);
    EXPECT_EQ(shell.requests[0].kind, RecordingShellService::Request::Document);
    EXPECT_TRUE(shell.requests[0].target.endsWith("KVPRT#R3.txt"));

    // A path with blanks goes whole, as one argument of the editor named here.
    IniFile(settingsFile("KVLST.INI")).writeString("KVLST", "Editor", "/usr/bin/my editor").ok();
    const QString spaced = dataFile("my templates/KVPRT#R0.txt");
    ASSERT_TRUE(QDir().mkpath(dataFile("my templates")));
    ASSERT_TRUE(QFile::copy(dataFile("sys/KVPRT#R0.txt"), spaced));
    EXPECT_TRUE(OpenStatementTemplate(spaced));
    ASSERT_EQ(shell.requests.size(), 2);
    EXPECT_EQ(shell.requests[1].target, "/usr/bin/my editor");
    EXPECT_EQ(shell.requests[1].arguments, QStringList{QDir::toNativeSeparators(spaced)});
    // A missing template file still returns true, but asks the shell for nothing.
    EXPECT_TRUE(OpenStatementTemplate(dataFile("sys/none.txt")));   // no file: nothing
    EXPECT_EQ(shell.requests.size(), 2);
}

} // namespace
} // namespace nq

namespace nq {
namespace {

// Every layout on the PDF printer: its head, a row and its totals come out as text.
// NQ_KEEP_PDF=<folder> keeps the pages for a look.
TEST_F(LedgerStatement, EveryLayoutOnThePdfPrinter)
{
    // Worked: 3300 sold with 1000 paid leaves a receivable of 2300, which the next day's payment
    // of 2300 clears.
    add("2024.05.01", "사과 상자 (특품) 납품", "택배 발송분", 3, 3300, 1000);
    add("2024.05.02", "입금", "계좌이체", 0, 0, 2300);
    ASSERT_TRUE(RecalcAllBalances(table, kKey).ok());
    ASSERT_TRUE(table.setFilter(StatementFilter(kKey, {4})).ok());
    // Each of the five layouts is printed to its own PDF with the closing line on. Its text must
    // show the title, the last date, both amounts and the line.
    for (int form = 0; form < 5; ++form) {
        SCOPED_TRACE(form);
        settings(form, true);
        const QString pdf = dataFile(QStringLiteral("statement%1.pdf").arg(form));
        {
            // The printer and its scoped use end with the block, before pdftotext reads the file.
            PdfPrinter printer(pdf);
            ScopedPrinters use(printer);
            test::PrintAnswer answer("PRT", "처음부터");
            KVPrtR0 statement;
            statement.DataSet = &table;
            statement.PrintStatement(QStringLiteral("거래내역서 ( 가나상사 )"));
        }
        QProcess text;
        // "-layout" keeps the column positions, and "-" sends the text to stdout.
        text.start("pdftotext", {"-layout", pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* expected : {"거래내역서 ( 가나상사 )", "2024.05.02", "3,300", "2,300", "위와 같이 확인합니다"})
            EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << "\n" << out.toStdString();
        if (qEnvironmentVariableIsSet("NQ_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("NQ_KEEP_PDF") + QStringLiteral("/statement%1.pdf").arg(form));
    }
}

} // namespace
} // namespace nq

namespace nq {
namespace {

// Typed conditions stay values, whatever quotes or operators they hold.
TEST_F(LedgerStatement, ConditionsWithQuotesAndOperatorsStayValues)
{
    // A content with quotes and .or. that must match only the row holding exactly that text.
    const QString hostile = QStringLiteral("배\" .or. \"1\" = \"1");
    add("2024.05.01", "사과", "보통", 1, 10, 0);
    add("2024.05.02", hostile, "따옴표\"비고", 1, 10, 0);
    struct Case {
        QString content, note;
        int rows;
    } cases[] = {{hostile, "", 1}, {"", "\" .or. \"", 0}, {"", "따옴표\"", 1}, {"사과", "", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content.toStdString() + " / " + c.note.toStdString());
        ASSERT_TRUE(table.setFilter(StatementFilter(kKey, {4, {}, {}, c.content, c.note})).ok());
        int rows = 0;
        ASSERT_TRUE(table.goTop().ok());
        // Counts the rows the filter lets through.
        while (!table.eof()) {
            ++rows;
            ASSERT_TRUE(table.skip(1).ok());
        }
        EXPECT_EQ(rows, c.rows);
    }
}

} // namespace
} // namespace nq

namespace nq {
namespace {

// F9 from the window: the month chosen prints that month's rows only, and the
// window's filter and row come back.
TEST_F(LedgerStatement, TheWindowsStatementPrintsTheChosenMonthAndGetsItsRowsBack)
{
    // The range dialog is answered with May, so only the May row (사과) may print. No message may
    // appear, and the window's filter and record come back afterwards.
    settings(0, false);
    twoMonths();
    FormKVLstMain window;
    openLedger(window);
    const std::uint32_t row = window.table().recNo();
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    test::PrintAnswer answer("PRT", "처음부터");
    answerMonth("2024.05");
    pressKey(&window, Qt::Key_F9);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    ASSERT_EQ(printers.canvases.size(), 1u);
    QStringList lines;
    for (const DrawnText& t : printers.canvases[0]->texts)
        lines << t.text;
    const QString all = lines.join('\n');
    EXPECT_TRUE(all.contains("거래내역서 ( 가나상사, 월별:2024.05 )")) << all.toStdString();
    EXPECT_TRUE(all.contains("사과"));
    EXPECT_FALSE(all.contains("배 "));
    EXPECT_EQ(window.table().filter(), window.BaseFilter());
    EXPECT_EQ(window.table().recNo(), row);
}

// The statement of a month printed "from the current row" while the window stands on
// a row of a later month (it opens on its last row): the month is printed from its
// first row, with its whole total, and "현재위치" prints nothing and says why; from a
// row inside the month it prints from there, and that row alone.
TEST_F(LedgerStatement, AMonthPrintedFromARowOutsideItIsPrintedFromItsFirstRow)
{
    // Two February rows total 10,000 + 33,000 = 43,000, and one March row lies outside the month
    // chosen.
    settings(0, false);
    add("2024.02.01", "사과", "", 1, 10000, 0);
    add("2024.02.03", "배", "", 1, 33000, 0);
    add("2024.03.05", "감", "", 1, 7000, 0);
    table.close();
    struct Case {
        const char* range;
        const char* standOn;            // the row's date the window stands on
        QStringList printed;            // contents of the rows printed, in order
        bool told;                      // a message says nothing was printed
    };
    const Case cases[] = {
        {"현재이하", "2024.03.05", {"사과", "배"}, false},
        {"현재위치", "2024.03.05", {}, true},
        {"처음부터", "2024.03.05", {"사과", "배"}, false},
        {"현재이하", "2024.02.03", {"배"}, false},
        {"현재위치", "2024.02.03", {"배"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " from " + c.standOn);
        FormKVLstMain window;
        openLedger(window);
        TableWalk find(window.table(), AfterWalk::StayThere);
        // The predicate stays true until the row dated c.standOn. StayThere leaves the window's
        // table on that row.
        ASSERT_TRUE(find.end(find.forEach([&](QtTable& r) { return r.trimmed("KVLST02") != c.standOn; })).ok());
        QApplication::processEvents();
        const std::uint32_t row = window.table().recNo();
        RecordingPrinters printers({"프린터"});
        ScopedPrinters use(printers);
        test::PrintAnswer answer("PRT", c.range);
        answerMonth("2024.02");
        messages.clear();
        pressKey(&window, Qt::Key_F9);
        QStringList contents;
        QString all;
        if (!printers.canvases.empty())
            for (const DrawnText& t : printers.canvases[0]->texts) {
                all += t.text + '\n';
                // A fruit counts only with a blank on either side, i.e. as a printed cell rather
                // than part of other text.
                for (const char* fruit : {"사과", "배", "감"})
                    if (t.text.contains(QStringLiteral(" %1 ").arg(QString::fromUtf8(fruit))))
                        contents << QString::fromUtf8(fruit);
            }
        EXPECT_EQ(contents, c.printed) << all.toStdString();
        // Nothing is printed exactly when nothing is expected.
        EXPECT_EQ(printers.canvases.empty(), c.printed.isEmpty());
        if (contents == QStringList{"사과", "배"}) {
            EXPECT_TRUE(all.contains("월별:2024.02")) << all.toStdString();
            EXPECT_TRUE(all.contains("43,000")) << all.toStdString();
        }
        // Only the "현재위치" case from a March row must say, in a single message, that nothing was
        // printed.
        EXPECT_EQ(messages.count() == 1 && messages.lastText().contains("인쇄하지 않았습니다"), c.told)
            << messages.texts().join('\n').toStdString();
        EXPECT_EQ(window.table().recNo(), row);
    }
}

// Seeded statements: rows on distinct days of four months, the window standing on
// any row, a month and a range chosen; what is printed is the month's rows as a
// plain list of them says (from the row stood on when it lies in the month, else from
// the first), with their total on the closing line. NQ_STATEMENT_SEEDS=500 plays more by hand.
TEST_F(LedgerStatement, SeededStatementsPrintWhatTheMonthHoldsFromTheRowStoodOn)
{
    // Each seed reopens the ledger, deletes every row, writes its own rows and closes the table
    // for the window.
    settings(0, false);
    table.close();
    const int seeds = qEnvironmentVariableIsSet("NQ_STATEMENT_SEEDS") ? qEnvironmentVariableIntValue("NQ_STATEMENT_SEEDS") : 6;
    for (int seed = 1; seed <= seeds; ++seed) {
        QRandomGenerator random{quint32(seed)};
        struct Row {
            QString date, content;
            std::int64_t amount;
        };
        std::vector<Row> rows;
        std::set<QString> days;
        // bounded(5) gives 0–4, so each seed has 3 to 7 rows.
        const int count = 3 + random.bounded(5);
        while (int(rows.size()) < count) {
            const QString date = QStringLiteral("2024.%1.%2").arg(1 + random.bounded(4), 2, 10, QLatin1Char('0'))
                                     .arg(1 + random.bounded(28), 2, 10, QLatin1Char('0'));
            // Dates are unique, so sorting by date gives a single order that matches the ledger's.
            if (days.insert(date).second)
                rows.push_back({date, QStringLiteral("품목%1").arg(rows.size() + 1), 1000 * (1 + random.bounded(50))});
        }
        ASSERT_TRUE(OpenTableKVLST(dataDir(), table, false, false).ok());
        for (xb::Status s = table.goTop(); s && !table.eof(); s = table.skip()) {
            ASSERT_TRUE(table.lockRecord().ok() && table.deleteRecord().ok() && table.unlockRecord().ok());
        }
        for (const Row& r : rows)
            add(r.date, r.content, "", 1, r.amount, 0);
        table.close();
        // Zero-padded "yyyy.MM.dd" texts sort as dates do.
        std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.date < b.date; });
        // standOn refers into rows after the sort. Rows is not changed again, so the address
        // compare below holds.
        const Row& standOn = rows[std::size_t(random.bounded(int(rows.size())))];
        const QString month = QStringLiteral("2024.%1").arg(1 + random.bounded(4), 2, 10, QLatin1Char('0'));
        static const char* const kRanges[] = {"처음부터", "현재위치", "현재이하"};
        const QString range = QString::fromUtf8(kRanges[random.bounded(3)]);
        const QString played = QStringLiteral("seed %1: %2 rows, on %3, %4 %5").arg(seed).arg(rows.size())
                                   .arg(standOn.date, month, range);
        SCOPED_TRACE(played.toStdString());

        // The plain answer.
        QStringList expected;
        std::int64_t total = 0;
        const bool inside = standOn.date.startsWith(month);
        // "현재이하" with the row inside the month starts counting at that row; every other case
        // counts from the month's first row. "현재위치" takes the row stood on only when it lies in
        // the month. Example: rows 01.05, 02.02 and 02.10, month 02, standing on 02.10 gives just
        // 02.10; standing on 01.05 gives both February rows.
        bool reached = range != "현재이하" || !inside;
        for (const Row& r : rows) {
            reached = reached || &r == &standOn;
            const bool wanted = range == "현재위치" ? inside && &r == &standOn : reached;
            if (r.date.startsWith(month) && wanted) {
                expected << r.content;
                total += r.amount;
            }
        }

        FormKVLstMain window;
        openLedger(window);
        TableWalk find(window.table(), AfterWalk::StayThere);
        ASSERT_TRUE(find.end(find.forEach([&](QtTable& r) { return r.trimmed("KVLST02") != standOn.date; })).ok());
        QApplication::processEvents();
        RecordingPrinters printers({"프린터"});
        ScopedPrinters use(printers);
        test::PrintAnswer answer("PRT", range);
        answerMonth(month);
        messages.clear();
        pressKey(&window, Qt::Key_F9);
        QStringList printed;
        QString all;
        static const QRegularExpression item(QStringLiteral(" (품목\\d+) "));
        for (const auto& canvas : printers.canvases)
            for (const DrawnText& t : canvas->texts) {
                all += t.text + '\n';
                if (const auto m = item.match(t.text); m.hasMatch())
                    printed << m.captured(1);
            }
        EXPECT_EQ(printed, expected) << all.toStdString();
        if (!expected.isEmpty()) {
            // Groups in threes from the right, e.g. 1234567 becomes "1234,567" and then
            // "1,234,567". Totals are at least 1,000, so no sign needs handling.
            QString grouped = QString::number(total);
            for (int at = int(grouped.size()) - 3; at > 0; at -= 3)
                grouped.insert(at, QLatin1Char(','));
            // The total must stand as its own word somewhere after "누 계" on the same line.
            EXPECT_TRUE(all.contains(QRegularExpression(QStringLiteral("누\\s+계[^\\n]*\\s") + grouped + QStringLiteral("\\s"))))
                << grouped.toStdString() << "\n" << all.toStdString();
        }
        // Exactly one message is expected only when "현재위치" is asked from a row outside the month.
        EXPECT_EQ(messages.count(), range == "현재위치" && !inside ? 1 : 0) << messages.texts().join('\n').toStdString();
        window.close();
    }
}

} // namespace
} // namespace nq
