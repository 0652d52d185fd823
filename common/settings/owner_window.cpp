#include "common/settings/owner_window.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace nq {

namespace {

// The windows the user worked in, the latest last. Between the end of a modal dialog
// and the window manager's activating the window under it no window is active, and
// what is made then belongs to the window the dialog was over.
QList<QPointer<QWidget>>& recentWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void remember(QWidget* window)
{
    QList<QPointer<QWidget>>& recent = recentWindows();
    recent.removeIf([window](const QPointer<QWidget>& w) { return !w || w == window; });
    recent.append(window);
}

void followActiveWindows()
{
    static bool following = false;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (following || !app)
        return;
    following = true;
    QObject::connect(app, &QApplication::focusChanged, app, [](QWidget*, QWidget* now) {
        if (now)
            remember(now->window());
    });
}

} // namespace

QWidget* ownerWindow(QWidget* caller)
{
    if (caller)
        return caller->window();
    followActiveWindows();
    for (QWidget* owner : {QApplication::activeModalWidget(), QApplication::activeWindow()})
        if (owner && owner->isEnabled()) {
            remember(owner);
            return owner;
        }
    const QList<QPointer<QWidget>>& recent = recentWindows();
    for (auto it = recent.crbegin(); it != recent.crend(); ++it)
        if (*it && (*it)->isVisible() && (*it)->isEnabled())
            return *it;
    return nullptr;
}

void holdOver(QWidget* window, QWidget* caller)
{
    QWidget* owner = caller ? caller->window() : ownerWindow();
    if (!owner)   // a frozen window is still the one to stay in front of
        owner = QApplication::activeWindow();
    window->winId();   // its native window, which is what is held
    window->windowHandle()->setTransientParent(owner && owner != window ? owner->windowHandle() : nullptr);
}

void showOver(QWidget* window, QWidget* caller)
{
    holdOver(window, ownerWindow(caller));
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace nq
