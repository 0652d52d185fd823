// NQPrt02: the customer ledger report from the template NQPRT#02.txt of the data
// folder's sys; NQPrt31 (nq_prt31.h) is the same list of customers over NQPRT#31.txt.
// A template has twelve lines: 0-6 the page head (.TITLE centred over the width of
// line 3, .DATE, .PG), 7 the separator printed before every customer but the first
// of a page, 8-9 the two lines of a customer, 10-11 the page foot. Field values are
// printed as stored (fixed width, blanks kept), the point fields through
// "999,999,999". The Excel target gets one row of 17 cells per customer (the running
// number stays out). The data set is left on the record it stood on.
//
//     NQPrt02 report;
//     report.DataSet = &customers;   // walked in its own order and filter
//     report.AllowRange = true;      // the print dialog offers the range
//     report.FromFirst = false;
//     report.Print("고객원장");
#pragma once

#include <QString>

namespace nq {

class QtTable;

class NQPrt02 {
public:
    QtTable* DataSet = nullptr;
    bool AllowRange = false;
    bool FromFirst = false;

    // A missing template stops the report with a message before anything prints.
    void Print(const QString& title);
};

// The report both customer lists run: the template file name in sys and the report
// id (also the print-settings section).
void PrintCustomerList(QtTable& customers, const QString& templateName, const QString& reportId,
                       const QString& title, bool allowRange, bool fromFirst);

} // namespace nq
