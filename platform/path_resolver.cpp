#include "platform/path_resolver.h"

#include <QDir>
#include <QFileInfo>

namespace nq {
namespace {

QString withSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

// The entry of folder named like name: exactly, else without regard to case (the
// first in name order, so the choice does not depend on the file system's order).
QString matchEntry(const QString& folder, const QString& name)
{
    const QString exact = folder + name;
    if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink())
        return name;
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

} // namespace

QString resolvePath(const QString& path)
{
    const QString slashed = withSlashes(path);
    if (slashed.isEmpty())
        return slashed;
    const bool absolute = slashed.startsWith(QLatin1Char('/'));
    const bool trailing = slashed.endsWith(QLatin1Char('/')) && slashed.size() > 1;
    const QStringList parts = slashed.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    QString out = absolute ? QStringLiteral("/") : QString();
    bool existing = true;   // every component so far exists on disk
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString name = part;
        if (existing && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString found = matchEntry(out, part);
            if (found.isEmpty())
                existing = false;
            else
                name = found;
        }
        out += name;
        if (i + 1 < parts.size() || trailing)
            out += QLatin1Char('/');
    }
    return out;
}

bool pathExists(const QString& path)
{
    return QFileInfo::exists(resolvePath(path));
}

bool fileExists(const QString& path)
{
    return QFileInfo(resolvePath(path)).isFile();
}

bool folderExists(const QString& path)
{
    return QFileInfo(resolvePath(path)).isDir();
}

bool makeFolder(const QString& path)
{
    const QString resolved = resolvePath(path);
    if (resolved.isEmpty())
        return false;
    return QDir().mkpath(resolved) && QFileInfo(resolved).isDir();
}

QString joinPath(const QString& folder, const QString& name)
{
    QString left = withSlashes(folder);
    QString right = withSlashes(name);
    while (left.endsWith(QLatin1Char('/')) && left.size() > 1)
        left.chop(1);
    while (right.startsWith(QLatin1Char('/')))
        right.remove(0, 1);
    if (left.isEmpty())
        return right;
    if (left == QLatin1String("/"))
        return left + right;
    return left + QLatin1Char('/') + right;
}

} // namespace nq
