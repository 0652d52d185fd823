/*
 * Runs the register's issue lists and supplies what they share. This covers a template loaded by
 * name, a KVTAX.DBF data set opened in its own order and filter, and the report driver's page head
 * and foot. A list opens its IssueReport, sets up the head and the foot, and adds hooks of its
 * own. Each hook fills template lines with TemplateItem values from IssuePageHead, AmountItems or
 * IssueInvoiceItems and prints them on the page's next line.
 */
#include "invoices/register_issue_lists.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "invoices/kv_prt51.h"
#include "invoices/kv_prt52.h"
#include "invoices/kv_prt53.h"
#include "platform/clock.h"
#include "print/prt_on.h"

namespace nq {

void PrintRegisterIssueList(const IssueListCall& call, const QString& dataFolder, int order, int companyMode)
{
    // Any list number other than 52 or 53 runs list 51. List 52 takes the company mode, where the
    // other two take the order.
    if (call.list == 52) {
        KVPrt52 list(dataFolder);
        list.Filter = call.filter;
        list.CompanyMode = companyMode;
        list.Print(call.title);
    } else if (call.list == 53) {
        KVPrt53 list(dataFolder);
        list.Filter = call.filter;
        list.Order = order;
        list.Print(call.title);
    } else {
        KVPrt51 list(dataFolder);
        list.Filter = call.filter;
        list.Order = order;
        list.Print(call.title);
    }
}

bool LoadIssueListForm(const QString& name, QStringList& lines, int lastLine)
{
    return LoadPrintForm(TemplateFileName(name), lines, lastLine);
}

bool OpenIssueListTable(const QString& dataFolder, QtTable& table, int order, const QString& tag,
                        const QString& filter)
{
    // Each step runs only after the previous one succeeded, so the first failure is the one
    // ShowTableError reports.
    if (!ShowTableError(OpenTableKVTAX(dataFolder, table, false, false)))
        return false;
    // Without a tag name, an order of zero or less falls back to tag number 1.
    xb::Status s = tag.isEmpty() ? table.setOrder(order > 0 ? order : 1) : table.setOrder(tag);
    // An empty filter leaves the set unfiltered.
    if (s && !filter.isEmpty())
        s = table.setFilter(filter);
    if (s)
        s = table.goTop();
    return ShowTableError(s);
}

QList<TemplateItem> IssuePageHead(const QString& title, const QStringList& lines, int pageNo)
{
    // lines.value(3) gives an empty line when the template has fewer than four lines. The page
    // number is padded to three places with spaces, so page 7 prints as "  7".
    return {{QStringLiteral(".TITLE"), CenterText(title, TextLength(lines.value(3))), {}},
            {QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
            {QStringLiteral(".PG"), IntToPadded(pageNo, 3, u' '), {}}};
}

bool IssueReport::open(const QString& form, int lastLine, const QString& dataFolder, int order, const QString& tag,
                       const QString& filter)
{
    // The table is opened only when the template loaded, since && stops at the first false.
    return LoadIssueListForm(form, lines, lastLine) && OpenIssueListTable(dataFolder, table, order, tag, filter);
}

void IssueReport::setUp(const QString& id, const QString& title, bool rangeSelectable, bool& firstOfPage)
{
    report.UseTable(table.engine());
    report.Title = title;
    report.ReportId = id;
    // Eight lines are held back at the foot of each page for the footer hook.
    report.FooterLines = 8;
    report.FontSize = 7;
    report.LPI = 11;
    report.RangeSelectable = rangeSelectable;
    report.OnPageHeader = [this, &firstOfPage] {
        const QList<TemplateItem> head = IssuePageHead(report.Title, lines, report.Job->PageNo);
        for (int line = 0; line < 6; ++line)
            report.Job->PrintText(line + 1, 1, FillTemplateLine(lines[line], head));
        firstOfPage = true;
    };
}

void IssueReport::setFoot(const std::function<QList<TemplateItem>()>& items, QList<int> foot, QList<int> end)
{
    // items is called again for each printed line, so the values are taken when the foot prints,
    // not when setFoot runs.
    report.OnPageFooter = [this, items, foot] {
        for (int line : foot)
            print(line, items());
    };
    // At the end of the table the end lines print first, then the foot lines through the footer
    // hook itself, so the last page gets both.
    report.OnEndOfTable = [this, items, end] {
        for (int line : end)
            print(line, items());
        report.OnPageFooter();
        return false;
    };
}

void IssueReport::print(int line, const QList<TemplateItem>& items)
{
    // Each line is placed just below the last line printed, so successive calls stack downward.
    report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines[line], items));
}

QList<TemplateItem> AmountItems(const QString& prefix, long long a13, long long a14, long long a15)
{
    return {{prefix + QStringLiteral("13"), IssueAmount(a13), {}},
            {prefix + QStringLiteral("14"), IssueAmount(a14), {}},
            {prefix + QStringLiteral("15"), IssueAmount(a15), {}}};
}

QString IssueAmount(long long value)
{
    // The value enters the mask as plain decimal text; the mask has eleven digit places.
    return FormatNumberMask(QString::number(value), QStringLiteral("99,999,999,999"));
}

QList<TemplateItem> IssueInvoiceItems(const QtTable& t, const QString& seq, bool bizNo)
{
    // Text fields are trimmed, and amount fields are read as integers and then masked, so every
    // value is ready to print.
    const auto text = [&t](const char* field) { return t.trimmed(QString::fromLatin1(field)); };
    const auto amount = [&t](const char* field) { return IssueAmount(t.integer(QString::fromLatin1(field))); };
    return {
        {QStringLiteral(".SEQ"), seq, QStringLiteral("순번")},
        {QStringLiteral(".TAX01"), text("KVTAX01"), QStringLiteral("문서번호")},
        {QStringLiteral(".TAX02"), text("KVTAX02"), QStringLiteral("발행일자")},
        {QStringLiteral(".TAX03"), text("KVTAX03"), QStringLiteral("업체번호")},
        {QStringLiteral(".TAX04"), bizNo ? text("KVTAX04") : QString(), QStringLiteral("사업자번호")},
        {QStringLiteral(".TAX05"), text("KVTAX05"), QStringLiteral("업체명")},
        {QStringLiteral(".TAX06"), text("KVTAX06"), QStringLiteral("대표자명")},
        {QStringLiteral(".TAX07"), text("KVTAX07"), QStringLiteral("주소1")},
        {QStringLiteral(".TAX08"), text("KVTAX08"), QStringLiteral("주소2")},
        {QStringLiteral(".TAX09"), text("KVTAX09"), QStringLiteral("업태")},
        {QStringLiteral(".TAX10"), text("KVTAX10"), QStringLiteral("종목")},
        {QStringLiteral(".TAX24"), text("KVTAX24"), QStringLiteral("담당자")},
        {QStringLiteral(".TAX25"), text("KVTAX25"), QStringLiteral("휴대폰")},
        {QStringLiteral(".TAX26"), text("KVTAX26"), QStringLiteral("이메일")},
        {QStringLiteral(".TAX13"), amount("KVTAX13"), QStringLiteral("공급가액")},
        {QStringLiteral(".TAX14"), amount("KVTAX14"), QStringLiteral("부가세액")},
        {QStringLiteral(".TAX15"), amount("KVTAX15"), QStringLiteral("합계금액")},
        {QStringLiteral(".TAX16"), amount("KVTAX16"), QStringLiteral("이전잔액")},
        {QStringLiteral(".TAX17"), amount("KVTAX17"), QStringLiteral("입금금액")},
        {QStringLiteral(".TAX18"), amount("KVTAX18"), QStringLiteral("최종잔액")},
        {QStringLiteral(".TAX19"), text("KVTAX19"), QStringLiteral("기타사항1")},
        {QStringLiteral(".TAX20"), text("KVTAX20"), QStringLiteral("기타사항2")},
    };
}

} // namespace nq
