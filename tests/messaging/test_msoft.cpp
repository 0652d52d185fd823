// The MSoft backend driven by the send engine against a local HTTP server and a local
// FTP server (active transfers), as the vendor window drives it.
#include "messaging/msoft_backend.h"

#include "common/settings/messages.h"
#include "platform/clock.h"
#include "support/ftp_peer.h"
#include "support/local_http_server.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace nq;

namespace {

// Paths on the local HTTP server the backend posts to. Tests set their replies and read back the
// requests sent to each one.
constexpr const char* kLogin = "/member/Login_proc.asp";
constexpr const char* kCash = "/member/CashCheck_proc.asp";
constexpr const char* kPrice = "/member/price_proc.asp";
constexpr const char* kSend = "/sendmsg/SendMsg_Proc.asp";
constexpr const char* kMms = "/sendmsg/SendMMS_Proc.asp";

// The account uses active transfers (passive off) and a 10-second read timeout.
FtpAccount ftpOf(const test::FtpPeer& peer, const QString& user = "uploader", const QString& password = "secret")
{
    FtpAccount a{"127.0.0.1", peer.port(), user, password};
    a.passive = false;
    a.readTimeoutMs = 10000;
    return a;
}

// Members are built in declaration order. server and ftp must exist before backend reads
// server.base() and the FTP port, and backend before engine takes it. The constructor writes the
// account that policy "4" reads, with a '&' in the password. It also sets default replies: login
// success, 10000 cash, three prices, and successful sends.
struct Seat {
    test::TempProgramFolder root;
    LocalHttpServer server;
    test::FtpPeer ftp;
    MSoftBackend backend;
    SmsEngine engine{smsPolicy("4"), backend};

    explicit Seat(const QString& ftpUser = "uploader", const QString& ftpPassword = "secret")
        : backend(server.base(), 2, ftpOf(ftp, ftpUser, ftpPassword))
    {
        root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nUser4ID=me\r\nUser4Pass=p&w\r\nDUPE=Y\r\n");
        server.reply(kLogin, "1");
        server.reply(kCash, "10000");
        server.reply(kPrice, "20|50|200");
        server.reply(kSend, "1");
        server.reply(kMms, "1");
    }
};

// One recipient, a sender number, a short message, a title, and a date and time that a reserved
// send uses.
SmsScreen screen()
{
    SmsScreen s;
    s.to = QStringLiteral("010-1234-5678");
    s.from = QStringLiteral("02-555-0000");
    s.message = QStringLiteral("안내");
    s.title = QStringLiteral("제목");
    s.date = QStringLiteral("2024.03.05");
    s.time = QStringLiteral("09:30");
    return s;
}

// 3000 bytes in a varying pattern, so the stored upload must match byte for byte.
QByteArray photoBytes()
{
    QByteArray b;
    for (int i = 0; i < 3000; ++i)
        b.append(static_cast<char>(i * 7 % 256));
    return b;
}

QString writePhoto(const test::TempProgramFolder& root)
{
    const QString path = root.path() + QStringLiteral("photo.jpg");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(photoBytes());
    return path;
}

} // namespace

TEST(MSoft, PriceRepliesAndAFailedPriceRequest)
{
    // Prices follow the field count. Three fields give SMS, LMS and MMS in order; "20|50" gives
    // SMS 20, LMS 0, MMS 50; a single "200" is the MMS price alone.
    const struct {
        QString reply;
        double sms, lms, mms;
    } cases[] = {
        {"20|50|200", 20, 50, 200},
        {"200", 0, 0, 200},
        {"20|50", 20, 0, 50},
        {"0|0|0", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SmsBalance b;
        MSoftBackend::readPrices(c.reply, b);
        EXPECT_EQ(b.smsPrice, c.sms) << c.reply.toStdString();
        EXPECT_EQ(b.lmsPrice, c.lms) << c.reply.toStdString();
        EXPECT_EQ(b.mmsPrice, c.mms) << c.reply.toStdString();
    }

    // The price request fails: no count can be paid for, nothing divides by 0, and a
    // group is refused with the balance notice.
    Seat seat;
    MessageRecorder messages;
    // The price page answers HTTP 500 with an empty body.
    seat.server.reply(kPrice, "", 500);
    ASSERT_TRUE(seat.engine.login(false));
    seat.engine.refreshBalance();
    // Cash still shows 10,000, while the failed prices leave 0 in the other labels and 0 possible
    // counts in the message.
    EXPECT_EQ(seat.engine.balanceLabels(), (QStringList{"10,000", "0", "0"}));
    EXPECT_EQ(seat.engine.balanceMessage(), QStringLiteral("사용 가능한 금액 :     10,000\r\r"
                                                           "   SMS 건당 금액 :          0      가능 건수 :         0\r\r"
                                                           "   LMS 건당 금액 :          0      가능 건수 :         0\r\r"
                                                           "   MMS 건당 금액 :          0      가능 건수 :         0"));
    // One recipient goes in the group list, and groupHeading(1) turns the screen's recipient into
    // a group send of one.
    SmsRecipient entry;
    entry.Phone = QStringLiteral("010-1111-2222");
    ASSERT_TRUE(seat.engine.recipients().add(entry));
    SmsScreen s = screen();
    s.to = groupHeading(1);
    EXPECT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Stopped);
    EXPECT_TRUE(seat.server.requestsTo(kSend).isEmpty());
    // The group is stopped before any send post, with the low-balance notice.
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("단체발송 1건을 보내기에 잔액이 부족합니다")));
}

TEST(MSoft, LoginAndSendsEncodeEveryValue)
{
    Seat seat;
    MessageRecorder messages;
    ScopedFixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    ASSERT_TRUE(seat.engine.login(false));
    // The '&' in the password is sent as %26, so it stays one form value.
    EXPECT_EQ(seat.server.requestsTo(kLogin).at(0).body, "sid=me&spw=p%26w");

    SmsScreen s = screen();
    s.reserve = true;
    // A recipient carrying "&sKind=LMS" is percent-encoded whole, so the post still has a single
    // sKind, SMS.
    s.to = QStringLiteral("010-1234-5678&sKind=LMS");
    ASSERT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Sent);
    // The clock stands on 3/1, before the reserved time. "2024.03.05" and "09:30" become
    // "2024-03-05+09%3A30": a '+' for the space and %3A for the colon.
    EXPECT_EQ(seat.server.requestsTo(kSend).at(0).body,
              "sid=me&spw=p%26w&sRecv=010-1234-5678%26sKind%3DLMS&sSend=02-555-0000&sContent=%BE%C8%B3%BB"
              "&dSendDate=2024-03-05+09%3A30&sKind=SMS");
    EXPECT_EQ(messages.lastText(), QStringLiteral("SMS 전송을 완료하였습니다"));

    // A long message without a photo, sent at once after the reserved time.
    clock.set(QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
    s.sms = false;
    s.reserve = false;
    s.to = QStringLiteral("010-1234-5678");
    s.title = QStringLiteral(" a&b ");
    s.message = QString(100, QLatin1Char('a'));
    ASSERT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Sent);
    EXPECT_EQ(seat.server.requestsTo(kSend).at(1).body,
              "sid=me&spw=p%26w&sTitle=a%26b%0A&sRecv=010-1234-5678&sSend=02-555-0000&sContent=" +
                  QByteArray(100, 'a') + "&dSendDate=&sKind=LMS");
    EXPECT_EQ(messages.lastText(), QStringLiteral("LMS 전송을 완료하였습니다"));

    // "0" and a non-number give the unknown-error notice quoting the reply, and "-3" gives the
    // cash-shortage notice. An HTTP 500 further on gives the no-connection notice.
    const struct {
        QByteArray reply;
        QString notice;
    } codes[] = {
        {"0", QStringLiteral("******** 전송실패: 알수없는 오류 (0)")},
        {"error page", QStringLiteral("******** 전송실패: 알수없는 오류 (error page)")},
        {"-3", QStringLiteral("******** 전송실패: 보유캐쉬 모자름 ****************")},
    };
    for (const auto& c : codes) {
        seat.server.reply(kSend, c.reply);
        EXPECT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Failed) << c.reply.constData();
        EXPECT_TRUE(messages.texts().contains(c.notice)) << c.reply.constData();
    }
    seat.server.reply(kSend, "", 500);
    EXPECT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Failed);
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("******** 전송실패: 서버접속불능 *************")));
}

TEST(MSoft, APhotoGoesByFtpUnderItsTimeNameBeforeThePost)
{
    Seat seat;
    MessageRecorder messages;
    // At 09:30:07 on 2024-03-05, the upload is named test240305093007.jpg: the date and time to
    // the second.
    ScopedFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30, 7)));
    const QString photo = writePhoto(seat.root);
    ASSERT_TRUE(seat.engine.login(false));
    SmsScreen s = screen();
    s.sms = false;
    s.photo = photo;
    ASSERT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Sent);
    QFile stored(seat.ftp.home() + QStringLiteral("/test240305093007.jpg"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), photoBytes());
    // A PORT or EPRT command shows the transfer ran in active mode.
    EXPECT_TRUE(seat.ftp.verbs().contains("PORT") || seat.ftp.verbs().contains("EPRT"));
    const QVector<LocalHttpServer::Request> posts = seat.server.requestsTo(kMms);
    ASSERT_EQ(posts.size(), 1);
    // The MMS post comes after the upload and ends by naming the stored file in sFile.
    EXPECT_TRUE(posts[0].body.endsWith("&sFile=test240305093007.jpg")) << posts[0].body.constData();
    EXPECT_EQ(messages.lastText(), QStringLiteral("MMS 전송을 완료하였습니다"));
}

TEST(MSoft, ARefusedUploadIsCodeMinus6AndNoPost)
{
    const struct {
        const char* what;
        QString user, password;
    } refusals[] = {{"login refused", "uploader", "wrong"}, {"STOR refused", "readonly", "secret"}};
    for (const auto& r : refusals) {
        Seat seat(r.user, r.password);
        MessageRecorder messages;
        const QString photo = writePhoto(seat.root);
        ASSERT_TRUE(seat.engine.login(false));
        SmsScreen s = screen();
        s.sms = false;
        s.photo = photo;
        EXPECT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Failed) << r.what;
        EXPECT_TRUE(seat.server.requestsTo(kMms).isEmpty()) << r.what;
        EXPECT_TRUE(messages.texts().contains(QStringLiteral("******** 전송실패: 사진첨부 전송실패 *************")))
            << r.what;
        // Neither refusal may put the FTP password into any notice.
        EXPECT_FALSE(messages.texts().join("").contains(r.password)) << r.what;
    }
}

TEST(MSoft, AGroupPostsOncePerRecipientAndCountsEveryFailedPost)
{
    Seat seat;
    MessageRecorder messages;
    // The second post fails; the third answers 0, which is no success either.
    seat.server.replies(kSend, {{200, "1"}, {500, ""}, {200, "0"}, {200, "1"}});
    ASSERT_TRUE(seat.engine.login(false));
    seat.engine.refreshBalance();
    for (int i = 1; i <= 4; ++i) {
        SmsRecipient entry;
        entry.Phone = QStringLiteral("010-0000-000%1").arg(i);
        entry.Name = QStringLiteral("이름%1").arg(i);
        ASSERT_TRUE(seat.engine.recipients().add(entry));
    }
    SmsScreen s = screen();
    s.message = QStringLiteral(".NAME님");
    s.to = groupHeading(4);
    // The send reports Failed, yet all four posts go out: each recipient gets its own post, and a
    // failed one does not stop the rest.
    EXPECT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Failed);
    const QVector<LocalHttpServer::Request> posts = seat.server.requestsTo(kSend);
    ASSERT_EQ(posts.size(), 4);
    // Group posts carry an sTitle field, empty here even though the screen has a title.
    EXPECT_TRUE(posts[0].body.startsWith("sid=me&spw=p%26w&sTitle=&sRecv=010-0000-0001&")) << posts[0].body.constData();
    EXPECT_TRUE(posts[3].body.contains("sRecv=010-0000-0004"));
    // Two errors are counted: the HTTP 500 and the reply "0".
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("단체발송을 완료하였습니다 ( 4 )\r\r"
                                                         "2개의 자료가 전송시에 오류가 발생하였습니다\r"
                                                         "성공여부는 [전송결과조회]에서 확인이 가능합니다")))
        << messages.texts().join("\n").toStdString();
}

TEST(MSoft, PagesCarryTheEncodedAccount)
{
    Seat seat;
    MessageRecorder messages;
    ASSERT_TRUE(seat.engine.login(false));
    // The second argument decides whether the encoded password is added after sId.
    EXPECT_EQ(seat.backend.pageUrl("/payment/pay1.asp", false), seat.server.base() + "/payment/pay1.asp?sId=me");
    EXPECT_EQ(seat.backend.pageUrl("/user/login.asp", true), seat.server.base() + "/user/login.asp?sId=me&spw=p%26w");
}
