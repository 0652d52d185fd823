// FormNQPointScope: the multi-condition choice of the customer ledger list
// (" 다중검색 조건 ( ...이면서 ...인 )"): management number from/to, member number
// from/to, registration date from/to, part of the address, and a least current
// point balance. The conditions are kept per PC in LOG/RWSCOPE.INI (section
// RWGScope) and written on every close, also a cancelled one.
//
// The balance is compared as a number (NQM03 >= 1000): compared as formatted text, a
// balance of eight digits would sort below the value and drop out. Typed and stored
// texts enter the filter only as quoted literals.
//
//     FormNQPointScope scope(this);
//     if (scope.exec() == QDialog::Accepted)
//         customers.setFilter(scope.Condition);   // ".T." when nothing is ticked
#pragma once

#include "common/windows/condition_dialog.h"

namespace nq {

// The dialog's rows and settings, for the dialog and for whoever reads RWSCOPE.INI.
ConditionSetup NQPointScopeSetup();

class FormNQPointScope : public ConditionDialog {
public:
    explicit FormNQPointScope(QWidget* parent = nullptr);

    // The filter expression, built on every close; counts only after OK.
    QString Condition = QStringLiteral(".T.");

    void done(int result) override;
};

} // namespace nq
