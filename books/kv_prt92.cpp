/*
 * Prints the cash book's shown month as totals by summary. RunOnShownMonth supplies the run and
 * the table; the callbacks here feed each row to SummaryGroups and, after the last row, print the
 * open group and the grand totals.
 */
#include "books/kv_prt92.h"

#include "common/data/qt_table.h"

namespace nq {

void KVPrt92::Print(const QString& title)
{
    SummaryGroups groups;
    RunOnShownMonth(*this, QStringLiteral("kvprt#92.txt"), QStringLiteral("KVPRT#92"), 12, 10, title,
                    [&](BookReportRun& run, QtTable& t) {
        run.driver.OnStart = [&] {
            run.page = 1;
            // A fresh SummaryGroups on every start keeps counts and sums from an earlier start out
            // of this one.
            groups = SummaryGroups{};
        };
        run.driver.OnPageHeader = [&] { run.printHead(6, title); };
        run.driver.OnDetail = [&] { groups.add(run, t); };
        run.driver.OnPageFooter = [&] {
            if (run.afterLastRow()) {
                groups.printOpen(run);
                run.print(9, groups.sumItems());
                run.print(10, groups.sumItems());
            }
            run.print(11);
            run.print(12);
        };
    });
}

} // namespace nq
