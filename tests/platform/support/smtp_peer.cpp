#include "support/smtp_peer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace nq::test {

SmtpPeer::SmtpPeer(const QString& user, const QString& password)
{
    const QString interpreter = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(interpreter, {QStringLiteral(NQ_SOURCE_DIR "/tests/platform/support/smtp_peer.py"),
                                 folder_.path(), user, password});
    if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(20000)) {
        ADD_FAILURE() << "the SMTP peer did not start";
        return;
    }
    port_ = process_.readLine().trimmed().toInt();
    if (port_ <= 0)
        ADD_FAILURE() << "the SMTP peer gave no port";
}

SmtpPeer::~SmtpPeer()
{
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000)) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QVector<QJsonObject> SmtpPeer::messages() const
{
    QVector<QJsonObject> out;
    const QDir dir(folder_.path());
    for (const QString& name : dir.entryList({"mail-*.json"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out.push_back(QJsonDocument::fromJson(f.readAll()).object());
    }
    return out;
}

} // namespace nq::test
