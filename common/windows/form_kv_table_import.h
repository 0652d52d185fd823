// The list import: shows a workbook's first sheet and stores its rows into the
// list, row i into entry i + 1 (the first cell, and the second for the two-column
// list). It writes through the editor's data set.
#pragma once

#include "common/data/code_table.h"
#include "common/widgets/placed_dialog.h"

#include <QList>
#include <QStringList>

class QProgressBar;
class QPushButton;
class QTableView;

namespace nq {

class QtTable;
class TextRowsModel;

inline constexpr const char* kWorkbookUnreadable = "엑셀(Excel)이 설치되어있지 않거나 화일을 열수 없습니다.";

class FormKVTableImport : public PlacedDialog {
    Q_OBJECT
public:
    FormKVTableImport(QtTable& table, const CodeListColumns& columns, QWidget* parent = nullptr);

    // Loads the workbook's first sheet into the grid; when it cannot be read, or a
    // value it would store is a formula without its result, shows the message (the
    // rows named) and returns false (the caller then does not show the window, and
    // the grid keeps what it held).
    bool openWorkbook(const QString& path);

    const QList<QStringList>& rows() const;
    QTableView* sheetView() const { return view_; }
    QPushButton* openButton() const { return open_; }
    QPushButton* storeButton() const { return store_; }
    QPushButton* closeButton() const { return close_; }
    QProgressBar* progressBar() const { return progress_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseWorkbook();
    void storeRows();

    QtTable& table_;
    CodeListColumns columns_;
    TextRowsModel* model_;
    QTableView* view_;
    QProgressBar* progress_;
    QPushButton* open_;
    QPushButton* store_;
    QPushButton* close_;
};

// The file dialog of the list import: an Excel workbook; empty when cancelled.
QString ChooseListWorkbook(QWidget* parent);

} // namespace nq
