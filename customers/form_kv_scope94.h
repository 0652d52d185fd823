// FormKVScope94: the anniversary list's range (caption " 기념일현황 범위설정"): this
// year's solar dates from and to, one anniversary text and one customer category
// (each with its pick list on Enter in the empty box or a click on its caption). The
// dates are taken as typed: the hint lines say that a range must stay in one year.
// On "설정[F12]" Range holds the four values, text and category trimmed.
//
//     FormKVScope94 scope(this);
//     scope.Range = current;
//     if (scope.exec() == QDialog::Accepted) apply(scope.Range);
#pragma once

#include "customers/anniversary_list.h"

#include "common/widgets/placed_dialog.h"

#include <functional>

namespace nq {

class TxEdit;

class FormKVScope94 : public PlacedDialog {
public:
    explicit FormKVScope94(QWidget* parent = nullptr);

    AnniversaryRange Range;

    // The pick lists of the anniversary texts and the categories; tests replace them.
    std::function<bool(QString& text)> onChooseText;
    std::function<bool(QString& category)> onChooseCategory;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    TxEdit* from_;
    TxEdit* to_;
    TxEdit* text_;
    TxEdit* category_;
};

} // namespace nq
