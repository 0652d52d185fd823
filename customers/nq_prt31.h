// NQPrt31: the customers registered in a period, the customer list of NQPrt02 over
// the template NQPRT#31.txt; it runs from the first record of the data set (in its
// order and filter) unless the caller lets the user choose the range.
//
//     NQPrt31 report;
//     report.DataSet = &customers;
//     report.Print("고객등록현황 ( 월별: 2024.05 )");
#pragma once

#include <QString>

namespace nq {

class QtTable;

class NQPrt31 {
public:
    QtTable* DataSet = nullptr;
    bool AllowRange = false;

    // A missing template stops the report with a message before anything prints.
    void Print(const QString& title);
};

} // namespace nq
