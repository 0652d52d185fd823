// FormBankMain: the bank book ("예금관리") over KVBANK.DBF: deposits and withdrawals
// of the business's accounts with a running balance per bank or over all banks
// (KVBANK.INI), a "잔액실사" row restarting it, and a filter to one bank. With
// BANKAUTO "Y" a save or delete runs the balances again from the earliest date it
// touched, for every bank it touched; F7 runs every balance.
#pragma once

#include "books/money_book_window.h"

namespace nq {

class FormBankMain : public MoneyBookWindow {
    Q_OBJECT
public:
    explicit FormBankMain(QWidget* parent = nullptr);

    bool perBank() const { return perBank_; }
    bool autoBalance() const { return autoBalance_; }

protected:
    xb::Status openTable() override;
    xb::Status runBalances(const QVector<RowKey>& touched, WriteUnit& unit) override;
    bool enterPressed(TxEdit* box) override;
    void captionClicked(const QString& control) override;

private:
    void printReport(const QString& report);
    void pickSummary();
    void recalcAll();

    bool perBank_ = true;
    bool autoBalance_ = true;
};

} // namespace nq
