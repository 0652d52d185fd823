// The picker of a pick list: the list in a grid, a search box, find-next, the
// choice between prefix and substring search, a navigator, and the buttons that
// open the list editor, choose and cancel. It works on the caller's open data set
// of KVWITH.DBF; the chosen entry is the data set's current record, and the
// selection text (SelectionText) is that entry's value or, under multiple
// selection, the chosen values joined with ",".
#pragma once

#include "common/data/code_table.h"
#include "common/widgets/placed_dialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace nq {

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
    std::function<void(const CodeListColumns& columns)> OpenEditor;

    const CodeListColumns& columns() const { return columns_; }
    TableGridView* grid() const { return grid_; }
    TxEdit* searchEdit() const { return search_; }
    QPushButton* findNextButton() const { return findNext_; }
    QCheckBox* noSeekBox() const { return noSeek_; }
    QLabel* helpLine() const { return help_; }
    QPushButton* manageButton() const { return manage_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* cancelButton() const { return cancel_; }
    enum Navigate { First, Prior, Next, Last, Refresh };
    QPushButton* navigatorButton(Navigate which) const { return navigator_[which]; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(SearchStart start);
    void choose();
    void toggleCurrent();
    void navigate(Navigate which);
    void openEditor();
    void focusSearch();
    QString currentValue() const;

    QtTable& table_;
    CodeListColumns columns_;
    MultiSelection selection_;
    TableGridView* grid_;
    TxEdit* search_;
    QPushButton* findNext_;
    QCheckBox* noSeek_;
    QLabel* help_;
    QPushButton* navigator_[5];
    QPushButton* manage_;
    QPushButton* choose_;
    QPushButton* cancel_;
};

} // namespace nq
