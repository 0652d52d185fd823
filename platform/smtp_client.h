// Hands one message to an SMTP server for one recipient, over one connection of its
// own (connect, EHLO, STARTTLS when the server offers it, AUTH, MAIL FROM, RCPT TO,
// DATA, QUIT), through libcurl. Port 465 speaks TLS from the start. The password is
// given to libcurl only: nothing here logs it or the conversation, and a failure's
// text holds libcurl's message and the server's last reply line, never the login.
// It never builds the message (see mail_message.h).
//
//     SmtpAccount account{"mail.example.com", 25, "me", "secret"};
//     xb::Status s = sendSmtpMail(account, "me@example.com", "you@example.com", bytes);
//     if (!s) show(QString::fromStdString(s.message()));
#pragma once

#include "xbase/result.h"

#include <QByteArray>
#include <QString>

namespace nq {

struct SmtpAccount {
    QString host;
    int port = 25;
    QString user;        // no AUTH when empty
    QString password;
};

// One recipient, one connection. Fails with ErrorKind::IO and the reason.
[[nodiscard]] xb::Status sendSmtpMail(const SmtpAccount& account, const QString& envelopeFrom,
                                      const QString& recipient, const QByteArray& message);

} // namespace nq
