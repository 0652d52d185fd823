// One HTTP POST of a raw body with the caller's headers, for web services that speak
// their own body format (the SOAP service of the electronic tax invoices). Unlike
// FormPost, a failure is not turned into a reply: the caller gets the status, the
// headers and the body of whatever came back, or an error value with a Korean
// message when nothing came back (refused connection, time-out, TLS failure).
// TLS follows the URL's scheme, with the certificate and host name checked; no
// redirect is followed. Nothing here logs a URL, a header or a body: they may carry
// account passwords.
//
//     xb::Result<HttpReply> reply = HttpPost(url, body, {{"Content-Type", "text/xml"}});
//     if (!reply) return reply.status();
//     if (reply->status != 200) ...
#pragma once

#include "xbase/result.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

namespace nq {

using HttpHeaders = QVector<QPair<QByteArray, QByteArray>>;

struct HttpReply {
    int status = 0;
    HttpHeaders headers;   // as received, in order (names as the server wrote them)
    QByteArray body;

    // The first header of that name (compared without regard to case), or empty.
    QByteArray header(const QByteArray& name) const;
};

struct HttpTimeouts {
    int connectSeconds = 10;
    int totalSeconds = 60;
};

[[nodiscard]] xb::Result<HttpReply> HttpPost(const QString& url, const QByteArray& body,
                                             const HttpHeaders& headers, HttpTimeouts timeouts = {});

} // namespace nq
