/*
 * Hands out the operator clients. When ScopedOperatorClients has installed makers, they are used;
 * otherwise the objects returned report themselves as not installed and ignore every operation.
 * Also reads the KT key from the user INI file and provides the number helpers and the
 * missing-client texts the windows show.
 */
#include "caller/operator_clients.h"

#include "common/settings/data_folder.h"
#include "platform/ini_file.h"
#include "platform/web_hosts.h"

namespace nq {

namespace {

// The KT client as this system has it: not there; a login is refused with a code
// no server gives, and nothing is ever delivered.
class MissingKtClient : public IKtClient {
public:
    bool installed() const override { return false; }
    int login(int, const QString&, const QString&, const QString&) override { return -1; }
    void logout() override {}
    QStringList lineList() override { return {}; }
    int missedCallCount(int) override { return 0; }
    std::vector<KtMissedCall> missedCalls(int, int, int) override { return {}; }
    int missedMessageCount(int) override { return 0; }
    std::vector<KtMissedMessage> missedMessages(int, int, int) override { return {}; }
    void acknowledgeCall(const QString&) override {}
    void acknowledgeMessage(const QString&) override {}
    void openSettings() override {}
    void join(const QString&) override {}
};

class MissingLgLine : public ILgLine {
public:
    bool installed() const override { return false; }
    bool login(const QString&, const QString&, const QString&) override { return false; }
    void logout() override {}
    void makeCall(const QString&, const QString&, const QString&) override {}
    void reject() override {}
    void hold() override {}
    void releaseHold() override {}
    void startRecording() override {}
    void stopRecording() override {}
    void pickUp(const QString&) override {}
    void forward(const QStringList&) override {}
};

// Created on first use. The make functions and the scoped guard share this one object.
OperatorClientMakers& makers()
{
    static OperatorClientMakers installed;
    return installed;
}

} // namespace

std::unique_ptr<IKtClient> makeKtClient()
{
    // Each maker is checked on its own, so a test may install only the KT maker or only the LG
    // maker.
    if (makers().kt)
        return makers().kt();
    return std::make_unique<MissingKtClient>();
}

std::unique_ptr<ILgLine> makeLgLine(int line)
{
    if (makers().lg)
        return makers().lg(line);
    return std::make_unique<MissingLgLine>();
}

ScopedOperatorClients::ScopedOperatorClients(OperatorClientMakers m)
    : ScopedInstall(makers(), std::move(m))
{
}

QString ktAuthKey()
{
    return programUserIni().readString(QString::fromLatin1(web::Section), QString::fromLatin1(web::KtAuthKey),
                                       QString::fromLatin1(web::DefaultKtAuthKey));
}

QString withoutBlanksAndDashes(QString text)
{
    // Only ASCII spaces and '-' are removed; tabs and other blanks stay. For example, "010-1234
    // 5678" becomes "01012345678".
    return text.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
}

QString dialDigits(const QString& text)
{
    const QString number = withoutBlanksAndDashes(text);
    // Any character other than 0 to 9 empties the result: "02-12a" becomes "0212a", which gives
    // "". An empty input also gives "".
    for (QChar c : number)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return number;
}

QString ktMissingText()
{
    return QStringLiteral("KT OPEN API 프로그램이 이 PC에 설치되어 있지 않습니다");
}

QString lgMissingText(const QString& number)
{
    // The number is inserted exactly as the caller passed it.
    return "LG U+ 인터넷전화 프로그램이 이 PC에 설치되어 있지 않습니다 전화번호(" + number + ")";
}

} // namespace nq
