/*
 * Checks the form client against LocalHttpServer: which bytes formEncode escapes, that FormPost
 * sends fields in order with its fixed headers and decodes the reply, that each failure yields the
 * caller's fixed reply, and that FormPostFile sends one multipart part.
 */
#include "platform/form_post.h"

#include "support/local_http_server.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nq;

TEST(FormEncode, KeepsOnlyTheSafeMarksAndEncodesEveryOtherByte)
{
    // Letters, digits and the marks of the second case pass through, space becomes '+', and every
    // other byte becomes % with two upper-case hex digits, line ends included.
    struct Case {
        QString value;
        QByteArray encoded;
    } cases[] = {
        {"abcXYZ019", "abcXYZ019"},
        {"!$'()*-.@_", "!$'()*-.@_"},
        {"a b", "a+b"},
        {"010-1234&sSend=1", "010-1234%26sSend%3D1"},
        {"a|b", "a%7Cb"},
        {"~+/:;,?#%\"", "%7E%2B%2F%3A%3B%2C%3F%23%25%22"},
        {QString::fromUtf8("안내\n"), "%BE%C8%B3%BB%0A"},
        {"\r\n", "%0D%0A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formEncode(c.value), c.encoded) << c.value.toStdString();
}

TEST(FormPost, SendsTheOrderedEncodedBodyWithTheFixedHeaders)
{
    LocalHttpServer server;
    server.reply("/csmember/SendMsg_Proc.asp", QByteArray("1|") + "\xBF\xCF\xB7\xE1" + "|0"); // "완료" in CP949
    const QString reply = FormPost(server.url("/csmember/SendMsg_Proc.asp"),
                                   {{"sid", "me"}, {"sRecv", "010-1234-5678&sSend=999"},
                                    {"sTitle", QString::fromUtf8("안내\n")}, {"dSendDate", ""}},
                                   "-21|fail|0", 5);
    // The reply's code-page bytes come back as Unicode text, and the fixed reply is not used on
    // success.
    EXPECT_EQ(reply, QString::fromUtf8("1|완료|0"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    const auto& r = requests.at(0);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/csmember/SendMsg_Proc.asp");
    // Fields keep the given order; the escaped & and = keep a value from adding fields, and an
    // empty value still sends "dSendDate=".
    EXPECT_EQ(r.body, "sid=me&sRecv=010-1234-5678%26sSend%3D999&sTitle=%BE%C8%B3%BB%0A&dSendDate=");
    EXPECT_EQ(r.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.headers.value("user-agent"), kFormPostUserAgent);
}

TEST(FormPost, FailuresGiveTheCallersFixedReply)
{
    LocalHttpServer server;
    // Each path forces one failure: a 500 status, an answer held back, a redirect, and below a
    // port nobody listens on.
    server.reply("/error", "1|ok", 500);
    server.reply("/slow", "1|ok", 200, 1500);
    server.reply("/moved", "1|ok", 302);
    const QString fixed = "-21|접속오류|0";
    EXPECT_EQ(FormPost(server.url("/error"), {{"a", "1"}}, fixed, 5), fixed);
    // Only this call passes a timeout of 1, against the 1500 ms hold.
    EXPECT_EQ(FormPost(server.url("/slow"), {{"a", "1"}}, fixed, 1), fixed);
    EXPECT_EQ(FormPost(server.url("/moved"), {{"a", "1"}}, fixed, 5), fixed);
    EXPECT_EQ(FormPost(QStringLiteral("http://127.0.0.1:%1/x").arg(refusedPort()), {{"a", "1"}}, fixed, 5), fixed);
}

TEST(FormPost, UploadsAFileAsOneMultipartPart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("JPEGDATA");
    file.close();
    LocalHttpServer server;
    server.reply("/csmember/csUpload.asp", "1|stored.jpg");
    EXPECT_EQ(FormPostFile(server.url("/csmember/csUpload.asp"), "FILE", path, "2|x", 5), "1|stored.jpg");
    const auto r = server.requests().at(0);
    // Only the start is checked, since a boundary follows it.
    EXPECT_TRUE(r.headers.value("content-type").startsWith("multipart/form-data"));
    EXPECT_EQ(r.headers.value("user-agent"), kFormPostUserAgent);
    // The part carries the field name, a fixed content type and the file's bytes.
    EXPECT_TRUE(r.body.contains("name=\"FILE\""));
    EXPECT_TRUE(r.body.contains("Content-Type: application/unknown"));
    EXPECT_TRUE(r.body.contains("JPEGDATA"));
    // A missing local file gives the fixed reply too.
    EXPECT_EQ(FormPostFile(server.url("/csmember/csUpload.asp"), "FILE", dir.filePath("none.jpg"), "2|x", 5), "2|x");
}
