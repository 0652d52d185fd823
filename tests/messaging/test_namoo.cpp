// The Namoo backend over a scriptable component fake, driven by the send engine; the
// 16-byte layout, its counter and the 80-byte cut; the kept lines.
#include "messaging/namoo_backend.h"

#include "common/settings/messages.h"
#include "platform/text.h"
#include "support/sms_component_fakes.h"
#include "support/temp_program_folder.h"

#include <gtest/gtest.h>

using namespace nq;

namespace {

// Each test builds a fresh seat. Members are destroyed in reverse order, so the engine goes before
// the backend it holds by reference, and the temporary folder goes last. api is a non-owning
// pointer into the fake that the backend owns, so it is valid only while backend lives.
struct Seat {
    test::TempProgramFolder root;
    test::FakeNamoo* api;
    std::unique_ptr<NamooBackend> backend;
    std::unique_ptr<SmsEngine> engine;

    Seat()
    {
        // The login test expects "123/KEY/me/pw". That shows the company and key given to the
        // backend are joined with the id and password read from this file.
        root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nUserNID=me\r\nUserNPass=pw\r\n");
        auto fake = std::make_unique<test::FakeNamoo>();
        // The pointer is taken before the move, because fake is empty once it has been moved into
        // the backend.
        api = fake.get();
        backend = std::make_unique<NamooBackend>(std::move(fake), "123", "KEY", "www.example.com");
        engine = std::make_unique<SmsEngine>(smsPolicy("3"), *backend);
    }
};

// Both numbers carry hyphens here. The send test expects digits only at the component, so the
// stripping is done on the way out.
SmsScreen screen(const QString& message)
{
    SmsScreen s;
    s.to = QStringLiteral("010-1234-5678");
    s.from = QStringLiteral("02-555-0000");
    s.message = message;
    s.date = QStringLiteral("2026.03.05");
    s.time = QStringLiteral("10:00");
    return s;
}

} // namespace

TEST(Namoo, CounterOfThe16ByteLayoutAndThe80ByteCut)
{
    // Six lines of 16 bytes with 5 newlines give 6*16+5 = 101 bytes. That is over the 80-byte
    // limit.
    const QString sixLines = QStringList(6, QString(16, QLatin1Char('x'))).join('\n');
    const struct {
        QString message;
        QString counter;
        bool red;
    } cases[] = {
        {"abc", "3 / 80", false},
        {"abc\nde", "19 / 80", false},
        {"abc\n\nde", "19 / 80", false},
        {sixLines, "101 / 80", true},
    };
    for (const auto& c : cases) {
        // The flag starts at the opposite of the expected value, so the check fails if
        // namooCounter never writes it.
        bool red = !c.red;
        EXPECT_EQ(namooCounter(c.message, &red), c.counter) << c.message.toStdString();
        EXPECT_EQ(red, c.red) << c.message.toStdString();
    }
    // The cut keeps 4 lines of 16 bytes plus their newlines (4*17 = 68) and then 12 more bytes of
    // the fifth line, 80 bytes in all.
    const QString sent = namooMessage(sixLines);
    EXPECT_EQ(cp949Length(sent), 80);
    EXPECT_EQ(sent, QStringList(4, QString(16, QLatin1Char('x'))).join('\n') + '\n' + QString(12, QLatin1Char('x')));
    // A Korean character at byte 80 is never split.
    EXPECT_EQ(cp949Length(namooMessage(QString(79, QLatin1Char('a')) + QStringLiteral("가"))), 79);
}

TEST(Namoo, LoginCarriesTheCompanyAndKeyAndFailuresQuoteTheComponent)
{
    Seat seat;
    MessageRecorder messages;
    ASSERT_TRUE(seat.engine->login(false));
    EXPECT_EQ(seat.api->logins, QStringList{"123/KEY/me/pw"});

    // The next login answer fails with code 7. The notice starts with "code:text" and then the
    // connection hint, and it must not reveal the key.
    seat.api->loginAnswers = {false};
    seat.api->errorCode = 7;
    seat.api->errorText = QStringLiteral("인증 실패");
    EXPECT_FALSE(seat.engine->login(false));
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("7:인증 실패\r\r인터넷에 정상적으로")));
    EXPECT_FALSE(messages.lastText().contains("KEY"));
}

TEST(Namoo, SendsAndTheirNotices)
{
    Seat seat;
    MessageRecorder messages;
    ASSERT_TRUE(seat.engine->login(false));
    SmsScreen s = screen(QStringLiteral("abc\nde"));
    ASSERT_EQ(seat.engine->checkAndSend(s).outcome, SmsEngine::Outcome::Sent);
    ASSERT_EQ(seat.api->sends.size(), 1);
    // The hyphenated numbers from screen() arrive as digits only. The first line is padded with 13
    // spaces to 16 bytes, which is why the counter read 19 for this message.
    EXPECT_EQ(seat.api->sends[0].recipient, "01012345678");
    EXPECT_EQ(seat.api->sends[0].sender, "025550000");
    EXPECT_EQ(seat.api->sends[0].message, QString("abc") + QString(13, ' ') + "\nde");
    EXPECT_EQ(seat.api->sends[0].reservation, "");
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("문자메시지 전송을 완료하였습니다.\r\r")));
    EXPECT_TRUE(messages.lastText().contains("www.example.com"));

    // The next send fails with an error entry carrying 31 and its text. The notice joins them as
    // "31-text" inside the star banner.
    seat.api->sendAnswers = {false};
    seat.api->sendErrors = {{true, 31, QStringLiteral("잔액부족")}};
    const int before = messages.texts().size();
    EXPECT_EQ(seat.engine->checkAndSend(s).outcome, SmsEngine::Outcome::Failed);
    EXPECT_TRUE(messages.texts().mid(before).contains(QStringLiteral("******** 전송실패: 31-잔액부족 ****************")));

    // Without an error object the component said nothing, and neither does the window.
    seat.api->sendErrors = {{}};
    // Only notices raised after this point are checked. None of them may be a failure banner or an
    // empty text.
    const int quietFrom = messages.texts().size();
    EXPECT_EQ(seat.engine->checkAndSend(s).outcome, SmsEngine::Outcome::Failed);
    for (const QString& t : messages.texts().mid(quietFrom))
        EXPECT_FALSE(t.contains(QStringLiteral("전송실패")) || t.isEmpty()) << t.toStdString();
}

TEST(Namoo, AGroupLeavesOutDuplicatesWhenTheBoxIsTicked)
{
    // The same group is sent with the duplicate box ticked and unticked. Three entries share one
    // phone, and their marks differ.
    for (const bool ticked : {true, false}) {
        Seat seat;
        MessageRecorder messages;
        ASSERT_TRUE(seat.engine->login(false));
        seat.engine->setSwitches(false, ticked);
        for (const char* mark : {" ", "*", " "}) {
            SmsRecipient e;
            e.Phone = QStringLiteral("010-1000-0001");
            e.Name = QStringLiteral("고객");
            e.Mark = QString::fromLatin1(mark);
            ASSERT_TRUE(seat.engine->recipients().add(e));
        }
        // With DupCount at 1 and the box ticked, one of the three is left out, giving 2 sends
        // against 3.
        seat.engine->recipients().DupCount = 1;
        SmsScreen s = screen(QStringLiteral(".NAME님 안녕하세요"));
        s.to = groupHeading(3);
        ASSERT_EQ(seat.engine->checkAndSend(s).outcome, SmsEngine::Outcome::Sent);
        EXPECT_EQ(seat.api->sends.size(), ticked ? 2 : 3);
        // The .NAME placeholder is replaced by each recipient's name.
        EXPECT_TRUE(seat.api->sends[0].message.startsWith(QStringLiteral("고객님")));
        EXPECT_TRUE(messages.lastText().startsWith(
            QStringLiteral("문자메시지 전송을 완료하였습니다 ( %1 )\r").arg(ticked ? 2 : 3)));
    }
}

TEST(Namoo, BalanceCountsTheSecondAmountAndAZeroPriceDividesNothing)
{
    Seat seat;
    MessageRecorder messages;
    ASSERT_TRUE(seat.engine->login(false));
    seat.engine->refreshBalance();
    // The fake component's amounts give 10,003 available at 20 each, which the engine reports as
    // 503 possible sends.
    EXPECT_EQ(seat.engine->balanceMessage(), QStringLiteral("사용 가능한 금액 : 10,003\r\r건당 금액 : 20\r\r사용 가능한 횟수 : 503"));
    seat.api->price = 0;
    seat.engine->refreshBalance();
    // With a zero price the count drops from 503 to 3. No division by the price takes place, and
    // only the part not derived from it remains.
    EXPECT_EQ(seat.engine->possibleCount(SmsKind::Sms), 3);
}

TEST(Namoo, KeptLinesComeBackWhole)
{
    // This gives the save a scratch program folder of its own.
    test::TempProgramFolder root;
    const QStringList lines{QStringLiteral("열여섯 바이트를 훨씬 넘는 첫째 줄입니다"), "", "LINE 3"};
    saveNamooLines(lines);
    // A line far over 16 bytes comes back uncut and the blank line is kept. The restored list is
    // padded with two empty lines to five.
    EXPECT_EQ(restoreNamooLines(), lines + QStringList({"", ""}));
}
