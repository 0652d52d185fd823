#include "shell/restore.h"

#include "platform/path_resolver.h"
#include "platform/text.h"
#include "xbase/file_names.h"
#include "xbase/os_file.h"
#include "xbase/table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace nq {
namespace {

bool moveFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Every file under folder (empty ones too), relative, in name order.
QStringList allFiles(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

xb::Status ioFailure(const QString& message)
{
    return xb::Status::failure(xb::ErrorKind::IO, message.toStdString());
}

} // namespace

QString ArchiveListLine(const ZipEntryInfo& entry)
{
    QString name = entry.name;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const QString file = name.mid(slash + 1);
    const QString folder = slash < 0 ? QString() : name.left(slash);
    const QString when = entry.modified.isValid() ? entry.modified.toString(QStringLiteral("yyyy.MM.dd  HH:mm"))
                                                  : QString(17, QLatin1Char(' '));
    QLocale grouped = QLocale::c();
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);   // "1,234,567"
    const QString size = grouped.toString(entry.size);
    return padRightToBytes(file, 18) + when + padLeftToBytes(size, 11) + QStringLiteral("  ") +
           padRightToBytes(folder, 10);
}

xb::Result<int> RestoreArchive(const QString& dataFolder, ZipReader& zip, const QString& password,
                               const ZipProgress& progress)
{
    const QString root = resolvePath(dataFolder);
    // Inside the data folder, so every move below is a rename on one file system.
    QTemporaryDir work(root + QStringLiteral("/.restore-XXXXXX"));
    if (!work.isValid())
        return ioFailure(QStringLiteral("데이터 폴더에 임시 폴더를 만들 수 없습니다 (%1)").arg(root));
    const QString fresh = work.path() + QStringLiteral("/new");
    const QString aside = work.path() + QStringLiteral("/old");
    if (xb::Status s = zip.extractAll(fresh, password, progress); !s)
        return s;

    struct Move {
        QString relative;
        QString target;     // the existing name found without regard to case, or the new one
        bool hadOld = false;
        bool moved = false;
    };
    std::vector<Move> moves;
    for (const QString& relative : allFiles(fresh))
        moves.push_back({relative, resolvePath(joinPath(root, relative))});

    // An entry replaces a file only: one named like a folder of the data folder, or
    // one whose path runs through a file there, refuses the whole archive before
    // anything moves; a folder is never moved aside (it would go with the work folder).
    for (const Move& m : moves) {
        const QFileInfo target(m.target);
        bool clash = target.isSymLink() || (target.exists() && !target.isFile());
        for (QString folder = target.path(); !clash && folder.size() > root.size(); folder = QFileInfo(folder).path()) {
            const QFileInfo step(folder);
            clash = step.isSymLink() || (step.exists() && !step.isDir());
        }
        if (clash)
            return xb::Status::failure(
                xb::ErrorKind::BadInput,
                QStringLiteral("백업파일의 %1 항목이 자료폴더의 폴더나 파일과 종류가 달라 복구할 수 없습니다").arg(m.relative).toStdString());
    }

    // Every table to be replaced is held alone first; one in use refuses the restore.
    std::vector<std::unique_ptr<xb::Table>> held;
    for (const Move& m : moves) {
        const QString suffix = QFileInfo(m.target).suffix().toUpper();
        if (suffix != QLatin1String("DBF") && suffix != QLatin1String("SMT"))
            continue;
        const QString dbf = suffix == QLatin1String("DBF")
                                ? m.target
                                : QString::fromStdString(xb::findFileNoCase(
                                      (QFileInfo(m.target).path() + QLatin1Char('/') +
                                       QFileInfo(m.target).completeBaseName() + QStringLiteral(".DBF"))
                                          .toStdString()));
        if (!QFileInfo(dbf).isFile())
            continue;
        if (std::ranges::any_of(held, [&](const auto& t) { return QString::fromStdString(t->path()) == dbf; }))
            continue;
        auto table = xb::Table::open(dbf.toStdString(), xb::ShareMode::Exclusive);
        // A file the engine does not read as a table (damaged, foreign) no seat has
        // open through it: it is replaced like any other file.
        if (!table && table.status().kind() != xb::ErrorKind::Busy)
            continue;
        if (!table)
            return xb::Status::failure(
                xb::ErrorKind::Busy,
                QStringLiteral("%1 테이블을 사용 중인 창이 있어 복구할 수 없습니다.\r"
                               "이 PC의 열린 창과 다른 PC의 관리프로그램을 모두 닫은 뒤 다시 하십시오.")
                    .arg(m.relative)
                    .toStdString());
        held.push_back(std::move(*table));
    }

    const auto rollBack = [&] {
        for (auto it = moves.rbegin(); it != moves.rend(); ++it) {
            if (it->moved)
                QFile::remove(it->target);
            if (it->hadOld)
                std::ignore = moveFile(QDir(aside).filePath(it->relative), it->target); // best effort back
        }
    };
    for (Move& m : moves) {
        if (!QDir().mkpath(QFileInfo(m.target).path())) {
            rollBack();
            return ioFailure(QStringLiteral("폴더를 만들 수 없습니다 (%1)").arg(QFileInfo(m.target).path()));
        }
        if (QFileInfo::exists(m.target)) {
            const QString old = QDir(aside).filePath(m.relative);
            if (!QDir().mkpath(QFileInfo(old).path()) || !moveFile(m.target, old)) {
                rollBack();
                return ioFailure(QStringLiteral("파일을 옮길 수 없습니다 (%1)").arg(m.relative));
            }
            m.hadOld = true;
        }
        if (!moveFile(QDir(fresh).filePath(m.relative), m.target)) {
            rollBack();
            return ioFailure(QStringLiteral("파일을 옮길 수 없습니다 (%1)").arg(m.relative));
        }
        m.moved = true;
    }
    // The replaced tables' indexes go while the tables are still held (an index an
    // archive brought along goes too).
    for (const Move& m : moves)
        if (QFileInfo(m.target).suffix().compare(QLatin1String("DBF"), Qt::CaseInsensitive) == 0)
            std::ignore = xb::removeFile(xb::companionPath(m.target.toStdString(), ".NSX")); // DeleteIndexFiles tries again
    held.clear();
    return int(moves.size());
}

} // namespace nq
