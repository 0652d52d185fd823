// Fakes of the operators' clients: they record every operation and let the test
// raise the events. FakeOperators installs them for its lifetime and keeps the
// clients each window made, in the order made (the call window's, then the settings
// window's).
//
//     FakeOperators operators;
//     FormKVCallerMain calls;   // makes one KT client and nine LG lines
//     operators.kt(0)->loginCode = 200;
//     operators.kt(0)->OnEventCID({"0215550000", "0212345678", "200", "1", ""});
#pragma once

#include "caller/operator_clients.h"

#include <QStringList>

#include <vector>

namespace nq::test {

class FakeKtClient : public IKtClient {
public:
    bool installed() const override { return true; }
    int login(int kind, const QString& key, const QString& user, const QString& password) override;
    void logout() override { calls << "logout"; }
    QStringList lineList() override { return lines; }
    int missedCallCount(int) override { return int(missedCallList.size()); }
    std::vector<KtMissedCall> missedCalls(int, int from, int count) override;
    int missedMessageCount(int) override { return int(missedMessageList.size()); }
    std::vector<KtMissedMessage> missedMessages(int, int from, int count) override;
    void acknowledgeCall(const QString& sequence) override;
    void acknowledgeMessage(const QString& sequence) override;
    void openSettings() override { calls << "settings"; }
    void join(const QString& key) override { calls << "join " + key; }

    int loginCode = 200;
    QStringList lines;
    std::vector<KtMissedCall> missedCallList;   // acknowledged items leave the lists
    std::vector<KtMissedMessage> missedMessageList;
    QStringList calls;                          // "login 1 key user password", "logout", "ack 7", ...
};

class FakeLgLine : public ILgLine {
public:
    explicit FakeLgLine(int line) : line(line) {}
    bool installed() const override { return true; }
    bool login(const QString& number, const QString& password, const QString& empty) override;
    void logout() override { calls << "logout"; }
    void makeCall(const QString& number, const QString& a, const QString& b) override;
    void reject() override { calls << "reject"; }
    void hold() override { calls << "hold"; }
    void releaseHold() override { calls << "release"; }
    void startRecording() override { calls << "record"; }
    void stopRecording() override { calls << "stop"; }
    void pickUp(const QString& extension) override { calls << "pickup " + extension; }
    void forward(const QStringList& six) override { calls << "forward " + six.join(','); }

    int line;
    bool loginAnswer = true;
    QStringList calls;   // "login 07055567788 pw ", "call 0212345678", ...
};

class FakeOperators {
public:
    FakeOperators();
    FakeKtClient* kt(std::size_t i) const { return kts_.at(i); }
    // The i-th set of nine lines made, line 1 to 9.
    FakeLgLine* lg(std::size_t set, int line) const { return lgs_.at(set * 9 + std::size_t(line - 1)); }
    std::size_t ktCount() const { return kts_.size(); }

private:
    std::vector<FakeKtClient*> kts_;
    std::vector<FakeLgLine*> lgs_;
    ScopedOperatorClients guard_;
};

} // namespace nq::test
