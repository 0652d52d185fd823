#include "platform/http_post.h"

#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

using namespace nq;

TEST(HttpPost, SendsTheRawBodyWithTheCallersHeadersAndReturnsWhatCameBack)
{
    LocalHttpServer server;
    server.reply("/TI.asmx", "<fault/>", 500);
    server.replyWhen("/TI.asmx", "SOAPAction", "\"urn:x/Op\"", "<ok>\xEA\xB0\x80</ok>");
    const QByteArray body = "<a>&amp; \xEA\xB0\x80</a>";
    const auto answered = HttpPost(server.url("/TI.asmx"), body,
                                   {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", "\"urn:x/Op\""}});
    ASSERT_TRUE(answered.ok()) << answered.message();
    EXPECT_EQ(answered->status, 200);
    EXPECT_EQ(answered->body, "<ok>\xEA\xB0\x80</ok>");
    EXPECT_EQ(answered->header("content-length"), "12");
    EXPECT_EQ(answered->header("CONTENT-TYPE"), "text/html");

    // Another header value falls back to the path's answer, and an error status is a reply, not a failure.
    const auto other = HttpPost(server.url("/TI.asmx"), body, {{"SOAPAction", "\"urn:x/Other\""}});
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other->status, 500);
    EXPECT_EQ(other->body, "<fault/>");

    const auto requests = server.requestsTo("/TI.asmx");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].headers.value("content-type"), "text/xml; charset=utf-8");
    EXPECT_EQ(requests[0].headers.value("soapaction"), "\"urn:x/Op\"");
}

namespace {

// A peer that answers a TLS greeting with plain text, as a misconfigured host would.
class PlainTextPeer {
public:
    PlainTextPeer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd_, 1) != 0)
            throw std::runtime_error("bind");
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0)
                return;
            const char text[] = "HTTP/1.0 400 Bad Request\r\n\r\nnot tls\r\n";
            std::ignore = ::send(client, text, sizeof text - 1, MSG_NOSIGNAL);
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
        });
    }
    ~PlainTextPeer()
    {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

} // namespace

TEST(HttpPost, NothingComingBackIsAnErrorWithAKoreanMessage)
{
    LocalHttpServer server;
    server.reply("/slow", "late", 200, 2500);
    PlainTextPeer plain;
    struct Case {
        const char* name;
        QString url;
        const char* message;
    } cases[] = {
        {"refused", QStringLiteral("http://127.0.0.1:%1/TI.asmx").arg(refusedPort()), "서버에 연결할 수 없습니다"},
        {"time-out", server.url("/slow"), "서버가 제한 시간 안에 응답하지 않았습니다"},
        {"not TLS", QStringLiteral("https://127.0.0.1:%1/TI.asmx").arg(plain.port()), "보안 연결(TLS)"},
        {"other scheme", QStringLiteral("file:///etc/passwd"), "서버 주소가 올바르지 않습니다"},
    };
    for (const Case& c : cases) {
        const auto reply = HttpPost(c.url, "<x/>", {}, HttpTimeouts{2, 1});
        ASSERT_FALSE(reply.ok()) << c.name;
        EXPECT_NE(reply.message().find(c.message), std::string::npos) << c.name << ": " << reply.message();
    }
}
