/*
 * Prints the products_ table as a list with a page head, one line per product, running totals in
 * each page foot and grand totals at the end, and writes one Excel row per product. The TxDBReport
 * callbacks share a running number, a first-of-page flag and three totals that OnStart resets.
 * OnDetail adds to the totals, the page foot shows them as they stand, and OnEndOfTable prints
 * them on the two total lines before calling the page foot itself.
 */
#include "customers/nq_prt20.h"

#include "customers/report_numbers.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "print/print_form.h"
#include "print/tx_db_report.h"

#include <tuple>

namespace nq {

namespace {

// Template lines (counted from 0): 0-5 page head, 6 separator, 7 product, 8-9
// totals, 10-11 page foot.
constexpr int kLastLine = 11;

} // namespace

void NQPrt20::Print(const QString& title)
{
    QStringList lines;
    if (!LoadPrintForm(TemplateFileName(QStringLiteral("NQPrt#20.txt")), lines, kLastLine))
        return;

    TxDBReport report;
    report.UseTable(products_.engine());
    report.Title = title;
    report.ReportId = QStringLiteral("NQPrt#20");
    report.FooterLines = 8;
    report.FontSize = 7;
    report.LPI = 11;
    // The range choice is always offered here.
    report.RangeSelectable = true;

    int seq = 0;
    bool firstOfPage = true;
    long long tot02 = 0, tot03 = 0, tot04 = 0;
    auto print = [&](int line, const QList<TemplateItem>& items) {
        report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines[line], items));
    };
    // The items are built anew at each call. A page foot therefore shows the totals of every
    // product printed so far in the run, not only those on its own page.
    auto totals = [&] {
        return QList<TemplateItem>{{QStringLiteral(".Tot02"), FormatWholeNumber(tot02, QStringLiteral("99,999,999,999")), {}},
                                   {QStringLiteral(".Tot03"), FormatWholeNumber(tot03, QStringLiteral("99,999,999,999")), {}},
                                   {QStringLiteral(".Tot04"), FormatWholeNumber(tot04, QStringLiteral("99,999,999")), {}}};
    };
    const int titleWidth = TextLength(lines[3]) - 4;

    report.OnStart = [&] {
        seq = 0;
        tot02 = tot03 = tot04 = 0;
    };
    report.OnPageHeader = [&] {
        const QList<TemplateItem> items = {
            {QStringLiteral(".TITLE"), CenterText(report.Title, titleWidth), {}},
            {QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
            {QStringLiteral(".PG"), QString::number(report.Job->PageNo).rightJustified(3), {}}};
        // The six head lines go at fixed rows 1 to 6 of each page.
        for (int line = 0; line < 6; ++line)
            report.Job->PrintText(line + 1, 1, FillTemplateLine(lines[line], items));
        firstOfPage = true;
    };
    report.OnDetail = [&] {
        const long long nqg02 = products_.integer(QStringLiteral("NQG02"));
        const long long nqg03 = products_.integer(QStringLiteral("NQG03"));
        const long long nqg04 = products_.integer(QStringLiteral("NQG04"));
        // Both point fields are multiplied by NQG04. For example, NQG02 100, NQG03 40 and NQG04 3
        // give SUM02 300 and SUM03 120, and add 300, 120 and 3 to the totals.
        const long long sum02 = nqg02 * nqg04;
        const long long sum03 = nqg03 * nqg04;
        tot02 += sum02;
        tot03 += sum03;
        tot04 += nqg04;
        const QList<TemplateItem> items = {
            {QStringLiteral(".SEQ"), QString::asprintf("%3d", ++seq), QStringLiteral("순번")},
            {QStringLiteral(".NQG01"), products_.trimmed(QStringLiteral("NQG01")), QStringLiteral("제품명")},
            {QStringLiteral(".NQG02"), FormatWholeNumber(nqg02, QStringLiteral("9,999,999")), QStringLiteral("적립포인트")},
            {QStringLiteral(".NQG03"), FormatWholeNumber(nqg03, QStringLiteral("9,999,999")), QStringLiteral("공제포인트")},
            {QStringLiteral(".NQG04"), FormatWholeNumber(nqg04, QStringLiteral("99,999,999")), QStringLiteral("현재고")},
            {QStringLiteral(".SUM02"), FormatWholeNumber(sum02, QStringLiteral("99,999,999,999")), QStringLiteral("총입고액")},
            {QStringLiteral(".SUM03"), FormatWholeNumber(sum03, QStringLiteral("99,999,999,999")), QStringLiteral("총소비자가")}};
        // The separator line goes above every product except the first one on a page.
        if (!firstOfPage)
            print(6, {});
        firstOfPage = false;
        print(7, items);
        report.Job->WriteExcelRow(items);
    };
    report.OnPageFooter = [&] {
        print(10, totals());
        print(11, {});
    };
    report.OnEndOfTable = [&] {
        print(8, totals());
        print(9, totals());
        report.OnPageFooter();
        return false;
    };
    // The run walks the table: its views stay still, and the record shown comes back.
    TableWalk walk(products_);
    report.RunReport();
    ShowTableError(walk.end());
}

} // namespace nq
