// The Surem backend over scriptable component fakes, driven by the send engine.
#include "messaging/surem_backend.h"

#include "common/settings/messages.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "support/sms_component_fakes.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

using namespace nq;

namespace {

// Fixed start time for every Seat's clock, so the send times compared in the long-SMS test are
// fully determined by the backend's pauses.
const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 0));

// Each test case builds a fresh Seat. The engine is declared after the backend, so it is destroyed
// first; it keeps a reference to *backend. The sms and mms pointers are borrowed from objects the
// backend owns.
struct Seat {
    test::TempProgramFolder root;
    ScopedFixedClock clock{kNow};
    test::FakeSuremSms* sms;
    test::FakeSuremMms* mms;
    std::unique_ptr<SuremBackend> backend;
    std::unique_ptr<SmsEngine> engine;

    explicit Seat(const QString& account = "1")
    {
        // Account "1" reads UserSID/UserSPass ("me"/"pw") and account "2" reads UserMID/UserMPass
        // ("me2"/"pw2"), as the credential checks below expect.
        root.writeFile("LOG/KVUSER.INI",
                       "[SMS]\r\nUserSID=me\r\nUserSPass=pw\r\nUserMID=me2\r\nUserMPass=pw2\r\nDUPE=Y\r\n");
        auto s = std::make_unique<test::FakeSuremSms>();
        auto m = std::make_unique<test::FakeSuremMms>();
        // The raw pointers must be taken before the move, because s and m are empty afterwards.
        sms = s.get();
        mms = m.get();
        backend = std::make_unique<SuremBackend>(std::move(s), std::move(m));
        backend->setAccount(account);
        // Each pause moves the test clock on by 0.4 s.
        backend->onPause = [this] { clock.set(currentDateTime().addMSecs(400)); };
        // The engine is built after setAccount and with the same account's policy, so the backend
        // and the engine agree on which keys are used.
        engine = std::make_unique<SmsEngine>(smsPolicy(account), *backend);
    }
};

// The numbers carry dashes on purpose: the expected calls show them stripped to "025550000" or
// split into three parts.
SmsScreen screen(const QString& message)
{
    SmsScreen s;
    s.to = QStringLiteral("011-234-5678");
    s.from = QStringLiteral("02-555-0000");
    s.message = message;
    s.date = QStringLiteral("2026.03.05");
    s.time = QStringLiteral("10:00");
    s.recipientName = QStringLiteral("홍길동");
    return s;
}

} // namespace

// Both length and prefix decide the split. The 11-digit "0132…" number splits 4/3/4, while "010…"
// splits 3/4/4. The 9-digit "02" number splits 2/3/4, and an 8-digit number with no known prefix
// ends with a 2-digit part.
TEST(Surem, PhoneNumbersSplitByLengthAndPrefix)
{
    const struct {
        QString digits;
        PhoneParts parts;
    } cases[] = {
        {"0112345678", {"011", "234", "5678"}},
        {"01323456789", {"0132", "345", "6789"}},
        {"01012345678", {"010", "1234", "5678"}},
        {"021234567", {"02", "123", "4567"}},
        {"12345678", {"123", "456", "78"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitPhoneNumber(c.digits), c.parts) << c.digits.toStdString();
}

// 200 ASCII letters split as 88+88+24 bytes. In the second case, "가" takes 2 bytes in code page
// 949 and would occupy bytes 88–89, so the first part stops at 87. The second part is 가 plus 86
// b's (88 bytes), and the remaining 25 b's form the third part.
TEST(Surem, ALongSmsGoesInPartsOf88BytesMoreThanASecondApart)
{
    const struct {
        const char* what;
        QString message;
        QVector<int> partBytes;
        QString secondStarts;
    } cases[] = {
        {"200 letters", QString(200, QLatin1Char('a')), {88, 88, 24}, "a"},
        {"a Hangul character over byte 88", QString(87, QLatin1Char('a')) + QStringLiteral("가") + QString(111, QLatin1Char('b')),
         {87, 88, 25}, QStringLiteral("가")},
    };
    for (const auto& c : cases) {
        Seat seat;
        MessageRecorder messages;
        ASSERT_TRUE(seat.engine->login(false));
        SmsScreen s = screen(c.message);
        ASSERT_EQ(seat.engine->checkAndSend(s).outcome, SmsEngine::Outcome::Sent) << c.what;
        ASSERT_EQ(seat.sms->sends.size(), c.partBytes.size()) << c.what;
        for (int i = 0; i < c.partBytes.size(); ++i) {
            EXPECT_EQ(cp949Length(seat.sms->sends[i].message), c.partBytes[i]) << c.what << " part " << i;
            if (i > 0) {
                // The clock moves only in 0.4 s steps through onPause, so a gap of more than 1000
                // ms means at least three pauses ran between parts.
                EXPECT_GT(seat.sms->sendTimes[i - 1].msecsTo(seat.sms->sendTimes[i]), 1000) << c.what << " part " << i;
            }
        }
        EXPECT_TRUE(seat.sms->sends[1].message.startsWith(c.secondStarts)) << c.what;
        const SuremSmsApi::Sms& call = seat.sms->sends[0];
        // The first part carries account 1's credentials, the fake's login text, the sender digits
        // without dashes, each number split into parts, and zero-filled date and time fields.
        EXPECT_EQ(QStringList({call.id, call.password, call.loginText, call.senderDigits, call.recipientFirst,
                               call.recipientMiddle, call.recipientLast, call.recipientName, call.senderFirst,
                               call.senderMiddle, call.senderLast, call.date, call.time}),
                  QStringList({"me", "pw", "LT-1", "025550000", "011", "234", "5678", QStringLiteral("홍길동"), "02",
                               "555", "0000", "00000000", "000000"}));
        EXPECT_EQ(messages.lastText(), QStringLiteral("SMS 전송을 완료하였습니다."));
    }
}

// Each code answers one part call in order. The first code other than 1 stops the send, so calls
// equal that code's position. Code 55 has no named text and gets the generic failure notice.
TEST(Surem, AFailedPartStopsTheSendAndIsReported)
{
    const struct {
        QVector<int> codes;
        int calls;
        QString notice;
    } cases[] = {
        {{67, 1, 1}, 1, QStringLiteral("******** 전송실패: 잔액부족 ****************")},
        {{1, 11, 1}, 2, QStringLiteral("******** 전송실패: 전화번호이상 ****************")},
        {{1, 1, 55}, 3, QStringLiteral("SMS 전송이 실패하였습니다.")},
    };
    for (const auto& c : cases) {
        Seat seat;
        MessageRecorder messages;
        seat.sms->sendCodes = c.codes;
        ASSERT_TRUE(seat.engine->login(false));
        SmsScreen s = screen(QString(200, QLatin1Char('a')));
        EXPECT_EQ(seat.engine->checkAndSend(s).outcome, SmsEngine::Outcome::Failed);
        EXPECT_EQ(seat.sms->sends.size(), c.calls);
        EXPECT_TRUE(messages.texts().contains(c.notice)) << messages.texts().join("\n").toStdString();
        EXPECT_FALSE(messages.texts().contains(QStringLiteral("SMS 전송을 완료하였습니다.")));
    }
}

// Codes 67 and 78 have named notices, 12 falls back to a text quoting the code, and 1 reports
// success. The same screen is resent once per code.
TEST(Surem, MmsCodesAndTheGroupSequence)
{
    const struct {
        int code;
        QString notice;
    } codes[] = {
        {67, QStringLiteral("******** 전송실패: 잔액에러 ****************")},
        {78, QStringLiteral("******** 전송실패: 파일경로오류 ****************")},
        {12, QStringLiteral("MMS 전송이 실패하였습니다 (12)")},
        {1, QStringLiteral("MMS 전송을 완료하였습니다.")},
    };
    Seat seat;
    MessageRecorder messages;
    ASSERT_TRUE(seat.engine->login(false));
    seat.engine->refreshBalance();
    SmsScreen s = screen(QStringLiteral("긴 문자"));
    s.sms = false;
    s.title = QStringLiteral("제목");
    for (const auto& c : codes) {
        seat.mms->codes = {c.code};
        seat.engine->checkAndSend(s);
        EXPECT_EQ(messages.lastText(), c.notice) << c.code;
    }
    const SuremMmsApi::Mms& single = seat.mms->sends.last();
    EXPECT_EQ(QStringList({single.sequence, single.mode, single.id, single.loginText, single.recipientDigits,
                           single.senderDigits, single.title, single.message, single.dateTime}),
              QStringList({"0", "D", "me", "LT-1", "0112345678", "025550000", QStringLiteral("제목"),
                           QStringLiteral("긴 문자"), "00000000000000"}));

    // Second phase: a group send to three added recipients, where only the second call fails with
    // code 70.
    seat.mms->sends.clear();
    seat.mms->codes = {1, 70, 1};
    for (int i = 1; i <= 3; ++i) {
        SmsRecipient e;
        e.Phone = QStringLiteral("010-1000-000%1").arg(i);
        ASSERT_TRUE(seat.engine->recipients().add(e));
    }
    s.to = groupHeading(3);
    EXPECT_EQ(seat.engine->checkAndSend(s).outcome, SmsEngine::Outcome::Failed);
    ASSERT_EQ(seat.mms->sends.size(), 3);
    // In a group send the sequence is right-aligned to five characters, unlike the single send's
    // "0".
    EXPECT_EQ(seat.mms->sends[2].sequence, "    3");
    EXPECT_EQ(seat.mms->sends[2].recipientDigits, "01010000003");
    // The summary counts all 3 recipients and the 1 error, yet the outcome is still Failed.
    EXPECT_EQ(messages.lastText(), QStringLiteral("MMS 전송을 완료하였습니다 ( 3 )\r\r"
                                                  "1개의 자료가 전송시에 오류가 발생하였습니다\r"
                                                  "성공여부는 [전송결과조회]에서 확인이 가능합니다"));
}

// Account "2" logs in with the second key pair and carries the suffix 2 in both its caption and
// its page folder.
TEST(Surem, TheSecondAccountHasItsKeysCaptionAndPages)
{
    Seat seat("2");
    MessageRecorder messages;
    ASSERT_TRUE(seat.engine->login(false));
    EXPECT_EQ(seat.sms->logins, QStringList{"me2/pw2"});
    EXPECT_EQ(seat.backend->caption("www.example.com"), QStringLiteral(" 문자메시지-슈어엠2 [www.example.com]"));
    EXPECT_EQ(seat.backend->pagePath("cash"), "/client/vorlinte1/cash.asp?usercode=me2");
    Seat first;
    // This account-1 Seat never logged in, and its path ends with an empty usercode.
    EXPECT_EQ(first.backend->pagePath("result"), "/client/vorlinte/result.asp?usercode=");
}

// Codes 41 and 99 have named texts and 5 falls back to the general login failure. Every login
// failure ends with the same settings hint.
TEST(Surem, LoginCodesAndAZeroPriceCountsNothing)
{
    const struct {
        int code;
        QString notice;
    } cases[] = {
        {41, QStringLiteral("***** 로그인: 아이디 미등록 사용자 **********")},
        {99, QStringLiteral("***** 로그인: 패스워드가 틀립니다 **********")},
        {5, QStringLiteral("***** 로그인: 로그인을 실패하였습니다 **********")},
    };
    for (const auto& c : cases) {
        Seat seat;
        MessageRecorder messages;
        seat.sms->loginCodes = {c.code};
        EXPECT_FALSE(seat.engine->login(false));
        EXPECT_TRUE(messages.lastText().startsWith(c.notice)) << c.code;
        EXPECT_TRUE(messages.lastText().endsWith(QStringLiteral("{ 환경정보-서버지정 }에서 문자서비스(SMS)의 아이디/패스워드를 확인하세요")));
    }
    Seat seat;
    MessageRecorder messages;
    // With a unit price of 0, the possible count is 0 rather than a division by zero, while the
    // fake's balance of 10,000 is still shown.
    seat.sms->unitPrice = 0;
    ASSERT_TRUE(seat.engine->login(false));
    seat.engine->refreshBalance();
    EXPECT_EQ(seat.engine->possibleCount(SmsKind::Sms), 0);
    EXPECT_EQ(seat.engine->balanceMessage(), QStringLiteral("사용 가능한 금액 : 10,000\r\r건당 금액 : 0\r\r사용 가능한 횟수 : 0"));
}
