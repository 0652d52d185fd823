#include "books/kv_prt94.h"

#include "books/book_report.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"

namespace nq {

void KVPrt94::Print(const QString& title)
{
    BookReportRun run(QStringLiteral("kvprt#94.txt"), QStringLiteral("KVPRT#94"), 12);
    if (!run.loaded())
        return;
    QtTable rows;
    ReportStart start{CurrentRecord};
    if (!OpenReportTable(rows, OpenTableKVBANK, Filter, 0, QStringLiteral("KVB02"), start))
        return;
    run.driver.UseTable(rows.engine());
    run.driver.CurrentOutsideRange = start.outside;
    run.driver.Title = title;
    // The foot holds the open group (two lines) and four lines of totals, after a row
    // that may have printed a group of two lines below the limit: eight keep it whole
    // on its page.
    run.driver.FooterLines = 8;
    run.driver.RangeSelectable = AllowRange;
    SummaryGroups groups;
    groups.incomeCaption = "입금";
    groups.expenseCaption = "출금";
    run.driver.OnStart = [&] {
        run.page = 1;
        groups.seq = 0;
    };
    run.driver.OnPageHeader = [&] {
        // Every page sums its own groups.
        groups.open = false;
        groups.sumCount = groups.sumIncome = groups.sumExpense = 0;
        run.printHead(6, title);
    };
    run.driver.OnDetail = [&] { groups.add(run, rows); };
    run.driver.OnPageFooter = [&] {
        groups.printOpen(run);
        for (int n = 9; n <= 12; ++n)
            run.print(n, groups.sumItems());
    };
    run.driver.RunReport();
}

} // namespace nq
