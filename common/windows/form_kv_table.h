// The picker of a pick list: the list in a grid, a search box, find-next, the
// choice between prefix and substring search, a navigator, and the buttons that
// open the list editor, choose and cancel. It works on the caller's open data set
// of KVWITH.DBF; the chosen entry is the data set's current record, and the
// selection text (SelectionText) is that entry's value or, under multiple
// selection, the chosen values joined with ",".
//
// Its controls are found by caption ("자료찾기[F8]" labels the search box
// "xEditSearch"; "▷", "중간문자검색을 하지 않습니다", "자료관리[F5]", "자료선택[Ent]",
// "선택취소[Esc]"); the navigator's buttons are "NavFirst", "NavPrior", "NavNext",
// "NavLast" and "NavRefresh", the grid "DBGridList", the help line "LabelHelp".
#pragma once

#include "common/data/code_table.h"
#include "common/widgets/placed_dialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace nq {

class KeyMap;
class QtTable;
class TableGridView;
class TxEdit;

inline constexpr const char* kMultiSelectHelp = "SpaceBar 키를 사용하면 다중선택이 가능합니다.";
inline constexpr const char* kManageHelp = "[자료관리]를 사용하여 테이블의 내용을 변경할 수 있습니다";

class FormKVTable : public PlacedDialog {
    Q_OBJECT
public:
    FormKVTable(QtTable& table, const QString& fieldName, QWidget* parent = nullptr);

    // Set before showing: Space toggles entries into a set.
    bool MultiSelect = false;
    // The result, valid when the window closed with OK.
    QString SelectionText;

    // Opens the list editor for the shown list, modally; the picker reads the list
    // again afterwards. Production opens FormKVTableData; tests may replace it.
    std::function<void(const CodeListColumns& columns)> onOpenEditor;

    const CodeListColumns& columns() const { return columns_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(SearchStart start);
    void choose();
    void toggleCurrent();
    void openEditor();
    void focusSearch();
    QString currentValue() const;

    QtTable& table_;
    CodeListColumns columns_;
    MultiSelection selection_;
    TableGridView* grid_;
    TxEdit* search_;
    QCheckBox* noSeek_;
    QLabel* help_;
    KeyMap* keys_;
};

} // namespace nq
