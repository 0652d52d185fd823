// Listing the data folder's files for the system check, the backup and the restore:
// the folder found without regard to case, names matched by masks without regard to
// case, empty files left out, in name order.
#pragma once

#include <QString>
#include <QStringList>

namespace nq {

// Names relative to folder ('/' separated; with recursive, files of sub-folders too).
// A missing folder lists nothing.
QStringList listDataFiles(const QString& folder, const QStringList& masks, bool recursive = false);

} // namespace nq
