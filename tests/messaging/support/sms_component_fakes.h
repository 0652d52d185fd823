// Scriptable fakes of the Surem and Namoo components for tests: every call is recorded
// with its arguments (and the test clock's time), and answers come from scripts (a
// queue of codes whose last one repeats; error and balance objects as set).
//
//     auto sms = std::make_unique<test::FakeSuremSms>();
//     sms->sendCodes = {1, 67};       // first part sent, second refused
//     test::FakeSuremSms& seen = *sms;
//     SuremBackend backend(std::move(sms), std::make_unique<test::FakeSuremMms>());
#pragma once

#include "messaging/sms_components.h"

#include <QDateTime>
#include <QVector>

namespace nq::test {

// The next scripted answer, taken off the front; the last one repeats, an empty
// script gives fallback. A script set anew starts from its first answer.
template <class T>
T nextOf(QVector<T>& script, T fallback)
{
    if (script.isEmpty())
        return fallback;
    return script.size() == 1 ? script.front() : script.takeFirst();
}

class FakeSuremSms : public SuremSmsApi {
public:
    bool available() const override { return true; }
    int login(const QString& id, const QString& password, QStringList& texts, int& cash, int& unitPrice) override;
    int balance(const QString& id, const QString& password, const QString& loginText, const QString& kind,
                int& cash, int& unitPrice) override;
    int sendSms(const Sms& call, int& cash, int& unitPrice) override;

    QVector<int> loginCodes{1}, balanceCodes{1}, sendCodes{1};
    QString loginText = QStringLiteral("LT-1");
    int cash = 10000, unitPrice = 20;
    QStringList logins;                 // "id/password"
    QStringList balances;               // "id/password/login text/kind"
    QVector<Sms> sends;
    QVector<QDateTime> sendTimes;
};

class FakeSuremMms : public SuremMmsApi {
public:
    bool available() const override { return true; }
    int sendMms(const Mms& call) override;

    QVector<int> codes{1};
    QVector<Mms> sends;
};

class FakeNamoo : public NamooSmsApi {
public:
    bool available() const override { return true; }
    bool login(int zero1, int zero2, const QString& company, const QString& key, const QString& id,
               const QString& password) override;
    bool send(const QString& reservation, const QString& recipientDigits, const QString& senderDigits, int zero1,
              const QString& message, int zero2, Error& error) override;
    bool balance(Balance& balance) override;
    int lastErrorCode() override { return errorCode; }
    QString lastErrorText() override { return errorText; }
    int unitPrice() override { return price; }
    void openResultPage(const QString& code) override { pages << "result " + code; }
    void openRechargePage(const QString& code) override { pages << "recharge " + code; }

    struct SendCall {
        QString reservation, recipient, sender, message;
    };
    QVector<bool> loginAnswers{true}, sendAnswers{true};
    QVector<Error> sendErrors;          // the error object of each failed send, in turn
    bool balanceAnswer = true;
    Balance amounts{10000, 3};
    int price = 20;
    int errorCode = 0;
    QString errorText;
    QStringList logins;                 // "company/key/id/password"
    QVector<SendCall> sends;
    QStringList pages;
};

} // namespace nq::test
