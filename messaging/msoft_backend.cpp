/*
 * Wraps one vendor's form-post web service behind the SmsBackend interface. login stores the id
 * and password, and every later post sends them again through account(), so login must come first.
 * Every post goes through post(), which returns the caller's fixed failure reply when no host is
 * set; replies are bare numbers that ValInt turns into codes. balance reads the cash and then the
 * three prices, and uploadPhoto puts the photo on the FTP account built from the same settings.
 * failureNotice and balanceMessage turn those codes and amounts into the Korean notices.
 */
#include "messaging/msoft_backend.h"

#include "common/settings/data_folder.h"
#include "common/text/routines_numbers.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/web_hosts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace nq {

namespace {

// Posts return this reply when they fail, so a send that never reached the server reads as code
// -7, which failureNotice words as the server being unreachable.
const QString kSendFailed = QStringLiteral("-7");

QString setting(const IniFile& ini, const char* key, const QString& fallback)
{
    return ini.readString(QString::fromLatin1(web::Section), QString::fromLatin1(key), fallback);
}

// The FTP server is the web host's machine.
FtpAccount ftpOfSettings(const IniFile& ini, const QString& site)
{
    FtpAccount a;
    // QUrl::fromUserInput accepts a site written without a scheme, so the FTP host is the host
    // part of the web site; an empty site gives an empty host.
    a.host = QUrl::fromUserInput(site).host();
    a.port = ini.readInteger(QString::fromLatin1(web::Section), QString::fromLatin1(web::MSoftFtpPort),
                             web::DefaultMSoftFtpPort);
    a.user = setting(ini, web::MSoftFtpUser, QString::fromLatin1(web::DefaultMSoftFtpUser));
    a.password = setting(ini, web::MSoftFtpPass, QString::fromLatin1(web::DefaultMSoftFtpPass));
    // False selects active mode, not passive.
    a.passive = false;
    a.readTimeoutMs = 50000;
    return a;
}

QString kindName(SmsKind kind)
{
    return kind == SmsKind::Sms ? QStringLiteral("SMS") : kind == SmsKind::Lms ? QStringLiteral("LMS")
                                                                                : QStringLiteral("MMS");
}

QPair<QString, QString> field(const char* name, const QString& value)
{
    return {QString::fromLatin1(name), value};
}

} // namespace

// MSoftSite is read twice: once for the web host and once for the FTP account's host, so both
// always name the same machine.
MSoftBackend::MSoftBackend()
    : MSoftBackend(setting(programUserIni(), web::MSoftSite, QString()),
                   programUserIni().readInteger(QString::fromLatin1(web::Section),
                                                QString::fromLatin1(web::PostTimeout), web::DefaultPostTimeout),
                   ftpOfSettings(programUserIni(), setting(programUserIni(), web::MSoftSite, QString())))
{
}

MSoftBackend::MSoftBackend(QString host, int timeoutSeconds, FtpAccount ftp)
    : host_(std::move(host)), timeout_(timeoutSeconds), ftp_(std::move(ftp))
{
    while (host_.endsWith(QLatin1Char('/')))
        host_.chop(1);
}

QString MSoftBackend::post(const char* path, const FormFields& fields, const QString& failReply) const
{
    // With no host configured, no request is made and the caller's fixed failure reply stands in,
    // so every method sees the same result as a failed connection.
    if (host_.isEmpty())
        return failReply;
    return FormPost(host_ + QString::fromLatin1(path), fields, failReply, timeout_);
}

FormFields MSoftBackend::account() const
{
    return {field("sid", id_), field("spw", password_)};
}

bool MSoftBackend::login(const QString& id, const QString& password, QString* failureNotice)
{
    id_ = id;
    password_ = password;
    // The failure reply "3" makes an unset or unreachable host take the "server unreachable"
    // branch below; only code 1 means success.
    const long long code = ValInt(post("/member/Login_proc.asp", account(), QStringLiteral("3")));
    if (code == 1)
        return true;
    // Codes 2 and 3 get their own notices; 0 and any other code get the general login failure.
    if (failureNotice)
        *failureNotice = code == 2   ? QStringLiteral("***** 로그인: 아이디 또는 비밀번호를 다시 확인하세요 *********")
                         : code == 3 ? QStringLiteral("***** 로그인: 서버접속불능 *********")
                                     : QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********");
    return false;
}

void MSoftBackend::readPrices(const QString& reply, SmsBalance& b)
{
    const QStringList parts = reply.split(QLatin1Char('|'));
    b.smsPrice = parts.size() > 1 ? static_cast<double>(ValInt(parts[0])) : 0;
    b.lmsPrice = parts.size() > 2 ? static_cast<double>(ValInt(parts[1])) : 0;
    // The MMS price is everything after the last bar that was read, capped at the third field.
    // Tracing "100|300": SMS 100, LMS 0 (there is no second bar), last = 1, MMS 300. A single
    // "200" gives last = 0 and MMS 200.
    const qsizetype last = std::min<qsizetype>(parts.size() - 1, 2);
    b.mmsPrice = static_cast<double>(ValInt(parts.mid(last).join(QLatin1Char('|'))));
}

SmsBalance MSoftBackend::balance()
{
    SmsBalance b;
    // The failure reply "-1" makes the cash negative, and that is what clears b.ok below.
    b.cash = ValInt(post("/member/CashCheck_proc.asp", account(), QStringLiteral("-1")));
    readPrices(post("/member/price_proc.asp", account(), QStringLiteral("0|0|0")), b);
    // A failed price request leaves the prices 0: no message can be paid for, and
    // nothing divides by them (messagesFor).
    b.ok = b.cash >= 0;
    return b;
}

SmsReply MSoftBackend::send(const SmsRequest& r, const QString& recipient, bool group)
{
    FormFields fields = account();
    // Only LMS and MMS carry a title, trimmed and ended by a line feed; SMS sends an empty one.
    const QString title = r.kind == SmsKind::Sms ? QString() : r.title.trimmed() + QLatin1Char('\n');
    // A single SMS sends no sTitle field at all, while an SMS in a group sends it empty.
    if (r.kind != SmsKind::Sms || group)
        fields << field("sTitle", title);
    fields << field("sRecv", recipient) << field("sSend", r.sender) << field("sContent", r.message)
           << field("dSendDate", r.reservation);
    const char* path = "/sendmsg/SendMsg_Proc.asp";
    // MMS posts to its own script with the uploaded photo's name in sFile and sends no sKind; SMS
    // and LMS share one script and are told apart by sKind.
    if (r.kind == SmsKind::Mms) {
        fields << field("sFile", r.photoFile);
        path = "/sendmsg/SendMMS_Proc.asp";
    } else {
        fields << field("sKind", kindName(r.kind));
    }
    const QString reply = post(path, fields, kSendFailed);
    // The whole reply is both the code and the text. sendOne leaves the accepted count at 0; only
    // sendBatch sets it.
    return {static_cast<int>(ValInt(reply)), reply, 0};
}

SmsReply MSoftBackend::sendOne(const SmsRequest& request)
{
    return send(request, request.recipient, false);
}

SmsReply MSoftBackend::sendBatch(const SmsRequest& request)
{
    // One recipient a request (the policy's batch size is 1).
    SmsReply reply = send(request, request.numbers.value(0), true);
    // Each batch posts one number, the first; value(0) gives an empty recipient when the list is
    // empty. So accepted is 1 when the code is positive and 0 otherwise.
    reply.accepted = reply.code > 0 ? 1 : 0;
    return reply;
}

QString MSoftBackend::uploadPhoto(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    // The remote name is "test", twelve time digits down to the second, and the file's extension
    // when there is one. Two uploads within the same second get the same name.
    const QString remote = QStringLiteral("test") + currentDateTime().toString(QStringLiteral("yyMMddHHmmss")) +
                           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // Pending events are processed before and after the blocking upload, so the window can repaint
    // around it.
    QCoreApplication::processEvents();
    const xb::Result<qint64> stored = ftpUpload(ftp_, path, remote);
    QCoreApplication::processEvents();
    // The remote name is returned only when ftpUpload reports success; an empty string tells the
    // caller the upload failed.
    return stored ? remote : QString();
}

QString MSoftBackend::failureNotice(const SmsReply& reply) const
{
    // Every notice starts with the same prefix. Codes with no case of their own fall to the
    // default, which appends the raw reply text in brackets.
    const auto line = [](const char16_t* body) { return QStringLiteral("******** 전송실패: ") + QString::fromUtf16(body); };
    switch (reply.code) {
    case -1: return line(u"제목길이 36바이트 초과 ****************");
    case -2: return line(u"아이디/비밀번호 일치하지 않음 ****************");
    case -3: return line(u"보유캐쉬 모자름 ****************");
    case -4: return line(u"날짜정보 글자수 오류 ***********");
    case -5: return line(u"단문 90바이트 초과 / 장문 2000바이트 초과 *************");
    case -6: return line(u"사진첨부 전송실패 *************");
    case -7: return line(u"서버접속불능 *************");
    default: return line(u"알수없는 오류 (") + reply.text + QLatin1Char(')');
    }
}

QString MSoftBackend::successNotice(SmsKind kind) const
{
    return kindName(kind) + QStringLiteral(" 전송을 완료하였습니다");
}

QString MSoftBackend::balanceMessage(const SmsBalance& b) const
{
    // Amounts are formatted through FormatNumberMask; prices are truncated to whole numbers for
    // display, while the counts come from messagesFor using the full price.
    const auto amount = [](long long v) { return FormatNumberMask(QString::number(v), QStringLiteral("99,999,999")); };
    QString text = QStringLiteral("사용 가능한 금액 : ") + amount(b.cash);
    const struct {
        const char16_t* label;
        double unit;
    } rows[] = {{u"   SMS 건당 금액 : ", b.smsPrice}, {u"   LMS 건당 금액 : ", b.lmsPrice}, {u"   MMS 건당 금액 : ", b.mmsPrice}};
    // Each of the three rows starts after "\r\r" and shows a price and how many messages the cash
    // pays for at that price.
    for (const auto& row : rows)
        text += QStringLiteral("\r\r") + QString::fromUtf16(row.label) + amount(static_cast<long long>(row.unit)) +
                QStringLiteral("      가능 건수 : ") +
                FormatNumberMask(QString::number(messagesFor(b.cash, row.unit)), QStringLiteral("9,999,999"));
    return text;
}

QString MSoftBackend::pageUrl(const QString& path, bool withPassword) const
{
    // The id is always form-encoded into sId; the password is added as spw only when withPassword
    // is set.
    QString url = host_ + path + QStringLiteral("?sId=") + QString::fromLatin1(formEncode(id_));
    if (withPassword)
        url += QStringLiteral("&spw=") + QString::fromLatin1(formEncode(password_));
    return url;
}

} // namespace nq
