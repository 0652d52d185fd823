// What the e-mail window does apart from its widgets: the SMTP account of this PC
// (section "Mail" of LOG/KVUSER.INI), the send loop over the address rows with its
// failure log and summary, and the mail-program link. It never shows anything: the
// window shows the summary or opens the log.
//
//     MailAccount account = LoadMailAccount();
//     MailRunResult r = SendMailRows(rows, account, subject, letter, [] { qApp->processEvents(); });
//     if (r.failed > 0) shellService().openDocument(r.logPath);
#pragma once

#include "xbase/result.h"

#include <QString>
#include <QUrl>
#include <QVector>

#include <functional>

namespace nq {

struct MailAccount {
    QString site;
    QString port;       // as entered; read as a whole number when sending
    QString user;
    QString pass;       // a secret: never written to a log or shown
    QString addr;       // the sender address
};

// The defaults of a PC that has no account yet.
MailAccount defaultMailAccount();
// The word of the default host whose users log in with their whole address.
QString defaultMailProviderWord();

// Read from KVUSER.INI (section "Mail") beside the program, with the defaults.
MailAccount LoadMailAccount();
// Written as entered; creates the LOG folder when missing. Fails, saying why, when it cannot.
[[nodiscard]] xb::Status SaveMailAccount(const MailAccount& account);

// One row of the address grid (sequence number = its row).
struct MailRow {
    QString email;
    QString name;
};

struct MailRunResult {
    int sent = 0;
    int failed = 0;
    int blank = 0;        // rows without "@", empty rows included
    int duplicates = 0;   // rows whose address an earlier row had: one letter per address
    QString summary;      // the closing text of the log and of the message box
    QString logPath;      // LOG/ZTERR.TXT beside the program
    xb::Status logStatus; // the log could not be written
};

// LOG/ZTERR.TXT beside the program.
QString mailFailureLogPath();

// Sends the letter to every row whose address holds "@", once per address, each
// over its own connection; a failure costs its own "[실패] " line in the log, then the loop goes on.
// betweenRows runs after each row (the window keeps painting).
MailRunResult SendMailRows(const QVector<MailRow>& rows, const MailAccount& account, const QString& subject,
                           const QString& letter, const std::function<void()>& betweenRows = {});

// Sends one test letter (UTF-8) from and to the sender address. Empty on success,
// else the failure's text.
QString SendTestMail(const MailAccount& account, const QString& subject, const QString& letter);

// "mailto:" to the sender, the subject, the body and the blind copies, each part
// percent-encoded as UTF-8 (RFC 6068) so that "&", "#", "%" or "?" in a text stay
// text; the ";" between the copies stays a separator.
QUrl mailProgramLink(const QString& to, const QString& subject, const QString& body,
                     const QStringList& blindCopies = {});

} // namespace nq
