/*
 * Builds a whole single-part HTML mail as raw bytes: headers, a blank line, then the body
 * base64-encoded. mailCharset keeps the message's own charset only when the subject, recipient
 * name and body all survive a round trip through code page 949, and otherwise uses UTF-8.
 * encodeHeaderWords turns non-ASCII header text into base64 encoded-words in that charset.
 * buildMailMessage strips line breaks from header text, then writes From, To, Subject, Date,
 * Message-ID and the MIME headers.
 */
#include "platform/mail_message.h"

#include "platform/clock.h"
#include "platform/text.h"

#include <QRandomGenerator>

namespace nq {
namespace {

bool isUtf8(const QByteArray& charset)
{
    return charset.compare("UTF-8", Qt::CaseInsensitive) == 0
        || charset.compare("utf8", Qt::CaseInsensitive) == 0;
}

bool fitsCp949(const QString& text)
{
    // A character code page 949 cannot hold comes back changed, so the comparison fails.
    return fromCp949(toCp949(text)) == text;
}

QByteArray encodeText(const QString& text, const QByteArray& charset)
{
    return isUtf8(charset) ? text.toUtf8() : toCp949(text);
}

bool plainAscii(const QString& text)
{
    // Only printable ASCII 0x20 to 0x7e passes; a tab or any non-ASCII character sends the text to
    // encoding.
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// A header line may hold no CR or LF of its own: a text carrying them could add
// headers of its own.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QByteArray addressOnly(const QString& address)
{
    QByteArray a = oneLine(address).trimmed().toUtf8();
    // "<a@b>" and "a@b" both give a@b, inside the brackets the builder adds.
    a.replace('<', "").replace('>', "");
    return a;
}

QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray b = bytes.toBase64();
    QByteArray out;
    // 100 body bytes give 136 base64 characters, written as lines of 76 and 60, each ending in
    // CRLF.
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

QByteArray messageIdDomain(const QString& from)
{
    const QByteArray a = addressOnly(from);
    const qsizetype at = a.lastIndexOf('@');
    // "user@" or an address with no '@' falls back to localhost.
    return at >= 0 && at + 1 < a.size() ? a.mid(at + 1) : QByteArray("localhost");
}

} // namespace

QByteArray mailCharset(const MailMessage& m)
{
    if (isUtf8(m.charset))
        return "UTF-8";
    if (fitsCp949(m.subject) && fitsCp949(m.toName) && fitsCp949(m.htmlBody))
        return m.charset;
    return "UTF-8";
}

QByteArray encodeHeaderWords(const QString& text, const QByteArray& charsetIn)
{
    // A display name of plain ASCII goes quoted; Subject callers pass it unchanged.
    if (plainAscii(text))
        return text.toUtf8();
    const QByteArray charset = charsetIn.isEmpty() ? QByteArray("UTF-8") : charsetIn;
    const QByteArray open = "=?" + charset + "?B?";
    // A word may be 75 characters long; 66 keeps the first one on the "Subject: "
    // line within the 78 characters a header line should not pass.
    const qsizetype room = (66 - open.size() - 2) / 4 * 3;
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Words after the first go on folded lines (CRLF and a space); decoders join adjacent
        // encoded words and ignore the space between them.
        if (!out.isEmpty())
            out += "\r\n ";
        out += open + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is encoded as one character, and one character's bytes never straddle
        // two words.
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = encodeText(text.mid(i, len), charset);
        if (chunk.size() + bytes.size() > room)
            flush();
        chunk += bytes;
        i += len;
    }
    flush();
    return out;
}

QByteArray buildMailMessage(const MailMessage& m)
{
    const QByteArray charset = mailCharset(m);
    // An invalid date falls back to the current time.
    const QDateTime when = m.date.isValid() ? m.date : currentDateTime();
    const QString subject = oneLine(m.subject);
    const QString name = oneLine(m.toName).trimmed();

    QByteArray out;
    if (!m.from.trimmed().isEmpty())
        out += "From: <" + addressOnly(m.from) + ">\r\n";
    QByteArray to = "<" + addressOnly(m.to) + ">";
    if (!name.isEmpty()) {
        // Backslashes and quotes in an ASCII name are escaped: Kim "K" becomes "Kim \"K\"".
        QByteArray shown = plainAscii(name)
            ? "\"" + QByteArray(name.toUtf8()).replace("\\", "\\\\").replace("\"", "\\\"") + "\""
            : encodeHeaderWords(name, charset);
        to = shown + " " + to;
    }
    out += "To: " + to + "\r\n";
    out += "Subject: " + encodeHeaderWords(subject, charset) + "\r\n";
    out += "Date: " + when.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    // The time in milliseconds, a random 64-bit hex number and the sender's domain make the ID
    // unique.
    out += "Message-ID: <" + QByteArray::number(when.toMSecsSinceEpoch()) + "."
        + QByteArray::number(QRandomGenerator::global()->generate64(), 16) + "@"
        + messageIdDomain(m.from) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/html; charset=\"" + charset + "\"\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "\r\n";
    out += base64Lines(encodeText(m.htmlBody, charset));
    return out;
}

} // namespace nq
