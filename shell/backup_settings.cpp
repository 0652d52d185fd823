/*
 * Builds the backup settings from section BACKUP of the program's user INI. It starts from
 * built-in defaults, so a PC without a settings folder still gets an archive password and an FTP
 * account, while the host and the notice address stay empty.
 */
#include "shell/backup_settings.h"

#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "platform/path_resolver.h"

namespace nq {

BackupSettings ReadBackupSettings()
{
    BackupSettings s;
    s.archivePassword = QStringLiteral("90814726");
    s.ftpUser = QStringLiteral("user");
    s.ftpPassword = QStringLiteral("wolk8164");
    // Without the settings folder the INI is not read at all, and the defaults set above are
    // returned unchanged.
    if (!folderExists(settingsFolder()))
        return s;
    const IniFile ini = programUserIni();
    const QString section = QStringLiteral("BACKUP");
    s.archivePassword = ini.readString(section, QStringLiteral("ArchivePassword"), s.archivePassword);
    s.ftpHost = ini.readString(section, QStringLiteral("FtpHost"), QString()).trimmed();
    bool ok = false;
    const int port = ini.readString(section, QStringLiteral("FtpPort"), QStringLiteral("3387")).trimmed().toInt(&ok);
    // A port that is not a number, or is zero, negative or above 65535, falls back to 3387. For
    // example, "70000" parses but fails the range check.
    s.ftpPort = ok && port > 0 && port < 65536 ? port : 3387;
    s.ftpUser = ini.readString(section, QStringLiteral("FtpUser"), s.ftpUser);
    s.ftpPassword = ini.readString(section, QStringLiteral("FtpPassword"), s.ftpPassword);
    s.noticeSite = ini.readString(section, QStringLiteral("NoticeSite"), QString()).trimmed();
    return s;
}

} // namespace nq
