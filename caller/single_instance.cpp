#include "caller/single_instance.h"

#include "common/data/caller_link.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <tuple>

namespace nq {

SingleInstance::SingleInstance(const QString& program, QObject* parent)
    : QObject(parent), name_(instanceName(program))
{
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim()
{
    lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(name_ + ".lock"));
    lock_->setStaleLockTime(0);   // a lock of a process that died is taken over at once
    if (!lock_->tryLock(200)) {
        QLocalSocket socket;
        socket.connectToServer(name_);
        if (!socket.waitForConnected(1000))
            return Claim::NoAnswer;
        socket.write("raise\n");
        if (!socket.waitForBytesWritten(1000))
            return Claim::NoAnswer;
        QByteArray reply;
        while (!reply.contains('\n') && socket.waitForReadyRead(3000))
            reply += socket.readAll();
        return reply.trimmed() == "OK" ? Claim::Raised : Claim::NoAnswer;
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name_);   // we hold the lock: any socket left is stale
    // Without the socket a second start cannot raise this one; it still ends.
    std::ignore = server_->listen(name_);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine(64).trimmed() == "raise" && onRaise)
                    onRaise();
                socket->write("OK\n");
            });
        }
    });
    return Claim::Mine;
}

} // namespace nq
