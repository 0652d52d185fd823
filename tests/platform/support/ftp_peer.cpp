/*
 * Starts the FTP script through PythonPeer with the serving folder, the log path, the credentials
 * and a "half" or "whole" flag, then reads back the command log the script writes. home_ and
 * logFolder_ are declared before process_, so both folders exist when the script gets their paths
 * and are removed only after it stops.
 */
#include "support/ftp_peer.h"

#include <QFile>

namespace nq::test {

FtpPeer::FtpPeer(const QString& user, const QString& password, bool keepHalf)
    : process_(QStringLiteral("tests/platform/support/ftp_peer.py"),
               {home_.path(), logFolder_.filePath("commands.log"), user, password,
                keepHalf ? QStringLiteral("half") : QStringLiteral("whole")})
{
}

FtpPeer::~FtpPeer() = default;

QStringList FtpPeer::commands() const
{
    QFile f(logFolder_.filePath("commands.log"));
    // A log that cannot be opened gives an empty list; SkipEmptyParts drops the blank piece after
    // the last line end.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList FtpPeer::verbs() const
{
    QStringList out;
    for (const QString& line : commands())
        out << line.section(' ', 0, 0);
    return out;
}

} // namespace nq::test
