#include "shell/working_windows.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

namespace nq {

namespace {

bool working(const QWidget* w)
{
    if (!w->isVisible() || w->objectName().isEmpty() ||
        w->objectName().toUpper().startsWith(QLatin1String("FORMMAIN")))
        return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    return !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace

QList<QWidget*> WorkingWindows()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (working(w))
            found << w;
    return found;
}

int CountWorkingWindows()
{
    return int(WorkingWindows().size());
}

bool CloseWorkingWindows()
{
    // The modal ones first: the windows under them take no close while they run.
    QWidget* last = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // One that closes and stays the modal window (shown again at once) is as one refusing.
        if (modal == last || !modal->close())
            return false;
        last = modal;
    }
    for (QWidget* w : WorkingWindows())
        if (!w->close())
            return false;
    return true;
}

} // namespace nq
