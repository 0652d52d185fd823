// NQPrt01: the customer card, one page-set per customer, from the template
// NQPRT#01.txt of the data folder's sys folder: the card head (template lines 1 to
// 25) with the customer's fields, the memo block (26 to 28) from the customer's memo
// file, two fixed lines (29, 30), one line per point-ledger row (31) and two closing
// lines (32, 33). A missing template stops with the template engine's message.
//
//     NQPrt01 card;
//     card.DataSet = &customers;   // stands on the customer to print (AllowRange 0)
//     card.AllowRange = 1;         // the print dialog offers the range
//     card.Print("고객카드 인쇄");
#pragma once

#include <QString>
#include <QStringList>

namespace nq {

class QtTable;

class NQPrt01 {
public:
    QtTable* DataSet = nullptr;
    int AllowRange = 0;
    bool FromFirst = false;

    void Print(const QString& title);

    // The card lines of the customer `customers` stands on, before they are placed
    // on pages: the template's lines filled, in print order.
    static QStringList CardLines(const QStringList& templateLines, const QtTable& customers, QtTable& ledger);
};

} // namespace nq
