// FormKVCallerAll (" CID 수신내역"): the whole call history, the archive and then
// the live log, in one grid (call_history.h). From a row it opens the caller's
// record (F3, or a double click on a registered caller), deletes the call (F4; the
// row turns red and stays until the next load), deletes a date range of the archive
// (F5), looks the unregistered callers from the row down up again (F6), and saves
// the grid as a workbook (F7). Deleting needs the delete right, the re-lookup the
// change right and the workbook the print right; without it the button is off.
//
//     FormKVCallerAll all(this);
//     all.AddressMode = settings.value("ADDNO");
//     all.OnOpenRecord = hooks.OnOpenRecord;
//     all.OnLookupCaller = hooks.OnLookupCaller;
//     all.exec();
#pragma once

#include "caller/call_history.h"
#include "caller/caller_lookup.h"
#include "common/widgets/placed_dialog.h"

#include <functional>

class QPushButton;
class QTableView;

namespace nq {

class QtTable;

class FormKVCallerAll : public PlacedDialog {
public:
    explicit FormKVCallerAll(QWidget* parent = nullptr);

    QString DataFolder;
    int LastRow = 0;   // the grid row (from 1) the information or delete button last used
    QString AddressMode;
    std::function<bool(const QString& date, const QString& phone, const QString& seri, const QString& mode,
                       const QString& line, const QString& callKey)>
        OnOpenRecord;
    std::function<void(const QString& number, const QString& addressMode, CallerData& out)> OnLookupCaller;
    // Lowers the number of calls held (tests).
    int Cap = kHistoryCap;

    void LoadCallHistory();
    void ApplyHistoryRights();

    CallHistoryRows& rows() { return rows_; }
    QTableView* grid() const { return grid_; }
    int selectedRow() const;
    void selectRow(int row);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openRecord();
    void deleteCall();
    void deleteRange();
    void lookUpAgain();
    void saveWorkbook();
    // Runs a command with every button off; the rights decide afterwards.
    void runCommand(const std::function<void()>& command);

    CallHistoryRows rows_;
    QTableView* grid_;
    QPushButton* info_;
    QPushButton* delete_;
    QPushButton* range_;
    QPushButton* lookup_;
    QPushButton* excel_;
    QPushButton* close_;
    bool running_ = false;
};

} // namespace nq
