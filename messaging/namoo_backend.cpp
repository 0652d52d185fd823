/*
 * Adapts the Namoo SMS component (NamooSmsApi) to SmsBackend. The component does the login,
 * balance and sending; this code supplies the company and key from the settings, lays each message
 * out through namooLayout before sending and turns the component's error codes into notices.
 * balance caches the component's two amounts in first_ and second_, and possibleCount and
 * balanceMessage read those cached values, so balance must be called first. The free functions
 * back the send window's byte counter and keep its message lines between runs.
 */
#include "messaging/namoo_backend.h"

#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "platform/web_hosts.h"

#include <tuple>

namespace nq {

namespace {

const QString kSection = QStringLiteral("Namoo");
// The number of message lines kept between runs, stored in keys SENDMESS0 to SENDMESS4.
constexpr int kKeptLines = 5;

QString webSetting(const char* key, const char* fallback)
{
    return programUserIni().readString(QString::fromLatin1(web::Section), QString::fromLatin1(key),
                                       QString::fromLatin1(fallback));
}

} // namespace

QString namooLayout(const QString& message)
{
    // MemoToList with width 16 does the padding; the counter and the sent message both come from
    // this one layout, so the count always matches what goes out.
    return MemoToList(message.split(QLatin1Char('\n')), 16);
}

QString namooCounter(const QString& message, bool* red)
{
    // Bytes are counted in CP949. A layout of 96 bytes shows "96 / 80" and sets red.
    const int bytes = cp949Length(namooLayout(message));
    if (red)
        *red = bytes > kNamooLimit;
    return QStringLiteral("%1 / %2").arg(bytes).arg(kNamooLimit);
}

QString namooMessage(const QString& message)
{
    return cutToBytes(namooLayout(message), kNamooLimit);
}

void saveNamooLines(const QStringList& lines)
{
    // Each line is saved as "/" followed by the line, so even an empty line stores a non-empty
    // value; lines missing from the list are saved as "/".
    for (int i = 0; i < kKeptLines; ++i)
        std::ignore = WriteStringSetting(kSection, QStringLiteral("SENDMESS%1").arg(i),
                                         QLatin1Char('/') + lines.value(i)); // a lost line only empties the box
}

QStringList restoreNamooLines()
{
    QStringList lines;
    for (int i = 0; i < kKeptLines; ++i)
        lines << ReadStringSetting(kSection, QStringLiteral("SENDMESS%1").arg(i), QStringLiteral("/")).mid(1);
    return lines;
}

NamooBackend::NamooBackend(std::unique_ptr<NamooSmsApi> api, QString company, QString key, QString homePage)
    : api_(std::move(api)), company_(std::move(company)), key_(std::move(key)), homePage_(std::move(homePage))
{
}

// The default constructor reads the company, key and home page from section WEB, falling back to
// the header's defaults, with no home page as the last fallback.
NamooBackend::NamooBackend()
    : NamooBackend(makeNamooSmsApi(), webSetting(web::NamooCompany, kNamooDefaultCompany),
                   webSetting(web::NamooKey, kNamooDefaultKey), webSetting(web::NamooSite, ""))
{
}

bool NamooBackend::login(const QString& id, const QString& password, QString* failureNotice)
{
    // The two zero arguments are passed to the component exactly as given.
    if (api_->login(0, 0, company_, key_, id, password))
        return true;
    if (failureNotice)
        *failureNotice = QString::number(api_->lastErrorCode()) + QLatin1Char(':') + api_->lastErrorText();
    return false;
}

QString NamooBackend::loginFailureHint() const
{
    return QStringLiteral("\r\r인터넷에 정상적으로 연결되는지 확인하시고\r"
                          "{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요");
}

QString NamooBackend::blankAccountNotice() const
{
    return QStringLiteral("오류 : 아이디/패스워드가 공백이면 안됩니다\r\r"
                          "{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 등록하세요");
}

SmsBalance NamooBackend::balance()
{
    NamooSmsApi::Balance amounts;
    SmsBalance b;
    b.ok = api_->balance(amounts);
    // On failure, first_ and second_ keep the values from the last successful balance.
    if (!b.ok)
        return b;
    first_ = amounts.first;
    second_ = amounts.second;
    // The cash is the sum of the two amounts, and one unit price stands for all three kinds.
    b.cash = first_ + second_;
    b.smsPrice = b.lmsPrice = b.mmsPrice = api_->unitPrice();
    return b;
}

long long NamooBackend::possibleCount(const SmsBalance& b, SmsKind) const
{
    // The kind is ignored. First 1000, price 20 and second 3 give messagesFor(1000, 20) + 3, which
    // is 50 + 3 = 53.
    return messagesFor(first_, b.smsPrice) + second_;
}

SmsReply NamooBackend::send(const SmsRequest& r, const QString& recipient)
{
    NamooSmsApi::Error error;
    // Digits-only forms of the recipient and the sender are passed, and the message body is the
    // laid-out text cut to 80 bytes.
    if (api_->send(r.reservation, DigitsOnly(recipient, false), DigitsOnly(r.sender, false), 0,
                   namooMessage(r.message), 0, error))
        return {1, QString(), 1};
    // Without an error object the component said nothing: no notice either.
    const QString notice = error.present ? QStringLiteral("******** 전송실패: %1-%2 ****************")
                                               .arg(error.code)
                                               .arg(error.text)
                                         : QString();
    // A failure returns code -1, and the notice travels in the reply's text, which failureNotice
    // returns unchanged.
    return {-1, notice, 0};
}

SmsReply NamooBackend::sendOne(const SmsRequest& request)
{
    return send(request, request.recipient);
}

SmsReply NamooBackend::sendBatch(const SmsRequest& request)
{
    // Only the first number of a batch is sent; an empty list sends to an empty recipient.
    return send(request, request.numbers.value(0));
}

QString NamooBackend::successNotice(SmsKind) const
{
    // The home page from the settings is named in the notice as the place to check the send
    // history; an empty setting leaves empty brackets.
    return QStringLiteral("문자메시지 전송을 완료하였습니다.\r\r전송내역은 [") + homePage_ +
           QStringLiteral("]에서 확인하실 수 있습니다.");
}

QString NamooBackend::groupDoneLine(SmsKind, int counted) const
{
    return QStringLiteral("문자메시지 전송을 완료하였습니다 ( %1 )").arg(counted);
}

QString NamooBackend::balanceMessage(const SmsBalance& b) const
{
    return unitBalanceMessage(b.cash, b.smsPrice, possibleCount(b, SmsKind::Sms));
}

QString NamooBackend::balanceFailureNotice()
{
    return QStringLiteral("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오.\r\r") + api_->lastErrorText();
}

} // namespace nq
