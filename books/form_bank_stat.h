// FormBankStat: the bank book's settings dialog (" 예금관리(환경설정)"): the balance
// per bank ("거래은행구분") or over all banks ("구분안함"), and the run after every
// entry. "확인[Esc]" (also F12, Enter and Esc) writes both and closes; a write that
// fails is told and the dialog stays.
#pragma once

#include "common/widgets/placed_dialog.h"

class QCheckBox;
class QRadioButton;

namespace nq {

class FormBankStat : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormBankStat(QWidget* parent = nullptr);

protected:
    void confirm() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRadioButton* perBank_;
    QRadioButton* overall_;
    QCheckBox* auto_;
};

} // namespace nq
