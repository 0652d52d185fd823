// The restore's work without its window: an archive of the backup put back into the
// data folder, whole or not at all.
//
// Owns: extracting into a private folder inside the data folder (every name checked
// first), holding every table to be replaced exclusively, moving each file onto its
// existing name (found without regard to case) with the old files kept aside until
// all have moved (and put back if a move fails), and deleting the replaced tables'
// index files while they are still held. Never here: the seat test, the rights,
// dialogs or messages.
//
//     ZipReader zip;  zip.open(path);
//     xb::Result<int> restored = RestoreArchive(folder, zip, password, progress);
#pragma once

#include "platform/zip_archive.h"
#include "xbase/result.h"

#include <QString>
#include <QStringList>

namespace nq {

// One line of the archive's list: the file name cut or padded to 18 bytes, the date
// and time "YYYY.MM.DD  HH:MM", the size "999,999,999", two blanks, and the folder
// cut or padded to 10 bytes.
QString ArchiveListLine(const ZipEntryInfo& entry);

// Restores every entry; the number of files put in place. On any failure (a bad name,
// a wrong password, a damaged entry, a full disk, a table in use) nothing in the
// data folder has changed.
xb::Result<int> RestoreArchive(const QString& dataFolder, ZipReader& zip, const QString& password,
                               const ZipProgress& progress);

} // namespace nq
