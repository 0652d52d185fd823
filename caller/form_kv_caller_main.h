// The call window: the grid of the calls this PC logged or polled, the two info
// panes and the memo page, and the 3-second poll of the shared call log. Every call
// from every source comes in through LogIncomingCall. The record windows are
// reached only through the hooks the tray window fills; an unassigned hook disables
// what depends on it.
//
// Seams for what builds on it:
//   - sources of calls (devices, operator clients): addSource() (call_source.h);
//     OpenDevices starts them, then reloads the grid;
//   - the reactions to a live call (restore, blink, pop-ups, away SMS, tray
//     button): onLiveCall, run by ShowCallInfo after the panes;
//   - the command rows: PanelMenu1 (standard screen, one line) and PanelMenu2
//     (narrow, its buttons wrapped onto as many lines as the width needs; the row
//     the screen setting does not use is hidden), and the grid's pop-up menu
//     `PopupMenuGrid`, to which commands are added.
//
// The window never waits for another seat's lock (the log tries once and keeps
// the call in its spool) and never grows past the screen; the grid's columns
// widen as rows arrive.
//
// Never here: opening, creating or consulting a record (the hooks do), the
// lookup itself (OnLookupCaller), the tray.
#pragma once

#include "caller/call_log.h"
#include "caller/call_source.h"
#include "caller/caller_lookup.h"
#include "caller/caller_settings.h"
#include "common/data/person_keys.h"
#include "common/settings/routines_files.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;

namespace nq {

class QtTable;
struct IncomingSms;

// What the call window may ask of the rest of the program.
struct CallerHooks {
    std::function<void(const QString& number, const QString& addressMode, CallerData& out)> OnLookupCaller;
    std::function<bool(const QString& date, const QString& phone, const QString& seri, const QString& mode,
                       const QString& line, const QString& callKey)>
        OnOpenRecord;
    std::function<bool(const QString& phone, const QString& line, const QString& callKey)> OnNewCustomer;
    std::function<bool(const QString& phone, const QString& line, const QString& callKey)> OnNewCompany;
    std::function<bool(const QString& seri, const QString& name, const QString& phone, const QString& mode)>
        OnConsultation;
    std::function<bool(const QString& seri, const QString& mode)> OnRecordExists;
    // Reads the owner's memo into the box; an owner not pinned yet (row 0: the caller
    // just shown) comes back pinned to its record (caller_records.h: LoadCallerMemo).
    std::function<void(QPlainTextEdit& memo, Owner& owner)> OnLoadMemo;
    // Saves the memo typed in the box, read into it as `read`, for the owner as pinned
    // when it was read; false when refused (the box keeps what was typed and stays
    // open for typing).
    std::function<bool(QPlainTextEdit& memo, const MemoAsRead& read, const Owner& owner)> OnSaveMemo;
    std::function<void(int, const QString& date, const QString& time, const QString& phone, const QString& seri)>
        OnPrintLabel;
};

// The values ShowCallInfo shows.
struct CallInfo {
    QString kind;          // "C" a new call, "D" a redisplay
    QString memo, dateTime, rawNumber, buffered, status, seri, mode, line, callKey, name, displayed, address;
    bool polled = false;   // another PC's call, seen through the poll
};

// A grid row as ShowCallInfo shows it again (kind "D", no buffered mark).
CallInfo CallInfoOfRow(const CallRow& row);

class FormKVCallerMain : public QWidget {
public:
    explicit FormKVCallerMain(QWidget* parent = nullptr);
    ~FormKVCallerMain() override;

    CallerHooks hooks;
    // The tray window's KVCIDT.DBF data set; every write of the log goes through it.
    void setCallTable(QtTable* table);
    QtTable* CallTable = nullptr;
    QPushButton* CallerButton = nullptr;
    // Run for a live call (status not "S", kind "C", no "B" mark) after the panes.
    std::function<void(const CallInfo& info)> onLiveCall;
    // Opens the call log again after it could not be read (the tray window's opener).
    std::function<xb::Status()> reopenCallTable;

    // Brings the window up in front, from hidden (closed) or minimised alike, its
    // frame wholly in the work area; a maximised one stays maximised.
    void bringUp();

    // Reads the settings and lays the window out.
    void LoadCallerSettings();
    const CallerSettings& settings() const { return settings_; }

    void addSource(std::unique_ptr<CallSource> source);
    // Starts the sources and, with `reload`, loads the grid and shows its last row.
    void OpenDevices(bool reload);
    // "점검": the device test of every source; the answers come as status lines.
    void testDevices();
    void LoadRecentCalls();
    void LogIncomingCall(const IncomingCall& call);
    // A text message (the KT client's): logged once, shown in the panes only.
    void LogIncomingSms(const IncomingSms& sms);
    void ShowCallInfo(const CallInfo& info);
    // The poll (the timer's tick).
    void TimerNetworkTimer();
    void startPolling();
    QTimer* pollTimer() const { return timer_; }

    CallRowsModel& rows() { return model_; }
    CallLog& log() { return *log_; }
    QTableView* grid() const { return grid_; }
    int selectedRow() const;
    void selectRow(int row);
    bool busy() const { return busy_; }
    // The memo page loads this caller's memo again (saved in another window), unless
    // it shows another caller or an edit of its own is pending.
    void reloadMemoOf(const QString& seri, const QString& mode);
    // The last failure of the log, as the window shows it in its caption's status.
    const QString& logProblem() const { return logProblem_; }
    // Shows a failure of the log in the status line (until a later success clears it).
    void showLogProblem(const xb::Status& status);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CallerSettings settings_ = CallerSettings::defaults();
    CallRowsModel model_;
    std::unique_ptr<CallLog> log_;
    std::vector<std::unique_ptr<CallSource>> sources_;
    QTableView* grid_ = nullptr;
    QWidget* panelMemo_ = nullptr;
    QWidget* panelLine_ = nullptr;
    QWidget* panelMenu1_ = nullptr;
    QWidget* panelMenu2_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* tabSheet1_ = nullptr;
    QWidget* tabSheet2_ = nullptr;
    QPlainTextEdit* memoLeft_ = nullptr;
    QPlainTextEdit* memoRight_ = nullptr;
    QPlainTextEdit* memoCall_ = nullptr;
    QLabel* memoName_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* memoSave_ = nullptr;
    QPushButton* memoCancel_ = nullptr;
    std::vector<QPushButton*> newA_, newB_;
    QMenu* gridMenu_ = nullptr;
    QAction* myCall_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* retry_ = nullptr;   // a write that failed is tried again shortly
    bool busy_ = false;
    bool selecting_ = false;
    bool gridLoaded_ = false;   // the grid holds the open log's calls (its last load succeeded)
    QString memoSeri_, memoMode_;
    std::uint32_t memoRow_ = 0;   // the memo's owner as pinned when its caller was shown
    MemoAsRead memoRead_;   // the memo file as read into the memo page
    QString logProblem_;

    CallInfo infoOfRow(int row) const;
    void rowChanged(int row);
    void doubleClicked(int row);
    void newRecord(int row, bool company);
    void openSettings();
    void sizeColumns();
    // Widens the columns that the cells of these rows would not fit.
    void fitColumns(int first, int last);
    void retryWrite();
    void saveMemo();
    void cancelMemo();
    // The memo's owner, pinned as its caller was shown (row 0 before that).
    Owner memoOwner() const;
    // The memo of memoSeri_ into the memo page, and memoRead_ from it.
    void loadMemo();
    // A line of a call source (a device waiting, a noise count, a test's answer).
    void showStatusLine(const QString& line);
    bool memoPending() const;
    // Selects and shows the row a call or message was logged in.
    void showLogged(const CallLog::Logged& logged, const QString& dateTime);
};

} // namespace nq
