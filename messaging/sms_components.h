// The outside components two SMS vendors are reached through (Surem's SMS and MMS
// senders, Namoo's SMS sender), as interfaces with the calls, argument order and
// result codes the vendor windows use. No such component exists on this system: the
// production objects are stand-ins that say so (available() is false) and answer
// every call with a failure without doing anything; tests put scriptable fakes in
// their place. Nothing here knows a window or a setting.
//
//     std::unique_ptr<SuremSmsApi> sms = makeSuremSmsApi();
//     if (!sms->available()) showNotice(componentMissingNotice(QStringLiteral("슈어엠")));
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace nq {

// Surem's SMS sender. Codes: 1 success; the others are the vendor's failure codes.
class SuremSmsApi {
public:
    virtual ~SuremSmsApi() = default;
    virtual bool available() const = 0;
    // Login (id, password; out: five texts, the first the login text; var: cash, unit price).
    virtual int login(const QString& id, const QString& password, QStringList& texts, int& cash, int& unitPrice) = 0;
    // Balance (id, password, login text, "s"; var: cash, unit price); 1: the balance is valid.
    virtual int balance(const QString& id, const QString& password, const QString& loginText, const QString& kind,
                        int& cash, int& unitPrice) = 0;
    struct Sms {
        int zero = 0;
        QString id, password, loginText, senderDigits;
        QString recipientFirst, recipientMiddle, recipientLast, recipientName;
        QString senderFirst, senderMiddle, senderLast;
        QString message, date, time;
    };
    // Send SMS (the fields above in their order; var: cash, unit price).
    virtual int sendSms(const Sms& call, int& cash, int& unitPrice) = 0;
};

// Surem's MMS sender.
class SuremMmsApi {
public:
    virtual ~SuremMmsApi() = default;
    virtual bool available() const = 0;
    struct Mms {
        QString sequence, mode, id, loginText, recipientDigits, senderDigits, title, message, dateTime, photoPath;
        int zero1 = 0, zero2 = 0;
    };
    virtual int sendMms(const Mms& call) = 0;
};

// Namoo's SMS sender: calls answer true for success.
class NamooSmsApi {
public:
    struct Error {
        bool present = false; // the send returned an error object
        int code = 0;
        QString text;
    };
    struct Balance {
        int first = 0, second = 0;
    };
    virtual ~NamooSmsApi() = default;
    virtual bool available() const = 0;
    virtual bool login(int zero1, int zero2, const QString& company, const QString& key, const QString& id,
                       const QString& password) = 0;
    virtual bool send(const QString& reservation, const QString& recipientDigits, const QString& senderDigits,
                      int zero1, const QString& message, int zero2, Error& error) = 0;
    virtual bool balance(Balance& balance) = 0;
    virtual int lastErrorCode() = 0;
    virtual QString lastErrorText() = 0;
    virtual int unitPrice() = 0;
    virtual void openResultPage(const QString& code) = 0;   // "0000"
    virtual void openRechargePage(const QString& code) = 0; // "0000"
};

// The stand-ins of this system: not available, every call a failure.
std::unique_ptr<SuremSmsApi> makeSuremSmsApi();
std::unique_ptr<SuremMmsApi> makeSuremMmsApi();
std::unique_ptr<NamooSmsApi> makeNamooSmsApi();

// The notice that a vendor's component is not available here (vendor: its Korean name).
QString componentMissingNotice(const QString& vendor);
// What the registration buttons say: there is nothing to register on this system.
QString nothingToRegisterNotice();

} // namespace nq
