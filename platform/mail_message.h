// One HTML letter as an Internet message (RFC 5322 with MIME): the headers From, To
// (with its display name), Subject, Date, Message-ID and MIME-Version, and the body
// as text/html in the letter's charset, base64-encoded. Korean words in headers
// become RFC 2047 encoded-words, split between characters, never inside one.
// It never sends anything and never attaches files: SmtpClient carries the bytes.
//
//     MailMessage m;
//     m.from = "me@example.com"; m.to = "you@example.com"; m.toName = "홍길동";
//     m.subject = "안내"; m.htmlBody = "<p>안녕하세요</p>";
//     QByteArray bytes = buildMailMessage(m);   // CP949 bytes labelled "euc-kr"
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace nq {

struct MailMessage {
    QString from;          // sender address; no From header when empty
    QString to;            // recipient address
    QString toName;        // recipient's display name, may be empty
    QString subject;
    QString htmlBody;      // sent as entered
    // "euc-kr" sends code page 949 bytes under that label (what Korean mail programs
    // read); a text holding a character code page 949 lacks goes out as UTF-8 instead
    // of losing it. "UTF-8" sends UTF-8.
    QByteArray charset = "euc-kr";
    QDateTime date;        // the Date header; the clock's moment when invalid
};

// The charset the message really goes out in.
QByteArray mailCharset(const MailMessage& message);

// The whole message, CRLF line ends, ready for the SMTP DATA phase.
QByteArray buildMailMessage(const MailMessage& message);

// The header value as RFC 2047 encoded-words of at most 75 characters each, joined
// by folding white space; plain ASCII text comes back unchanged.
QByteArray encodeHeaderWords(const QString& text, const QByteArray& charset);

} // namespace nq
