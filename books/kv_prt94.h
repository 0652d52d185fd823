// KVPrt94: the bank book's totals by summary, page by page, from kvprt#94.txt: a
// page head of six lines, one line per summary among the page's rows (running
// number, count, summary, deposits, withdrawals), and at the foot of every page the
// totals of the groups printed on it. A summary whose rows cross a page break is
// printed on each page with that page's rows. It walks a data set of its own on
// KVBANK.DBF in summary order, filtered by Filter (BookScopeFilter).
//
//     KVPrt94 report;
//     report.Filter = BookScopeFilter(scope);
//     report.Print(BookScopeTitle("예금현황", scope));
#pragma once

#include <QString>

#include <cstdint>

namespace nq {

class KVPrt94 {
public:
    bool AllowRange = false;
    QString Filter;
    std::uint32_t CurrentRecord = 0;   // the record the window stands on (0: none)

    // A missing template stops the report with a message before anything is asked.
    void Print(const QString& title);
};

} // namespace nq
