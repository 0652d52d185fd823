// TxNQScope01: the registration-date scope a customer list asks for before it
// filters: a day, a month or a period, as the user typed them (dots kept, unfilled
// places blank; nothing is checked, so an incomplete date simply matches nothing).
//
//     TxNQScope01 scope;
//     if (scope.ChooseScope(this))
//         ... scope.kind (1 day, 2 month, 3 period), scope.from, scope.to
#pragma once

#include <QString>

class QWidget;

namespace nq {

class TxNQScope01 {
public:
    int kind = 0;   // 1 day, 2 month, 3 period; set only when the dialog was confirmed
    QString from;   // "YYYY.MM.DD", "YYYY.MM", or the first day of the period
    QString to;     // the last day of the period (kind 3 only)

    // Shows FormNQScope01 modally; true when it was confirmed.
    bool ChooseScope(QWidget* parent = nullptr);
};

} // namespace nq
