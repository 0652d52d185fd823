/*
 * Prints a list of customers from a twelve-line template, two lines per customer with a page head
 * and foot, and writes one Excel row per customer. NQPrt02::Print runs it over NQPRT#02.txt.
 * PrintCustomerList holds the whole report and takes any template name and report id. The
 * TxDBReport callbacks share a running number and a first-of-page flag; the page head sets the
 * flag, so no separator line is printed above a page's first customer.
 */
#include "customers/nq_prt02.h"

#include "customers/report_numbers.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_text.h"
#include "print/print_form.h"
#include "print/tx_db_report.h"

#include <tuple>

namespace nq {

namespace {

// Template lines (counted from 0): 0-6 page head, 7 separator, 8-9 customer, 10-11
// page foot.
constexpr int kLastLine = 11;
constexpr int kHeadLines = 7;

// Fields print as stored, untrimmed; the three point fields go through the "999,999,999" mask.
// Each entry carries a Korean label as its third value, and one entry has no marker at all.
QList<TemplateItem> customerItems(const QtTable& c, int seq)
{
    auto field = [&c](const char* name) { return c.text(QString::fromLatin1(name)); };
    auto points = [&c](const char* name) {
        return FormatWholeNumber(c.integer(QString::fromLatin1(name)), QStringLiteral("999,999,999"));
    };
    return {
        {QStringLiteral(".SEQ"), QString::asprintf("%4d", seq), QStringLiteral("순번")},
        {QStringLiteral(".KVM01"), field("KVM01"), QStringLiteral("고객성명")},
        {QStringLiteral(".KVM02"), field("KVM02"), QStringLiteral("고객정보")},
        {QStringLiteral(".KVM04"), field("KVM04"), QStringLiteral("고객분류")},
        {QStringLiteral(".KVM27"), field("KVM27"), QStringLiteral("전화번호")},
        {QStringLiteral(".KVM34"), field("KVM34"), QStringLiteral("직장번화")},
        {QString(), QString(), QString()},
        {QStringLiteral(".KVM31"), field("KVM31"), QStringLiteral("우펀변호")},
        {QStringLiteral(".KVM32"), field("KVM32"), QStringLiteral("주소")},
        {QStringLiteral(".KVM33"), field("KVM33"), QStringLiteral("주소")},
        {QStringLiteral(".KVM05"), field("KVM05"), QStringLiteral("관리번호")},
        {QStringLiteral(".KVM07"), field("KVM07"), QStringLiteral("등록일자")},
        {QStringLiteral(".KVM12"), field("KVM12"), QStringLiteral("휴대폰")},
        {QStringLiteral(".NQM01"), field("NQM01"), QStringLiteral("회원번호")},
        {QStringLiteral(".NQM02"), points("NQM02"), QStringLiteral("전체포인트")},
        {QStringLiteral(".NQM03"), points("NQM03"), QStringLiteral("현재포인트")},
        {QStringLiteral(".NQM04"), points("NQM04"), QStringLiteral("공제횟수")},
        {QStringLiteral(".NQM05"), field("NQM05"), QStringLiteral("주민등록번호")},
        {QStringLiteral(".NQM06"), field("NQM06"), QStringLiteral("기타사항")},
    };
}

} // namespace

void NQPrt02::Print(const QString& title)
{
    // With no data set, nothing happens.
    if (DataSet)
        PrintCustomerList(*DataSet, QStringLiteral("NQPRT#02.txt"), QStringLiteral("NQPRT#02"), title, AllowRange,
                          FromFirst);
}

void PrintCustomerList(QtTable& customers, const QString& templateName, const QString& reportId,
                       const QString& title, bool allowRange, bool fromFirst)
{
    QStringList lines;
    // Nothing prints when the template cannot be loaded. The lines[] reads below rely on the
    // loaded lines reaching index 11.
    if (!LoadPrintForm(TemplateFileName(templateName), lines, kLastLine))
        return;

    TxDBReport report;
    report.UseTable(customers.engine());
    report.Title = title;
    report.ReportId = reportId;
    report.FooterLines = 12;
    report.FontSize = 7;
    report.LPI = 11;
    report.RangeSelectable = allowRange;
    report.FromFirst = fromFirst;

    int seq = 0;
    bool firstOfPage = true;
    // Prints one template line on the line after the job's current one, so detail and foot lines
    // follow each other down the page.
    auto print = [&](int line, const QList<TemplateItem>& items) {
        report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines[line], items));
    };
    const int titleWidth = TextLength(lines[3]);

    // The running number restarts at 1 at the start of each run.
    report.OnStart = [&] { seq = 0; };
    report.OnPageHeader = [&] {
        const QList<TemplateItem> items = PageHeadItems(report.Title, titleWidth, report.Job->PageNo);
        // Head lines go at fixed rows 1 to 7 rather than after the current line.
        for (int line = 0; line < kHeadLines; ++line)
            report.Job->PrintText(line + 1, 1, FillTemplateLine(lines[line], items));
        firstOfPage = true;
    };
    report.OnDetail = [&] {
        const QList<TemplateItem> items = customerItems(customers, ++seq);
        if (!firstOfPage)
            print(7, {});
        print(8, items);
        print(9, items);
        // The Excel row is built from the same items as the printed lines.
        report.Job->WriteExcelRow(items);
        firstOfPage = false;
    };
    report.OnPageFooter = [&] {
        print(10, {});
        print(11, {});
    };
    // The run walks the table: its views stay still, and the record shown comes back.
    TableWalk walk(customers);
    report.RunReport();
    ShowTableError(walk.end());
}

} // namespace nq
