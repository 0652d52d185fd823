// KVPrt92: the totals by summary of the cash book's shown month, from kvprt#92.txt:
// a page head of six lines, one line per summary (running number, count, summary,
// income, expense), after the last row the grand totals (lines 9-10), and lines
// 11-12 closing every page. It walks the cash window's own data set in summary order
// and gives it back its order and row; the Excel target gets one row per summary.
//
//     KVPrt92 report;
//     report.Table = &window.table();
//     report.Print("해당년월: 2024년 5월");
#pragma once

#include "books/book_report.h"

namespace nq {

class KVPrt92 : public ShownMonthReport {
public:
    // A missing template stops the report with a message before anything is asked.
    void Print(const QString& title);
};

} // namespace nq
