/*
 * Wraps a second vendor's form-post service behind SmsBackend. Its replies are bar-separated
 * records: a code, then text or numbers. login stores the id and password and takes a cid from the
 * login reply; the single and group send posts carry all three, so login has to succeed first.
 * Every post goes through post(), which falls back to the caller's fixed failure reply when no
 * host is set or the request fails. uploadPhoto renames a photo whose name is not plain ASCII
 * before posting it, and its reply gives the name that sends later pass in sFile.
 */
#include "messaging/munjane_backend.h"

#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/text/routines_numbers.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "platform/web_hosts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace nq {

namespace {

// This failure reply has bars, so a failed send yields code -21 and the text "접속오류" rather than
// the -23 used for a reply without bars.
const QString kSendFailed = QStringLiteral("-21|접속오류|0");

QString fieldAfter(const QString& reply, int index)
{
    return reply.section(QLatin1Char('|'), index, index);
}

QString kindName(SmsKind kind)
{
    return kind == SmsKind::Sms ? QStringLiteral("SMS") : kind == SmsKind::Lms ? QStringLiteral("LMS")
                                                                                : QStringLiteral("MMS");
}

} // namespace

MunjaneBackend::MunjaneBackend()
    : MunjaneBackend(programUserIni().readString(QString::fromLatin1(web::Section),
                                                 QString::fromLatin1(web::MunjaneSite), QString()),
                     programUserIni().readInteger(QString::fromLatin1(web::Section),
                                                  QString::fromLatin1(web::PostTimeout), web::DefaultPostTimeout))
{
}

MunjaneBackend::MunjaneBackend(QString host, int timeoutSeconds)
    : host_(std::move(host)), timeout_(timeoutSeconds)
{
    while (host_.endsWith(QLatin1Char('/')))
        host_.chop(1);
}

// Field 0 is taken even when the reply has no bar, so a bare reply "1" gives code 1.
int MunjaneBackend::replyCode(const QString& reply)
{
    return static_cast<int>(ValInt(reply.section(QLatin1Char('|'), 0, 0)));
}

// Text counts only when two bars are present: "-10|word|0" gives "word", while "-10|word" gives an
// empty string.
QString MunjaneBackend::replyText(const QString& reply)
{
    return reply.count(QLatin1Char('|')) >= 2 ? fieldAfter(reply, 1) : QString();
}

// An empty host returns failReply without posting, the same as a failed connection.
QString MunjaneBackend::post(const char* path, const FormFields& fields, const QString& failReply) const
{
    if (host_.isEmpty())
        return failReply;
    return FormPost(host_ + QString::fromLatin1(path), fields, failReply, timeout_);
}

FormFields MunjaneBackend::account() const
{
    return {{QStringLiteral("sid"), id_}, {QStringLiteral("spw"), password_}};
}

bool MunjaneBackend::login(const QString& id, const QString& password, QString* failureNotice)
{
    id_ = id;
    password_ = password;
    // The failure reply is empty, so an unset host or a failed post lands in case 0 below, and the
    // notice shows the raw reply.
    const QString reply = post("/csmember/Login_proc.asp", account(), QString());
    int code = 0;
    // A reply without a bar is treated as code 0. In that case cid_ keeps whatever an earlier
    // login stored.
    if (reply.contains(QLatin1Char('|'))) {
        code = replyCode(reply);
        // cid_ is everything after the first bar, later bars included; "1|abc|x" stores "abc|x".
        cid_ = reply.section(QLatin1Char('|'), 1);
    }
    if (code == 1)
        return true;
    QString text;
    switch (code) {
    case 0: text = QStringLiteral("***** 로그인(0) 반환값 오류 <") + reply + QStringLiteral("> *********"); break;
    case 2: text = QStringLiteral("***** 로그인(1) 아이디 또는 비밀번호를 다시 확인하세요 *********"); break;
    case 3: text = QStringLiteral("***** 로그인(2) 일시정지회원 *********"); break;
    case 9: text = QStringLiteral("***** 로그인(3) 시스템오류 *********"); break;
    default: text = QStringLiteral("***** 로그인(9) 로그인을 실패하였습니다 **********"); break;
    }
    if (failureNotice)
        *failureNotice = text;
    return false;
}

SmsBalance MunjaneBackend::balance()
{
    // The failure reply has code 0, so a failed request always leaves ok false.
    const QString reply = post("/csmember/CashCheck_proc.asp", account(),
                               QStringLiteral("0|0.00|0.00|0.00|0.00|0.00"));
    const QStringList parts = reply.split(QLatin1Char('|'));
    SmsBalance b;
    // A field counts only when the bar that ends it is there; the free count is the rest.
    const int code = static_cast<int>(ValInt(parts.value(0)));
    // Tracing "1|5000|9.5|30|100|20": code 1, cash 5000, prices 9.5, 30 and 100, free count 20.
    // "1|5000" leaves the cash unset because no bar ends it.
    if (parts.size() > 2)
        b.cash = ValInt(parts[1]);
    b.smsPrice = parts.size() > 3 ? ValFloat(parts[2]) : 0;
    b.lmsPrice = parts.size() > 4 ? ValFloat(parts[3]) : 0;
    b.mmsPrice = parts.size() > 5 ? ValFloat(parts[4]) : 0;
    // Everything after the fifth bar is joined back together before ValInt reads it as the free
    // count.
    b.freeCount = parts.size() > 5 ? ValInt(parts.mid(5).join(QLatin1Char('|'))) : 0;
    // Besides code 1, a positive SMS price is needed before the balance counts as good.
    b.ok = code == 1 && b.smsPrice > 0;
    return b;
}

SmsReply MunjaneBackend::sendOne(const SmsRequest& r)
{
    FormFields fields = account();
    // The same fields go in a different order for SMS than for LMS and MMS. Only non-SMS sends
    // carry a title, ended by a line feed, and only MMS carries the uploaded photo's name.
    if (r.kind == SmsKind::Sms) {
        fields << qMakePair(QStringLiteral("cid"), cid_) << qMakePair(QStringLiteral("sRecv"), r.recipient)
               << qMakePair(QStringLiteral("sSend"), r.sender) << qMakePair(QStringLiteral("dSendDate"), r.reservation)
               << qMakePair(QStringLiteral("sKind"), QStringLiteral("SMS"))
               << qMakePair(QStringLiteral("sContent"), r.message);
    } else {
        fields << qMakePair(QStringLiteral("sRecv"), r.recipient) << qMakePair(QStringLiteral("sSend"), r.sender)
               << qMakePair(QStringLiteral("dSendDate"), r.reservation) << qMakePair(QStringLiteral("cid"), cid_);
        if (r.kind == SmsKind::Mms)
            fields << qMakePair(QStringLiteral("sFile"), r.photoFile);
        fields << qMakePair(QStringLiteral("sKind"), kindName(r.kind))
               << qMakePair(QStringLiteral("sTitle"), r.title + QLatin1Char('\n'))
               << qMakePair(QStringLiteral("sContent"), r.message);
    }
    const QString reply = post("/csmember/SendMsg_Proc.asp", fields, kSendFailed);
    // A reply with no bar, such as an error page, becomes code -23 with no text.
    if (!reply.contains(QLatin1Char('|')))
        return {-23, QString(), 0};
    return {replyCode(reply), replyText(reply), 0};
}

SmsReply MunjaneBackend::sendBatch(const SmsRequest& r)
{
    // The whole group goes in one post, its numbers joined with bars.
    const QString numbers = r.numbers.join(QLatin1Char('|'));
    FormFields fields = account();
    if (r.kind == SmsKind::Sms) {
        fields << qMakePair(QStringLiteral("sTitle"), QString()) << qMakePair(QStringLiteral("sRecv"), numbers)
               << qMakePair(QStringLiteral("sSend"), r.sender) << qMakePair(QStringLiteral("dSendDate"), r.reservation)
               << qMakePair(QStringLiteral("cid"), cid_) << qMakePair(QStringLiteral("sKind"), QStringLiteral("SMS"))
               << qMakePair(QStringLiteral("sContent"), r.message);
    } else {
        fields << qMakePair(QStringLiteral("sRecv"), numbers) << qMakePair(QStringLiteral("sSend"), r.sender)
               << qMakePair(QStringLiteral("dSendDate"), r.reservation);
        if (r.kind == SmsKind::Mms)
            fields << qMakePair(QStringLiteral("sFile"), r.photoFile);
        fields << qMakePair(QStringLiteral("cid"), cid_) << qMakePair(QStringLiteral("sKind"), kindName(r.kind))
               << qMakePair(QStringLiteral("sTitle"), r.title + QLatin1Char('\n'))
               << qMakePair(QStringLiteral("sContent"), r.message);
    }
    // Group sends use their own script; the failure reply and the -23 rule are the same as in
    // sendOne.
    const QString reply = post("/csmember/SendGroupMsg_Proc.asp", fields, kSendFailed);
    if (!reply.contains(QLatin1Char('|')))
        return {-23, QString(), 0};
    const int code = replyCode(reply);
    // When the code is positive, field 1 is the accepted count: "1|350|x" gives code 1, text "350"
    // and 350 accepted. Otherwise it is 0.
    return {code, fieldAfter(reply, 1), code > 0 ? ValInt(fieldAfter(reply, 1)) : 0};
}

QString MunjaneBackend::uploadPhoto(const QString& path)
{
    QString upload = path;
    const QByteArray bytes = toCp949(path);
    // The name counts as plain only if every byte of its CP949 form is at most 'z'. Korean
    // characters encode to bytes above 0x7F and so fail, as do '{', '|', '}' and '~'; the unsigned
    // cast keeps high bytes from reading as negative.
    const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) <= 'z'; });
    if (!plain) {
        // The service cannot take a Korean file name: upload a copy under a
        // name made of the time in the program's DOC folder.
        const QString folder = programFolder() + QStringLiteral("DOC");
        // If the DOC folder cannot be created, the upload is abandoned with an empty name.
        if (!QDir().mkpath(folder))
            return {};
        const QDateTime now = currentDateTime();
        const QString suffix = QFileInfo(path).suffix();
        // The copy's name is twelve time digits, then the two minute digits again, then the
        // extension if there is one.
        upload = folder + QLatin1Char('/') + now.toString(QStringLiteral("yyMMddHHmmss")) +
                 now.toString(QStringLiteral("mm")) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
        // A copy left from an earlier upload under the same name is removed first, because
        // QFile::copy does not overwrite an existing file.
        QFile::remove(upload);
        if (!QFile::copy(path, upload))
            return {};
    }
    // The host is checked only after the copy, so a renamed copy can be left in DOC even when
    // nothing is posted.
    if (host_.isEmpty())
        return {};
    // A failed post reads as "2|접속오류", which does not start with '1' and so yields an empty name.
    const QString reply = FormPostFile(host_ + QStringLiteral("/csmember/csUpload.asp"), QStringLiteral("FILE"),
                                       upload, QStringLiteral("2|접속오류"), timeout_);
    // A good reply is "1" and a separator followed by the stored name; reply.mid(2) takes the
    // name, so "1|a.jpg" gives "a.jpg".
    return reply.startsWith(QLatin1Char('1')) ? reply.mid(2) : QString();
}

// Codes -10 to -12 quote the reply's text between angle brackets; any other code is shown in
// brackets with the text after it.
QString MunjaneBackend::failureNotice(const SmsReply& reply) const
{
    const auto line = [](const QString& body) { return QStringLiteral("******** ") + body; };
    switch (reply.code) {
    case -1: return line(QStringLiteral("전송실패(-1) 제목길이 36바이트 초과 ****************"));
    case -2: return line(QStringLiteral("전송실패(-2) 아이디/비밀번호 일치하지 않음 ****************"));
    case -3: return line(QStringLiteral("전송실패(-3) 보유캐쉬 모자름 ****************"));
    case -4: return line(QStringLiteral("전송실패(-4) 날짜정보 글자수 오류 ***********"));
    case -8: return line(QStringLiteral("전송실패(-8) 승인번호오류 ****************"));
    case -9: return line(QStringLiteral("전송실패(-9) 시스템오류 ****************"));
    case -10: return line(QStringLiteral("전송실패(-10) 금지어필터링 : <") + reply.text + QStringLiteral("> ***********"));
    case -11: return line(QStringLiteral("전송실패(-11) 수신거부tel : <") + reply.text + QStringLiteral("> ***********"));
    case -12: return line(QStringLiteral("전송실패(-12) 수신거부ip : <") + reply.text + QStringLiteral("> ***********"));
    default:
        return line(QStringLiteral("기타전송실패(%1) ").arg(reply.code) + reply.text + QStringLiteral(" ****************"));
    }
}

QString MunjaneBackend::successNotice(SmsKind kind) const
{
    return kindName(kind) + QStringLiteral(" 전송을 완료하였습니다");
}

// The page path and the form-encoded id, password and cid are joined directly; the path itself has
// to supply the "?" before "sId=".
QString MunjaneBackend::pageUrl(const QString& path) const
{
    return host_ + path + QStringLiteral("sId=") + QString::fromLatin1(formEncode(id_)) + QStringLiteral("&sPw=") +
           QString::fromLatin1(formEncode(password_)) + QStringLiteral("&cid=") +
           QString::fromLatin1(formEncode(cid_));
}

} // namespace nq
