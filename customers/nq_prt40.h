// NQPrt40: the goods in/out history of one product from the template NQprt#40.txt
// of the data folder's sys: a page head titled with the product, one line per
// ledger row (goods in, goods out, stock-takes and the point rows that hand the
// product out) with its running stock, and a page foot; the Excel target gets one
// row of twelve cells per ledger row. It walks the ledger as it is scoped and leaves
// it on the row it stood on.
//
//     NQPrt40 report(ledger);    // scoped to the product (ScopeLedgerToProduct)
//     report.Print(QStringLiteral("제품 입출고내역서"), product);
#pragma once

#include <QString>

namespace nq {

class QtTable;

class NQPrt40 {
public:
    explicit NQPrt40(QtTable& ledger) : ledger_(ledger) {}
    // A missing template stops the report with a message before anything prints.
    void Print(const QString& title, const QString& product);

private:
    QtTable& ledger_;
};

} // namespace nq
