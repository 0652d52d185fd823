#include "shell/backup.h"

#include "common/data/backup_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "platform/ftp_client.h"
#include "platform/path_resolver.h"
#include "shell/backup_settings.h"
#include "shell/data_files.h"
#include "xbase/file_names.h"
#include "xbase/table.h"
#include "xbase/table_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace nq {
namespace {

bool startsWithNoCase(const QString& name, const char* prefix)
{
    return name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The memo file beside a table, when it exists.
QString memoOf(const QString& dbfPath)
{
    const QString smt = QString::fromStdString(xb::companionPath(dbfPath.toStdString(), ".SMT"));
    return QFileInfo(smt).isFile() ? smt : QString();
}

} // namespace

std::vector<BackupFile> BackupFileSet(const QString& dataFolder)
{
    const QString root = resolvePath(dataFolder);
    const QDir dir(root);
    std::vector<BackupFile> files;
    const auto add = [&](const QString& sub, const QString& relative, bool table) {
        const QString entry = sub.isEmpty() ? relative : sub + QLatin1Char('/') + relative;
        files.push_back({entry, dir.filePath(entry), table});
    };
    const auto addFolder = [&](const QString& folder, const QStringList& masks, bool tables, bool recursive) {
        const QString resolved = resolvePath(joinPath(root, folder));
        // The folder's name as it is on disk, so entries name what exists.
        const QString sub = folder.isEmpty() ? QString() : dir.relativeFilePath(resolved);
        for (const QString& name : listDataFiles(resolved, masks, recursive)) {
            if (folder.isEmpty() && (name.compare(QLatin1String("POSTCODE.DBF"), Qt::CaseInsensitive) == 0 ||
                                     startsWithNoCase(name, "KVSONG")))
                continue;
            add(sub, name, tables);
        }
    };
    const QStringList dbf{QStringLiteral("*.DBF")};
    addFolder(QString(), dbf, true, false);
    for (const char* folder : {"COIN", "TIME", "DATA", "GOON", "BILL", "DocPay", "DocMem", "DocAut"})
        addFolder(QString::fromLatin1(folder), dbf, true, false);
    for (const char* folder : {"MONTH", "IMAGE", "DOCRUN"})
        addFolder(QString::fromLatin1(folder), {QStringLiteral("*")}, false, true);
    for (const char* folder : {"SYS", "MEMO"})
        addFolder(QString::fromLatin1(folder), {QStringLiteral("*.TXT")}, false, false);
    addFolder(QStringLiteral("LOG"), {QStringLiteral("*.INI")}, false, false);
    // Index files are rebuilt after a restore, never archived (MONTH, IMAGE and
    // DOCRUN are taken whole).
    std::erase_if(files, [](const BackupFile& f) { return f.entryName.endsWith(QLatin1String(".NSX"), Qt::CaseInsensitive); });
    return files;
}

std::int64_t MasterRecordCount(const QString& dataFolder)
{
    const QString path = resolvePath(joinPath(dataFolder, QStringLiteral("NQM.DBF")));
    if (!QFileInfo(path).isFile())
        return 0;
    auto table = xb::Table::open(path.toStdString());
    return table ? std::int64_t((*table)->recordCount()) : 0;
}

QString LocalArchiveName(const QDateTime& at)
{
    return QStringLiteral("zentuq-") + at.toString(QStringLiteral("yyyy-MM-dd-HHmm")) + QStringLiteral(".zip");
}

QString WebArchiveName(const QDateTime& at, std::int64_t masterCount)
{
    return at.toString(QStringLiteral("yy-MM-dd-HHmm")) + QStringLiteral("-%1.zip").arg(masterCount, 6, 10, QLatin1Char('0'));
}

QString MegabytesText(qint64 bytes)
{
    const qint64 tenths = bytes * 10 / (1024 * 1024);
    return tenths % 10 == 0 ? QString::number(tenths / 10) : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

namespace {

// Copies a table's DBF (and SMT) to the snapshot folder while its table lock is
// held, so header, records and memos agree. A DBF that is no table of ours is
// copied under the lock all the same: the lock is on bytes no file reaches.
xb::Status snapshotTable(const BackupFile& file, const QString& snapshotFolder, std::vector<ZipItem>& items)
{
    const QString target = QDir(snapshotFolder).filePath(file.entryName);
    if (!QDir().mkpath(QFileInfo(target).path()))
        return xb::Status::failure(xb::ErrorKind::IO, "백업용 임시 폴더를 만들 수 없습니다");
    const QString memo = memoOf(file.path);
    const auto copy = [&]() -> xb::Status {
        QFile::remove(target);
        if (!QFile::copy(file.path, target))
            return xb::Status::failure(xb::ErrorKind::IO, "파일을 복사할 수 없습니다 (" + file.entryName.toStdString() + ")");
        items.push_back({file.entryName, target});
        if (!memo.isEmpty()) {
            const QString memoEntry = QFileInfo(file.entryName).path() == QLatin1String(".")
                                          ? QFileInfo(memo).fileName()
                                          : QFileInfo(file.entryName).path() + QLatin1Char('/') + QFileInfo(memo).fileName();
            const QString memoTarget = QDir(snapshotFolder).filePath(memoEntry);
            QFile::remove(memoTarget);
            if (!QFile::copy(memo, memoTarget))
                return xb::Status::failure(xb::ErrorKind::IO, "파일을 복사할 수 없습니다 (" + memoEntry.toStdString() + ")");
            items.push_back({memoEntry, memoTarget});
        }
        return {};
    };
    auto lock = xb::TableLock::take(file.path.toStdString());
    if (!lock) {
        if (lock.status().kind() == xb::ErrorKind::Busy)
            return xb::Status::failure(xb::ErrorKind::Busy,
                                       "다른 사용자가 사용 중인 테이블입니다: " + file.entryName.toStdString());
        return lock.status();
    }
    xb::Status copied = copy();
    lock->release();
    return copied;
}

} // namespace

xb::Status MakeBackupArchive(const QString& dataFolder, const QString& archivePath, const QString& password,
                             const std::function<void(const QString& phase, double percent)>& progress)
{
    const std::vector<BackupFile> files = BackupFileSet(dataFolder);
    const QString place = QFileInfo(archivePath).absolutePath();
    if (!QDir().mkpath(place))
        return xb::Status::failure(xb::ErrorKind::IO, "백업 폴더를 만들 수 없습니다 (" + place.toStdString() + ")");
    QTemporaryDir snapshot(place + QStringLiteral("/.zentuq-XXXXXX"));
    if (!snapshot.isValid())
        return xb::Status::failure(xb::ErrorKind::IO, "백업용 임시 폴더를 만들 수 없습니다");
    std::vector<ZipItem> items;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const BackupFile& file = files[i];
        if (progress)
            progress(QStringLiteral("Ready"), 100.0 * double(i) / double(files.size()));
        if (!file.table) {
            items.push_back({file.entryName, file.path});
            continue;
        }
        if (xb::Status s = snapshotTable(file, snapshot.path(), items); !s)
            return s;
    }
    return writeZipArchive(archivePath, items, password, [&](double percent) {
        if (progress)
            progress(QStringLiteral("Compress"), percent);
    });
}

bool UploadBackup(const BackupSettings& settings, const QString& archive, const QString& remotePath)
{
    FtpAccount account;
    account.host = settings.ftpHost;
    account.port = settings.ftpPort;
    account.user = settings.ftpUser;
    account.password = settings.ftpPassword;
    account.passive = true;
    FtpUploadOptions options;
    options.createFolders = true;
    const xb::Result<qint64> stored = ftpUpload(account, archive, remotePath, options);
    return stored && *stored == QFileInfo(archive).size();
}

xb::Status AppendBackupHistory(const QString& dataFolder, const BackupHistoryRow& row)
{
    QtTable history;
    if (xb::Status s = OpenTableKVBACK(dataFolder, history, true, false); !s)
        return s;
    xb::Status s = history.append();
    const std::pair<QString, QString> texts[] = {{backuplog::Date, row.date},     {backuplog::Time, row.time},
                                                 {backuplog::Computer, row.computer}, {backuplog::Place, row.place},
                                                 {backuplog::Size, row.megabytes}};
    for (const auto& [field, value] : texts)
        if (s)
            s = history.setText(field, value);
    if (s)
        s = history.setInteger(backuplog::Count, row.count);
    if (s)
        s = history.commit();
    if (s)
        s = history.unlockRecord();
    history.close();
    return s;
}

} // namespace nq
