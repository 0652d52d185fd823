// KVPrt93: the bank book's period report, from kvprt#93.txt: a page head of six lines, one
// line per deposit or withdrawal (running number, date, summary, bank, amounts in and
// out, balance), a page foot of two lines. It walks a data set of its own on the book's table,
// filtered by Filter (BookScopeFilter) and in the window's order; the Excel target gets
// one row per book row.
//
//     KVPrt93 report;
//     report.Filter = BookScopeFilter(scope, {OneNameFilter("KVB03", name)});
//     report.OrderIndex = window.table().order();
//     report.Print(BookScopeTitle(...));
#pragma once

#include "books/book_report.h"

namespace nq {

class KVPrt93 : public FilteredBookReport {
public:
    KVPrt93() { AllowRange = false; }
    // A missing template stops the report with a message before anything is asked.
    void Print(const QString& title);
};

} // namespace nq
