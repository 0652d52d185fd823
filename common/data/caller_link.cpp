/*
 * Converts a CallerRequest to its field list and back, and derives the per-user, per-folder name
 * under which both programs listen and lock. requestFields writes each verb's fields in the order
 * parseRequest reads them. parseRequest first matches the verb word against the field count, then
 * runs the field checks in a fixed order, so the first failing check names the reason. sendRequest
 * sends the fields tab-joined as one UTF-8 line and reads one line back.
 */
#include "common/data/caller_link.h"

#include "common/settings/app_folders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QRegularExpression>

namespace nq {

namespace {

const QString kOpen = QStringLiteral("open"), kNew = QStringLiteral("new"),
              kConsultation = QStringLiteral("consultation"), kCount = QStringLiteral("count"),
              kCloseThenOpen = QStringLiteral("closeopen");

bool validKind(const QString& kind)
{
    // Exact and case-sensitive, so "p" and an empty kind are refused.
    return kind == QLatin1String("P") || kind == QLatin1String("C");
}

// A management number: up to ten characters, digits after leading blanks.
bool validSeri(const QString& seri)
{
    static const QRegularExpression shape(QStringLiteral("^ *[0-9]{1,10}$"));
    // The size check counts the leading blanks too: "   123" passes, while eight blanks before
    // "123" (eleven characters) fail.
    return seri.size() <= 10 && shape.match(seri).hasMatch();
}

// A phone as the log keeps it: digits, dashes and blanks, up to 20 characters (or
// the withheld text).
bool validPhone(const QString& phone)
{
    static const QRegularExpression shape(QStringLiteral("^[0-9 -]{0,20}$"));
    return shape.match(phone).hasMatch() || phone == QStringLiteral("발신자표시제한");
}

bool validCallKey(const QString& key)
{
    // The whole pattern is optional, so an empty key passes; a "c" key is 6, 9 and 5 digits joined
    // by dashes, a "q" key 1 to 22 digits.
    static const QRegularExpression shape(QStringLiteral("^(c[0-9]{6}-[0-9]{9}-[0-9]{5}|q[0-9]{1,22})?$"));
    return shape.match(key).hasMatch();
}

bool validName(const QString& name)
{
    // Tab and newline are Other_Control, so a name that passes can never carry a field or line
    // break into the request.
    if (name.size() > 60)
        return false;
    for (QChar c : name)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            return false;
    return true;
}

} // namespace

QStringList requestFields(const CallerRequest& r)
{
    // Consultation puts the kind last, after the name, unlike open, new and closeopen.
    switch (r.verb) {
    case CallerRequest::Verb::Open: return {kOpen, r.kind, r.seri, r.phone, r.callKey};
    case CallerRequest::Verb::New: return {kNew, r.kind, r.phone, r.callKey};
    case CallerRequest::Verb::Consultation: return {kConsultation, r.seri, r.name, r.phone, r.kind};
    case CallerRequest::Verb::Count: return {kCount};
    case CallerRequest::Verb::CloseThenOpen: return {kCloseThenOpen, r.kind, r.seri, r.phone, r.callKey};
    }
    return {};
}

std::optional<CallerRequest> parseRequest(const QStringList& f, QString* why)
{
    auto refuse = [why](const QString& reason) -> std::optional<CallerRequest> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (f.isEmpty())
        return refuse(QStringLiteral("빈 요청입니다."));
    CallerRequest r;
    // "count" with any extra field falls through to the unknown-request refusal.
    if (f[0] == kCount && f.size() == 1)
        return CallerRequest{CallerRequest::Verb::Count, {}, {}, {}, {}, {}};
    if ((f[0] == kOpen || f[0] == kCloseThenOpen) && f.size() == 5) {
        r.verb = f[0] == kOpen ? CallerRequest::Verb::Open : CallerRequest::Verb::CloseThenOpen;
        r.kind = f[1];
        r.seri = f[2];
        r.phone = f[3];
        r.callKey = f[4];
    } else if (f[0] == kNew && f.size() == 4) {
        r.verb = CallerRequest::Verb::New;
        r.kind = f[1];
        r.phone = f[2];
        r.callKey = f[3];
    } else if (f[0] == kConsultation && (f.size() == 4 || f.size() == 5)) {
        r.verb = CallerRequest::Verb::Consultation;
        r.seri = f[1];
        r.name = f[2];
        r.phone = f[3];
        r.kind = f.size() == 5 ? f[4] : QStringLiteral("P");
    } else {
        return refuse(QStringLiteral("알 수 없는 요청입니다."));
    }
    if (!validKind(r.kind))
        return refuse(QStringLiteral("요청의 구분(P/C)이 올바르지 않습니다."));
    // Open and closeopen need a valid seri; a consultation may leave it empty.
    if ((r.verb == CallerRequest::Verb::Open || r.verb == CallerRequest::Verb::CloseThenOpen) && !validSeri(r.seri))
        return refuse(QStringLiteral("요청의 고객번호가 올바르지 않습니다."));
    if (r.verb == CallerRequest::Verb::Consultation && !r.seri.isEmpty() && !validSeri(r.seri))
        return refuse(QStringLiteral("요청의 고객번호가 올바르지 않습니다."));
    // Fields a verb does not carry stay empty here, and phone, call key and name all accept an
    // empty string.
    if (!validPhone(r.phone))
        return refuse(QStringLiteral("요청의 전화번호가 올바르지 않습니다."));
    if (!validCallKey(r.callKey))
        return refuse(QStringLiteral("요청의 수신번호 키가 올바르지 않습니다."));
    if (!validName(r.name))
        return refuse(QStringLiteral("요청의 고객명이 올바르지 않습니다."));
    return r;
}

QStringList requestArguments(const QStringList& arguments)
{
    // Only the first "/CALLER" counts; everything after it, even a later "/CALLER", becomes
    // fields.
    const int at = int(arguments.indexOf(QString::fromLatin1(kCallerRequestArgument)));
    return at < 0 ? QStringList() : arguments.mid(at + 1);
}

QString instanceName(const QString& program)
{
    // USER, then USERNAME, keeping only letters, digits, "_", "." and "-". The folder is cleaned
    // and lowercased before hashing, so "C:/NQ/" and "c:/nq" give one name.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    user.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    const QByteArray folder = QDir::cleanPath(programFolder()).toLower().toUtf8();
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
    return program + "-" + user + "-" + hash;
}

std::optional<QString> sendRequest(const QString& program, const QStringList& fields, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(instanceName(program));
    // Connecting waits at most one second; each later wait gets the full timeoutMs, so the whole
    // exchange can take longer.
    if (!socket.waitForConnected(std::min(timeoutMs, 1000)))
        return std::nullopt;
    socket.write(fields.join(QLatin1Char('\t')).toUtf8() + "\n");
    if (!socket.waitForBytesWritten(timeoutMs))
        return std::nullopt;
    QByteArray reply;
    // A wait that times out, or a peer that closes before a newline, gives nothing; text after the
    // first newline is dropped.
    while (!reply.contains('\n')) {
        if (!socket.waitForReadyRead(timeoutMs))
            return std::nullopt;
        reply += socket.readAll();
    }
    return QString::fromUtf8(reply.left(reply.indexOf('\n')));
}

} // namespace nq
