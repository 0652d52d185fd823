// FormKVTableData: the list editor of a pick list, and the model of a record window
// (a grid over a table, an entry group with bound fields, the key map). It inserts
// blank entries, changes and deletes entries, and exchanges the list with an Excel
// workbook. It opens its own data set on KVWITH.DBF and closes it when it closes;
// inserts and deletes go through the screen-free routines of code_table.h, so only
// the list's own column(s) change; a save writes the bound value boxes through the
// entry group.
//
// Its controls are found by caption ("빈칸추가[F2]", "자료저장[F12]", ...) or by object
// name (the value boxes "xEditValue" and "xEditValue2", the grid "DBGridList").
#pragma once

#include "common/data/code_table.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <functional>

class QPushButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

inline constexpr const char* kNothingToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
inline constexpr const char* kAskDelete = "확실히 삭제하겠습니까 ?";

// Before an entry of a pick list is deleted: false after the message when the list
// is empty (or cannot be read), else the user's answer to the question.
bool AskDeleteEntry(QtTable& table, const QString& question);

class FormKVTableData : public PlacedDialog {
    Q_OBJECT
public:
    FormKVTableData(const QString& folder, const CodeListColumns& columns, QWidget* parent = nullptr);
    ~FormKVTableData() override;

    // What the two Excel buttons do. Production: the Excel export window over the
    // list's column(s); a workbook chosen in the file dialog and the import window on
    // it, after which the editor shows the list again in its viewing state.
    std::function<void()> onExportToExcel;
    std::function<void()> onImportFromExcel;

    QtTable& table() { return table_; }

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

    QtTable table_;
    CodeListColumns columns_;
    TableGridView* grid_ = nullptr;
    EntryGroup* group_;
    KeyMap* keys_;
    TxEdit* value_;
    TxEdit* value2_ = nullptr;
    QPushButton* save_;
};

} // namespace nq
