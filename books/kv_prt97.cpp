/*
 * Prints the cash book's shown month in summary groups. OnDetail compares each row's KVB02 with
 * the previous row's, prints the finished group's subtotal when it changes, then prints the row
 * and adds it to both the subtotal and the month's totals. The page foot prints the last subtotal
 * and the totals after the last row.
 */
#include "books/kv_prt97.h"

#include "common/data/qt_table.h"

namespace nq {

void KVPrt97::Print(const QString& title)
{
    bool inGroup = false;      // a group has begun (its summary is `previous`)
    QString previous;
    bool firstOfBlock = true;
    // sub11 and sub12 sum the current group and are zeroed at each group change; tot11 and tot12
    // sum the whole month and are zeroed only by OnStart.
    std::int64_t sub11 = 0, sub12 = 0, tot11 = 0, tot12 = 0;
    // .Tot13 is income less expense: tot11 of 100000 and tot12 of 30000 give 70000.
    const auto sums = [&] {
        return QList<TemplateItem>{ReportItem(".Sum11", ReportAmount(sub11)), ReportItem(".Sum12", ReportAmount(sub12)),
                                   ReportItem(".Tot11", ReportAmount(tot11)), ReportItem(".Tot12", ReportAmount(tot12)),
                                   ReportItem(".Tot13", ReportAmount(tot11 - tot12))};
    };
    // The last row may print a subtotal and itself (four lines) below the limit, and the
    // closing foot is six: ten lines kept free hold the foot on its page.
    RunOnShownMonth(*this, QStringLiteral("KVPRT#97.txt"), QStringLiteral("KVPRT#97"), 22, 10, title,
                    [&](BookReportRun& run, QtTable& t) {
        run.driver.OnStart = [&] {
            run.page = 1;
            inGroup = false;
            previous.clear();
            sub11 = sub12 = tot11 = tot12 = 0;
        };
        run.driver.OnPageHeader = [&] {
            run.printHead(5, title);
            firstOfBlock = true;
        };
        run.driver.OnDetail = [&] {
            const QString summary = t.text(QStringLiteral("KVB02"));
            // The first row of a run has inGroup false, so it opens a group without printing a
            // subtotal; every later change of KVB02 closes the previous group first.
            const bool sameGroup = inGroup && summary == previous;
            if (!sameGroup && inGroup) {
                run.print(9, sums());
                run.print(10, sums());
                sub11 = sub12 = 0;
                firstOfBlock = true;
            }
            const std::int64_t income = t.integer(QStringLiteral("KVB11"));
            const std::int64_t expense = t.integer(QStringLiteral("KVB12"));
            // On every row of a group after its first, the summary is blank, so it shows once per
            // group.
            const QList<TemplateItem> items = {
                ReportItem(".KVB02", sameGroup ? QString() : summary, "적요"),
                ReportItem(".KVB03", t.text(QStringLiteral("KVB03")), "비고"),
                ReportItem(".KVB04", t.text(QStringLiteral("KVB04")), "기타사항"),
                ReportItem(".B01", t.text(QStringLiteral("KVB01")), "적요일"),
                ReportItem(".KVB12", ReportAmount(expense), "지출"),
                ReportItem(".KVB11", ReportAmount(income), "수입")};
            run.print(firstOfBlock ? 6 : 7);
            run.print(8, items);
            run.driver.Job->WriteExcelRow(items);
            firstOfBlock = false;
            sub11 += income;
            sub12 += expense;
            tot11 += income;
            tot12 += expense;
            // previous and inGroup are set only after the row is printed and summed, so the
            // comparison above always sees the row before.
            inGroup = true;
            previous = summary;
        };
        run.driver.OnPageFooter = [&] {
            if (run.afterLastRow())
                for (int n = 9; n <= 12; ++n)
                    run.print(n, sums());
            run.print(13);
            run.print(14);
        };
    });
}

} // namespace nq
