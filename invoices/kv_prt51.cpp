/*
 * Prints the register's period issue list. open loads the template and the filtered, ordered
 * register; the driver then calls OnStart, OnDetail for each invoice, and the foot callback, which
 * reads the running totals through the captured references.
 */
#include "invoices/kv_prt51.h"

#include "invoices/register_issue_lists.h"
#include "print/prt_on.h"

namespace nq {
namespace {

// Template lines: 0-5 page head, 6 separator, 7 invoice, 8-9 grand totals (end
// only), 10-11 page foot.
constexpr int kLastLine = 11;

} // namespace

void KVPrt51::Print(const QString& title)
{
    IssueReport r;
    if (!r.open(QStringLiteral("KVPRT#51.txt"), kLastLine, dataFolder_, Order, {}, Filter))
        return;
    int row = 0;
    bool firstOfPage = true;
    long long tot13 = 0, tot14 = 0, tot15 = 0;
    r.setUp(QStringLiteral("KVPRT#51"), title, RangeSelectable, firstOfPage);
    // The row count and totals are reset whenever the driver starts a run.
    r.report.OnStart = [&] {
        row = 0;
        tot13 = tot14 = tot15 = 0;
    };
    r.report.OnDetail = [&] {
        // The row number is right-justified to three places, so row 7 becomes "  7".
        const QList<TemplateItem> items = IssueInvoiceItems(r.table, QString::number(++row).rightJustified(3));
        tot13 += r.table.integer(QStringLiteral("KVTAX13"));
        tot14 += r.table.integer(QStringLiteral("KVTAX14"));
        tot15 += r.table.integer(QStringLiteral("KVTAX15"));
        if (!firstOfPage)
            r.print(6, items);
        r.print(7, items);
        r.report.Job->WriteExcelRow(items);
        firstOfPage = false;
    };
    r.setFoot([&] { return AmountItems(QStringLiteral(".Tot"), tot13, tot14, tot15); }, {10, 11}, {8, 9});
    r.report.RunReport();
}

} // namespace nq
