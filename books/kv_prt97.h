// KVPrt97: the cash book's shown month in detail by summary, from kvprt#97.txt: a
// page head of five lines; the rows in summary order, the summary printed on the
// first row of its group only, and the group's subtotal (lines 9-10) before the next
// group; after the last row its subtotal and the month's totals (lines 11-12); lines
// 13-14 close every page. It walks the cash window's own data set and gives it back
// its order and row; the Excel target gets one row per book row.
//
//     KVPrt97 report;
//     report.Table = &window.table();
//     report.Print("해당년월: 2024년 5월");
#pragma once

#include "books/book_report.h"

namespace nq {

class KVPrt97 : public ShownMonthReport {
public:
    // A missing template stops the report with a message before anything is asked.
    void Print(const QString& title);
};

} // namespace nq
