#include "common/settings/data_folder.h"

#include "common/settings/app_folders.h"
#include "common/text/routines_text.h"
#include "platform/network_folder.h"
#include "platform/path_resolver.h"
#include "platform/text.h"

namespace nq {
namespace {

QString dataLogFolder()
{
    return joinPath(GetDataFolder(), QStringLiteral("LOG"));
}

xb::Status writePass(const QString& key, const QString& value)
{
    if (xb::Status s = MakeDataLogFolder(); !s)
        return s;
    return dataUserIni().writeString(QString::fromLatin1(kPassSection), key, value);
}

} // namespace

IniFile dataLogIni(const QString& fileName)
{
    return IniFile(joinPath(dataLogFolder(), fileName));
}

xb::Status MakeDataLogFolder()
{
    if (!makeFolder(dataLogFolder()))
        return xb::Status::failure(xb::ErrorKind::IO,
                                   ("설정 폴더를 만들지 못했습니다: " + dataLogFolder()).toStdString());
    return {};
}

IniFile programUserIni()
{
    return IniFile(settingsFile(QString::fromLatin1(kUserIniName)));
}

// The folder is returned in the case it was written in. Upper-casing it, as the
// settings once did on a file system that ignores case, would name another folder
// (or none) on a case-sensitive one; every path still goes through the resolver, so
// names built from it in any case find their files.
QString GetDataFolder()
{
    QString folder = programFolder();
    if (folderExists(settingsFolder()))
        folder = programUserIni().readString(QString::fromLatin1(kServerSection), QStringLiteral("ServerName"), folder);
    if (IsBlank(folder))
        folder = programFolder();
    return folder;
}

bool IsAutoSave()
{
    QString value = QStringLiteral("1");
    if (folderExists(settingsFolder()))
        value = programUserIni().readString(QString::fromLatin1(kServerSection), QStringLiteral("AutoSaveMode"), value);
    return value != QLatin1String("0");
}

namespace {

// One test for every window that must run on the server seat only: the data folder
// as every module uses it (blank means the program folder, never the current
// directory), neither a network path nor on a network file system.
bool isServerSeatFolder(const QString& dataFolder)
{
    const QString folder = dataFolder.trimmed();
    if (folder.startsWith(QLatin1String("//")) || folder.startsWith(QLatin1String("\\\\")))
        return false;
    return !isNetworkFolder(folder);
}

} // namespace

ServerInformation GetServerInformation()
{
    std::ignore = ensureSettingsFolder();   // made for the writes to come; the reads give their defaults without it
    const IniFile ini = programUserIni();
    const QString section = QString::fromLatin1(kServerSection);
    ServerInformation info;
    info.ServerName = ini.readString(section, QStringLiteral("ServerName"), programFolder());
    info.AutoBackMode = ini.readString(section, QStringLiteral("AutoBackMode"), QStringLiteral("0"));
    info.IsServerSeat = isServerSeatFolder(GetDataFolder());
    return info;
}

IniFile dataUserIni()
{
    return dataLogIni(QString::fromLatin1(kUserIniName));
}

QString ReadPassNoUse()
{
    return dataUserIni().readString(QString::fromLatin1(kPassSection), QStringLiteral("PassNoUse"), QStringLiteral("Y"));
}

QString ReadSeekLogOk()
{
    return dataUserIni().readString(QString::fromLatin1(kPassSection), QStringLiteral("SeekLogOk"), QStringLiteral("N"));
}

xb::Status WritePassNoUse(const QString& value)
{
    return writePass(QStringLiteral("PassNoUse"), value);
}

xb::Status WriteSeekLogOk(const QString& value)
{
    return writePass(QStringLiteral("SeekLogOk"), value);
}

} // namespace nq
