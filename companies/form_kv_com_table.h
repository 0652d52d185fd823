// The editor of an equipment part's pick list (" 테이블관리"). It works on one column
// of KVCOMT.DBF and never on the others: a new value goes into a new row at the end
// ("신규입력[F2]"), a value is changed in place ("자료수정[F3]"), deleted with the
// values after it moving up one row ("자료삭제[F4]"), or an empty slot is opened
// below the current value, the values after it moving down ("빈칸추가[F5] "). The two
// moves rewrite the column under the table's file lock: while another PC holds a row
// of the lists, they say so and move nothing.
//
// Its controls are found by caption or by object name: the value box "xEditValue",
// the grid "DBGridList", the position "LabelPosition".
#pragma once

#include "common/data/code_table.h"
#include "companies/equipment_list_window.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TxEdit;

class FormKVComTable : public EquipmentListWindow {
    Q_OBJECT
public:
    FormKVComTable(const QString& column, const QString& label, QWidget* parent = nullptr);
    ~FormKVComTable() override;

protected:
    void opened() override;
    void confirm() override {}

private:
    void showRecNo();
    void showRecord();
    void endEdit();
    void beginEdit();
    void startNew();
    void startChange();
    void save();
    void cancel();
    void deleteValue();
    void insertBlank();
    void stateChanged();

    CodeListColumns columns_;
    EntryGroup* group_;
    KeyMap* keys_;
    TxEdit* value_;
    QLabel* position_;
    QPushButton* change_;
};

} // namespace nq
