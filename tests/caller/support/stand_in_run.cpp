/*
 * Plays NQRun on a thread of its own. run listens on the instance's local socket, records each
 * request line under the mutex and writes back the reply function's answer followed by a newline.
 * startListening returns only after listen has been called, and the destructor ends the event loop
 * and joins the thread.
 */
#include "support/stand_in_run.h"

#include "common/data/caller_link.h"

#include <QLocalServer>
#include <QLocalSocket>

namespace nq::test {

StandInRun::StandInRun(QString reply) : reply_([reply](const QString&) { return reply; }) {}

StandInRun::StandInRun(std::function<QString(const QString& line)> reply) : reply_(std::move(reply)) {}

StandInRun::~StandInRun()
{
    quit();
    wait();
}

void StandInRun::startListening()
{
    start();
    // Spins on the atomic flag that run sets after listen, so a sender that connects afterwards
    // finds the server.
    while (!listening_)
        QThread::msleep(5);
}

QStringList StandInRun::requests() const
{
    const std::lock_guard<std::mutex> hold(lock_);
    return requests_;
}

void StandInRun::run()
{
    QLocalServer server;
    // Clears a leftover socket of the same name so that listen can take it.
    QLocalServer::removeServer(instanceName("NQRun"));
    server.listen(instanceName("NQRun"));
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* s = server.nextPendingConnection();
        QObject::connect(s, &QLocalSocket::readyRead, [this, s] {
            // A partial line stays buffered until more bytes arrive, and each readyRead answers
            // one line at most.
            if (!s->canReadLine())
                return;
            QByteArray line = s->readLine();
            line.chop(1);
            const QString request = QString::fromUtf8(line);
            {
                const std::lock_guard<std::mutex> hold(lock_);
                requests_ << request;
            }
            s->write(reply_(request).toUtf8() + "\n");
            s->flush();
        });
    });
    listening_ = true;
    exec();
}

} // namespace nq::test
