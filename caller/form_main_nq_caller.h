// The tray window of the caller-ID program: a small window on top at the right edge
// of the screen with the button "발신자표시", the notification-area icon, and the
// three data sets (call log, companies, customers). At its first show it binds the
// call window to the tables and to the record hooks (BindCallerEvents), checks the
// call and company tables' fields, and opens the devices. Closing it ends the
// program; hiding or minimising keeps it in the notification area (where there is
// one: without a tray the window never hides, so the program can still be reached).
// The call log is opened without waiting for another seat: a log that seat holds
// alone leaves the windows up with the calls of the spool, and the poll opens it.
//
// Never here: the call log's rules (call_log.h), the call window's panes.
#pragma once

#include "caller/form_kv_caller_main.h"
#include "common/data/qt_table.h"

#include <QWidget>

class QPushButton;
class QSystemTrayIcon;

namespace nq {

class FormMainNQCaller : public QWidget {
public:
    explicit FormMainNQCaller(FormKVCallerMain& calls, QWidget* parent = nullptr);
    ~FormMainNQCaller() override;

    QString DataFolder;
    // Runs once, from the first show.
    void BindCallerEvents();
    // Shows the window again (tray menu, a second start of the program).
    void bringBack();
    // Sends it to the notification area (only when there is one).
    void hideToTray();

    QPushButton* callerButton() const { return button_; }
    QtTable& callTable() { return calls_; }
    QtTable& customers() { return customers_; }
    QtTable& companies() { return companies_; }
    bool hasTray() const { return tray_ != nullptr; }

    // The last call shown on the button (the tray button opens it).
    QString LastPhone, LastSeri, LastMode, LastLine, LastCallKey;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    FormKVCallerMain& window_;
    QtTable calls_, companies_, customers_;
    QPushButton* button_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    bool bound_ = false;

    // Opens the call log without waiting for another seat.
    xb::Status openCallLog();
    // Opens it again for the poll; a log of another make stops the service.
    xb::Status reopenCallLog();
    // The service stops on a log or company table of another make: says so, closes
    // both, and disables the button.
    void stopService();
    void buttonClicked();
};

} // namespace nq
