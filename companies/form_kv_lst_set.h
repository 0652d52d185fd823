// FormKVLstSet: the statement's layout settings (" 환경설정"): which of the five
// layouts prints, and the bottom line printed at the end of a statement, kept in
// KVLST.INI of this PC. "양식변경" opens the chosen layout's template for editing.
#pragma once

#include "common/widgets/placed_dialog.h"

class QCheckBox;
class QComboBox;

namespace nq {

class TxEdit;

class FormKVLstSet : public PlacedDialog {
public:
    explicit FormKVLstSet(QWidget* parent = nullptr);

    QComboBox* layoutList() const { return forms_; }
    TxEdit* lineEdit() const { return line_; }
    QCheckBox* lineBox() const { return lineOn_; }

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    void OpenTemplate();

    QComboBox* forms_;
    TxEdit* line_;
    QCheckBox* lineOn_;
};

} // namespace nq
