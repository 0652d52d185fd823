#include "platform/network_folder.h"

#include "platform/path_resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/vfs.h>
#endif

namespace nq {
namespace {

NetworkFolderTest& installed()
{
    static NetworkFolderTest test;
    return test;
}

// The folder itself when it exists, else its nearest existing parent.
QString existingFolder(const QString& folder)
{
    QFileInfo info(resolvePath(folder));
    QString path = info.absoluteFilePath();
    while (!QFileInfo::exists(path)) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    return path;
}

bool systemSaysNetwork(const QString& folder)
{
    const QString path = existingFolder(folder);
#ifdef _WIN32
    const QString native = QDir::toNativeSeparators(path);
    if (native.startsWith(QLatin1String("\\\\")))
        return true;
    const std::wstring root = native.left(3).toStdWString();
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
#else
    struct statfs fs {};
    if (statfs(QFile::encodeName(path).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:       // NFS
    case 0x517BUL:       // SMB
    case 0xFF534D42UL:   // CIFS
    case 0xFE534D42UL:   // SMB2
        return true;
    default:
        return false;
    }
#endif
}

} // namespace

bool isNetworkFolder(const QString& folder)
{
    if (installed())
        return installed()(folder);
    return systemSaysNetwork(folder);
}

ScopedNetworkFolders::ScopedNetworkFolders(NetworkFolderTest test) : ScopedInstall(installed(), std::move(test)) {}

} // namespace nq
