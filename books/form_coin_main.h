// FormCoinMain: the cash book ("금전관리"), one table per calendar month
// (COIN/DB<YYYYMM>.DBF), with the VAT part of VAT-inclusive amounts and a running
// balance within the month. The shown month starts at today's each time the window
// is shown; the month buttons move it (each month's table is made on first view).
// Every save and delete runs the whole month's balance again; F7 does it by hand.
//
// Controls: the book's (money_book_window.h), the kind box "xEditGubun", the month
// labels "LabelYY" and "LabelMM", the month buttons by caption.
#pragma once

#include "books/money_book_window.h"

#include <QDate>

namespace nq {

class FormCoinMain : public MoneyBookWindow {
    Q_OBJECT
public:
    explicit FormCoinMain(QWidget* parent = nullptr);

    int year() const { return year_; }
    int month() const { return month_; }
    // "YYYY.MM" of the shown month.
    QString yearMonth() const;
    // Shows another month (the order is kept).
    void showMonth(int year, int month);

    // The days of the shown month.
    int daysInMonth() const;

    // The inputs of a row's VAT: the expense, the income and the "VAT" tick.
    struct VatInputs {
        long long expense = 0;
        long long income = 0;
        bool included = false;
        bool operator==(const VatInputs&) const = default;
    };

protected:
    xb::Status openTable() override;
    void clearEntry() override;
    bool checkEntry() override;
    xb::Status runBalances(const QVector<RowKey>& touched, WriteUnit& unit) override;
    QString deleteQuestion() const override;
    bool enterPressed(TxEdit* box) override;
    void captionClicked(const QString& control) override;
    void stateChangedHook() override;
    void recordShown() override;
    xb::Status writeWorkedOut(QtTable& table) override;

private:
    void printReport(const QString& report);
    void pickSummary();
    void applyVat();
    VatInputs shownVatInputs() const;
    void padDay();
    void copyFromBefore();
    void recalcMonth();
    void exportMonth();
    void importMonth();

    int year_ = 0;
    int month_ = 0;
    QLabel* yearLabel_;
    QLabel* monthLabel_;
    TxEdit* kind_;
    QVector<QPushButton*> monthButtons_;
    VatInputs startInputs_;   // as a change began: what tells an input changed here
};

} // namespace nq
