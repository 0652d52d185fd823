// The operators' clients in the call window: the KT client and the nine LG U+
// lines, as one source of calls (started by OpenDevices after the ports: KT, then
// LG U+). Their calls go to LogIncomingCall, the KT client's text messages to
// LogIncomingSms; the grid menu gets "&1." (dial the selected caller through LG U+)
// and "&c." (import the KT client's missed calls and messages).
//
// Keys: a KT call is "q" + its sequence, a KT message "qS" + its sequence, so a call
// and a message the client happens to number alike are two rows. A message, like a
// call, is logged once however often the client delivers it.
//
// Never here: the settings window's own clients (operator_pages.h), the logging
// itself (CallLog).
#pragma once

#include "caller/call_log.h"
#include "caller/call_source.h"
#include "caller/caller_settings.h"
#include "caller/operator_clients.h"

#include <QPointer>

#include <array>

class QAction;

namespace nq {

class FormKVCallerMain;

// A text message as the KT client delivers it.
struct IncomingSms {
    QString calleeLabel;   // the called line
    QString dateTime;      // "YYYY.MM.DD HH:MM"
    QString caller;        // as received
    QString message;
    QString callKey;       // "qS" + the client's sequence (empty: a "c" key is made)
};

// The row of a message: memo " 고 객 명: " + the name, an empty line, the text
// (bare LF line ends made CR LF); status "S".
CallRow messageRow(const IncomingSms& sms, const CallerData& caller, const QString& bufferedMark = {});
// The key of a KT call ("q") or message ("qS") by the client's sequence, within the
// width of CIDSNUM; empty when the client gave no sequence.
QString ktCallKey(const QString& prefix, const QString& sequence);

class CallerOperators : public CallSource {
public:
    explicit CallerOperators(FormKVCallerMain& window);
    ~CallerOperators() override;

    // KT start, then LG U+ start, by the accounts of KVUSER.INI.
    void start(const CallerSettings& settings) override;
    // The logins last until the next start, which ends them first.
    void stop() override {}

    void ReportKtLines();
    // "&c.": the missed-call and missed-message lists of the KT client (logged in only).
    void FetchKtMissed();
    // "&1.": the selected row's number through the LG U+ dialling line.
    void dialSelected();
    void LoginLgLines();
    void LogoutLgLines();

    bool ktLoggedIn() const { return ktLoggedIn_; }
    bool lgLoggedIn() const { return lgLoggedIn_; }
    IKtClient& kt() { return *kt_; }
    ILgLine& lg(int line) { return *lg_[std::size_t(line - 1)]; }

private:
    FormKVCallerMain& window_;
    OperatorAccounts accounts_;
    std::unique_ptr<IKtClient> kt_;
    std::array<std::unique_ptr<ILgLine>, 9> lg_;
    std::array<bool, 9> lgLineIn_{};
    bool ktLoggedIn_ = false;
    bool lgLoggedIn_ = false;
    int imported_ = 0;
    QPointer<QAction> dial_, missed_;

    void startKt();
    void startLg();
    void FetchKtMissedCalls();
    void FetchKtMissedSms();
    void report(const QString& line);
    CallerData lookup(const QString& number, const QString& addressMode) const;
    void countImported(const CallLog::Logged& logged, bool& acknowledge);
};

} // namespace nq
