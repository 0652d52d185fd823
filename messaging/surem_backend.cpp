/*
 * Implements the Surem backend. Login stores the id, the password and the first text the SMS
 * component returns, and later balance and send calls pass these back. Balance updates the cached
 * cash and unit price only when the component answers 1. A send of any kind but SMS is one call of
 * the MMS component. An SMS is cut into parts of at most kPartBytes, and each part after the first
 * waits until the clock has moved more than one second. The loop stops at the first failing part,
 * and that part's code is worded by smsFailure.
 */
#include "messaging/surem_backend.h"

#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QThread>

namespace nq {

namespace {

// The most bytes one SMS component call carries; SplitAtBytes cuts each part to this size.
constexpr int kPartBytes = 88;

// Codes not listed get a general sentence without the code; listed ones are framed in asterisks
// like the login notices.
QString smsFailure(int code)
{
    const char16_t* text = nullptr;
    switch (code) {
    case 11: text = u"전화번호이상"; break;
    case 21: text = u"Connect 실패"; break;
    case 23: text = u"데이터 Send 실패"; break;
    case 40: text = u"Ack Receive 실패"; break;
    case 67: text = u"잔액부족"; break;
    case 68: text = u"고객사 코드 이상"; break;
    case 73: text = u"미등록회원"; break;
    case 77: text = u"메시지의 내용이 없음"; break;
    case 78: text = u"전화번호에 문제가 있음"; break;
    case 80: text = u"이동통신사번호이상"; break;
    case 82: text = u"700, 800 금지업체"; break;
    case 84: text = u"예약일자이상"; break;
    case 85: text = u"호출 URL 이상"; break;
    case 99: text = u"데이타포맷오류"; break;
    default: return QStringLiteral("SMS 전송이 실패하였습니다.");
    }
    return QStringLiteral("******** 전송실패: ") + QString::fromUtf16(text) + QStringLiteral(" ****************");
}

// Unlike smsFailure, the general sentence for an unlisted code shows the code number.
QString mmsFailure(int code)
{
    const char16_t* text = nullptr;
    switch (code) {
    case 67: text = u"잔액에러"; break;
    case 69: text = u"알수없는 시스템에러"; break;
    case 70: text = u"건수제한"; break;
    case 73: text = u"미등록 ID"; break;
    case 78: text = u"파일경로오류"; break;
    case 79: text = u"파일열기오류"; break;
    case 80: text = u"전화번호 이상"; break;
    case 84: text = u"미등록 컨텐츠 TYPE"; break;
    case 85: text = u"미지원 파일존재"; break;
    default: return QStringLiteral("MMS 전송이 실패하였습니다 (%1)").arg(code);
    }
    return QStringLiteral("******** 전송실패: ") + QString::fromUtf16(text) + QStringLiteral(" ****************");
}

// Whole seconds of the clock, as "HH:MM:SS" readings count them.
qint64 clockSeconds()
{
    // Truncated to whole seconds, so the wait between parts lasts between one and two real
    // seconds, depending on where in a second the part was cut.
    return currentDateTime().toSecsSinceEpoch();
}

} // namespace

// The 013 prefix is checked before the length, so a 013 number of any length splits 4/3/rest. For
// example, "01012345678" (11 digits) gives "010", "1234", "5678", and a 7-digit "0101234" falls to
// the default and gives "010", "123", "4".
PhoneParts splitPhoneNumber(const QString& d)
{
    if (d.startsWith(QStringLiteral("013")))
        return {d.mid(0, 4), d.mid(4, 3), d.mid(7)};
    switch (d.size()) {
    case 11: return {d.mid(0, 3), d.mid(3, 4), d.mid(7, 4)};
    case 10: return {d.mid(0, 3), d.mid(3, 3), d.mid(6, 4)};
    case 9: return {d.mid(0, 2), d.mid(2, 3), d.mid(5, 4)};
    default: return {d.mid(0, 3), d.mid(3, 3), d.mid(6)};
    }
}

// The default pause keeps window events running during the wait between SMS parts, sleeping 50 ms
// a round, so the clock is read about twenty times a second.
SuremBackend::SuremBackend(std::unique_ptr<SuremSmsApi> sms, std::unique_ptr<SuremMmsApi> mms)
    : onPause([] {
          QCoreApplication::processEvents();
          QThread::msleep(50);
      }),
      sms_(std::move(sms)), mms_(std::move(mms))
{
}

// Only account 2 gets the "2" caption; any other value uses the first.
QString SuremBackend::caption(const QString& webAddress) const
{
    return (account_ == 2 ? QStringLiteral(" 문자메시지-슈어엠2 ") : QStringLiteral(" 문자메시지-슈어엠 ")) +
           QLatin1Char('[') + webAddress + QLatin1Char(']');
}

// For account 1 and the id "abc", pagePath("cash") gives "/client/vorlinte/cash.asp?usercode=abc";
// the id goes in as stored by login, unencoded.
QString SuremBackend::pagePath(const QString& page) const
{
    return (account_ == 2 ? QStringLiteral("/client/vorlinte1/") : QStringLiteral("/client/vorlinte/")) + page +
           QStringLiteral(".asp?usercode=") + id_;
}

// The id and password are stored before the call, even when login fails. Only code 1 is success,
// and only then are cash, unit price and login text replaced. failureNotice may be null.
bool SuremBackend::login(const QString& id, const QString& password, QString* failureNotice)
{
    id_ = id;
    password_ = password;
    QStringList texts;
    int cash = 0, unit = 0;
    const int code = sms_->login(id, password, texts, cash, unit);
    if (code == 1) {
        loginText_ = texts.value(0);
        cash_ = cash;
        unitPrice_ = unit;
        return true;
    }
    // Any code not listed gets the general login failure line.
    const char16_t* text = nullptr;
    switch (code) {
    case 21: text = u"***** 로그인: Connent 실패 ***********"; break;
    case 22: text = u"***** 로그인: 데이터 Send 실패 **********"; break;
    case 23: text = u"***** 로그인: Ack Receive 실패 **********"; break;
    case 40: text = u"***** 로그인: SMS 서버 이상 **********"; break;
    case 41: text = u"***** 로그인: 아이디 미등록 사용자 **********"; break;
    case 99: text = u"***** 로그인: 패스워드가 틀립니다 **********"; break;
    default: text = u"***** 로그인: 로그인을 실패하였습니다 **********"; break;
    }
    if (failureNotice)
        *failureNotice = QString::fromUtf16(text);
    return false;
}

QString SuremBackend::loginFailureHint() const
{
    return QStringLiteral("\r\r인터넷에 정상적으로 연결되는지 확인하시고\r"
                          "{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요");
}

// The cached values are passed in as starting values. When the answer is not 1, the old cached
// cash and price are reported with ok false. The single unit price fills all three prices.
SmsBalance SuremBackend::balance()
{
    int cash = cash_, unit = unitPrice_;
    SmsBalance b;
    b.ok = sms_->balance(id_, password_, loginText_, QStringLiteral("s"), cash, unit) == 1;
    if (b.ok) {
        cash_ = cash;
        unitPrice_ = unit;
    }
    b.cash = cash_;
    b.smsPrice = b.lmsPrice = b.mmsPrice = unitPrice_;
    return b;
}

// Both numbers are reduced to digits. The reservation is split at its first space into date and
// time, and an empty reservation gives both empty.
SmsReply SuremBackend::send(const SmsRequest& r, const QString& recipient, const QString& name,
                            const QString& sequence)
{
    const QString to = DigitsOnly(recipient, false);
    const QString from = DigitsOnly(r.sender, false);
    const QString date = r.reservation.section(QLatin1Char(' '), 0, 0);
    const QString time = r.reservation.section(QLatin1Char(' '), 1, 1);
    // LMS as well as MMS takes this path; date and time are joined without a separator, and the
    // reply counts 1 only on code 1.
    if (r.kind != SmsKind::Sms) {
        SuremMmsApi::Mms call{sequence, QStringLiteral("D"), id_,        loginText_, to, from, r.title,
                              r.message, date + time,       r.photoFile, 0,          0};
        const int code = mms_->sendMms(call);
        return {code, code == 1 ? QString() : mmsFailure(code), code == 1 ? 1 : 0};
    }
    const PhoneParts toParts = splitPhoneNumber(to);
    const PhoneParts fromParts = splitPhoneNumber(from);
    SuremSmsApi::Sms call{0,           id_,          password_,     loginText_,     from,
                          toParts.first, toParts.middle, toParts.last, name,           fromParts.first,
                          fromParts.middle, fromParts.last, QString(), date,           time};
    // An empty message makes no call and leaves code 0, which smsFailure words as the general
    // failure.
    QString rest = r.message;
    int code = 0;
    bool first = true;
    while (!rest.isEmpty()) {
        QString part;
        SplitAtBytes(rest, 1, kPartBytes, part, rest);
        if (!first) {
            // The vendor takes a following part only when more than a second of the
            // clock has passed since it was cut.
            const qint64 cut = clockSeconds();
            // Example: a cut at 10.9 s reads 10, and the wait ends when the reading reaches 12,
            // after about 1.1 s.
            while (clockSeconds() - cut <= 1)
                onPause();
        }
        first = false;
        call.message = part;
        code = sms_->sendSms(call, cash_, unitPrice_);
        if (code != 1)
            break; // a failed part is the send's result: the rest would arrive without it
    }
    // A successful reply counts 1 for the whole message, however many parts went out.
    return {code, code == 1 ? QString() : smsFailure(code), code == 1 ? 1 : 0};
}

SmsReply SuremBackend::sendOne(const SmsRequest& request)
{
    return send(request, request.recipient, request.recipientName, QStringLiteral("0"));
}

// Only the first number and name of the batch go out. The sequence is padded on the left with
// spaces to five characters, so 42 becomes "   42".
SmsReply SuremBackend::sendBatch(const SmsRequest& request)
{
    return send(request, request.numbers.value(0), request.names.value(0),
                QString::number(request.sequence).rightJustified(5));
}

QString SuremBackend::successNotice(SmsKind kind) const
{
    return kind == SmsKind::Sms ? QStringLiteral("SMS 전송을 완료하였습니다.") : QStringLiteral("MMS 전송을 완료하였습니다.");
}

// Example: an SMS group with 3 counted gives "SMS 전송을 완료하였습니다 ( 3 )".
QString SuremBackend::groupDoneLine(SmsKind kind, int counted) const
{
    return (kind == SmsKind::Sms ? QStringLiteral("SMS") : QStringLiteral("MMS")) +
           QStringLiteral(" 전송을 완료하였습니다 ( %1 )").arg(counted);
}

// Only the SMS price is used; balance() sets all three prices to the same unit price.
QString SuremBackend::balanceMessage(const SmsBalance& b) const
{
    return unitBalanceMessage(b.cash, b.smsPrice, messagesFor(b.cash, b.smsPrice));
}

QString SuremBackend::groupBalanceNotice(int toSend, const QString&) const
{
    return QStringLiteral("단체발송 %1건을 보내기에 잔액이 부족합니다\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다")
        .arg(toSend);
}

} // namespace nq
