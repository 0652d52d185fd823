// FormDateAdd: the month and day of a day to add to the planner (" 날짜추가"), preset
// with today's. "확인[F12]" (also F12) takes them as numbers ("5" is the 5th) and
// closes with OK when the year has that day, with MonthDay "MM.DD"; a day the year
// lacks is said and the dialog stays. "취소[Esc]" cancels.
//
//     FormDateAdd add(this);
//     add.Year = 2025;
//     if (add.exec() == QDialog::Accepted) ... "2025." + add.MonthDay
#pragma once

#include "common/widgets/placed_dialog.h"

namespace nq {

class KeyMap;
class TxEdit;

class FormDateAdd : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormDateAdd(QWidget* parent = nullptr);

    int Year = 0;
    QString MonthDay;

protected:
    void confirm() override;

private:
    TxEdit* month_;
    TxEdit* day_;
    KeyMap* keys_;
};

} // namespace nq
