// A real SMTP server on 127.0.0.1 for tests: Debian's python3-aiosmtpd run by
// smtp_peer.py. AUTH with the given user and password is allowed without TLS, a
// recipient "refused@..." is refused with 550, and every accepted message is
// recorded with what Python's email package decodes from it.
#pragma once

#include "support/python_peer.h"

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

namespace nq::test {

class SmtpPeer {
public:
    SmtpPeer(const QString& user = "mailer", const QString& password = "secret");
    ~SmtpPeer();
    SmtpPeer(const SmtpPeer&) = delete;
    SmtpPeer& operator=(const SmtpPeer&) = delete;

    int port() const { return process_.port(); }
    // The messages received so far, in order of arrival.
    QVector<QJsonObject> messages() const;

private:
    QTemporaryDir folder_;
    PythonPeer process_;
};

} // namespace nq::test
