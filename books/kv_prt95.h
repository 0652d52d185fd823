// KVPrt95: the loan book's period report, from kvprt#95.txt: a page head of six lines, one
// line per row (running number, date, month, lender, repaid and outstanding), a page
// foot of two lines. It walks a data set of its own on the book's table,
// filtered by Filter (BookScopeFilter) and in the window's order; the Excel target gets
// one row per book row.
//
//     KVPrt95 report;
//     report.Filter = BookScopeFilter(scope, {OneNameFilter("KVB03", name)});
//     report.OrderIndex = window.table().order();
//     report.Print(BookScopeTitle(...));
#pragma once

#include "books/book_report.h"

namespace nq {

class KVPrt95 : public FilteredBookReport {
public:
    // A missing template stops the report with a message before anything is asked.
    void Print(const QString& title);
};

} // namespace nq
