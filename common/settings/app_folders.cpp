/*
 * Builds the program folder, always ending in '/', its LOG settings subfolder and files inside it.
 * A test override is held in one function-local static, and programFolder uses it whenever it is
 * non-empty.
 */
#include "common/settings/app_folders.h"

#include "platform/path_resolver.h"

#include <QCoreApplication>

namespace nq {
namespace {

QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

QString withTrailingSlash(QString folder)
{
    // Backslashes become '/' before the check, so "C:\App" and "C:\App\" both give "C:/App/".
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString programFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return withTrailingSlash(QCoreApplication::applicationDirPath());
}

void setProgramFolder(const QString& folder)
{
    // An empty folder clears the override, so programFolder falls back to the running program's
    // directory.
    programFolderOverride() = folder.isEmpty() ? QString() : withTrailingSlash(folder);
}

QString settingsFolder()
{
    // programFolder always ends in '/', so plain appending gives, for example, "C:/App/LOG".
    return programFolder() + QStringLiteral("LOG");
}

QString settingsFile(const QString& name)
{
    return joinPath(settingsFolder(), name);
}

xb::Status ensureSettingsFolder()
{
    // makeFolder's result decides success; the message names the folder that could not be made.
    if (makeFolder(settingsFolder()))
        return {};
    return xb::Status::failure(xb::ErrorKind::IO,
                               ("설정 폴더를 만들지 못했습니다: " + settingsFolder()).toStdString());
}

} // namespace nq
