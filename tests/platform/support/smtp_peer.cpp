/*
 * Starts the SMTP script with a temporary folder and the credentials, then reads the messages the
 * script leaves there as JSON files. folder_ is declared before process_, so it exists before the
 * script starts and is removed only after the script stops.
 */
#include "support/smtp_peer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace nq::test {

SmtpPeer::SmtpPeer(const QString& user, const QString& password)
    : process_(QStringLiteral("tests/platform/support/smtp_peer.py"), {folder_.path(), user, password})
{
}

SmtpPeer::~SmtpPeer() = default;

QVector<QJsonObject> SmtpPeer::messages() const
{
    QVector<QJsonObject> out;
    const QDir dir(folder_.path());
    // Files are taken in name order; one that fails to open is skipped, and unparseable JSON
    // yields an empty object.
    for (const QString& name : dir.entryList({"mail-*.json"}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            out.push_back(QJsonDocument::fromJson(f.readAll()).object());
    }
    return out;
}

} // namespace nq::test
