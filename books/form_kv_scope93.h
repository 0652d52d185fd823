// FormKVScope93: the choices of the cash book's period report (" 금전관리 범위설정"):
// the period, which rows by VAT, whether the lists by summary and by note and the
// balance print, and an optional summary and note the rows must have. The choices
// (not the period) are kept in KVSTRING.INI, section "KVScope93", when the dialog
// closes, confirmed or not.
//
//     FormKVScope93 scope(this);
//     scope.FromDate = "2024.05.01"; scope.ToDate = "2024.05.31";
//     scope.exec();
//     if (scope.Confirmed) ... scope.VatMode, scope.SummaryFilter, ...
#pragma once

#include "common/widgets/placed_dialog.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace nq {

class TxEdit;

class FormKVScope93 : public PlacedDialog {
public:
    explicit FormKVScope93(QWidget* parent = nullptr);

    // In: the period shown at first. Out (when Confirmed): the period typed.
    QString FromDate;
    QString ToDate;
    bool Confirmed = false;
    QString VatMode;           // "1" VAT rows only, "2" rows without VAT, "3" all
    QString NoSummaryTotals;   // "Y" / "N"
    QString NoNoteTotals;
    QString NoBalance;
    QString SummaryFilter;     // empty: every summary
    QString NoteFilter;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    QString chosenVat() const;

    TxEdit* from_;
    TxEdit* to_;
    QCheckBox* noSummary_;
    QCheckBox* noNote_;
    QCheckBox* noBalance_;
    QRadioButton* vat_[3];
    TxEdit* summary_;
    TxEdit* note_;
};

} // namespace nq
