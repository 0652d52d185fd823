// FormCardMain: the card book ("카드관리") over KVCARD.DBF: the monthly statements of
// the business's cards (lump sum, instalments, cash service, total paid as entered).
// F11 filters to one card; F12 lifts the filter while viewing and saves while editing.
#pragma once

#include "books/money_book_window.h"

namespace nq {

class FormCardMain : public MoneyBookWindow {
    Q_OBJECT
public:
    explicit FormCardMain(QWidget* parent = nullptr);

protected:
    xb::Status openTable() override;
    void clearEntry() override;
    QString deleteQuestion() const override;
    bool pickMaster(QString& name) override;
};

} // namespace nq
