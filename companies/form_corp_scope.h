// FormCorpScope: the multi-condition choice of the company list
// (" 다중선택 조건 ( ...이면서 ...인 )"): management number from/to, part of the name,
// category, class code, class date from/to, part of the site address and part of
// the head-office address. The conditions are kept per PC in LOG/KVSCOPE.INI
// (section CORPSCOPE) and written on every close, also a cancelled one. Enter in the
// blank category box picks a category from its list.
//
// Typed and stored texts enter the filter only as quoted literals.
//
//     FormCorpScope scope(this);
//     if (scope.exec() == QDialog::Accepted)
//         companies.setFilter(scope.FilterExpression);   // ".T." when nothing is ticked
#pragma once

#include "common/windows/condition_dialog.h"

namespace nq {

// The dialog's rows and settings.
ConditionSetup CorpScopeSetup();

class FormCorpScope : public ConditionDialog {
public:
    explicit FormCorpScope(QWidget* parent = nullptr);

    // The filter expression, built on every close; counts only after OK.
    QString FilterExpression = QStringLiteral(".T.");

    void done(int result) override;
};

} // namespace nq
