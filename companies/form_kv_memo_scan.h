// FormKVMemoScan (" 메모장 검색"): finds the memo files of a table that hold every
// one of the words typed (separated by ","), and lists each with its memo (the words
// in red, the row as tall as the memo) and its owner's number, names, phones and
// address. The window knows no table: its caller names the table code (also the
// memo files' prefix), the opener and the fields, and a jump to the owner's window.
// A memo whose number belongs to no record is left out; one that cannot be read is
// listed with "메모파일오류". The list can be saved as a workbook (print right).
//
// While a search runs the progress bar shows it and " 닫기[Esc]  " stops it (the
// list found so far stays); closing the window stops the search first.
//
//     scan->TableCode = "KVC"; scan->OpenTable = OpenTableKVC;
//     scan->KeyField = "KVM05"; ...; scan->OnJump = [..](QWidget*, ..., number, ...) { .. };
//     scan->show();
#pragma once

#include "common/widgets/placed_dialog.h"
#include "xbase/result.h"

#include <QStandardItemModel>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace nq {

class QtTable;

class FormKVMemoScan : public PlacedDialog {
public:
    explicit FormKVMemoScan(QWidget* parent = nullptr);

    QString TableCode;
    xb::Status (*OpenTable)(const QString& folder, QtTable& table, bool fullCommit, bool rebuild) = nullptr;
    QString KeyField, NameField, InfoField, Phone1Field, Phone2Field, Addr1Field, Addr2Field;
    // The record jump: (calling window, "", number, "", "", ""). Unset: the jump is off.
    std::function<void(QWidget* sender, const QString& phone, const QString& number, const QString& kind,
                       const QString& unused, const QString& callerText)>
        OnJump;

    void Search(const QString& text);

    QTableView* grid() const { return grid_; }
    const QStandardItemModel& hits() const { return model_; }
    QLineEdit* searchEdit() const { return edit_; }
    QProgressBar* progressBar() const { return progress_; }
    bool searching() const { return searching_; }

    // Test seam: called after each memo file of a search (with its index).
    std::function<void(int)> onFileScanned;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void confirm() override {}

private:
    void applyRights();
    void setupGrid();
    void jump(int row);
    void closeOrStop();
    void saveToExcel();

    QLineEdit* edit_;
    QTableView* grid_;
    QStandardItemModel model_;
    QProgressBar* progress_;
    QPushButton* jump_;
    QPushButton* excel_;
    QPushButton* close_;
    bool searching_ = false;
    bool stop_ = false;
    bool closeAfterStop_ = false;
    int lastRow_ = -1;
};

} // namespace nq
