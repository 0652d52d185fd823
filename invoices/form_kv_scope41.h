// FormKVScope41: asks the document to print (" 발행설정"): its number (proposed
// by the caller), the writing date (today) and the receipt kind ("영수" or "청구").
// "진행[F12]" confirms; "취소[Esc]" leaves Confirmed false. It writes nothing but its
// place.
#pragma once

#include "common/widgets/placed_dialog.h"

class QComboBox;

namespace nq {

class TxEdit;

class FormKVScope41 : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVScope41(QWidget* parent = nullptr);

    QString DocNumber;   // in: proposed; out: to print
    QString DocDate;     // out: "YYYY.MM.DD"
    QString DocKind;     // out: "영수" or "청구"
    bool Confirmed = false;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    TxEdit* number_;
    TxEdit* date_;
    QComboBox* kind_;
};

} // namespace nq
