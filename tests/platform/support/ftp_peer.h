// A real FTP server on 127.0.0.1 for tests: Debian's python3-pyftpdlib run by
// ftp_peer.py, serving a temporary home folder. The given user may do anything there;
// the user "readonly" (same password) may not store files. Active and passive
// transfers both work on loopback. The commands it received are kept in order.
//
//     FtpPeer peer;
//     ... upload to 127.0.0.1:peer.port() as "uploader"/"secret" ...
//     EXPECT_TRUE(peer.commands().contains("PORT") ...);
//     QFile stored(peer.home() + "/name.jpg");
#pragma once

#include "support/python_peer.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace nq::test {

class FtpPeer {
public:
    // keepHalf: every stored file is cut to half its size (a transfer cut short).
    explicit FtpPeer(const QString& user = "uploader", const QString& password = "secret", bool keepHalf = false);
    ~FtpPeer();
    FtpPeer(const FtpPeer&) = delete;
    FtpPeer& operator=(const FtpPeer&) = delete;

    int port() const { return process_.port(); }
    QString home() const { return home_.path(); }
    // "COMMAND argument" lines in order of arrival (PASS without its argument).
    QStringList commands() const;
    // The command names alone, in order.
    QStringList verbs() const;

private:
    QTemporaryDir home_;
    QTemporaryDir logFolder_;
    PythonPeer process_;
};

} // namespace nq::test
