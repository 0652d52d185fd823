// The backup's work without its window: which files of the data folder make a
// backup, the archive written from them, the archive names and the history row.
//
// Owns: the file set (tables with their memo files, period tables, pictures, memo
// texts, templates, shared settings, attached documents; never an index file), and
// the consistent copy of each table: its DBF and SMT are copied while the table lock
// is held (no seat can write meanwhile) and compressed after it is released. Never
// here: dialogs, messages, the upload or the notice.
//
//     BackupArchive made = MakeBackupArchive(folder, target, password, progress);
//     if (made.status) AppendBackupHistory(folder, row);
#pragma once

#include "platform/zip_archive.h"
#include "xbase/result.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace nq {

struct BackupFile {
    QString entryName;   // relative to the data folder, '/' separated, as on disk
    QString path;        // the file on disk
    bool table = false;  // a DBF: copied under its table lock (with its SMT)
};

// The files a backup takes, tables first; names matched without regard to case,
// empty files left out.
std::vector<BackupFile> BackupFileSet(const QString& dataFolder);

// The record count of NQM.DBF, 0 when it is missing.
std::int64_t MasterRecordCount(const QString& dataFolder);

// "zentuq-YYYY-MM-DD-HHMM.zip" and "YY-MM-DD-HHMM-NNNNNN.zip".
QString LocalArchiveName(const QDateTime& at);
QString WebArchiveName(const QDateTime& at, std::int64_t masterCount);

// Bytes as megabytes with at most one decimal, cut (not rounded): "0", "1.5".
QString MegabytesText(qint64 bytes);

// Writes the archive: each table copied under its table lock into a private folder
// beside the archive, then everything compressed with the password. A table that
// cannot be locked stops it with a message naming the table; no archive is left
// then. Progress: the copying, then the compression (0 to 100 each).
xb::Status MakeBackupArchive(const QString& dataFolder, const QString& archivePath, const QString& password,
                             const std::function<void(const QString& phase, double percent)>& progress);

struct BackupSettings;

// Uploads the archive to the backup server (passive FTP, folders made) as
// remotePath; true only when the server then holds a file of the archive's size, so
// a cut upload never counts.
bool UploadBackup(const BackupSettings& settings, const QString& archive, const QString& remotePath);

struct BackupHistoryRow {
    QString date;        // "YYYY.MM.DD"
    QString time;        // "HH:MM"
    QString computer;
    QString place;
    QString megabytes;
    std::int64_t count = 0;
};

// Appends the row to KVBACK.DBF (full commit).
xb::Status AppendBackupHistory(const QString& dataFolder, const BackupHistoryRow& row);

} // namespace nq
