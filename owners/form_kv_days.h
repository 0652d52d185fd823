// The anniversaries of one customer (" 기념일관리"): a grid of the owner's rows of
// KVMS.DBF (tag KVMS01, scoped to the owner key), an entry pane with the date, the
// solar/lunar mark, the text and the note, and yearly or one-off. Saving writes the
// row with this year's dates and a copy of the owner's contact summary, and moves
// its planner lines (anniversaries.h). The opener sets the owner, its name and the
// master-table hooks, then shows it modally.
//
// Keys: F2 "신규입력[F2]", F3 "자료수정[F3]", F4 "자료삭제[F4]" (each by its right),
// F12 "자료저장[F12]", Esc "저장취소[Esc]" or "작업완료[Esc]".
//
//     FormKVDays days(this);
//     days.OwnerKey = Owner{OwnerKind::Customer, number};
//     days.OwnerName = name;
//     days.OpenMasterTable = OpenTableNQM; days.MasterKeyField = "KVM05";
//     days.FillDMRecord = FillCustomerDMRecord;
//     days.exec();
#pragma once

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/shared_records.h"
#include "common/widgets/placed_dialog.h"
#include "owners/anniversaries.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

class FormKVDays : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVDays(QWidget* parent = nullptr);
    ~FormKVDays() override;

    Owner OwnerKey;
    QString OwnerName;
    std::function<xb::Status(const QString& folder, QtTable& table, bool fullCommit, bool rebuild)> OpenMasterTable;
    QString MasterKeyField;
    std::function<void(QtTable& master, const QString& number, aDMRecord& record)> FillDMRecord;

    // The solar/lunar choice and the pick list of texts; tests may replace them.
    std::function<bool(QString& mark)> onChooseMark;
    std::function<bool(QString& text)> onChooseText;

    QtTable& table() { return table_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    void showRecord();
    void startEntry(bool isNew);
    void save();
    void cancel();
    void remove();
    void applyRights();
    void updateCount();
    // What the entry boxes hold now.
    Anniversary entered() const;

    QtTable table_;
    QtTable master_;
    TableGridView* grid_;
    QGroupBox* box_;
    EntryGroup* group_;
    TxEdit* date_;
    TxEdit* mark_;
    TxEdit* text_;
    TxEdit* note_;
    QRadioButton* yearly_;
    QRadioButton* oneOff_;
    QCheckBox* oneOffDefault_;
    QLabel* count_;
    QPushButton* add_;
    QPushButton* change_;
    QPushButton* delete_;
    QPushButton* save_;
    QPushButton* cancel_;
    QPushButton* close_;
    KeyMap* keys_;
    Anniversary shown_;   // a change: the row as shown when it began
    bool opened_ = false;
};

} // namespace nq
