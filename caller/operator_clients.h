// The telephone operators' PC clients, as the caller-ID program calls them: the KT
// client (one per window) and the LG U+ internet-phone line (one per line, 1 to 9),
// with the operations and events the call window and the settings window use.
// Neither client exists on this system: the production objects are stand-ins whose
// installed() is false and whose operations do nothing (a login fails); the windows
// say so where the user looks. Tests install fakes that record the operations and
// raise the events (ScopedOperatorClients).
//
// Events arrive on the GUI thread; a window sets the handlers it uses.
//
//     std::unique_ptr<IKtClient> kt = makeKtClient();
//     kt->OnEventCID = [this](const KtCallEvent& e) { ... };
//     if (!kt->installed()) ...;
//     const int code = kt->login(1, ktAuthKey(), user, password);
#pragma once

#include "platform/scoped_install.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace nq {

// A missed call of the KT client's list; dateTime as "YYYY-MM-DD HH:MM".
struct KtMissedCall {
    QString caller, callee, sequence, dateTime;
};
struct KtMissedMessage {
    QString caller, callee, text, sequence, dateTime;
};

// OnEventCID: sResult "200"/"201" an answered call; the sequence names the call.
struct KtCallEvent {
    QString caller, callee, result, callSequence, missedSequence;
};
// OnEventSMS.
struct KtMessageEvent {
    QString caller, callee, message, sequence;
};

class IKtClient {
public:
    virtual ~IKtClient() = default;
    virtual bool installed() const = 0;

    // (1, the authentication key, user, password): 200 success, else the client's code.
    virtual int login(int kind, const QString& key, const QString& user, const QString& password) = 0;
    virtual void logout() = 0;
    // The identifiers of the account's lines, in the client's order.
    virtual QStringList lineList() = 0;
    virtual int missedCallCount(int kind) = 0;
    virtual std::vector<KtMissedCall> missedCalls(int kind, int from, int count) = 0;
    virtual int missedMessageCount(int kind) = 0;
    virtual std::vector<KtMissedMessage> missedMessages(int kind, int from, int count) = 0;
    // An acknowledged item is not delivered again.
    virtual void acknowledgeCall(const QString& sequence) = 0;
    virtual void acknowledgeMessage(const QString& sequence) = 0;
    virtual void openSettings() = 0;
    virtual void join(const QString& key) = 0;

    std::function<void(const KtCallEvent&)> OnEventCID;
    std::function<void(const KtMessageEvent&)> OnEventSMS;
    std::function<void(int result)> OnEventConnect;
    std::function<void(int result)> OnEventLogin;
};

class ILgLine {
public:
    virtual ~ILgLine() = default;
    virtual bool installed() const = 0;

    // (the line's number, its password, ""): true when logged in.
    virtual bool login(const QString& number, const QString& password, const QString& empty) = 0;
    virtual void logout() = 0;
    virtual void makeCall(const QString& number, const QString& empty1, const QString& empty2) = 0;
    virtual void reject() = 0;
    virtual void hold() = 0;
    virtual void releaseHold() = 0;
    virtual void startRecording() = 0;
    virtual void stopRecording() = 0;
    // Picks up a call ringing elsewhere: at that extension, or anywhere ("").
    virtual void pickUp(const QString& extension) = 0;
    // Call forwarding: ("0", five "") to end it, or ("1", mode code, target, start
    // "YYYYMMDDHH", "", "").
    virtual void forward(const QStringList& six) = 0;

    // Each event carries one text of "KEY:value" items separated by "|" (operator_events.h).
    std::function<void(const QString&)> OnSendRingEvent;
    std::function<void(const QString&)> OnSendLoginResultEvent;
    std::function<void(const QString&)> OnSendChannelListEvent;
    std::function<void(const QString&)> OnSendChannelOutEvent;
};

// The clients in use: the stand-ins unless a test installed others.
std::unique_ptr<IKtClient> makeKtClient();
std::unique_ptr<ILgLine> makeLgLine(int line);   // line 1 to 9

struct OperatorClientMakers {
    std::function<std::unique_ptr<IKtClient>()> kt;
    std::function<std::unique_ptr<ILgLine>(int line)> lg;
};

// Test seam: these makers serve every window created while the guard lives.
class ScopedOperatorClients : public ScopedInstall<OperatorClientMakers> {
public:
    explicit ScopedOperatorClients(OperatorClientMakers makers);
};

// The key every KT login and join passes: a setting (section WEB of KVUSER.INI)
// whose default is the key the service gave. Never logged or shown.
QString ktAuthKey();

// A number as the clients take it: without blanks and "-".
QString withoutBlanksAndDashes(QString text);
// The number to dial from a shown or typed one: its text without blanks and "-",
// when that is nothing but digits; empty otherwise (a withheld caller, a word).
QString dialDigits(const QString& text);

// What the windows say when a client is missing.
QString ktMissingText();
QString lgMissingText(const QString& number);

} // namespace nq
