// The two small dialogs of the stock window: FormNQGOutAdd (goods in or out: date,
// time, kind "입고"/"출고", quantity, customer name) and FormNQGOutSilsa (a
// stock-take: date, time, counted quantity). Each starts on today and now, closes
// with OK on "확인[F12]" or F12 and with nothing on "취소[Esc]", and gives what was
// typed as a StockRow; the stock window writes it (stock_ledger.h). Given a store, OK
// writes the row first and closes only once it is stored: a row refused (another PC
// holds the product or the ledger) stays typed in the dialog.
//
// Controls: "xEditDate", "xEditTime", "ComboBoxKind", "xEditQuantity",
// "xEditCustomer".
//
//     FormNQGOutAdd add(this);
//     if (add.exec() == QDialog::Accepted) AddStockRow(ledger, product, add.row());
#pragma once

#include "customers/stock_ledger.h"

#include "common/widgets/placed_dialog.h"

#include <functional>
#include <utility>

class QComboBox;
class QFormLayout;

namespace nq {

class TxEdit;

// What both dialogs share: the date, time and quantity boxes under their captions.
class StockRowDialog : public PlacedDialog {
public:
    StockRow row() const;
    // Stores the row on OK; false (it said why) keeps the dialog open.
    void setStore(std::function<bool(const StockRow&)> store) { store_ = std::move(store); }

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
    std::function<bool(const StockRow&)> store_;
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
