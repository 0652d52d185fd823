// The SMTP client and the MIME builder against a real SMTP server on 127.0.0.1
// (aiosmtpd); what arrives is decoded by Python's email package, an independent reader.
#include "platform/mail_message.h"
#include "platform/smtp_client.h"
#include "platform/text.h"
#include "support/smtp_peer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace nq {
namespace {

using test::SmtpPeer;

SmtpAccount accountOf(const SmtpPeer& peer, const QString& password = "secret")
{
    return {"127.0.0.1", peer.port(), "mailer", password};
}

struct Letter {
    const char* what;
    QString toName;
    QString subject;
    QString body;
    QByteArray charset;
    QByteArray sentAs;
};

TEST(Mail, KoreanHeadersAndBodyArriveWhole)
{
    SmtpPeer peer;
    const QString longSubject = QString("가나다라마바사아자차카타파하").repeated(6);
    const Letter letters[] = {
        {"euc-kr letter", "홍길동", "안내 말씀", "<p>안녕하세요 & 반갑습니다</p>", "euc-kr", "euc-kr"},
        {"long subject split between characters", "김 철수", longSubject, "<b>본문</b>", "euc-kr", "euc-kr"},
        {"plain ASCII name with a quote", "Kim \"Jr\"", "Hello", "<p>hi</p>", "euc-kr", "euc-kr"},
        {"a character code page 949 lacks goes as UTF-8", "홍길동", "가격 €5", "<p>😀 웃음</p>", "euc-kr", "utf-8"},
        {"declared UTF-8 is UTF-8", "이순신", "시험", "<p>한글 본문</p>", "UTF-8", "utf-8"},
    };
    for (const Letter& l : letters) {
        MailMessage m;
        m.from = "sender@example.com";
        m.to = "one@example.com";
        m.toName = l.toName;
        m.subject = l.subject;
        m.htmlBody = l.body;
        m.charset = l.charset;
        const QByteArray bytes = buildMailMessage(m);
        for (const QByteArray& line : bytes.split('\n'))
            EXPECT_LE(line.size(), 77) << l.what;   // 76 + CR
        const xb::Status s = sendSmtpMail(accountOf(peer), m.from, m.to, bytes);
        ASSERT_TRUE(s) << l.what << ": " << s.message();
        const QJsonObject got = peer.messages().back();
        EXPECT_EQ(got["subject"].toString(), l.subject) << l.what;
        EXPECT_EQ(got["to_name"].toString(), l.toName) << l.what;
        EXPECT_EQ(got["body"].toString().trimmed(), l.body) << l.what;
        EXPECT_EQ(got["charset"].toString().toUtf8(), l.sentAs) << l.what;
        EXPECT_EQ(got["content_type"].toString(), "text/html") << l.what;
        EXPECT_EQ(got["from"].toString(), "sender@example.com") << l.what;
        EXPECT_EQ(got["mail_from"].toString(), "sender@example.com") << l.what;
        EXPECT_EQ(got["login"].toArray().at(0).toString(), "mailer") << l.what;
        EXPECT_FALSE(got["date"].toString().isEmpty()) << l.what;
        EXPECT_TRUE(got["message_id"].toString().contains("@example.com>")) << l.what;
        EXPECT_EQ(got["mime_version"].toString(), "1.0") << l.what;
    }
    // Every letter went through a connection of its own.
    QStringList peers;
    for (const QJsonObject& o : peer.messages())
        peers << o["peer"].toString();
    peers.removeDuplicates();
    EXPECT_EQ(peers.size(), 5);
}

TEST(Mail, EuckrLetterIsCodePage949Bytes)
{
    MailMessage m;
    m.to = "a@b.c";
    m.subject = "똠방각하";   // outside the KS X 1001 set, inside code page 949
    m.htmlBody = "똠";
    EXPECT_EQ(mailCharset(m), "euc-kr");
    const QByteArray bytes = buildMailMessage(m);
    EXPECT_FALSE(bytes.contains("From:"));
    const qsizetype body = bytes.indexOf("\r\n\r\n");
    EXPECT_EQ(QByteArray::fromBase64(bytes.mid(body + 4).replace("\r\n", "")), toCp949("똠"));
    const QByteArray word = encodeHeaderWords(m.subject, "euc-kr");
    EXPECT_EQ(word, "=?euc-kr?B?" + toCp949(m.subject).toBase64() + "?=");
}

TEST(Mail, HeaderTextCannotAddHeaders)
{
    MailMessage m;
    m.to = "a@b.c\r\nBcc: x@y.z";
    m.toName = "Kim\r\nBcc: x@y.z";
    m.subject = "hi\r\nBcc: x@y.z";
    const QByteArray bytes = buildMailMessage(m);
    EXPECT_FALSE(bytes.contains("\nBcc:"));
}

TEST(Mail, FailuresCarryTheServersReplyAndNeverThePassword)
{
    SmtpPeer peer;
    MailMessage m;
    m.from = "sender@example.com";
    m.to = "refused@example.com";
    m.subject = "x";
    m.htmlBody = "x";

    xb::Status refused = sendSmtpMail(accountOf(peer), m.from, m.to, buildMailMessage(m));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.message().find("550"), std::string::npos) << refused.message();

    xb::Status badLogin = sendSmtpMail(accountOf(peer, "wrong-pass-4627"), m.from, "one@example.com",
                                       buildMailMessage(m));
    ASSERT_FALSE(badLogin);
    EXPECT_NE(badLogin.message().find("535"), std::string::npos) << badLogin.message();
    EXPECT_EQ(badLogin.message().find("wrong-pass-4627"), std::string::npos);

    xb::Status noServer = sendSmtpMail({"127.0.0.1", 1, "mailer", "secret"}, m.from, "one@example.com",
                                       buildMailMessage(m));
    EXPECT_FALSE(noServer);
    EXPECT_TRUE(peer.messages().isEmpty());
}

} // namespace
} // namespace nq
