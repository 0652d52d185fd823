// FormCorpRepForm (" 업체자료 관리대장 양식지정"): the choice of the company list
// report's layout, one radio button per layout, kept as REP_FORM in LOG/KVFORM.INI
// (company_list_report.h). The choice is stored as soon as it is made and when
// the dialog closes; a stored value outside "0" to "2" leaves the first one ticked.
//
//     FormCorpRepForm dialog(this);
//     dialog.exec();
#pragma once

#include "common/widgets/placed_dialog.h"

class QRadioButton;

namespace nq {

class FormCorpRepForm : public PlacedDialog {
public:
    explicit FormCorpRepForm(QWidget* parent = nullptr);

    QRadioButton* choice(int index) const { return choices_[index]; }

    void LoadChoice();
    void ShowChoice();
    void SaveChoice();

protected:
    void confirm() override { reject(); }
    void reject() override;

private:
    QRadioButton* choices_[3] = {};
    QString loaded_;
};

} // namespace nq
