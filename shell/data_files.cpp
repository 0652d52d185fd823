/*
 * Resolves the folder and walks it, and its sub-folders when recursive is set, for files matching
 * the masks. Empty files are skipped, and the paths come back relative to the folder and sorted.
 */
#include "shell/data_files.h"

#include "platform/path_resolver.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace nq {

QStringList listDataFiles(const QString& folder, const QStringList& masks, bool recursive)
{
    QDir dir(resolvePath(folder));
    if (!dir.exists())
        return {};
    QStringList out;
    QDirIterator it(dir.path(), masks, QDir::Files, recursive ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().size() > 0)
            out << dir.relativeFilePath(it.filePath());
    }
    out.sort();
    return out;
}

} // namespace nq
