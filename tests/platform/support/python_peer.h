// A local server for tests run as a Python script by Debian's python3: the script
// prints the port it listens on as its first line and runs until its input closes.
// The peers of this folder (SMTP, FTP) start their script through it.
//
//     PythonPeer process("tests/platform/support/ftp_peer.py", {home, log});
//     connectTo(process.port());
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace nq::test {

class PythonPeer {
public:
    // script: the path below the source folder.
    PythonPeer(const QString& script, const QStringList& arguments);
    ~PythonPeer();
    PythonPeer(const PythonPeer&) = delete;
    PythonPeer& operator=(const PythonPeer&) = delete;

    int port() const { return port_; }

private:
    QProcess process_;
    int port_ = 0;
};

} // namespace nq::test
