// KVPrtR0: the statement printer over the rows a ledger data set shows, from the
// layout KVLST.INI names (KVPRT#R0 to KVPRT#R4 in the data folder's sys): the page
// head (lines 1-6, the title centred within line 4), a detail line per row with the
// separator (line 7) above every one but the first of a page, the closing lines
// (9-10) on the last page only and the footer (11-12) on every page with the totals
// up to there. The Excel target gets one row per ledger row in ten columns.
//
// Totals are 64-bit and printed whole, however wide. A missing template (or a
// layout number that names none) stops with the template engine's message. The data
// set's filter, order and row are left as they were.
//
//     KVPrtR0 statement;
//     statement.DataSet = &ledger;
//     statement.RangeSelectable = true;
//     statement.PrintStatement("거래내역서 ( 가나상사 )");
#pragma once

#include <QString>

namespace nq {

class QtTable;

class KVPrtR0 {
public:
    QtTable* DataSet = nullptr;
    bool RangeSelectable = false;
    // The window stood outside the range set for this print (SetReportRange).
    bool CurrentOutsideRange = false;

    void PrintStatement(const QString& title);
};

} // namespace nq
