// NQRun: the program entry. Sets the application title, asks for the login when it
// is on, creates the main window and then the module windows, and runs the message
// loop until the main window is closed.
#include "shell/form_login.h"
#include "shell/form_main_nq.h"
#include "shell/module_windows.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    nq::setApplicationTitle(QStringLiteral("포인트관리"));
    // The login dialog is no last window: closing it must not end the loop to come.
    app.setQuitOnLastWindowClosed(false);
    if (!nq::LogIn())
        return 0;
    app.setQuitOnLastWindowClosed(true);
    nq::FormMainNQ main;
    nq::ModuleWindows modules(main);
    main.show();
    return app.exec();
}
