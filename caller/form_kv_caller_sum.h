// FormKVCallerSum (" 통화량 집계"): the calls of a year per month and day over the
// archive and the live log (call_count.h) in a 13 by 33 grid: the months across,
// the days down, the month totals in the last row and the year's total at its left,
// the busiest day in red and, in the current year, today in blue. The year buttons
// count another year; "보 고 서[F9]" prints the count (kv_prt32.h) with the print
// right.
#pragma once

#include "caller/call_count.h"
#include "common/widgets/placed_dialog.h"

#include <QDate>

class QPushButton;
class QTableWidget;

namespace nq {

class FormKVCallerSum : public PlacedDialog {
public:
    explicit FormKVCallerSum(QWidget* parent = nullptr);

    QString DataFolder;
    int Year = 0;
    CallCounts Counts;

    // Counts Year (with a progress window that can stop it) and fills the grid.
    void CountYearCalls();
    // Fills the grid from Counts; `today` is blue when it lies in Year.
    void FillSumGrid(const QDate& today);

    QTableWidget* grid() const { return grid_; }
    QPushButton* printButton() const { return print_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void countYear(int year);
    void print();

    QTableWidget* grid_;
    QPushButton* print_;
};

} // namespace nq
