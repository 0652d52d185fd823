// NQRun: the program entry. Sets the application title, asks for the login when it
// is on, creates the main window and then the module windows, and runs the message
// loop until the main window is closed.
#include "common/data/caller_link.h"
#include "common/widgets/program_start.h"
#include "shell/caller_link_server.h"
#include "shell/form_login.h"
#include "shell/form_main_nq.h"
#include "shell/module_windows.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    nq::PrepareWindowedProgram();
    nq::setApplicationTitle(QStringLiteral("포인트관리"));
    // Started by the caller-ID program with a request: an NQRun already running
    // takes it over, and this one ends.
    const QStringList request = nq::requestArguments(app.arguments());
    if (!request.isEmpty() && nq::sendRequest(QStringLiteral("NQRun"), request))
        return 0;
    // Requests of the caller-ID program wait until the login and the main window are done.
    nq::CallerLinkServer link;
    if (!link.listen())
        qWarning("NQRun: the caller link could not listen; the caller-ID program cannot reach this window");
    if (!request.isEmpty())
        link.handle(request);   // held; a malformed one is refused and dropped
    // The login dialog is no last window: closing it must not end the loop to come.
    app.setQuitOnLastWindowClosed(false);
    if (!nq::LogIn())
        return 0;
    app.setQuitOnLastWindowClosed(true);
    nq::FormMainNQ main;
    nq::ModuleWindows modules(main);
    main.show();
    QTimer::singleShot(0, &main, [&link, &main] { link.setReady(&main); });
    return app.exec();
}
