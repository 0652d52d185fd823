// What a live call brings besides the panes (a call or another PC's call, not a text
// message, not a late or missed one, not a redisplay), in this order and each by its
// switch of this PC's settings: the call window comes back (SCRON), the pane's colour
// alternates (COLON), the question to close the working windows (AUTGO, registered
// callers only), the big pop-up (BIGON), the away alert by SMS (while the grid menu's
// away item is on; only by the PC that received the call, never for another PC's
// call seen through the poll), and the tray button labelled with the call (TOPON).
//
// The pop-ups are filled here for the grid menu's tests of them as well.
//
// Never here: the panes (the call window), the pop-ups' own work, the SMS vendors.
#pragma once

#include "caller/form_kv_caller_main.h"

#include <QObject>

namespace nq {

class FormKVCallerBig;
class FormKVCallerYN;
class FormMainNQCaller;
class TxSMS;

// The away alert's SMS job: to MYCALL, from the configured sender (the caller's
// number is the text's head, never the sender: vendors refuse unregistered senders
// and a caller's number must not pose as ours), sent at once.
TxSMS AwayAlertJob(const CallerSettings& settings, const CallInfo& info);

// The number as the pop-ups head it: "발신자표시제한" for a withheld number, else laid out.
QString PopupNumberText(const QString& rawNumber);

class CallReactions : public QObject {
public:
    // The windows may be null (that reaction is then left out).
    CallReactions(FormKVCallerMain& calls, FormMainNQCaller* tray, FormKVCallerYN* question,
                  FormKVCallerBig* big);

    // Installs itself as the call window's reaction to live calls.
    void attach();
    void react(const CallInfo& info);

    // The big pop-up for a call: its fields, hooks and text, once a memo being typed
    // there for another caller is saved for that caller (refused, the pop-up stays).
    void showBig(const CallInfo& info, const QString& numberText);
    // The auto-close question for a call, with the text it shows.
    void askAutoClose(const CallInfo& info, const QString& text);

private:
    FormKVCallerMain& calls_;
    FormMainNQCaller* tray_;
    FormKVCallerYN* question_;
    FormKVCallerBig* big_;
};

} // namespace nq
