// The e-mail send loop, the account test and the mail-program link, against a real
// SMTP server on 127.0.0.1 (aiosmtpd).
#include "messaging/mail_sending.h"
#include "platform/text.h"
#include "support/smtp_peer.h"
#include "support/temp_program_folder.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace nq {
namespace {

// Builds the account for the local peer: host, the peer's port as text, a user name padded with
// spaces (letters must still sign in as "mailer"), the given password and the sender address.
MailAccount accountOf(const test::SmtpPeer& peer, const QString& password = "secret")
{
    return {"127.0.0.1", QString::number(peer.port()), " mailer ", password, "shop@example.com"};
}

TEST(MailSending, ThreeRecipientsOneRefusedAndAnAddressTwiceGetsOneLetter)
{
    test::TempProgramFolder folder;
    test::SmtpPeer peer;
    // 998 rows with five filled, so 993 are empty. Row 5 has text but no address and joins them:
    // 993 + 1 = 994 blank. Row 7 matches row 0's address once trimmed and compared without case,
    // so it counts as the one duplicate and gets no letter.
    QVector<MailRow> rows(998);
    rows[0] = {"kim@example.com", "김철수"};
    rows[1] = {" refused@example.com ", "박영희"};
    rows[2] = {"lee@example.com ", " 이순신 "};
    rows[5] = {"no address here", "홍길동"};
    rows[7] = {" KIM@example.com", "김철수 지점"};   // the address of row 1 once more: one letter

    const QString letter = "<p>안녕하세요, 행사 안내입니다.</p>";
    int between = 0;
    // The subject has spaces around it, and the letters must carry it trimmed; the callback only
    // counts how often the loop calls it.
    const MailRunResult r = SendMailRows(rows, accountOf(peer), " 12월 행사 ", letter, [&] { ++between; });

    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.blank, 994);
    EXPECT_EQ(r.duplicates, 1);
    // Three calls, as many as the addresses that reached the server: two sent and one refused.
    EXPECT_EQ(between, 3);
    EXPECT_TRUE(r.logStatus) << r.logStatus.message();
    EXPECT_EQ(r.summary, "2명에게 성공적으로 메일을 보냈습니다\r\n실패 : 1\r\n공백 : 994\r\n중복 : 1");

    const auto got = peer.messages();
    ASSERT_EQ(got.size(), 2);
    EXPECT_NE(got[0]["peer"], got[1]["peer"]);
    const char* names[] = {"김철수", "이순신"};
    const char* addresses[] = {"kim@example.com", "lee@example.com"};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(got[i]["login"].toArray().at(0).toString(), "mailer");
        EXPECT_EQ(got[i]["login"].toArray().at(1).toString(), "secret");
        EXPECT_EQ(got[i]["mail_from"].toString(), "shop@example.com");
        EXPECT_EQ(got[i]["from"].toString(), "shop@example.com");
        EXPECT_EQ(got[i]["to_address"].toString(), addresses[i]);
        EXPECT_EQ(got[i]["to_name"].toString(), QString(names[i]));
        EXPECT_EQ(got[i]["subject"].toString(), "12월 행사");
        // Letters from the send loop go out in euc-kr; the account test below expects utf-8
        // instead.
        EXPECT_EQ(got[i]["charset"].toString(), "euc-kr");
        EXPECT_EQ(got[i]["body"].toString().trimmed(), letter);
    }

    const QString log = fromCp949(folder.readFile("LOG/ZTERR.TXT"));
    // The log holds one line per refused row, with its 1-based row number, the name and the
    // trimmed address, then the summary, each followed by a blank line. The password must never
    // reach it.
    EXPECT_EQ(log, "[실패]     2 박영희 - refused@example.com\r\n\r\n" + r.summary + "\r\n\r\n");
    EXPECT_FALSE(log.contains("secret"));
}

TEST(MailSending, AccountTestSaysWhatFailed)
{
    test::TempProgramFolder folder;
    test::SmtpPeer peer;
    // An empty string means success. The test letter goes from the account's own address back to
    // itself.
    EXPECT_EQ(SendTestMail(accountOf(peer), "나의 메일주소로 메모장의 내용을 보내봅니다", "<p>시험</p>"), "");
    const auto got = peer.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0]["from"].toString(), "shop@example.com");
    EXPECT_EQ(got[0]["to_address"].toString(), "shop@example.com");
    EXPECT_EQ(got[0]["charset"].toString(), "utf-8");
    EXPECT_EQ(got[0]["subject"].toString(), "나의 메일주소로 메모장의 내용을 보내봅니다");

    const QString failure = SendTestMail(accountOf(peer, "not-the-pass"), "x", "y");
    // A refused sign-in comes back with the SMTP reply code 535 in the text, but without the
    // password that was tried.
    EXPECT_TRUE(failure.contains("535")) << failure.toStdString();
    EXPECT_FALSE(failure.contains("not-the-pass"));
}

TEST(MailSending, AccountKeepsItsKeysAndDefaults)
{
    test::TempProgramFolder folder;
    const MailAccount d = LoadMailAccount();
    // With no settings file, loading falls back to these defaults.
    EXPECT_EQ(d.pass, "4627");
    EXPECT_EQ(d.port, "25");
    ASSERT_TRUE(SaveMailAccount({"mail.shop.kr", "587", "me", "pw", "me@shop.kr"}));
    const QString ini = fromCp949(folder.readFile("LOG/KVUSER.INI"));
    // Saving writes a [Mail] section into LOG/KVUSER.INI, and loading returns every field as
    // saved.
    EXPECT_TRUE(ini.contains("[Mail]")) << ini.toStdString();
    const MailAccount back = LoadMailAccount();
    EXPECT_EQ(back.site, "mail.shop.kr");
    EXPECT_EQ(back.port, "587");
    EXPECT_EQ(back.user, "me");
    EXPECT_EQ(back.pass, "pw");
    EXPECT_EQ(back.addr, "me@shop.kr");
}

// An older file kept the password in clear: it moves into the user's secret store
// at its first reading, the file keeps the key empty, and the mail still signs in.
TEST(MailSending, AnOlderFilesPasswordMovesIntoTheSecretStore)
{
    test::TempProgramFolder folder;
    test::SmtpPeer peer;
    folder.writeFile("LOG/KVUSER.INI", QStringLiteral("[Mail]\r\nSite=127.0.0.1\r\nPort=%1\r\nUser=mailer\r\n"
                                                      "Pass=secret\r\nAddr=shop@example.com\r\n")
                                           .arg(peer.port())
                                           .toLatin1());
    EXPECT_EQ(LoadMailAccount().pass, "secret");
    const QString ini = fromCp949(folder.readFile("LOG/KVUSER.INI"));
    // The key stays in the file with an empty value, and the old password text is gone from it.
    EXPECT_TRUE(ini.contains("Pass=\r\n")) << ini.toStdString();
    EXPECT_FALSE(ini.contains("secret"));
    EXPECT_EQ(SendTestMail(LoadMailAccount(), "시험", "<p>시험</p>"), "");
    const auto got = peer.messages();
    ASSERT_EQ(got.size(), 1);
    // The moved password still signs in: the server saw it as the second login field.
    EXPECT_EQ(got[0]["login"].toArray().at(1).toString(), "secret");
}

TEST(MailSending, LinkKeepsEveryTextWhole)
{
    const QString subject = "할인 & 행사? #1 100%";
    const QString body = "<p>A&B=C?cc=x@y.z#top 50%</p>\r\n둘째 줄";
    const QUrl link = mailProgramLink("shop@example.com", subject, body, {"a&b@example.com", "", "c@example.com"});
    ASSERT_TRUE(link.isValid());
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(), "shop@example.com");
    const QByteArray encoded = link.toEncoded();
    // The blind-copy list keeps empty entries as ";;" and ends with ';'. The '&' inside an address
    // is percent-encoded, so it cannot start a new query item.
    EXPECT_TRUE(encoded.endsWith("&bcc=a%26b@example.com;;c@example.com;")) << encoded.toStdString();
    const QUrlQuery query(link);
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // Exactly three items: none of '&', '?', '#', '%' or '=' in subject or body splits into extra
    // parameters. The body key is spelled "Body".
    ASSERT_EQ(items.size(), 3) << encoded.toStdString();
    EXPECT_EQ(items[0], qMakePair(QString("subject"), subject));
    EXPECT_EQ(items[1], qMakePair(QString("Body"), body));
    EXPECT_EQ(items[2], qMakePair(QString("bcc"), QString("a&b@example.com;;c@example.com;")));
}

} // namespace
} // namespace nq
