// FormPostMain: the lot-number post-code table POSTCODE.DBF kept by hand
// (" 전국우편번호"), shown modally from the main menu. It adds, changes and deletes
// post codes, finds a row through the address search, exports the table to Excel
// and composes the area code and search text of every row again ("자료구성[F7]",
// for administrators).
//
// Two options are remembered per PC (KVFOUND.INI): "자동입력기능" starts a new entry
// as a copy of the current row with the last three post-code digits to type, and
// "자동수정기능" moves to the next row after a change is saved.
//
// The window opens its own data set and closes it when it closes; saves go through
// the entry group, and every write composes the row's search text (post_codes.h).
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <cstdint>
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

class FormPostMain : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormPostMain(QWidget* parent = nullptr);
    ~FormPostMain() override;

    // How "검색[F5]" finds a row: the record number the user chose, 0 when cancelled.
    // Production: the address search on its lot-number tab.
    std::function<std::uint32_t(QWidget* parent)> OnPickAddress;

    QtTable& table() { return table_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void ShowPostRecord();
    void EndEdit();
    void BeginEdit();
    void PrepareNewEntry();
    void ApplySortOrder();
    void startNew();
    void startChange();
    void save();
    void cancel();
    void remove();
    void find();
    void rebuild();
    void exportToExcel();

    QtTable table_;
    TableGridView* grid_;
    QGroupBox* box_;
    EntryGroup* group_;
    KeyMap* keys_;
    TxEdit* zip_;
    TxEdit* sido_;
    QLabel* position_;
    QCheckBox* autoInput_;
    QCheckBox* autoModify_;
    QRadioButton* byZip_;
    QRadioButton* byAddress_;
    QPushButton* rebuild_;
};

} // namespace nq
