// The list editor of a pick list: inserts blank entries, changes and deletes
// entries, and exchanges the list with an Excel workbook. It opens its own data set
// on KVWITH.DBF and closes it when it closes; every write goes through the
// screen-free routines of code_table.h, so only the list's own column(s) change.
#pragma once

#include "common/data/code_table.h"
#include "common/widgets/placed_dialog.h"
#include "common/data/qt_table.h"

#include <functional>

class QGroupBox;
class QPushButton;

namespace nq {

class EntryGroup;
class TableGridView;
class TxEdit;

inline constexpr const char* kNothingToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
inline constexpr const char* kAskDelete = "확실히 삭제하겠습니까 ?";

class FormKVTableData : public PlacedDialog {
    Q_OBJECT
public:
    FormKVTableData(const QString& folder, const CodeListColumns& columns, QWidget* parent = nullptr);
    ~FormKVTableData() override;

    // What the two Excel buttons do. Production: the Excel export window over the
    // list's column(s); a workbook chosen in the file dialog and the import window on
    // it, after which the editor shows the list again in its viewing state.
    std::function<void()> ExportToExcel;
    std::function<void()> ImportFromExcel;

    QtTable& table() { return table_; }
    const CodeListColumns& columns() const { return columns_; }
    EntryGroup* entryGroup() const { return group_; }
    TableGridView* grid() const { return grid_; }
    TxEdit* valueEdit() const { return value_; }
    TxEdit* secondValueEdit() const { return value2_; }   // the two-column list only
    QGroupBox* stateBox() const { return box_; }
    QPushButton* insertButton() const { return insert_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* doneButton() const { return done_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void insertBlank();
    void startChange();
    void saveEntry();
    void cancelEntry();
    void deleteEntry();
    void exportList();
    void importList();
    void showCurrent();
    void stateChanged();
    void afterWrite(const xb::Status& status);
    static bool press(QPushButton* button);

    QtTable table_;
    CodeListColumns columns_;
    TableGridView* grid_ = nullptr;
    QGroupBox* box_;
    EntryGroup* group_;
    TxEdit* value_;
    TxEdit* value2_ = nullptr;
    QPushButton* insert_;
    QPushButton* change_;
    QPushButton* delete_;
    QPushButton* save_;
    QPushButton* cancel_;
    QPushButton* export_;
    QPushButton* import_;
    QPushButton* done_;
};

} // namespace nq
