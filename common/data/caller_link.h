// The link between the caller-ID companion and NQRun: two processes of one user and
// one program folder. The companion never shows a record window itself; it asks
// NQRun, which shows its own customer, company or consultation window (so no record
// is edited in two windows on one PC).
//
// A request is one line of tab-separated fields (UTF-8) over a local socket, or the
// same fields as program arguments after "/CALLER" when the companion had to start
// NQRun; the reply is one line, "OK" or a Korean message for the companion to show.
// Every field is checked before anything acts on it; a request that fails a check
// is refused with the reason.
//
//     open          kind (P/C), seri, phone, call key
//     new           kind (P/C), phone, call key
//     consultation  seri, name, phone, kind (P/C): a company's call starts a
//                   consultation without a customer number (the journal keeps
//                   customers' numbers only); a request without the kind is a
//                   customer's, as older companions send it
//     count         (no fields): the reply is the number of windows the user is
//                   working in, as digits
//     closeopen     kind (P/C), seri, phone, call key: closes those windows the
//                   normal way (a window that will not close stops the closing),
//                   then opens the record; answered "OK" before the closing starts
//
// Never here: what NQRun does with a request (the shell) or when the companion asks
// (the caller); only the request's shape, the names of the two programs' sockets and
// the sending.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace nq {

struct CallerRequest {
    enum class Verb { Open, New, Consultation, Count, CloseThenOpen };
    Verb verb = Verb::Open;
    QString kind;      // "P" customer, "C" company (open, new, closeopen, consultation)
    QString seri;      // management number (open, consultation, closeopen)
    QString phone;
    QString callKey;   // empty, "c" + time + random, or "q" + the KT sequence
    QString name;      // consultation
};

inline constexpr const char* kCallerRequestArgument = "/CALLER";
inline constexpr const char* kCallerReplyOk = "OK";

QStringList requestFields(const CallerRequest& request);
// The request of these fields, or nothing with the reason in `why`.
std::optional<CallerRequest> parseRequest(const QStringList& fields, QString* why = nullptr);
// The fields that follow "/CALLER" in the program arguments (empty when none).
QStringList requestArguments(const QStringList& arguments);

// The local socket (and lock file) name of a program ("NQRun", "NQCaller") for the
// current user and the current program folder: each program folder is one PC.
QString instanceName(const QString& program);

// Sends the fields to the running program and waits up to `timeoutMs` for its
// reply. Nothing when no program answers (not running, or too slow to answer).
std::optional<QString> sendRequest(const QString& program, const QStringList& fields, int timeoutMs = 5000);

} // namespace nq
