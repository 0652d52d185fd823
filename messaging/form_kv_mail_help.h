// FormKVMailHelp: the SMTP account of this PC (section "Mail" of LOG/KVUSER.INI) with
// a test letter to the user's own address, over SMTP or through the mail program.
// "확인[Esc]" (and Esc) saves the five boxes as entered and closes with Accepted; the
// tests use the boxes as they stand, saved or not. It never shows the password
// anywhere but in its own box.
//
//     FormKVMailHelp dialog(this);
//     if (dialog.exec() == QDialog::Accepted) account_ = LoadMailAccount();
#pragma once

#include "common/widgets/placed_dialog.h"
#include "messaging/mail_sending.h"

class QPlainTextEdit;

namespace nq {

class TxEdit;

class FormKVMailHelp : public PlacedDialog {
public:
    explicit FormKVMailHelp(QWidget* parent = nullptr);

    // The subject of both test letters.
    static QString testSubject();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;   // Esc and "확인[Esc]" save and accept
    void confirm() override { reject(); }

private:
    MailAccount boxes() const;
    void userLeft();
    void sendTest();
    void openMailProgram();

    TxEdit* site_;
    TxEdit* port_;
    TxEdit* user_;
    TxEdit* pass_;
    TxEdit* addr_;
    QPlainTextEdit* memo_;
};

} // namespace nq
