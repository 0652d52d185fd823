/*
 * Shows the scope dialog modally and, only when it is confirmed with a kind other than Cancelled,
 * copies its kind and dates into this object.
 */
#include "customers/tx_nq_scope01.h"

#include "customers/form_nq_scope01.h"

namespace nq {

bool TxNQScope01::ChooseScope(QWidget* parent)
{
    FormNQScope01 dialog(parent);
    if (dialog.exec() != QDialog::Accepted || dialog.ScopeKind == FormKVScope92::Cancelled)
        return false;
    kind = dialog.ScopeKind;
    from = dialog.ScopeFrom;
    // The end date is kept only for a Period; any other kind clears it.
    to = dialog.ScopeKind == FormKVScope92::Period ? dialog.ScopeTo : QString();
    return true;
}

} // namespace nq
