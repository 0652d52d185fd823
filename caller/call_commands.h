// The call window's commands on the selected call: the two button rows (one shows,
// by the screen setting) with their function keys, Enter (ENTON) as a double click
// does, and the grid menu's items for the away-alert test, the look-up again, the
// delete, the pop-up tests, the Excel export, the repair of duplicate keys and the
// help page. While a row command runs the poll stops, and starts again after.
//
// Record windows are reached through the call window's hooks (NQRun's windows, over
// the caller link), SMS through moduleHooks().sendSms, the help page through the
// shell service. Menu items that change or delete the log need the user's right
// (CanChange, CanDelete; the export CanPrint) and are disabled without it.
//
// Never here: the history windows, dialling and the operator import (their own
// files add their items), the settings and the device test.
#pragma once

#include "caller/form_kv_caller_main.h"

#include <QObject>

#include <functional>
#include <random>

class QDialog;
class QShortcut;

namespace nq {

class CallReactions;
class KeyMap;

// What the repair of duplicate keys did: the rows given a new key, or the failure.
struct KeyRepair {
    int rewritten = 0;
    xb::Status status;
};
// Every row whose key another row holds gets the trimmed key followed by the running
// number (1, 2, ... over the whole walk) when that fits the field and no row holds
// it, else a fresh "c" key. The log is walked in key order, so twins meet wherever
// their dates are; of twins, the one a seek finds first keeps the key.
KeyRepair RepairDuplicateCallKeys(QtTable& table, std::mt19937& random);

class CallCommands : public QObject {
public:
    // `reactions` fills the pop-ups for the menu's tests of them (null: disabled).
    CallCommands(FormKVCallerMain& calls, CallReactions* reactions);

    // The Excel window as it is about to be shown (tests look at it instead).
    std::function<void(QDialog& excel)> onShowExport;

    // The commands, as their buttons, keys and menu items run them.
    void consultation();
    void information();
    void copyCall();
    void sms();
    void label();
    void enter();
    void awayTest();
    void lookUpAgain();
    void deleteCall();
    void bigTest();
    void autoCloseTest();
    void exportExcel();
    void repairKeys();
    void help();

private:
    FormKVCallerMain& calls_;
    CallReactions* reactions_;
    KeyMap* keys_;
    QShortcut* enter_;
    QShortcut* returnKey_;
    std::mt19937 random_{std::random_device{}()};
    QAction* relookup_ = nullptr;
    QAction* delete_ = nullptr;
    QAction* excel_ = nullptr;
    QAction* repair_ = nullptr;

    // The selected data row, or -1.
    int row() const;
    // Runs a row command with the poll stopped (nothing without a selected row).
    void onRow(const std::function<void(const CallRow& r)>& command, bool needsRow = true);
    void addButtons(QWidget* panel, bool upper);
    void addMenu();
    void enableByHooks();
    void enableByRights();
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace nq
