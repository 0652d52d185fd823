// KVPrt32: the yearly call count on one page, from the template KVPRT#32.txt of the
// data folder's sys folder. Its lines 1 to 75 are filled and each is printed at its
// own line: "CELL" + month + day holds a day's count (day 32 the month's total),
// ".HEAD" the title and ".SUM" the year's total. Months and days are written as one
// character each: 1 to 9, then A for 10 on (month 12 is "C", day 32 is "W"). A
// missing template stops with the loader's message before any page set-up.
//
//     KVPrt32 report;
//     report.Counts = counts;
//     report.Title = "2024년도 통화량 집계";
//     report.PrintCallSummary();
#pragma once

#include "caller/call_count.h"
#include "print/print_form.h"

#include <QString>
#include <QStringList>

namespace nq {

class KVPrt32 {
public:
    QString Title;
    CallCounts Counts;

    void PrintCallSummary();

    // 1..9 as digits, then "A" for 10 on.
    static QString TokenDigit(int n);
    // The values of the template's placeholders.
    QList<TemplateItem> SummaryItems() const;
    // Template lines 1 to 75 filled (the first of the list is line 1).
    QStringList SummaryLines(const QStringList& templateLines) const;
};

} // namespace nq
