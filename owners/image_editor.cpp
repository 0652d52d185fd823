#include "owners/image_editor.h"

#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace nq {

ImageEditor::ImageEditor(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this))
{
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &ImageEditor::copyChanged);
}

QString ImageEditor::editedCopy(const Owner& owner)
{
    // The process's number keeps two programs of one PC (NQRun and NQCaller, or two
    // seats started from one folder) editing one record's picture off each other's copy.
    return QDir::temp().filePath(QStringLiteral("NQImage-%1-").arg(QCoreApplication::applicationPid()) + owner.pictureKey() +
                                 QStringLiteral(".png"));
}

bool ImageEditor::edit(const Owner& owner, const QImage& image)
{
    const QString editor = programUserIni().readString(QStringLiteral("IMAGE"), QStringLiteral("Editor"), QString()).trimmed();
    if (editor.isEmpty()) {
        ShowMessageOK(QStringLiteral("그림 편집 프로그램이 지정되어 있지 않습니다.\r\r환경설정(KVUSER.INI)의 [IMAGE] "
                                     "Editor에 편집 프로그램을 지정하십시오."));
        return false;
    }
    if (image.isNull())
        return false;
    const QString copy = editedCopy(owner);
    if (!image.save(copy, "PNG")) {
        ShowMessageOK(QStringLiteral("편집할 그림을 만들 수 없습니다."));
        return false;
    }
    editedKey_ = owner.pictureKey();
    editedPath_ = copy;
    if (!watcher_->files().contains(copy))
        watcher_->addPath(copy);
    if (!shellService().startProgram(editor, {copy})) {
        ShowMessageOK(QStringLiteral("그림 편집 프로그램을 실행할 수 없습니다.\r\r") + editor);
        return false;
    }
    return true;
}

void ImageEditor::copyChanged(const QString& path)
{
    // An edit of a record no longer shown is dropped.
    if (editedKey_.isEmpty() || path != editedPath_)
        return;
    const QImage edited(path);
    if (!edited.isNull() && onEdited)
        onEdited(edited);
    if (!watcher_->files().contains(path) && QFileInfo::exists(path))
        watcher_->addPath(path);   // editors that replace the file end the watch
}

} // namespace nq
