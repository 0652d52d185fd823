/*
 * Owns a temporary directory and makes it the program folder from construction to destruction,
 * with helpers to write and read files below it.
 */
#include "support/temp_program_folder.h"

#include "common/settings/app_folders.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nq::test {

TempProgramFolder::TempProgramFolder()
{
    setProgramFolder(dir_.path());
}

TempProgramFolder::~TempProgramFolder()
{
    setProgramFolder(QString());
}

QString TempProgramFolder::path() const
{
    return dir_.path() + QLatin1Char('/');
}

void TempProgramFolder::writeFile(const QString& relative, const QByteArray& bytes) const
{
    const QString full = dir_.filePath(relative);
    // Parent folders are made first, so "LOG/X.INI" works in an empty folder; a file that cannot
    // be opened is silently left unwritten.
    QDir().mkpath(QFileInfo(full).path());
    QFile file(full);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray TempProgramFolder::readFile(const QString& relative) const
{
    QFile file(dir_.filePath(relative));
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TempProgramFolder::writeSettings(const QString& name, const QString& text) const
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    writeFile(QStringLiteral("LOG/") + name, toCp949(crlf));
}

} // namespace nq::test
