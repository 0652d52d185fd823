// NQPrt20: the product list report from the template NQPrt#20.txt of the data
// folder's sys: a page head, one line per product with its stock valued at the
// accrual and deduction points, the totals at the end and the running totals at the
// foot of every page; the Excel target gets one row of seven cells per product. It
// walks the products in the data set's order and filter and leaves the data set on
// the record it stood on.
//
//     NQPrt20 report(products);
//     report.Print(QStringLiteral("제 품 목 록"));
#pragma once

#include <QString>

namespace nq {

class QtTable;

class NQPrt20 {
public:
    explicit NQPrt20(QtTable& products) : products_(products) {}
    // A missing template stops the report with a message before anything prints.
    void Print(const QString& title);

private:
    QtTable& products_;
};

} // namespace nq
