// FormLentMain: the loan book ("대출관리") over KVLENT.DBF: repayments of the
// business's loans, each with its month, the amount repaid and the amount still
// outstanding as entered; no running balance. F10 filters to one kind of loan, F11
// lifts the filter (and forgets the name).
#pragma once

#include "books/money_book_window.h"

namespace nq {

class FormLentMain : public MoneyBookWindow {
    Q_OBJECT
public:
    explicit FormLentMain(QWidget* parent = nullptr);

protected:
    xb::Status openTable() override;
    void clearEntry() override;
    QString deleteQuestion() const override;
    bool pickMaster(QString& name) override;
};

} // namespace nq
