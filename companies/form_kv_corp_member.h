// FormKVCorpMember: a company's employees (" 사원정보관리"), shown modally by the
// company window: the employees of KVCMEM.DBF whose owner key is the company's
// number, in a grid, one of them in the entry group (personal number, department,
// title, name, "개인등록" "등록"/"안함"). A registered employee is also a person of
// KVM.DBF with the company's address (company_employees.h), written in one unit with
// the employee row.
//
// Controls: "xEditKVCMEM01" .. "xEditKVCMEM04", "ComboBoxKVCMEM05", the grid
// "DBGridKVCMEM", "LabelLastTitle" over "LabelLastNo", "LabelCount", buttons by caption.
//
//     FormKVCorpMember members(this);
//     members.CompanyNo = number; members.CompanyName = name; members.Zip = ...;
//     members.exec();
#pragma once

#include "companies/company_employees.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <QMap>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

class FormKVCorpMember : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVCorpMember(QWidget* parent = nullptr);
    ~FormKVCorpMember() override;

    QString CompanyNo;     // the company's KVM05 as stored
    QString CompanyName;   // its KVM01
    // The address copied into a registered employee's person row.
    QString Zip, Address1, Address2, Tel, Fax;

    QtTable& table() { return table_; }
    QtTable& persons() { return persons_; }
    EntryGroup& group() const { return *group_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void confirm() override {}

private:
    void showRow();
    void stateChanged();
    void startNew();
    void startChange();
    void save();
    void cancel();
    void remove();
    void pickTitle();
    void choiceChanged();
    void suggestNumber();
    void showCounts();
    EmployeeEntry shown() const;   // the employee as the boxes show it

    QtTable table_;
    Owner owner_;   // the company its rows belong to, pinned as the window opens
    QtTable persons_;
    QGroupBox* box_;
    EntryGroup* group_;
    KeyMap* keys_;
    TableGridView* grid_;
    QMap<QString, TxEdit*> edits_;
    QComboBox* choice_;
    QLabel* lastTitle_;
    QLabel* lastNo_;
    QLabel* count_;
    bool opened_ = false;
    EmployeeEntry start_;   // the employee as shown when the change began
};

} // namespace nq
