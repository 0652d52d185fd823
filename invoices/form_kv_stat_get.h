// FormKVStatGet: a one-line input under a caption and a prompt of the caller's.
// "확인[F12]" keeps the trimmed entry in EnteredText and closes with OK; "취소[Esc]"
// closes without it.
//
//     FormKVStatGet ask(this);
//     ask.TitleText = "전자세금계산서"; ask.PromptText = "연동취소할 연동문서번호를 입력하세요";
//     if (ask.exec() == QDialog::Accepted) use(ask.EnteredText);
#pragma once

#include "common/widgets/placed_dialog.h"

class QLabel;

namespace nq {

class TxEdit;

class FormKVStatGet : public PlacedDialog {
public:
    explicit FormKVStatGet(QWidget* parent = nullptr);

    QString TitleText;
    QString PromptText;
    QString EnteredText;

    TxEdit* entry() const { return entry_; }

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    QLabel* prompt_;
    TxEdit* entry_;
};

} // namespace nq
