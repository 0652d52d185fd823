/*
 * Asks NQRun over the caller link how many windows the user is working in, and asks it to close
 * them and open a caller's record; when NQRun gives no answer, the record is opened from here
 * instead.
 */
#include "caller/auto_close.h"

#include "caller/caller_records.h"
#include "caller/popup_window.h"
#include "common/data/caller_link.h"
#include "common/settings/messages.h"

namespace nq {

namespace {

// The question waits for nothing: a quiet NQRun counts as none.
constexpr int kCountWaitMs = 1500;

} // namespace

int AskWorkingWindows()
{
    CallerRequest count;
    count.verb = CallerRequest::Verb::Count;
    const std::optional<QString> reply = sendRequest(QStringLiteral("NQRun"), requestFields(count), kCountWaitMs);
    bool ok = false;
    // No reply, a reply that is not a number, and zero or less all give 0.
    const int n = reply ? reply->toInt(&ok) : 0;
    return ok && n > 0 ? n : 0;
}

bool CloseWindowsThenOpen(const QString& seri, const QString& mode, const QString& phone, const QString& callKey)
{
    // If this program's modal windows do not close, NQRun is never asked.
    if (!CloseModalWindows(nullptr))
        return false;
    CallerRequest r;
    r.verb = CallerRequest::Verb::CloseThenOpen;
    r.kind = mode == QLatin1String("C") ? QStringLiteral("C") : QStringLiteral("P");
    r.seri = seri;
    r.phone = phone;
    r.callKey = callKey.trimmed();
    if (const std::optional<QString> reply = sendRequest(QStringLiteral("NQRun"), requestFields(r))) {
        // A reply other than the OK text is shown to the user, but NQRun answered, so the request
        // still counts as handled.
        if (*reply != QLatin1String(kCallerReplyOk))
            ShowMessageOK(*reply);
        return true;
    }
    return OpenCallerRecord(phone, seri, mode, callKey);
}

} // namespace nq
