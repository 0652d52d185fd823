#include "platform/path_resolver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cctype>
#include <string_view>

#ifndef _WIN32
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace nq {
namespace {

QString withSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

#ifndef _WIN32
constexpr int kSettledSeconds = 3;
constexpr int kMaxListings = 64;

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool sameAscii(std::string_view a, const QByteArray& b)
{
    if (a.size() != static_cast<std::size_t>(b.size()))
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[static_cast<qsizetype>(i)]);
        if (x != y && std::tolower(x) != std::tolower(y))
            return false;
    }
    return true;
}

template <class Visit>
void forEachEntry(const QString& folder, Visit&& visit)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name(item->d_name);
        if (name != "." && name != "..")
            visit(name);
    }
    ::closedir(dir);
}

QString decoded(std::string_view name)
{
    return QFile::decodeName(QByteArray(name.data(), static_cast<qsizetype>(name.size())));
}

// Keeps the first name in name order, so the choice does not depend on the order
// the file system lists its entries in.
void keepFirst(QString& best, const QString& entry)
{
    if (best.isEmpty() || entry < best)
        best = entry;
}

// One pass over the folder for one name; plain ASCII names compare by bytes, without
// decoding every entry.
QString scanFolder(const QString& folder, const QString& name)
{
    const QByteArray asciiName = isAscii(name) ? name.toLatin1() : QByteArray();
    QString best;
    forEachEntry(folder, [&](std::string_view entryName) {
        if (!asciiName.isEmpty() && !sameAscii(entryName, asciiName))
            return;
        const QString entry = decoded(entryName);
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            keepFirst(best, entry);
    });
    return best;
}

// What a folder holds, by case-folded name. A listing is kept while the folder's
// modification time stays the same, so a large folder (memos, pictures) is read once,
// not on every look-up of a name that is not there: any entry made, removed or
// renamed in the folder changes that time.
struct FolderListing {
    timespec changed{};
    ino_t inode = 0;
    QHash<QString, QString> byFoldedName;
};

FolderListing readListing(const QString& folder, const struct stat& info)
{
    FolderListing listing;
    listing.changed = info.st_mtim;
    listing.inode = info.st_ino;
    forEachEntry(folder, [&](std::string_view entryName) {
        const QString entry = decoded(entryName);
        keepFirst(listing.byFoldedName[entry.toCaseFolded()], entry);
    });
    return listing;
}

QString findInFolder(const QString& folder, const QString& name)
{
    static QMutex mutex;
    static QHash<QString, FolderListing> listings;
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    // File times are coarse (a clock tick, on shares up to 2 s): a folder changed that
    // recently may change again without its time moving, so it is read every time.
    if (QDateTime::currentSecsSinceEpoch() - info.st_mtim.tv_sec < kSettledSeconds)
        return scanFolder(folder, name);
    const QMutexLocker lock(&mutex);
    auto it = listings.find(folder);
    const bool current = it != listings.end() && it->changed.tv_sec == info.st_mtim.tv_sec
                         && it->changed.tv_nsec == info.st_mtim.tv_nsec && it->inode == info.st_ino;
    if (!current) {
        if (listings.size() >= kMaxListings)
            listings.clear();
        it = listings.insert(folder, readListing(folder, info));
    }
    return it->byFoldedName.value(name.toCaseFolded());
}
#endif

// The entry of folder named like name: exactly, else without regard to case (the
// first in name order, so the choice does not depend on the file system's order).
QString matchEntry(const QString& folder, const QString& name)
{
    const QString exact = folder + name;
    if (QFileInfo::exists(exact) || QFileInfo(exact).isSymLink())
        return name;
#ifdef _WIN32   // Windows finds names without regard to case by itself
    return {};
#else
    return findInFolder(folder.isEmpty() ? QStringLiteral(".") : folder, name);
#endif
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
