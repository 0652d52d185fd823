// FormKVScope92: asks for a date scope (one day, one month, or a period) before a
// report or an export. The caller reads ScopeKind, ScopeFrom and ScopeTo afterwards
// and builds its own filter from them.
#pragma once

#include "common/widgets/placed_dialog.h"

class QPushButton;
class QRadioButton;

namespace nq {

class TxEdit;

class FormKVScope92 : public PlacedDialog {
public:
    enum Kind { Cancelled = 0, OneDay = 1, OneMonth = 2, Period = 3 };

    explicit FormKVScope92(QWidget* parent = nullptr);

    // 0 cancelled, 1 one day, 2 one month, 3 a period.
    int ScopeKind = Cancelled;
    // "YYYY.MM.DD" (one day, first day of a period) or "YYYY.MM" (one month).
    QString ScopeFrom;
    // Last day of a period "YYYY.MM.DD".
    QString ScopeTo;

    QRadioButton* choiceButton(int kind) const;
    TxEdit* dayEdit() const { return day_; }
    TxEdit* monthEdit() const { return month_; }
    TxEdit* fromEdit() const { return from_; }
    TxEdit* toEdit() const { return to_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    // For windows that ask the same scope under a place key and group caption of
    // their own.
    FormKVScope92(const QString& placeKey, int top, int left, const QString& groupCaption, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    void choose(int kind);

    QRadioButton* choices_[3] = {};
    TxEdit* day_;
    TxEdit* month_;
    TxEdit* from_;
    TxEdit* to_;
    QPushButton* confirm_;
    QPushButton* cancel_;
};

} // namespace nq
