/*
 * Launches the script below the source folder with a python3 interpreter, forwards its error
 * output to the test's own, and takes the first line it prints as the port. Start-up failures are
 * reported as test failures, not exceptions, and leave port() at 0.
 */
#include "support/python_peer.h"

#include <QFile>

#include <gtest/gtest.h>

namespace nq::test {

PythonPeer::PythonPeer(const QString& script, const QStringList& arguments)
{
    // The distribution's interpreter: its packages hold the servers.
    const QString interpreter = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(interpreter, QStringList{QStringLiteral(NQ_SOURCE_DIR "/") + script} + arguments);
    // Up to 10 s to start, then up to 20 s for the first output.
    if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(20000)) {
        ADD_FAILURE() << "the peer " << script.toStdString() << " did not start";
        return;
    }
    port_ = process_.readLine().trimmed().toInt();
    if (port_ <= 0)
        ADD_FAILURE() << "the peer " << script.toStdString() << " gave no port";
}

PythonPeer::~PythonPeer()
{
    // Closing its input asks the script to end; after 10 s it is killed.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

} // namespace nq::test
