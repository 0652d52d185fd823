// Password-protected ZIP archives over libzip, for the backup and the restore.
//
// Owns: writing a new archive (every entry AES-256, names as UTF-8), reading an
// archive's directory, and extracting every entry into a folder. Reads AES and
// old traditional-encrypted entries; a name without the UTF-8 flag is read as code
// page 949. Never here: which files make a backup, where a restore puts them, or
// any message box; failures come back as values with a kind and a Korean message.
//
// Entry names are checked before anything is written: an absolute name, a drive
// letter or a ".." component ('\' read as '/') refuses the whole archive.
//
//     std::vector<ZipItem> items{{"NQM.DBF", "/tmp/snap/NQM.DBF"}};
//     xb::Status s = writeZipArchive(target, items, password, [](double pct) {});
//     ZipReader zip;
//     if (xb::Status s = zip.open(target); s) s = zip.extractAll(folder, password, {});
#pragma once

#include "xbase/result.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace nq {

// One entry to write: its name in the archive ('/' separated) and the file it holds.
struct ZipItem {
    QString entryName;
    QString filePath;
};

// Progress of a whole write or extraction, 0 to 100.
using ZipProgress = std::function<void(double percent)>;

// Writes a new archive at path: every item compressed and AES-256 encrypted with the
// password. The archive is written under a temporary name beside path and renamed
// when complete, so a failure (a missing source, a full disk) leaves no archive and
// an older file of that name as it was.
xb::Status writeZipArchive(const QString& path, const std::vector<ZipItem>& items, const QString& password,
                           const ZipProgress& progress);

// The name made safe to join to a folder: '\' read as '/', a leading "./" dropped. A
// name that is absolute, carries a drive letter, climbs with "..", or is empty is
// refused (BadInput naming it).
xb::Result<QString> safeEntryName(const QString& name);

struct ZipEntryInfo {
    QString name;          // as stored (decoded), '/' or '\' as written
    qint64 size = 0;       // uncompressed
    QDateTime modified;
    bool folder = false;   // a folder entry (name ends with '/')
    bool encrypted = false;
};

class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens the archive and reads its directory. A file that is not a ZIP, a damaged
    // directory or an archive spread over several disks is a BadInput failure.
    xb::Status open(const QString& path);
    const std::vector<ZipEntryInfo>& entries() const { return entries_; }

    // Checks every name (safeEntryName), then writes every entry under folder, making
    // the sub-folders; an empty entry is written empty without being read, so that
    // no password is asked for it. A wrong password, a damaged entry or a failing
    // write stops it; what was written stays for the caller to remove (extract into
    // a folder of your own).
    xb::Status extractAll(const QString& folder, const QString& password, const ZipProgress& progress);

    // True when the password opens the archive's encrypted contents: the smallest
    // entry that is encrypted and not empty is read whole, its length and checksum
    // telling (an empty or unencrypted entry would pass any password). True as well
    // when no entry holds encrypted bytes: such an archive needs no password.
    bool passwordOpens(const QString& password);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::vector<ZipEntryInfo> entries_;
};

} // namespace nq
