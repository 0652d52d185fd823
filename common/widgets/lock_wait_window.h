// The window of a long wait for another seat's lock. Installed as the engine's
// lock-wait watch (xbase/lock_wait.h) by the programs with windows, it serves every
// save, delete, append and import of every window: a wait on the window thread that
// lasts longer than a moment shows the wait cursor and a small window naming the
// table and the record waited for, with "취소", which gives the wait up. The lock
// then fails Busy as at its time-out, so the save writes nothing and says why.
//
// Never here: waits of other threads, and waits whose limit is short (a handle that
// set itself a few seconds so that its window never stalls, such as the caller's
// call log, keeps its own quiet wait).
//
//     nq::InstallLockWaitWindow();   // once, after the QApplication is made
#pragma once

#include "xbase/lock_wait.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;

namespace nq {

class LockWaitWindow : public QDialog {
public:
    // Over the window that waits.
    explicit LockWaitWindow(QWidget* owner);
    void showWait(const xb::LockWaitState& wait);
    bool cancelled() const { return cancelled_; }
    QString text() const;
    QPushButton* cancelButton() const { return cancel_; }
    // Esc gives the wait up as "취소" does; the window stays until the wait is over.
    void reject() override { cancelled_ = true; }

private:
    QLabel* label_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

class LockWaitWindowWatch : public xb::LockWaitWatch {
public:
    // A wait shows its window after this long ...
    static constexpr int kMomentMs = 500;
    // ... when its limit is longer than this.
    static constexpr int kShortLimitMs = 5000;

    ~LockWaitWindowWatch() override;
    bool waiting(const xb::LockWaitState& wait) override;
    void waitOver() override;

    // How many waits showed their window so far.
    int windowsShown() const { return shown_; }

private:
    // Belongs to the window that waits, which takes it along should it go first.
    QPointer<LockWaitWindow> window_;
    bool showing_ = false;    // the wait cursor is up
    bool inEvents_ = false;   // letting events run: a wait begun meanwhile shows nothing
    int shown_ = 0;
};

// Installs one watch for the process (again: nothing more).
LockWaitWindowWatch& InstallLockWaitWindow();

} // namespace nq
