// FormYearMonth: the monthly event (" 월간행사등록"): a text put once on the same day of
// every month of the planner's year (planner_days.h: PutMonthlyEvent). The caller
// hands the year and its open year table; "확인[F12]" (also F12) writes and closes
// with OK, a day outside 1 to 32 or a blank text is said and nothing is written;
// "취소[Esc]" closes.
//
//     FormYearMonth month(this);
//     month.YearText = "2025"; month.YearTable = &year_;
//     month.exec();
#pragma once

#include "common/widgets/placed_dialog.h"

namespace nq {

class KeyMap;
class QtTable;
class TxEdit;

class FormYearMonth : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormYearMonth(QWidget* parent = nullptr);

    QString YearText;
    QtTable* YearTable = nullptr;

protected:
    void confirm() override;

private:
    TxEdit* day_;
    TxEdit* text_;
    KeyMap* keys_;
};

} // namespace nq
