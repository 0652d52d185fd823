// FormKVScope02: the range of the period report (KVPrt44): company, issue dates and
// whether to print a subtotal per document number ("1") or not ("2"); the choice is
// kept in KVSTRING.INI (section KVScope02, key DocuMode) however the dialog closes.
//
//     FormKVScope02 scope(this);
//     scope.exec();
//     if (scope.ScopeKind != 0) print(scope.range(), scope.CorpName, scope.SubtotalMode);
#pragma once

#include "invoices/issued_scope_dialog.h"

class QRadioButton;

namespace nq {

class FormKVScope02 : public IssuedScopeDialog {
public:
    explicit FormKVScope02(QWidget* parent = nullptr);

    QString SubtotalMode = QStringLiteral("2");

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    QRadioButton* perDocument_;
    QRadioButton* none_;
};

} // namespace nq
