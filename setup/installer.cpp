#include "setup/installer.h"

#include "common/data/table_registry.h"
#include "platform/path_resolver.h"
#include "xbase/table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace nq {
namespace {

class Installer {
public:
    explicit Installer(const QString& dataFolder) : data_(dataFolder) {}

    bool folder(const QString& relative)
    {
        const QString path = relative.isEmpty() ? data_ : joinPath(data_, relative);
        if (folderExists(path))
            return true;
        if (!makeFolder(path))
            return fail(QStringLiteral("폴더를 만들 수 없습니다: ") + path);
        result_.made << display(relative, true);
        return true;
    }

    bool table(const TableDef& def)
    {
        const QString file = QString::fromStdString(def.file);
        const QString path = joinPath(data_, file);
        if (pathExists(path))
            return true;
        auto created = xb::Table::create(resolvePath(path).toStdString(), def.fields);
        if (!created)
            return fail(QStringLiteral("테이블을 만들 수 없습니다: ") + path + QStringLiteral(" (") +
                        QString::fromStdString(created.message()) + QStringLiteral(")"));
        if (*created)
            result_.made << file;
        return true;
    }

    // Copies every file under from into the data folder's sys, keeping sub-folders.
    bool templates(const QString& from)
    {
        if (!folder(QStringLiteral("sys")))
            return false;
        QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString source = it.next();
            const QString relative = QStringLiteral("sys/") + QDir(from).relativeFilePath(source);
            const QString target = joinPath(data_, relative);
            if (pathExists(target))
                continue;
            if (!makeFolder(QFileInfo(resolvePath(target)).path()) || !QFile::copy(source, resolvePath(target)))
                return fail(QStringLiteral("서식 파일을 복사할 수 없습니다: ") + target);
            QFile::setPermissions(resolvePath(target), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                           QFile::ReadOther);
            result_.made << relative;
        }
        return true;
    }

    InstallResult result() const { return result_; }

private:
    bool fail(const QString& message)
    {
        result_.error = message;
        return false;
    }

    QString display(const QString& relative, bool isFolder) const
    {
        const QString name = relative.isEmpty() ? data_ : relative;
        return isFolder && !name.endsWith(QLatin1Char('/')) ? name + QLatin1Char('/') : name;
    }

    QString data_;
    InstallResult result_;
};

} // namespace

InstallResult InstallDataFolder(const QString& dataFolder, const QString& templatesFolder)
{
    Installer installer(dataFolder);
    bool ok = installer.folder(QString()) && installer.folder(QStringLiteral("LOG")) &&
              installer.templates(templatesFolder);
    for (const TableDef* def : installedTables()) {
        if (!ok)
            break;
        ok = installer.table(*def);
    }
    return installer.result();
}

} // namespace nq
