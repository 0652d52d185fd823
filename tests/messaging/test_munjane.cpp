// The Munjane backend driven by the send engine against a local HTTP server.
#include "messaging/munjane_backend.h"

#include "common/settings/messages.h"
#include "platform/clock.h"
#include "support/local_http_server.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace nq;

namespace {

// Paths on the local HTTP server the backend calls. kGroup takes batched group sends, and kUpload
// takes photos.
constexpr const char* kLogin = "/csmember/Login_proc.asp";
constexpr const char* kBalance = "/csmember/CashCheck_proc.asp";
constexpr const char* kSend = "/csmember/SendMsg_Proc.asp";
constexpr const char* kGroup = "/csmember/SendGroupMsg_Proc.asp";
constexpr const char* kUpload = "/csmember/csUpload.asp";

// backend reads server.base(), so server must be declared before it, and engine after backend. The
// account is written for policy "5" with a '&' in the password. Login answers "1|A7", and the
// balance reply gives cash, three prices and a free count.
struct Seat {
    test::TempProgramFolder root;
    LocalHttpServer server;
    MunjaneBackend backend{server.base(), 2};
    SmsEngine engine{smsPolicy("5"), backend};

    Seat()
    {
        root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nUser5ID=me\r\nUser5Pass=p&w\r\nDUPE=Y\r\n");
        server.reply(kLogin, "1|A7");
        server.reply(kBalance, "1|10000|18.5|40|200|3");
    }
};

// The date and time match the fixed clock used below, so a send from this screen goes out at once
// with an empty dSendDate.
SmsScreen screen()
{
    SmsScreen s;
    s.to = QStringLiteral("010-1234-5678");
    s.from = QStringLiteral("02-555-0000");
    s.message = QStringLiteral("안내");
    s.date = QStringLiteral("2026.03.05");
    s.time = QStringLiteral("10:00");
    return s;
}

} // namespace

TEST(Munjane, LoginRepliesAndTheirNotices)
{
    // The first field picks the notice: 1 succeeds and keeps A7 as cid; 2 gives (1), 3 gives (2),
    // 9 gives (3), another number gives (9). A reply with no '|' gives (0) and quotes the reply.
    const struct {
        QByteArray reply;
        bool ok;
        QString notice; // start of the failure notice
    } cases[] = {
        {"1|A7", true, ""},
        {"OK", false, "***** 로그인(0) 반환값 오류 <OK> *********"},
        {"2|x", false, "***** 로그인(1) 아이디 또는 비밀번호를 다시 확인하세요 *********"},
        {"3|x", false, "***** 로그인(2) 일시정지회원 *********"},
        {"9|x", false, "***** 로그인(3) 시스템오류 *********"},
        {"7|x", false, "***** 로그인(9) 로그인을 실패하였습니다 **********"},
    };
    for (const auto& c : cases) {
        Seat seat;
        MessageRecorder messages;
        seat.server.reply(kLogin, c.reply);
        // login(true) reports success in a message. login(false) stays silent, as the balance
        // test's zero message count shows.
        EXPECT_EQ(seat.engine.login(true), c.ok) << c.reply.constData();
        if (c.ok) {
            EXPECT_EQ(seat.backend.cid(), "A7");
            EXPECT_EQ(messages.lastText(), QStringLiteral("\r로그인에 성공하였습니다.\r\r"));
        } else {
            EXPECT_TRUE(messages.lastText().startsWith(c.notice)) << messages.lastText().toStdString();
            EXPECT_TRUE(messages.lastText().endsWith(QStringLiteral("아이디/패스워드를 확인하세요")));
            EXPECT_FALSE(messages.lastText().contains(QStringLiteral("p&w")));
        }
        // Every login posts the same encoded body, whatever the reply.
        EXPECT_EQ(seat.server.requests().at(0).body, "sid=me&spw=p%26w");
    }
}

// An older file kept the password in clear: it moves into the user's secret store at
// its first reading, the file keeps the key empty, and the next login still signs in.
TEST(Munjane, AnOlderFilesPasswordMovesIntoTheSecretStore)
{
    Seat seat;
    MessageRecorder messages;
    ASSERT_TRUE(seat.engine.login(false));
    const QByteArray ini = seat.root.readFile("LOG/KVUSER.INI");
    // After the first login, the key stays with an empty value and the password text is gone from
    // the file.
    EXPECT_TRUE(ini.contains("User5Pass=\r\n")) << ini.constData();
    EXPECT_FALSE(ini.contains("p&w"));
    ASSERT_TRUE(seat.engine.login(false));
    QByteArrayList logins;
    for (const auto& request : seat.server.requests())
        if (request.path.startsWith(kLogin))
            logins << request.body;
    // Both logins send the same encoded password; the second one reads it from the secret store.
    EXPECT_EQ(logins, QByteArrayList({"sid=me&spw=p%26w", "sid=me&spw=p%26w"}));
}

TEST(Munjane, ANoConnectionLoginQuotesAnEmptyReply)
{
    test::TempProgramFolder root;
    root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nUser5ID=me\r\nUser5Pass=pw\r\n");
    // Nothing accepts connections on refusedPort(), so the reply is empty and the notice quotes it
    // as "<>".
    MunjaneBackend backend(QStringLiteral("http://127.0.0.1:%1").arg(refusedPort()), 2);
    SmsEngine engine(smsPolicy("5"), backend);
    MessageRecorder messages;
    EXPECT_FALSE(engine.login(false));
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("***** 로그인(0) 반환값 오류 <> *********\r\r")));
}

TEST(Munjane, BalanceReplyFillsTheLabelsAndTheMessage)
{
    Seat seat;
    MessageRecorder messages;
    ASSERT_TRUE(seat.engine.login(false));
    seat.engine.refreshBalance();
    // Cash 10000 at an SMS price of 18.5 gives 540.5, shown as 540. LMS at 40 gives 250, and MMS
    // at 200 gives 50. The free count of 3 is not added.
    EXPECT_EQ(seat.engine.balanceLabels(), (QStringList{"10,000", "18.5", "540"}));
    EXPECT_EQ(seat.engine.balanceMessage(),
              QStringLiteral("사용 가능한 금액 : 10,000    무료 건수 : 3\r\r   SMS 단가(가능건수) : 18.50 (540)\r\r"
                             "   LMS 단가(가능건수) : 40.00 (250)\r\r   MMS 단가(가능건수) : 200.00 (50)"));
    EXPECT_EQ(messages.count(), 0);

    seat.server.reply(kBalance, "x", 500);
    seat.engine.refreshBalance();
    EXPECT_EQ(messages.lastText(), QStringLiteral("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오"));
    // After the failed balance request, the SMS price reads 1.
    EXPECT_EQ(seat.engine.balance().smsPrice, 1);
}

TEST(Munjane, SingleSendsEncodeEveryValueAndReadTheCodes)
{
    Seat seat;
    MessageRecorder messages;
    ScopedFixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    ASSERT_TRUE(seat.engine.login(false));
    seat.server.reply(kSend, "1|ok|0");
    SmsScreen s = screen();
    // The recipient with "&sSend=0" is encoded whole. The field order here is cid after the
    // password, an empty dSendDate before sKind, and the content last.
    s.to = QStringLiteral("010-1234-5678&sSend=0");
    ASSERT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Sent);
    EXPECT_EQ(seat.server.requestsTo(kSend).at(0).body,
              "sid=me&spw=p%26w&cid=A7&sRecv=010-1234-5678%26sSend%3D0&sSend=02-555-0000&dSendDate=&sKind=SMS"
              "&sContent=%BE%C8%B3%BB");
    EXPECT_EQ(messages.lastText(), QStringLiteral("SMS 전송을 완료하였습니다"));

    // -3 is cash shortage. -10 quotes the filtered word. A reply without codes becomes -23.
    const struct {
        QByteArray reply;
        QString notice;
    } failures[] = {
        {"-3|x|0", "******** 전송실패(-3) 보유캐쉬 모자름 ****************"},
        {"-10|나쁜말|0", "******** 전송실패(-10) 금지어필터링 : <나쁜말> ***********"},
        {"nothing", "******** 기타전송실패(-23)  ****************"},
    };
    for (const auto& f : failures) {
        // The placeholder is swapped for its bytes as the server sends them, and the notice must
        // show the word again as text.
        seat.server.reply(kSend, QByteArray(f.reply).replace("나쁜말", "\xB3\xAA\xBB\xDB\xB8\xBB"));
        s = screen();
        EXPECT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Failed);
        EXPECT_TRUE(messages.texts().contains(f.notice)) << f.notice.toStdString();
    }
    // An HTTP 500 becomes -21, a connection error.
    seat.server.reply(kSend, "x", 500);
    s = screen();
    EXPECT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Failed);
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("******** 기타전송실패(-21) 접속오류 ****************")));

    // A long message carries the title with its line feed.
    s = screen();
    s.sms = false;
    s.title = QStringLiteral("안내");
    // 50 Hangul characters make an LMS, and the title follows sKind with a line feed.
    s.message = QString(50, QChar(0xD55C));
    seat.server.reply(kSend, "1|ok|0");
    ASSERT_EQ(seat.engine.checkAndSend(s).outcome, SmsEngine::Outcome::Sent);
    EXPECT_TRUE(seat.server.requestsTo(kSend).last().body.contains("&sKind=LMS&sTitle=%BE%C8%B3%BB%0A&sContent="));
}

TEST(Munjane, AGroupGoesOutInBatchesOf500AndAFailedBatchIsNeverCalledComplete)
{
    // failing picks the batch that gets HTTP 500: none, the middle one or the last one.
    for (int failing : {-1, 1, 2}) { // none, the middle, the last batch
        Seat seat;
        MessageRecorder messages;
        // Cash of 100000 covers 1001 messages, so the send is not stopped for balance.
        seat.server.reply(kBalance, "1|100000|18.5|40|200|0");
        ASSERT_TRUE(seat.engine.login(false));
        seat.engine.refreshBalance();
        QVector<LocalHttpServer::Answer> answers{{200, "1|500|0", 0}, {200, "1|500|0", 0}, {200, "1|1|0", 0}};
        if (failing >= 0)
            answers[failing] = {500, "", 0};
        seat.server.replies(kGroup, answers);
        SmsRecipients& list = seat.engine.recipients();
        for (int i = 0; i < 1001; ++i) {
            SmsRecipient e;
            e.Phone = QStringLiteral("010-0000-%1").arg(i, 4, 10, QLatin1Char('0'));
            ASSERT_TRUE(list.add(e));
        }
        SmsScreen s = screen();
        s.to = groupHeading(1001);
        std::ignore = seat.engine.checkAndSend(s); // judged by the posts and the notices
        const auto posts = seat.server.requestsTo(kGroup);
        ASSERT_EQ(posts.size(), 3);
        // Counts the numbers in sRecv: they are joined by '|', encoded as %7C, so there is one
        // more number than separators.
        const auto numbersIn = [](const QByteArray& body) {
            const QByteArray recv = body.mid(body.indexOf("sRecv=") + 6).split('&').at(0);
            return recv.count("%7C") + 1;
        };
        EXPECT_EQ(numbersIn(posts[0].body), 500);
        EXPECT_EQ(numbersIn(posts[1].body), 500);
        EXPECT_EQ(numbersIn(posts[2].body), 1);
        EXPECT_TRUE(posts[0].body.startsWith("sid=me&spw=p%26w&sTitle=&sRecv=010-0000-0000%7C010-0000-0001%7C"));
        const QString all = messages.texts().join("\n");
        if (failing < 0) {
            EXPECT_TRUE(all.contains(QStringLiteral("단체발송을 완료하였습니다 ( 1001 )\r\r1001개의 자료가 전송되었습니다")));
        } else {
            EXPECT_FALSE(all.contains(QStringLiteral("단체발송을 완료하였습니다")));
            EXPECT_TRUE(all.contains(QStringLiteral("기타전송실패(-21) 접속오류")));
            // Only the successful batches count as received: a failed middle batch leaves 500 + 1
            // = 501, and a failed last batch leaves 500 + 500 = 1000.
            EXPECT_TRUE(all.contains(QStringLiteral("단체발송 1001건 중 %1건만 접수되었습니다")
                                         .arg(failing == 1 ? 501 : 1000)));
        }
    }
}

TEST(Munjane, APhotoInAKoreanFolderIsUploadedFromItsCopyInDoc)
{
    Seat seat;
    ScopedFixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 7, 9)));
    const QString folder = seat.root.path() + QStringLiteral("사진");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile photo(folder + QStringLiteral("/a.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("JPEG");
    photo.close();
    seat.server.reply(kUpload, "1|stored.jpg");
    EXPECT_EQ(seat.backend.uploadPhoto(photo.fileName()), "stored.jpg");
    // A photo in a non-ASCII folder is first copied into DOC under a name built from the clock.
    // The upload names that copy.
    EXPECT_TRUE(QFile::exists(seat.root.path() + QStringLiteral("DOC/26030510070907.jpg")));
    EXPECT_TRUE(seat.server.requestsTo(kUpload).at(0).body.contains("filename=\"26030510070907.jpg\""));

    const QString plain = seat.root.path() + QStringLiteral("b.jpg");
    ASSERT_TRUE(QFile::copy(photo.fileName(), plain));
    EXPECT_EQ(seat.backend.uploadPhoto(plain), "stored.jpg");
    // A photo on a plain path is uploaded under its own name.
    EXPECT_TRUE(seat.server.requestsTo(kUpload).at(1).body.contains("filename=\"b.jpg\""));

    seat.server.reply(kUpload, "2|no");
    // A reply not starting with 1 gives an empty stored name.
    EXPECT_EQ(seat.backend.uploadPhoto(plain), "");
}

TEST(Munjane, PagesCarryTheEncodedAccount)
{
    Seat seat;
    MessageRecorder messages;
    ASSERT_TRUE(seat.engine.login(false));
    // The page link carries sId, then the encoded password as sPw, then the cid from login.
    EXPECT_EQ(seat.backend.pageUrl(QStringLiteral("/order/orderSel.asp?")),
              seat.server.base() + QStringLiteral("/order/orderSel.asp?sId=me&sPw=p%26w&cid=A7"));
}
