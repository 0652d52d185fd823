/*
 * Provides the factories behind the three vendor sender interfaces and the two fixed notices. Each
 * factory returns an object whose available() is false and whose calls do nothing but report
 * failure: kNoConnection for Surem's integer codes, false for Namoo's boolean calls, -1 and a
 * fixed text for Namoo's last error, and zero for its unit price. A caller can check available()
 * first and show componentMissingNotice with the vendor's name instead of calling.
 */
#include "messaging/sms_components.h"

namespace nq {

namespace {

// Surem's "connect failed" code: what a call of a component that is not there answers.
constexpr int kNoConnection = 21;

class MissingSuremSms : public SuremSmsApi {
public:
    bool available() const override { return false; }
    // The out arguments (texts, cash, unit price) are left as the caller passed them, so a caller
    // must not read them after this code.
    int login(const QString&, const QString&, QStringList&, int&, int&) override { return kNoConnection; }
    int balance(const QString&, const QString&, const QString&, const QString&, int&, int&) override
    {
        return kNoConnection;
    }
    int sendSms(const Sms&, int&, int&) override { return kNoConnection; }
};

class MissingSuremMms : public SuremMmsApi {
public:
    bool available() const override { return false; }
    int sendMms(const Mms&) override { return kNoConnection; }
};

class MissingNamoo : public NamooSmsApi {
public:
    bool available() const override { return false; }
    bool login(int, int, const QString&, const QString&, const QString&, const QString&) override { return false; }
    bool send(const QString&, const QString&, const QString&, int, const QString&, int, Error&) override { return false; }
    bool balance(Balance&) override { return false; }
    // The -1 and the fixed text pair with the false returns above, so an error report built from
    // them still has a code and a reason.
    int lastErrorCode() override { return -1; }
    QString lastErrorText() override { return QStringLiteral("구성요소 없음"); }
    int unitPrice() override { return 0; }
    void openResultPage(const QString&) override {}
    void openRechargePage(const QString&) override {}
};

} // namespace

std::unique_ptr<SuremSmsApi> makeSuremSmsApi()
{
    return std::make_unique<MissingSuremSms>();
}

std::unique_ptr<SuremMmsApi> makeSuremMmsApi()
{
    return std::make_unique<MissingSuremMms>();
}

std::unique_ptr<NamooSmsApi> makeNamooSmsApi()
{
    return std::make_unique<MissingNamoo>();
}

QString componentMissingNotice(const QString& vendor)
{
    // The vendor name comes first, and "\r\r" leaves a blank line before the fixed guidance.
    return vendor + QStringLiteral(" 문자전송 구성요소가 이 시스템에 설치되어 있지 않아 사용할 수 없습니다.\r\r"
                                   "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 다른 문자서비스 업체를 선택하세요");
}

QString nothingToRegisterNotice()
{
    return QStringLiteral("이 시스템에서는 레지스터에 등록할 구성요소가 없습니다.");
}

} // namespace nq
