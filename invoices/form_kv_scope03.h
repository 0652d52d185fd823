// FormKVScope03: the range of the company report (KVPrt48): company and issue dates.
//
//     FormKVScope03 scope(this);
//     scope.exec();
//     if (scope.ScopeKind != 0) print(scope.range(), scope.CorpName);
#pragma once

#include "invoices/issued_scope_dialog.h"

namespace nq {

class FormKVScope03 : public IssuedScopeDialog {
public:
    explicit FormKVScope03(QWidget* parent = nullptr);
};

} // namespace nq
