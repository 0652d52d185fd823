/*
 * Keeps an owner's attached-document files. The folder comes from the settings file, or is DOCRUN
 * beside the data folder. A chosen file's stored name is built from a cleaned owner prefix and
 * fitted to the name field in code page 949 bytes. AttachDocument claims that name, or a numbered
 * variant, by creating it exclusively and only then copies into it. DocumentToOpen goes the other
 * way: it turns a name read from the shared table into a canonical path only when that path lies
 * inside the documents folder.
 */
#include "owners/documents.h"

#include "common/data/side_record_tables.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "common/text/code_page.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace nq {
namespace {

const QString kSection = QStringLiteral("KVDOC");
const QString kPathKey = QStringLiteral("PATH");
// Bounds the search in AttachDocument: after the plain name, copies 2 to 999 are tried, then the
// attach fails.
constexpr int kMostCopies = 999;

IniFile documentSettings()
{
    return IniFile(settingsFile(QStringLiteral("KVDOC.INI")));
}

xb::Status failure(xb::ErrorKind kind, const QString& text)
{
    return xb::Status::failure(kind, text.toStdString());
}

// The name split before its extension ("a.tar.gz" -> "a.tar", ".gz"); no dot, or
// a dot only in front, gives no extension.
std::pair<QString, QString> splitExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

// Stem, copy mark and extension within the field width; the stem gives way.
QString fitName(const QString& stem, const QString& extension, const QString& mark = QString())
{
    // Room is counted with cp949Length, the measure cutToBytes cuts by. Example: with a width of
    // 40, ".pdf" (4) and " (2)" (4) leave 32 bytes for the stem.
    const int room = docs::FileNameWidth - cp949Length(extension) - cp949Length(mark);
    // When the extension and mark alone fill the width, the whole name is cut from its end, so the
    // extension itself may be shortened.
    if (room <= 0)
        return cutToBytes(stem + mark + extension, docs::FileNameWidth);
    return cutToBytes(stem, room) + mark + extension;
}

QString fileNamePart(const QString& path)
{
    // Cuts after the last separator of either kind; with none, cut is -1 and the whole path comes
    // back.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

bool samePlace(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // A path that does not exist has an empty canonical path, so it never counts as the same
    // place, even against an equal name.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Copies into a file this call created; removes it when the copy fails.
xb::Status copyInto(const QString& source, QFile& target)
{
    QFile in(source);
    bool ok = in.open(QIODevice::ReadOnly);
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 16);
        // An empty chunk before atEnd, or a short write, ends the loop as a failure.
        ok = !chunk.isEmpty() && target.write(chunk) == chunk.size();
    }
    ok = ok && target.flush();
    target.close();
    if (ok)
        return {};
    target.remove();
    // The reason is the source's error when reading failed, else the target's write or flush
    // error.
    return failure(xb::ErrorKind::IO, QStringLiteral("문서파일을 복사하지 못했습니다.\r\r") +
                                          QDir::toNativeSeparators(source) + QStringLiteral("\r") +
                                          (in.error() != QFileDevice::NoError ? in.errorString() : target.errorString()));
}

} // namespace

QString DocumentFolder()
{
    const QString stored = documentSettings().readString(kSection, kPathKey, QString()).trimmed();
    // A stored path of only blanks counts as none.
    return stored.isEmpty() ? joinPath(GetDataFolder(), QStringLiteral("DOCRUN")) : stored;
}

xb::Status SetDocumentFolder(const QString& folder)
{
    if (xb::Status made = ensureSettingsFolder(); !made)
        return made;
    return documentSettings().writeString(kSection, kPathKey, folder);
}

QString ProposedDocumentFolder(const QString& dataFolder)
{
    // A UNC path such as \\SRV\data\nq gives \\SRV\DOCRUN; the separator used is the path's first
    // character.
    if (dataFolder.startsWith(QLatin1String("\\\\")) || dataFolder.startsWith(QLatin1String("//"))) {
        const QString rest = dataFolder.mid(2);
        const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[\\\\/]")));
        const QString server = end < 0 ? rest : rest.left(end);
        const QString sep = dataFolder.left(1);
        return dataFolder.left(2) + server + sep + QStringLiteral("DOCRUN");
    }
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    if (drive.match(dataFolder).hasMatch())
        return dataFolder.left(3) + QStringLiteral("DOCRUN");
    return joinPath(dataFolder, QStringLiteral("DOCRUN"));
}

QString DocumentPrefix(const QString& ownerName)
{
    QString prefix = ownerName;
    static const QRegularExpression forbidden(QStringLiteral("[ \\\\/:*?\"<>|]"));
    // Reserved characters and spaces are removed, not replaced: "A B" gives "AB_".
    prefix.remove(forbidden);
    return prefix + QLatin1Char('_');
}

QString StoredDocumentName(const QString& ownerName, const QString& chosenPath)
{
    const QString prefix = DocumentPrefix(ownerName);
    QString left = chosenPath;
    // The prefix is removed from the whole path first, so re-attaching "AB_x.doc" for owner "A B"
    // stores "AB_x.doc", not "AB_AB_x.doc".
    left.remove(prefix);
    const QString name = ReplaceOutsideCodePage949(prefix + fileNamePart(left), QLatin1Char('_'));
    const auto [stem, extension] = splitExtension(name);
    return fitName(stem, extension);
}

xb::Result<QString> AttachDocument(const QString& chosenPath, const QString& ownerName, const QString& folder)
{
    if (!QFileInfo(chosenPath).isFile())
        return failure(xb::ErrorKind::NotFound,
                       QStringLiteral("첨부할 파일이 없습니다.\r\r") + QDir::toNativeSeparators(chosenPath));
    if (!makeFolder(folder))
        return failure(xb::ErrorKind::IO,
                       QStringLiteral("문서파일 폴더를 만들 수 없습니다.\r\r") + QDir::toNativeSeparators(folder));
    const QString place = resolvePath(folder);
    const QString stored = StoredDocumentName(ownerName, chosenPath);
    // Attaching the stored copy itself returns its name at once; copying it would make a numbered
    // duplicate of it.
    if (samePlace(chosenPath, joinPath(place, stored)))
        return stored;
    const auto [stem, extension] = splitExtension(stored);
    for (int copy = 1; copy <= kMostCopies; ++copy) {
        const QString name = copy == 1 ? stored
                                       : fitName(stem, extension, QStringLiteral(" (%1)").arg(copy));
        QFile target(joinPath(place, name));
        // Created exclusively: of two seats claiming one name, one gets it.
        if (!target.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // A failed open on a name that exists means another attach holds it, so the next
            // number is tried; any other failure stops.
            if (QFileInfo::exists(target.fileName()))
                continue;
            return failure(xb::ErrorKind::IO, QStringLiteral("문서파일을 만들 수 없습니다.\r\r") +
                                                  QDir::toNativeSeparators(target.fileName()) + QStringLiteral("\r") +
                                                  target.errorString());
        }
        // copyInto removes the claimed file on failure, which frees the name again.
        if (xb::Status s = copyInto(chosenPath, target); !s)
            return s;
        return name;
    }
    return failure(xb::ErrorKind::IO, QStringLiteral("같은 이름의 문서파일이 너무 많습니다: ") + stored);
}

xb::Result<QString> DocumentToOpen(const QString& folder, const QString& storedName)
{
    const QString name = storedName.trimmed();
    const QString refused = QStringLiteral("열 수 없는 문서파일 이름입니다: ") + name;
    // A separator, "." or ".." is refused before the file system is touched.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return failure(xb::ErrorKind::BadInput, refused);
    const QString place = QFileInfo(resolvePath(folder)).canonicalFilePath();
    const QFileInfo file(resolvePath(joinPath(folder, name)));
    const QString target = file.canonicalFilePath();   // links followed
    if (place.isEmpty() || target.isEmpty())
        return failure(xb::ErrorKind::NotFound, QStringLiteral("문서파일이 없습니다: ") + name);
    // The trailing "/" keeps a sibling folder such as DOCRUN2 from passing. A link that resolves
    // outside the folder fails here too.
    if (!target.startsWith(place + QLatin1Char('/')) || !QFileInfo(target).isFile())
        return failure(xb::ErrorKind::BadInput, refused);
    return target;
}

} // namespace nq
