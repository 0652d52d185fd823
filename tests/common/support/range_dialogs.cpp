/*
 * Builds answers for the range dialogs as closures that copy their arguments. They can therefore
 * run later, for example from a timer, on whichever dialog is modal at that moment.
 */
#include "support/range_dialogs.h"

#include "common/widgets/tx_edit.h"
#include "common/windows/form_kv_scope92.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace nq::test {

RangeAnswer ScopeAnswer(int kind, const QString& from, const QString& to)
{
    return [=](QWidget* modal) {
        auto* d = dynamic_cast<FormKVScope92*>(modal);
        // If the modal window is not a FormKVScope92, the ASSERT returns before anything is
        // clicked.
        ASSERT_NE(d, nullptr);
        d->choiceButton(kind)->click();
        // OneDay types into the day box and OneMonth into the month box; any other kind uses the
        // from box, and only Period also fills the to box.
        TxEdit* box = kind == FormKVScope92::OneDay ? d->dayEdit()
                      : kind == FormKVScope92::OneMonth ? d->monthEdit() : d->fromEdit();
        box->setText(from);
        if (kind == FormKVScope92::Period)
            d->toEdit()->setText(to);
    };
}

RangeAnswer ConditionAnswer(const QString& key, const QString& from, const QString& to)
{
    return [=](QWidget* d) {
        // Every check box is set, not just the chosen one, so rows that were checked beforehand
        // get cleared.
        for (QCheckBox* box : d->findChildren<QCheckBox*>())
            box->setChecked(box->objectName() == "CheckBox" + key);
        typeInto(d, "xEditF" + key, from);
        typeInto(d, "xEditT" + key, to);
    };
}

} // namespace nq::test
