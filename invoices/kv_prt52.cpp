#include "invoices/kv_prt52.h"

#include "invoices/register_issue_lists.h"
#include "print/prt_on.h"

namespace nq {
namespace {

// Template lines: 0-5 page head, 6 separator, 7 invoice, 8-10 subtotal block of a
// company (10 also opens the totals at the end), 11 totals at the end, 12-13 page foot.
constexpr int kLastLine = 13;

const QString kNoCompany = QStringLiteral("xxxxxx");

} // namespace

void KVPrt52::Print(const QString& title)
{
    IssueReport r;
    // Business number, then date and company number.
    if (!r.open(QStringLiteral("KVPRT#52.txt"), kLastLine, dataFolder_, 0, QStringLiteral("KVTAX04"), Filter))
        return;
    struct Sums {
        long long s13 = 0, s14 = 0, s15 = 0;
        int rows = 0;
    } company, all;
    QString previous = kNoCompany;
    bool firstRow = true;
    r.setUp(QStringLiteral("KVPRT#52"), title, RangeSelectable, firstRow);
    const auto sums = [&] {
        return AmountItems(QStringLiteral(".Sum"), company.s13, company.s14, company.s15)
               + AmountItems(QStringLiteral(".Tot"), all.s13, all.s14, all.s15)
               + QList<TemplateItem>{{QStringLiteral(".SumSeq"), QString::number(company.rows).rightJustified(4), {}},
                                     {QStringLiteral(".TotSeq"), QString::number(all.rows).rightJustified(4), {}}};
    };
    r.report.OnStart = [&] {
        company = {};
        all = {};
        previous = kNoCompany;
    };
    r.report.OnDetail = [&] {
        QtTable& t = r.table;
        ++all.rows;
        const QString bizNo = t.text(QStringLiteral("KVTAX04"));
        const bool sameCompany = bizNo == previous;
        if (!sameCompany && previous != kNoCompany) {
            for (int line : {8, 9, 10})
                r.print(line, sums());
            company = {};
            firstRow = true;
        }
        ++company.rows;
        for (Sums* s : {&company, &all}) {
            s->s13 += t.integer(QStringLiteral("KVTAX13"));
            s->s14 += t.integer(QStringLiteral("KVTAX14"));
            s->s15 += t.integer(QStringLiteral("KVTAX15"));
        }
        const QList<TemplateItem> items =
            IssueInvoiceItems(t, QString::number(company.rows).rightJustified(4), !sameCompany);
        previous = bizNo;
        if (!firstRow)
            r.print(6, items);
        r.print(7, items);
        r.report.Job->WriteExcelRow(items);
        firstRow = false;
    };
    r.setFoot(sums, {12, 13}, {});
    // At the end: the last company gets its subtotal as every earlier one did (one
    // company asked for by name or number gets it even without an invoice), then
    // the totals, then the foot.
    r.report.OnEndOfTable = [&] {
        if (CompanyMode == 2 || CompanyMode == 3 || previous != kNoCompany)
            for (int line : {8, 9})
                r.print(line, sums());
        for (int line : {10, 11})
            r.print(line, sums());
        r.report.OnPageFooter();
        return false;
    };
    r.report.RunReport();
}

} // namespace nq
