// FormKVSystem: the administrator's system check window. Page one packs every
// table of the data folder and builds its index tags again (shell/system_check.h),
// page two opens the audit log viewer, page three deletes all data after the delete
// code is typed. Shown modally by the main menu, which reruns the start-up after it.
// Both the check and the delete-all refuse on a client seat.
//
//     FormKVSystem check(this);
//     check.exec();
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QElapsedTimer>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;

namespace nq {

class KeyMap;

class FormKVSystem : public PlacedDialog {
public:
    explicit FormKVSystem(QWidget* parent = nullptr);

    // The audit log viewer of page two, shown modally; replaceable by tests.
    std::function<void(QWidget* parent)> onOpenEventLog;

    // The delete code that enables "모든자료삭제" (the same value as the archive
    // password's default), a setting.
    static QString deleteCode();

    void runCheck();
    void runDeleteAll();

protected:
    void confirm() override {}

private:
    void showElapsed();

    QTabWidget* pages_;
    QPushButton* checkButton_;
    QPushButton* eventButton_;
    QPushButton* closeButton_;
    QPushButton* deleteButton_;
    QLineEdit* code_;
    QProgressBar* checkBar_;
    QProgressBar* deleteBar_;
    QLabel* checkStatus_;
    QLabel* elapsed_;
    QTimer* timer_;
    QElapsedTimer started_;
    KeyMap* keys_;
};

// The message of a window that runs on the server seat only: the three lines of the
// window's own wording, an empty line and the data folder.
QString ServerOnlyMessage(const QString& work, const QString& dataFolder);

} // namespace nq
