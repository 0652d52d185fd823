// A small HTTP/1.0 server on 127.0.0.1 for tests of the web clients: it runs on its
// own thread (the posts block the caller), records every request (method, path with
// query, headers, raw body) and answers each path with a canned status and body, or
// holds the answer back to make the client time out, or takes the request and drops
// the connection unanswered. A SOAP peer answers one path
// per operation, told apart by a request header (SOAPAction): an answer given for a
// path and a header value goes before the answer of the path alone.
//
//     LocalHttpServer server;
//     server.reply("/csmember/Login_proc.asp", "1|A7");
//     FormPost(server.url("/csmember/Login_proc.asp"), {{"sid", "me"}}, {}, 5);
//     EXPECT_EQ(server.requests().at(0).body, "sid=me");
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

#include <atomic>
#include <mutex>
#include <thread>

class LocalHttpServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;                     // with its query
        QMap<QByteArray, QByteArray> headers; // names lower-cased
        QByteArray body;
    };
    struct Answer {
        int status = 200;
        QByteArray body;          // sent as is (code page 949 bytes)
        int delayMs = 0;          // wait before answering
        bool drop = false;        // take the request, then close without a word
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // The answer for a path (without query); unknown paths get 404.
    void reply(const QByteArray& path, const QByteArray& body, int status = 200, int delayMs = 0);
    // Answers for a path, one per request in turn; the last one repeats.
    void replies(const QByteArray& path, const QVector<Answer>& answers);
    // The answer for a path to requests whose header `name` has exactly this value.
    void replyWhen(const QByteArray& path, const QByteArray& name, const QByteArray& value,
                   const QByteArray& body, int status = 200, int delayMs = 0);
    void repliesWhen(const QByteArray& path, const QByteArray& name, const QByteArray& value,
                     const QVector<Answer>& answers);

    int port() const { return port_; }
    QString base() const; // "http://127.0.0.1:port"
    QString url(const QString& path) const { return base() + path; }

    QVector<Request> requests() const;
    // Requests to one path (without query).
    QVector<Request> requestsTo(const QByteArray& path) const;

private:
    void serve();
    void handle(int client);
    Answer answerFor(const Request& request);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    QMap<QByteArray, QVector<Answer>> answers_;
    QMap<QByteArray, int> served_;
    QVector<QByteArray> answerHeaders_;   // lower-cased names that choose answers
    QVector<Request> requests_;
    std::thread thread_;
};

// A port on 127.0.0.1 where nothing listens (bound, then closed again).
int refusedPort();
