#include "platform/shell_service.h"

#include "platform/path_resolver.h"

#include <QDesktopServices>
#include <QProcess>

namespace nq {
namespace {

class DesktopShellService : public ShellService {
public:
    bool openWebPage(const QUrl& url) override { return QDesktopServices::openUrl(url); }

    bool openDocument(const QString& path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(resolvePath(path)));
    }

    bool startProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override
    {
        return QProcess::startDetached(resolvePath(program), arguments,
                                       workingFolder.isEmpty() ? QString() : resolvePath(workingFolder));
    }
};

ShellService*& installed()
{
    static ShellService* service = nullptr;
    return service;
}

} // namespace

ShellService& shellService()
{
    static DesktopShellService desktop;
    return installed() ? *installed() : desktop;
}

ScopedShellService::ScopedShellService(ShellService& service) : ScopedInstall(installed(), &service) {}

} // namespace nq
