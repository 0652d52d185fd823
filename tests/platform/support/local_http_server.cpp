/*
 * Serves HTTP on a loopback port from one background thread that accepts one connection at a time,
 * reads a whole request, records it and writes back the chosen answer before closing. The reply
 * methods fill answers_ and reset served_ under mutex_, which answerFor also holds while it
 * records a request and picks its answer, so tests may change answers while the thread runs. A
 * header-keyed answer is looked up before the path-only one, and each key's served_ count walks
 * its answer list. The destructor sets stopping_ and shuts the listener so the loop ends within
 * one poll.
 */
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {

int listenOnLoopback(int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then reads which one it gave.
    addr.sin_port = 0;
    // A bind or listen failure closes the socket before throwing, so no descriptor is left open.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

QByteArray pathOnly(const QByteArray& path)
{
    // Drops the query: "/a?x=1" gives "/a"; a path with no '?' comes back whole.
    const qsizetype q = path.indexOf('?');
    return q < 0 ? path : path.left(q);
}

// The key of the answers to a path and one header value.
QByteArray headerKey(const QByteArray& path, const QByteArray& name, const QByteArray& value)
{
    // The name is lower-cased like the header names in Request, so "SOAPAction" given to
    // repliesWhen matches a request's "soapaction" header.
    return path + '\n' + name.toLower() + '\n' + value;
}

} // namespace

LocalHttpServer::LocalHttpServer()
{
    listener_ = listenOnLoopback(port_);
    // The listener exists before the thread starts, so serve() never polls -1.
    thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer()
{
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

void LocalHttpServer::reply(const QByteArray& path, const QByteArray& body, int status, int delayMs)
{
    replies(path, {Answer{status, body, delayMs}});
}

void LocalHttpServer::replies(const QByteArray& path, const QVector<Answer>& answers)
{
    std::lock_guard lock(mutex_);
    // Setting answers again replaces the list and restarts its turn count at the first answer.
    answers_[path] = answers;
    served_[path] = 0;
}

void LocalHttpServer::replyWhen(const QByteArray& path, const QByteArray& name, const QByteArray& value,
                                const QByteArray& body, int status, int delayMs)
{
    repliesWhen(path, name, value, {Answer{status, body, delayMs}});
}

void LocalHttpServer::repliesWhen(const QByteArray& path, const QByteArray& name, const QByteArray& value,
                                  const QVector<Answer>& answers)
{
    std::lock_guard lock(mutex_);
    // Each header name is stored once; answerFor tries every stored name on each request.
    if (!answerHeaders_.contains(name.toLower()))
        answerHeaders_.push_back(name.toLower());
    answers_[headerKey(path, name, value)] = answers;
    served_[headerKey(path, name, value)] = 0;
}

QString LocalHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QVector<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

QVector<LocalHttpServer::Request> LocalHttpServer::requestsTo(const QByteArray& path) const
{
    QVector<Request> out;
    // requests() copies under the lock, so the filter runs on a snapshot.
    for (const Request& r : requests())
        if (pathOnly(r.path) == path)
            out.push_back(r);
    return out;
}

void LocalHttpServer::serve()
{
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms timeout bounds how long stopping_ goes unseen; timeouts and poll errors both
        // just loop.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        // Connections are served one after another, so a held answer delays every later client.
        handle(client);
        ::close(client);
    }
}

void LocalHttpServer::handle(int client)
{
    QByteArray data;
    char buffer[65536];
    qsizetype headerEnd = -1;
    qsizetype contentLength = 0;
    Request request;
    for (;;) {
        pollfd p{client, POLLIN, 0};
        // A client silent for 5 s, or one that closes early, is dropped without being recorded or
        // answered.
        if (::poll(&p, 1, 5000) <= 0)
            return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        data.append(buffer, n);
        if (headerEnd < 0) {
            // Headers are parsed once, when the blank line first shows up; later reads only add
            // body bytes.
            headerEnd = data.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                const QList<QByteArray> lines = data.left(headerEnd).split('\n');
                // "POST /p?q HTTP/1.1" gives method "POST" and path "/p?q"; trimmed strips the
                // '\r' left by splitting on '\n'.
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.path = first.value(1);
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    const qsizetype colon = lines[i].indexOf(':');
                    // colon > 0 skips lines with no name; a repeated header name keeps its last
                    // value.
                    if (colon > 0)
                        request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                               lines[i].mid(colon + 1).trimmed());
                }
                // With no content-length no body is waited for.
                contentLength = request.headers.value("content-length", "0").toLongLong();
            }
        }
        // Example: headers end at 100 and Content-Length is 6, so 110 bytes read leave 110 - 100 -
        // 4 = 6 body bytes and reading stops.
        if (headerEnd >= 0 && data.size() - headerEnd - 4 >= contentLength)
            break;
    }
    // mid leaves out any bytes beyond contentLength.
    request.body = data.mid(headerEnd + 4, contentLength);

    const Answer answer = answerFor(request);
    if (answer.drop)
        return;   // the caller closes the connection
    if (answer.delayMs > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(answer.delayMs);
        // Sleeping in 20 ms steps lets the destructor end a long hold early instead of waiting it
        // out.
        while (!stopping_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // HTTP/1.0 with Connection: close lets the closed socket mark the end; the reason phrase is a
    // fixed word.
    QByteArray out = "HTTP/1.0 " + QByteArray::number(answer.status) + " X\r\nContent-Type: text/html\r\n"
                     "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n" +
                     answer.body;
    qsizetype sent = 0;
    while (sent < out.size()) {
        // MSG_NOSIGNAL turns a send to a client that already hung up into an error return instead
        // of SIGPIPE, and the loop then stops.
        const ssize_t n = ::send(client, out.constData() + sent, static_cast<size_t>(out.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
}

LocalHttpServer::Answer LocalHttpServer::answerFor(const Request& request)
{
    std::lock_guard lock(mutex_);
    // Every request is recorded, whether it matches an answer or not.
    requests_.push_back(request);
    const QByteArray path = pathOnly(request.path);
    QByteArray key;
    // When several stored header names match, the one stored last wins.
    for (const QByteArray& name : answerHeaders_)
        if (request.headers.contains(name) && answers_.contains(headerKey(path, name, request.headers.value(name))))
            key = headerKey(path, name, request.headers.value(name));
    if (key.isEmpty() && answers_.contains(path))
        key = path;
    if (key.isEmpty())
        return Answer{404, "not found", 0};
    const QVector<Answer>& list = answers_[key];
    int& served = served_[key];
    // Example: with answers A, B, requests get A (served 0), B (1), then B again since min(2, 1)
    // is 1.
    const Answer answer = list.at(std::min<qsizetype>(served, list.size() - 1));
    ++served;
    return answer;
}

int refusedPort()
{
    int port = 0;
    // The port was free a moment ago and is closed again, so connections to it are refused.
    const int fd = listenOnLoopback(port);
    ::close(fd);
    return port;
}
