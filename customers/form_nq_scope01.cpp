/*
 * Reuses the shared date scope dialog under its own place and only rewires Enter in the period
 * dates. Setting key to 0 swallows the Enter, so it does nothing more than move focus.
 */
#include "customers/form_nq_scope01.h"

#include "common/widgets/tx_edit.h"

#include <QPushButton>

namespace nq {

FormNQScope01::FormNQScope01(QWidget* parent)
    : FormKVScope92(QStringLiteral("NQScope01"), 330, 360, QStringLiteral("등록일자 범위지정"), parent)
{
    auto enterMovesTo = [](TxEdit* edit, QWidget* next) {
        edit->setOnKeyDown([next](int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                next->setFocus();
                key = 0;
            }
        });
    };
    enterMovesTo(fromEdit(), toEdit());
    enterMovesTo(toEdit(), confirmButton());
}

} // namespace nq
