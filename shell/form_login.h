// FormLogin: the login NQRun asks for before its main window when the login is on
// (PassNoUse of the data folder is not "Y"). An ID and a password of an active slot
// of the login users (common/data/login_users.h), case ignored, fill section PASS
// of KVSTRING.INI with that user's name, ID and rights; a wrong pair is a message and
// the question again; Esc ends the program. The password goes nowhere but the check.
#pragma once

#include "common/data/login_users.h"

#include <QDialog>

namespace nq {

class TxEdit;

class FormLogin : public QDialog {
public:
    FormLogin(const LoginSlots& users, QWidget* parent = nullptr);

    // The slot that logged in (1..30), 0 until one did.
    int loggedInSlot() const { return slot_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tryLogin();

    const LoginSlots& slots_;
    TxEdit* id_;
    TxEdit* password_;
    int slot_ = 0;
};

// What the program entry runs before its main window: true when it may go on (the
// login is off, or a user logged in), false when the program is to end (Esc, or no
// slot can log in at all, which is said).
bool LogIn();

} // namespace nq
