#include "common/settings/setting_secrets.h"

#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "platform/secret_store.h"

#include <QDir>
#include <QFileInfo>

#include <tuple>

namespace nq {

namespace {

// One name per file, section and key; sections and keys compare without regard to case.
QString secretName(const IniFile& ini, const QString& section, const QString& key)
{
    return QStringLiteral("setting %1 [%2] %3")
        .arg(QDir::cleanPath(QFileInfo(resolvePath(ini.path())).absoluteFilePath()), section.toUpper(), key.toUpper());
}

} // namespace

QString ReadSettingSecret(IniFile& ini, const QString& section, const QString& key, const QString& defaultValue,
                          const std::function<QString(const QString&)>& decodeOld)
{
    const std::optional<QString> inFile = ini.find(section, key);
    if (inFile && !inFile->isEmpty()) {
        // An older file's password: into the store, out of the file.
        const QString value = decodeOld ? decodeOld(*inFile) : *inFile;
        if (KeepSettingSecret(ini, section, key, value).ok())
            std::ignore = ini.writeString(section, key, QString());   // else moved at the next reading
        return value;
    }
    const xb::Result<std::optional<QString>> kept = secretStore().read(secretName(ini, section, key));
    if (kept && *kept)
        return **kept;
    return inFile ? QString() : defaultValue;
}

xb::Status KeepSettingSecret(const IniFile& ini, const QString& section, const QString& key, const QString& value)
{
    const QString name = secretName(ini, section, key);
    return value.isEmpty() ? secretStore().remove(name) : secretStore().write(name, value);
}

} // namespace nq
