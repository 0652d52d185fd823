// The settings of the backup, the restore and the delete-all: section BACKUP of the
// per-PC KVUSER.INI. The archive password (which is also the delete-all's code), the
// maker's backup FTP server and its account, and the web address of the backup
// notice. Each reader passes its default; no host is built in.
#pragma once

#include <QString>

namespace nq {

struct BackupSettings {
    QString archivePassword;   // ArchivePassword, default "90814726"
    QString ftpHost;           // FtpHost, empty: no web backup
    int ftpPort = 3387;        // FtpPort
    QString ftpUser;           // FtpUser, default "user"
    QString ftpPassword;       // FtpPassword, default "wolk8164"
    QString noticeSite;        // NoticeSite ("http://host"), empty: no notice
};

BackupSettings ReadBackupSettings();

} // namespace nq
