// FormYearData: the yearly events (" 연중행사"), the rows of KVMS.DBF whose KVMS05 is
// "Y", in month-and-day order: added, changed, deleted, searched and printed. Created
// at start-up and kept for the whole run; it opens its own data set when shown and
// closes it when it closes. A customer's yearly anniversary is listed too, but it is
// changed and deleted in the customer's anniversary window only (its full date and
// planner lines live there). The month and day are required, and a day of the
// calendar the mark names: "02.29" is one (it comes in leap years), "02.30" only a
// lunar one, "04.31" none (tx_edit_date.h: checkDate).
//
// Controls: the value boxes "xEditKVMS02M", "xEditKVMS03", "xEditKVMS04",
// "xEditKVMS06", "xEditKVMS08", the grid "DBGridKVMS", the count "LabelCount", the
// buttons by caption ("신규입력[F2]", ..., "저장[F12]", "취소[Esc]", "작업완료[Esc]").
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

inline constexpr const char* kCustomerAnniversaryHere = "고객의 기념일은 고객관리의 기념일관리에서 고치십시오.";

class FormYearData : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormYearData(QWidget* parent = nullptr);
    ~FormYearData() override;

    QtTable& table() { return table_; }
    void done(int result) override;

    // The solar/lunar choice behind the starred caption and Enter in the blank box.
    std::function<bool(QString& mark)> onChooseMark;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void countRows();
    void showRecord();
    void stateChanged();
    void startNew();
    void startChange();
    void save();
    void cancel();
    void remove();
    void search();
    void print();
    void chooseMark();
    bool refuseCustomerRow();

    QtTable table_;
    TableGridView* grid_;
    QGroupBox* box_;
    EntryGroup* group_;
    KeyMap* keys_;
    TxEdit* date_;
    TxEdit* mark_;
    TxEdit* text_;
    TxEdit* remark_;
    TxEdit* note_;
    QLabel* count_;
};

} // namespace nq
