// The solar/lunar choice (" 양력/음력구분") of anniversary and family dates: "양력"
// (preselected), "음력" or "모름". "선택[F12]" (also F12) confirms and sets Result to
// "양", "음" or two blanks; "취소[Esc]" cancels.
//
//     FormKVStatYang choice(this);
//     if (choice.exec() == QDialog::Accepted) markEdit->setText(choice.Result);
#pragma once

#include "common/widgets/placed_dialog.h"

#include <functional>

class QRadioButton;

namespace nq {

class TxEdit;

class FormKVStatYang : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVStatYang(QWidget* parent = nullptr);

    QString Result;

protected:
    void confirm() override;

private:
    QRadioButton* solar_;
    QRadioButton* lunar_;
};

// The choices behind Enter in an empty box of the anniversary and family windows:
// the solar/lunar mark (this dialog) and an entry of a pick list (TxTable). True
// when the user chose; the choice is then in the text given.
bool ChooseDateMark(QWidget* parent, QString& mark);
bool ChooseListValue(const QString& field, QWidget* parent, QString& value);
// Enter in the box while it is empty asks the chooser (a member of the window, read
// when the key comes) and puts its choice into the box.
void ChooseOnEnter(TxEdit* edit, const std::function<bool(QString&)>* chooser);

} // namespace nq
