// The two small dialogs of the stock window: FormNQGOutAdd (goods in or out: date,
// time, kind "입고"/"출고", quantity, customer name) and FormNQGOutSilsa (a
// stock-take: date, time, counted quantity). Each starts on today and now, closes
// with OK on "확인[F12]" or F12 and with nothing on "취소[Esc]", and gives what was
// typed as a StockRow; the stock window writes it (stock_ledger.h).
//
// Controls: "xEditDate", "xEditTime", "ComboBoxKind", "xEditQuantity",
// "xEditCustomer".
//
//     FormNQGOutAdd add(this);
//     if (add.exec() == QDialog::Accepted) AddStockRow(ledger, product, add.row());
#pragma once

#include "customers/stock_ledger.h"

#include "common/widgets/placed_dialog.h"

class QComboBox;
class QFormLayout;

namespace nq {

class TxEdit;

// What both dialogs share: the date, time and quantity boxes under their captions.
class StockRowDialog : public PlacedDialog {
public:
    StockRow row() const;

protected:
    StockRowDialog(const QString& placeKey, int top, int left, const QString& dateCaption,
                   const QString& timeCaption, const QString& quantityCaption, QWidget* parent);
    // Adds the rows between the time and the quantity (the add dialog's kind).
    QFormLayout* form() const { return form_; }
    void finish();
    // OK, by its button or F12: a date that is no day keeps the dialog open.
    void confirm() override;

    TxEdit* date_;
    TxEdit* time_;
    TxEdit* quantity_;
    QComboBox* kind_ = nullptr;
    TxEdit* customer_ = nullptr;

private:
    QFormLayout* form_;
    QString dateCaption_;
    QString timeCaption_;
    QString quantityCaption_;
};

class FormNQGOutAdd : public StockRowDialog {
public:
    explicit FormNQGOutAdd(QWidget* parent = nullptr);
};

class FormNQGOutSilsa : public StockRowDialog {
public:
    explicit FormNQGOutSilsa(QWidget* parent = nullptr);
};

} // namespace nq
