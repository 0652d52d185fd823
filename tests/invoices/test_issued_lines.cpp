// The issued-lines list and its reports: the range and company filters, both reports
// on the recording canvas and to the Excel target (a VAT-included line split as the
// entry stored it), the list's buttons by the rights, and the tidy.
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/work_file_rows.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "invoices/form_kv_scope02.h"
#include "invoices/form_kv_scope03.h"
#include "invoices/form_sg_list.h"
#include "invoices/invoice_parties.h"
#include "invoices/issued_lines.h"
#include "invoices/kv_prt44.h"
#include "invoices/kv_prt48.h"
#include "platform/clock.h"
#include "print/print_canvas.h"
#include "print/report_base.h"
#include "support/print_answer.h"
#include "support/qt_print.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::click;
using test::control;
using test::pressKey;

// One line of an issued document as add() writes it; the date is split on its dots into year,
// month and day, and an included line is stored with "Y" in LST20.
struct Line {
    const char* party;
    const char* doc;
    const char* date;   // "YYYY.MM.DD"
    const char* item;
    // For an included line, supply holds the amount with the tax in it, as the reports' split
    // shows: 3,000 stored becomes 2,728 supply and 272 tax.
    long long price, quantity, supply, tax;
    bool included = false;
};

// Sets up a data folder with empty party and line tables, the two report templates and five party
// rows, then keeps both tables open for the tests.
class IssuedLines : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The tables are created empty before they are opened, so each test starts with no lines
        // at all.
        test::createTable(dataFile("JHDOC.DBF"), invoicePartyFields());
        test::createTable(dataFile("JHDOCLST.DBF"), invoiceLineFields());
        QDir().mkpath(dataDir() + "/sys");
        // The reports load their layouts from these files under sys, so the missing-template test
        // can make one fail by deleting it.
        for (const char* name : {"KVPRT#44.txt", "KVPRT#48.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/") + name,
                                    dataDir() + "/sys/" + name));
        ASSERT_TRUE(OpenTableJHDOC(dataDir(), parties, true, false).ok());
        ASSERT_TRUE(OpenTableJHDOCLST(dataDir(), lines, true, false).ok());
        party("1", "가나상사", "홍길동", "1234567890");
        party("2", "다라상사", "김철수", "2222222222");
        // This row has party 2's number and name but kind "C", so the company lookup must skip it;
        // without that, 다라상사 would count three parties.
        party("2", "다라상사", "사업자", "9999999999", "C");   // business details: never a party
        party("3", "마바상사", "이영희", "3333333333");
        // Party 4 shares the name with party 2 but not the number, so a name lookup must return
        // both, while the company report keeps them apart.
        party("4", "다라상사", "박민수", "4444444444");     // the same name as party 2
        // The company tests check afterwards that order() is still 1, which is the order set here.
        ASSERT_TRUE(parties.setOrder("JHDOC01").ok());
    }
    void party(const QString& number, const QString& name, const QString& representative, const QString& registration,
               const QString& kind = {})
    {
        test::addRecord("JHDOC.DBF", {{"JHDOC01", PartyNumber(number)}, {"JHDOC03", name}, {"JHDOC04", representative},
                                      {"JHDOC12", registration}, {"JHDOC35", kind}});
    }
    void add(const Line& l)
    {
        // QStringList::value returns an empty string for a missing part, so ".3." stores a blank
        // year and day instead of failing.
        const QStringList date = QString::fromLatin1(l.date).split('.');
        // The tax rate is always written as 10, and the tests give supply and tax themselves
        // instead of deriving them from it.
        test::addRecord("JHDOCLST.DBF",
                        {{"LST01", PartyNumber(l.party)}, {"LST02", l.doc}, {"LST10", date.value(0)},
                         {"LST11", date.value(1)}, {"LST12", date.value(2)}, {"LST13", QString::fromUtf8(l.item)},
                         {"LST15", QString::number(l.price)}, {"LST16", QString::number(l.quantity)},
                         {"LST17", QString::number(l.supply)}, {"LST18", "10"}, {"LST19", QString::number(l.tax)},
                         {"LST20", l.included ? "Y" : ""}});
    }
    // The usual lines: two documents of party 1, one of party 2, one of party 4 with
    // the number of party 2's document, one of party 3 outside May.
    void addUsual()
    {
        add({"1", "0001", "2024.05.02", "볼펜", 1000, 3, 3000, 272, true});     // VAT included
        add({"1", "0001", "2024.05.02", "공책", 11000, 3, 33000, 3000, true});  // VAT included
        add({"1", "0002", "2024.05.10", "연필", 500, 10, 5000, 500});
        add({"2", "0003", "2024.05.20", "지우개", 100, 5, 500, 50});
        add({"4", "0003", "2024.05.21", "자", 200, 5, 1000, 100});
        add({"3", "0004", "2024.06.01", "가위", 3000, 1, 3000, 300});
    }
    // simplified() collapses runs of blanks, so the expected report lines can be written with
    // single spaces whatever widths the layout pads the fields to.
    QStringList drawn(RecordingPrinters& printers)
    {
        QStringList texts;
        for (const auto& canvas : printers.canvases)
            for (const DrawnText& d : canvas->texts)
                texts << d.text.simplified();
        return texts;
    }
    // Prints through the report with the lines filtered and ordered as the list does.
    template <class Report>
    QStringList print(Report& report, const QString& filter, const char* order, const QString& target = "PRT")
    {
        // Installs a recording printer for this call only, and the answer picks the target ("PRT"
        // for the canvas, "EXC" for the workbook) when the print dialog asks.
        RecordingPrinters printers({QStringLiteral("Recorder")});
        ScopedPrinters use(printers);
        test::PrintAnswer answer(target, QStringLiteral("처음부터"));
        // The report walks LineSet from its current record in the order given here, so the order
        // decides where the subtotals fall.
        EXPECT_TRUE(lines.setOrder(order).ok());
        if (filter.isEmpty())
            lines.clearFilter();
        else
            EXPECT_TRUE(lines.setFilter(filter).ok());
        EXPECT_TRUE(lines.goTop().ok());
        report.HeaderSet = &parties;
        report.LineSet = &lines;
        // The title is passed straight through, so a test can find it as a drawn text.
        report.Print("보고서");
        // Clearing the filter leaves the fixture's table unfiltered for countIn and for the next
        // print call.
        lines.clearFilter();
        return drawn(printers);
    }

    QtTable parties;
    QtTable lines;
    MessageRecorder messages;
    // The clock is fixed so that anything the reports print from the current date stays the same
    // on every run.
    ScopedFixedClock clock{QDateTime(QDate(2024, 5, 31), QTime(9, 0))};
    QList<QStringList> excelRows;
    // The Excel export is caught here, and each run replaces excelRows with the rows read back
    // from the written file.
    ScopedExcelExportRunner excel{[this](const QString&, const QString& file) { excelRows = ReadExcelRows(file); }};
};

// Counts the records that pass a filter expression, and then clears the filter again.
int countIn(QtTable& t, const QString& filter)
{
    EXPECT_TRUE(t.setFilter(filter).ok());
    int n = 0;
    // The loop ends on either a failed status or the end of the table, so a failed skip stops the
    // count early instead of looping forever.
    for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
        ++n;
    t.clearFilter();
    return n;
}

TEST_F(IssuedLines, RangesCompaniesAndTitles)
{
    addUsual();
    // Worked counts: the day 2024.05.02 matches two lines, the month 2024.05 matches five (not the
    // June one), and 05.10 to 06.01 matches four, both ends included.
    const struct {
        IssuedRange range;
        int lines;
        const char* periodTitle;
        const char* companyTitle;
    } cases[] = {
        {{1, "2024.05.02", {}}, 2, "일별 발행내역 ( 2024.05.02 )", "업체별 세금계산서 발행내역 ( 일별: 2024.05.02 )"},
        {{2, "2024.05", {}}, 5, "월별 발행내역 ( 2024.05 )", "업체별 세금계산서 발행내역 ( 월별: 2024.05 )"},
        {{3, "2024.05.10", "2024.06.01"}, 4, "기간별 발행내역 ( 2024.05.10 ~ 2024.06.01 )",
         "업체별 세금계산서 발행내역 ( 기간별: 2024.05.10 ~ 2024.06.01 )"},
        {{1, "2024.05.0\"", {}}, 0, nullptr, nullptr},   // a typed quote stays a text
        {{2, "2024.05') .or. (.t.", {}}, 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range.from.toStdString());
        EXPECT_EQ(countIn(lines, IssuedRangeFilter(c.range)), c.lines);
        if (c.periodTitle) {
            EXPECT_EQ(IssuedReportTitle(IssuedReport::Period, c.range), QString::fromUtf8(c.periodTitle));
            EXPECT_EQ(IssuedReportTitle(IssuedReport::ByCompany, c.range), QString::fromUtf8(c.companyTitle));
        }
    }

    // A company name takes every party of exactly that name, never a business row.
    const std::uint32_t stood = parties.recNo();
    // The blanks around the name are dropped before the match, and both parties named 다라상사 are
    // taken, so their two 0003 lines count.
    const xb::Result<QString> both = CompanyLinesCondition(parties, " 다라상사 ");
    ASSERT_TRUE(both.ok());
    EXPECT_EQ(countIn(lines, *both), 2);
    // The lookup has to leave the party table on the record and in the order it found, because the
    // list window goes on using the same table.
    EXPECT_EQ(parties.recNo(), stood);
    EXPECT_EQ(parties.order(), 1);
    // Only an exact name matches: a prefix, an unknown name and a longer name all give the
    // kNoSuchCompany message.
    for (const char* unknown : {"다라", "없는상사", "다라상사주식회사"}) {
        const xb::Result<QString> none = CompanyLinesCondition(parties, unknown);
        EXPECT_EQ(messageOf(none.status()), QString::fromUtf8(kNoSuchCompany)) << unknown;
    }
}

TEST_F(IssuedLines, PeriodReportSubtotalsPerDocumentAndSplitsIncludedLines)
{
    addUsual();
    KVPrt44 report;
    report.SubtotalMode = "1";
    // Ordering by LST02 groups the lines by document number, so party 4's 0003 line falls in with
    // party 2's and one subtotal of 1,500 covers both.
    const QStringList texts = print(report, IssuedRangeFilter({2, "2024.05", {}}), "LST02");
    const QString all = texts.join('\n');
    // 1,000 x 3 VAT included: 910 / 2,728 / 272; 11,000 x 3: 10,000 / 30,000 / 3,000.
    const QStringList expected = {
        "1 0001 2024.05.02 볼펜 910 3 2,728 272 3,000 가나상사 홍길동",
        "2 0001 2024.05.02 공책 10,000 3 30,000 3,000 33,000 가나상사 홍길동",
        "(문서소계) 32,728 3,272 36,000",
        "3 0002 2024.05.10 연필 500 10 5,000 500 5,500 가나상사 홍길동",
        "(문서소계) 5,000 500 5,500",
        "4 0003 2024.05.20 지우개 100 5 500 50 550 다라상사 김철수",
        "5 0003 2024.05.21 자 200 5 1,000 100 1,100 다라상사 박민수",
        "(문서소계) 1,500 150 1,650",
        "( 총 계 ) 39,228 3,922 43,150",
    };
    // Each expected line must be found after the one before it, so this checks the order of the
    // lines as well as their text.
    int at = -1;
    for (const QString& line : expected) {
        const int found = texts.indexOf(line, at + 1);
        EXPECT_GT(found, at) << line.toStdString() << "\n" << all.toStdString();
        at = std::max(at, found);
    }
    EXPECT_TRUE(texts.contains("보고서")) << all.toStdString();
    // The 0003 subtotal must appear once; a second copy would show a group being closed twice.
    EXPECT_EQ(texts.count("(문서소계) 1,500 150 1,650"), 1);

    // Without subtotals: no document subtotal at all, the totals stay.
    report.SubtotalMode = "2";
    const QStringList plain = print(report, IssuedRangeFilter({2, "2024.05", {}}), "LST02");
    EXPECT_FALSE(plain.join('\n').contains("(문서소계)"));
    EXPECT_TRUE(plain.contains("( 총 계 ) 39,228 3,922 43,150")) << plain.join('\n').toStdString();

    // The Excel target: the captions, then one row per line with the same figures.
    print(report, IssuedRangeFilter({1, "2024.05.02", {}}), "LST02", "EXC");
    ASSERT_EQ(excelRows.size(), 3);
    // The cells are trimmed before they are compared because the export pads them to the report's
    // widths.
    for (QStringList& row : excelRows)
        for (QString& cell : row)
            cell = cell.trimmed();
    // The running number stays out of the workbook.
    EXPECT_EQ(excelRows[0], (QStringList{"문서번호", "년월일", "품목", "규격", "단가", "수량", "공급가액",
                                         "부가세액", "합계금액", "상호", "성명"}));
    EXPECT_EQ(excelRows[1], (QStringList{"0001", "2024.05.02", "볼펜", "", "910", "3", "2,728", "272", "3,000",
                                         "가나상사", "홍길동"}));

    // A missing template stops with the loader's message and prints nothing.
    QFile::remove(dataDir() + "/sys/KVPRT#44.txt");
    messages.clear();
    EXPECT_TRUE(print(report, {}, "LST02").isEmpty());
    EXPECT_TRUE(messages.lastText().contains("KVPRT#44")) << messages.lastText().toStdString();
}

TEST_F(IssuedLines, CompanyReportSubtotalsPerCompany)
{
    addUsual();
    KVPrt48 report;
    report.AllCompanies = true;
    // Ordering by LST01 groups by party number: 가나상사 gets two documents with 37,728 = 32,728 +
    // 5,000, and parties 2 and 4 each get a group of their own.
    const QStringList texts = print(report, IssuedRangeFilter({2, "2024.05", {}}), "LST01");
    const QString all = texts.join('\n');
    const QStringList expected = {
        "가나상사 1234567890 1 0001 2024.05.02 볼펜 910 3 2,728 272 3,000",
        "2024.05.02 공책 10,000 3 30,000 3,000 33,000",
        "2 0002 2024.05.10 연필 500 10 5,000 500 5,500",
        "(업체소계) 문서수: 2 37,728 3,772 41,500",
        "다라상사 2222222222 1 0003 2024.05.20 지우개 100 5 500 50 550",
        "(업체소계) 문서수: 1 500 50 550",
        // Party 4 uses party 2's number "0003": another company's document.
        "다라상사 4444444444 1 0003 2024.05.21 자 200 5 1,000 100 1,100",
        "(업체소계) 문서수: 1 1,000 100 1,100",
        "( 총 계 ) 문서수: 4 39,228 3,922 43,150",
    };
    int at = -1;
    for (const QString& line : expected) {
        const int found = texts.indexOf(line, at + 1);
        EXPECT_GT(found, at) << line.toStdString() << "\n" << all.toStdString();
        at = std::max(at, found);
    }

    // One named company: no company subtotal at the end, only the totals.
    report.AllCompanies = false;
    const xb::Result<QString> one = CompanyLinesCondition(parties, "가나상사");
    ASSERT_TRUE(one.ok());
    // The range filter and the company condition are joined with .and., the same way the list
    // combines them.
    const QStringList named = print(report, IssuedRangeFilter({2, "2024.05", {}}) + " .and. " + *one, "LST01");
    EXPECT_FALSE(named.join('\n').contains("(업체소계)")) << named.join('\n').toStdString();
    EXPECT_TRUE(named.contains("( 총 계 ) 문서수: 2 37,728 3,772 41,500")) << named.join('\n').toStdString();

    // One caption row and three lines; the second line of 0001 shows a blank number because it
    // repeats the document above it.
    print(report, IssuedRangeFilter({2, "2024.05", {}}) + " .and. " + *one, "LST01", "EXC");
    ASSERT_EQ(excelRows.size(), 4);
    EXPECT_EQ(excelRows[0].size(), 12);   // every item but the running number
    EXPECT_EQ(excelRows[2].value(0).trimmed(), "");   // the same document: no number
    EXPECT_EQ(excelRows[3].value(0).trimmed(), "0002");
}

TEST_F(IssuedLines, BothReportsOnThePdfPrinter)
{
    addUsual();
    // The hundred added lines push both reports past one page, so their page breaks get tested.
    for (int i = 0; i < 100; ++i)   // more than a page
        add({"3", "0005", "2024.05.25", "복사용지", 25000, 2, 50000, 5000});
    const struct {
        const char* order;
        const char* file;
        const char* lines[3];
    } cases[] = {
        {"LST02", "44.pdf", {"(문서소계)", "볼펜", "이영희"}},
        {"LST01", "48.pdf", {"(업체소계)", "마바상사", "3333333333"}},
    };
    for (const auto& c : cases) {
        const QString pdf = dataFile(c.file);
        PdfPrinter printer(pdf);
        ScopedPrinters use(printer);
        test::PrintAnswer answer("PRT", "처음부터");
        ASSERT_TRUE(lines.setOrder(c.order).ok());
        ASSERT_TRUE(lines.goTop().ok());
        // The lines are not filtered, so party 3's June line and its hundred copies are printed
        // together with the usual lines.
        if (QString(c.order) == "LST02") {
            KVPrt44 report;
            report.HeaderSet = &parties;
            report.LineSet = &lines;
            report.SubtotalMode = "1";
            report.Print("월별 발행내역 ( 2024.05 )");
        } else {
            KVPrt48 report;
            report.HeaderSet = &parties;
            report.LineSet = &lines;
            report.Print("업체별 세금계산서 발행내역 ( 월별: 2024.05 )");
        }
        QProcess text;
        // pdftotext with -layout writes a form feed (0x0C) between pages, so two or more of them
        // show the pages broke.
        text.start("pdftotext", {"-layout", pdf, "-"});
        // If pdftotext is missing or hangs, the wait fails and the case stops here instead of
        // checking empty text.
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_GE(out.count(QLatin1Char(0x0C)), 2) << c.file;   // pages broken
        for (const char* line : c.lines)
            EXPECT_TRUE(out.contains(QString::fromUtf8(line))) << line << "\n" << out.toStdString();
    }
}

// ---- the window ----

class IssuedList : public IssuedLines {
protected:
    // Answers the range dialog that the key opens: a month, a company, subtotals.
    void answerScope(const QString& month, const QString& company, bool perDocument = true)
    {
        // The key opens the dialog modally and blocks, so this zero-delay timer runs inside that
        // dialog's event loop and fills it in from there.
        QTimer::singleShot(0, [=] {
            auto* scope = dynamic_cast<IssuedScopeDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(scope, nullptr);
            control<QRadioButton>(scope, "월  별")->click();
            scope->monthEdit()->setText(month);
            scope->corpEdit()->setText(company);
            // Only the F8 dialog, a FormKVScope02, offers the subtotal choice; the F9 dialog is
            // answered without it.
            if (dynamic_cast<FormKVScope02*>(scope))
                control<QRadioButton>(scope, perDocument ? "문서번호별로 소계를 출력합니다."
                                                         : "문서번호별로 소계를 출력하지 않습니다.")
                    ->click();
            // F12 confirms the dialog, which lets pressKey on the list return.
            pressKey(scope, Qt::Key_F12);
        });
    }
};

TEST_F(IssuedList, ButtonsFollowTheRights)
{
    const struct {
        const char* right;
        QStringList buttons;   // what it takes away
    } cases[] = {
        {"DEL", {"자료삭제[F4]"}},
        {"REP", {"문서번호정리[F7]"}},
        {"PRT", {"기간별 발행내역서[F8]", "업체소계별 발행내역[F9]"}},
        {"ADD", {}},
        {"SUP", {}},
    };
    // WritePassNoUse is set once before the cases, and each case then sets all five rights.
    ASSERT_TRUE(WritePassNoUse("N").ok());
    for (const auto& c : cases) {
        // Exactly one right is "N" in each case, so each case shows what that one right turns off.
        for (const char* key : {"ADD", "REP", "DEL", "PRT", "SUP"})
            ASSERT_TRUE(WriteStringSetting("PASS", key, QString(key) == c.right ? "N" : "Y").ok());
        FormSGList w;
        test::showActive(&w);
        // 정렬순서 and 확인 are never in a case's list, so they must stay enabled under every right.
        for (const char* button : {"자료삭제[F4]", "정렬순서[F6]", "문서번호정리[F7]", "기간별 발행내역서[F8]",
                                   "업체소계별 발행내역[F9]", "확인[Esc]"})
            EXPECT_EQ(control<QPushButton>(&w, button)->isEnabled(), !c.buttons.contains(button))
                << c.right << " " << button;
        w.close();
    }
}

TEST_F(IssuedList, ReportsFromTheirKeysAndAnUnknownCompany)
{
    addUsual();
    // The fixture's handles are closed so the window opens the tables on its own.
    parties.close();
    lines.close();
    FormSGList w;
    test::showActive(&w);
    // Printing must not move the list: the current record is saved here and checked after the
    // report.
    const std::uint32_t stood = w.table().recNo();

    RecordingPrinters printers({QStringLiteral("Recorder")});
    ScopedPrinters use(printers);
    {
        test::PrintAnswer answer("PRT", "처음부터");
        answerScope("2024.05", "", true);
        pressKey(&w, Qt::Key_F8);
    }
    // The messages are printed when this fails, so a refused print shows why it was refused.
    ASSERT_EQ(printers.canvases.size(), 1u) << messages.texts().join('\n').toStdString();
    QStringList texts = drawn(printers);
    EXPECT_TRUE(texts.contains("월별 발행내역 ( 2024.05 )")) << texts.join('\n').toStdString();
    EXPECT_EQ(texts.count("(문서소계) 1,500 150 1,650"), 1);
    // The subtotal choice from the dialog is saved under KVScope02/DocuMode; "1" means
    // per-document subtotals, the choice made above.
    EXPECT_EQ(ReadStringSetting("KVScope02", "DocuMode", {}), "1");
    EXPECT_EQ(w.table().recNo(), stood);
    // The report's range filter has to be taken off the window's table again afterwards, or the
    // list would stay narrowed.
    EXPECT_TRUE(w.table().filter().isEmpty());

    {
        test::PrintAnswer answer("PRT", "처음부터");
        answerScope("2024.05", "가나상사");
        pressKey(&w, Qt::Key_F9);
    }
    ASSERT_EQ(printers.canvases.size(), 2u) << messages.texts().join('\n').toStdString();
    texts.clear();
    // Only the second canvas is read, so the F8 report's 다라상사 lines cannot satisfy the check
    // below.
    for (const DrawnText& d : printers.canvases.at(1)->texts)
        texts << d.text.simplified();
    EXPECT_TRUE(texts.contains("업체별 세금계산서 발행내역 ( 월별: 2024.05 )")) << texts.join('\n').toStdString();
    EXPECT_FALSE(texts.join('\n').contains("다라상사"));

    // Cancelled: nothing printed; the subtotal choice is remembered all the same.
    QTimer::singleShot(0, [] {
        QWidget* scope = QApplication::activeModalWidget();
        ASSERT_NE(scope, nullptr);
        control<QRadioButton>(scope, "문서번호별로 소계를 출력하지 않습니다.")->click();
        pressKey(scope, Qt::Key_Escape);
    });
    pressKey(&w, Qt::Key_F8);
    EXPECT_EQ(printers.canvases.size(), 2u);
    EXPECT_EQ(ReadStringSetting("KVScope02", "DocuMode", {}), "2");

    // A company that no party has: said, and nothing printed.
    messages.clear();
    // An unknown name shows kNoSuchCompany, prints no canvas and leaves the table's order at 1.
    answerScope("2024.05", "없는상사");
    pressKey(&w, Qt::Key_F9);
    EXPECT_EQ(printers.canvases.size(), 2u);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kNoSuchCompany));
    EXPECT_EQ(w.table().order(), 1);
    w.close();
}

TEST_F(IssuedList, DeleteAsksWithThePartyAndTakesOneLine)
{
    addUsual();
    parties.close();
    lines.close();
    FormSGList w;
    test::showActive(&w);
    // In party order the first line is party 1's 볼펜 line of 0001, which the question below names.
    ASSERT_TRUE(w.table().goTop().ok());   // party 1's first line, in party order
    // The first answer is no: the question is shown but all six rows stay.
    messages.queueAnswer(false);
    pressKey(&w, Qt::Key_F4);
    // The question gives the party number right-aligned in ten places and the document number
    // padded to ten, with the parts separated by \r.
    EXPECT_EQ(messages.lastText(), "확실히 삭제하겠습니까 ?\r\r관리번호:          1\r업체상호: 가나상사\r"
                                   "문서번호: 0001      \r년도월일: 2024.05.02\r");
    EXPECT_EQ(test::liveRows("JHDOCLST.DBF"), 6);
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F4);
    EXPECT_EQ(test::liveRows("JHDOCLST.DBF"), 5);
    // After the delete the window moves to the following line, 0001's 공책.
    EXPECT_EQ(w.table().trimmed("LST13"), "공책");   // the next line becomes current
    w.close();
}

TEST_F(IssuedList, TidyPadsNumbersKeepsBlankYearsAndRefusesCollisions)
{
    // "2024.5.1" has single-digit month and day, which the tidy pads to "2024.05.01" along with
    // the number.
    add({"1", "10", "2024.5.1", "a", 0, 0, 0, 0});
    add({"1", "500", "2024.05.02", "b", 0, 0, 0, 0});
    add({"1", "9", ".3.", "c", 0, 0, 0, 0});        // blank year and day
    add({"2", "2000", ".1.1", "d", 0, 0, 0, 0});    // as wide as asked: untouched
    add({"2", "09", "2024.05.02", "e", 0, 0, 0, 0});  // another party's "09" is no collision
    parties.close();
    lines.close();
    FormSGList w;
    test::showActive(&w);
    // Runs a tidy at the given width: when the dialog is still open after F12 because it refused,
    // Escape closes it so the F7 key press can return.
    auto tidy = [&](const QString& width) {
        messages.clear();
        QTimer::singleShot(0, [=] {
            QWidget* change = QApplication::activeModalWidget();
            ASSERT_NE(change, nullptr);
            test::control<QComboBox>(change, "ComboBoxWidth")->setCurrentText(width);
            pressKey(change, Qt::Key_F12);
            if (QApplication::activeModalWidget() == change)
                pressKey(change, Qt::Key_Escape);
        });
        pressKey(&w, Qt::Key_F7);
    };
    // Reads the rows back through a separate handle in record order, so the result shows what was
    // written to the file and not what the window holds.
    auto stored = [&] {
        QStringList out;
        QtTable t;
        EXPECT_TRUE(OpenTableJHDOCLST(dataDir(), t, false, false).ok());
        EXPECT_TRUE(t.setOrder(0).ok());
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
            out << t.text("LST02").trimmed() + "|" + t.text("LST10") + "." + t.text("LST11") + "." + t.text("LST12");
        return out;
    };
    const QStringList before = stored();
    // A width above 10 is refused with a message, and no row changes.
    tidy("12");
    EXPECT_TRUE(messages.lastText().startsWith("10자리보다 크게 할 수 없습니다.")) << messages.lastText().toStdString();
    EXPECT_EQ(stored(), before);

    // At width 4: "10" → "0010", "500" → "0500", "9" → "0009"; a month or day that is there gets
    // two digits and a blank year stays blank; the row numbered "2000" already has four places and
    // is left untouched, dates included.
    tidy("4");
    EXPECT_EQ(messages.lastText(), "작업을 완료하였습니다.");
    EXPECT_EQ(stored(), (QStringList{"0010|2024.05.01", "0500|2024.05.02", "0009|    .03.  ", "2000|    .1 .1 ",
                                     "0009|2024.05.02"}));

    // "9" and "09" of one party would both become "0009": listed, nothing written.
    add({"1", "09", "2024.05.03", "f", 0, 0, 0, 0});
    const QStringList collided = stored();
    // At width 5, party 1's "0009" and "09" would both become "00009", so the tidy lists the pair
    // and writes nothing; party 2's single "0009" causes no clash.
    tidy("5");
    EXPECT_TRUE(messages.lastText().contains("0009, 09 → 00009")) << messages.lastText().toStdString();
    EXPECT_EQ(stored(), collided);
    w.close();
}

} // namespace
} // namespace nq
