#include "common/settings/owner_window.h"

#include "platform/shown_window.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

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

// A window of the program's own that stays on top (a pop-up or tool tip is none).
bool staysOnTop(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && w->windowHandle() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool)
           && w->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

// The window that stays on top that the user worked in last (the window manager
// raised it then), else any shown one; null while none is shown. Never `window`
// itself nor one held to it (the two would be held to each other).
QWidget* frontWindowStayingOnTop(const QWidget* window)
{
    const QWindow* native = window->windowHandle();
    const auto fits = [&](const QWidget* w) {
        return w && w != window && staysOnTop(w) && !native->isAncestorOf(w->windowHandle());
    };
    const QList<QPointer<QWidget>>& recent = recentWindows();
    for (auto it = recent.crbegin(); it != recent.crend(); ++it)
        if (fits(*it))
            return *it;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (fits(w))
            return w;
    return nullptr;
}

// Whether the window manager keeps the window among those that stay on top already:
// it does so itself, or it is held (through others) to one that does.
bool keptOnTop(const QWindow* window)
{
    for (const QWindow* w = window; w; w = w->transientParent())
        if (w->flags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

// A window the modal window blocks: every other one of the program, but for those
// opened over it; only the windows under it for one that blocks only those.
bool blockedBy(const QWindow* window, const QWindow* modal)
{
    if (window == modal || modal->isAncestorOf(window))
        return false;
    return modal->modality() == Qt::ApplicationModal || window->isAncestorOf(modal);
}

// A window that blocks every other is held, while it is shown, to the window that
// stays on top in front (for the window manager only: it stays its parent's child),
// which brings it among the windows that stay on top, and in front of that one. One
// that blocks only the windows under it keeps to them: whom it is held to is whom it
// blocks.
//
// A window's show event comes before its native window is mapped, and its hide event
// after it is unmapped; those the window manager sends (minimised and restored) leave
// the window as it is.
//
// Once it is up, it is raised over the others that stay on top. A click on a window it
// blocks may have the window manager raise that one over it (the window takes no
// input, and the modal one is hidden behind a window that does nothing): what that
// window uncovered of itself is exposed, and the modal window is raised again. Only
// while the program is the one the user works in: a window of another program moved
// off the program's windows leaves them where they are.
class ModalWindowsInFront : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Show || type == QEvent::Hide) && !event->spontaneous() && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow()) {
                if (type == QEvent::Show)
                    holdInFront(window);
                else
                    letGo(window);
            }
        } else if (type == QEvent::Expose && watched->isWindowType()) {
            auto* window = static_cast<QWindow*>(watched);
            QWindow* modal = QGuiApplication::modalWindow();
            if (modal && modal->isVisible() && window->isTopLevel() && window->isExposed()
                && QGuiApplication::applicationState() == Qt::ApplicationActive
                && (window == modal || blockedBy(window, modal)))
                QTimer::singleShot(0, modal, [modal] { modal->raise(); });
        }
        return false;
    }

private:
    void holdInFront(QWidget* window)
    {
        QWindow* native = window->windowHandle();
        if (!native || window->windowModality() != Qt::ApplicationModal || keptOnTop(native))
            return;
        QWidget* front = frontWindowStayingOnTop(window);
        if (!front)
            return;
        held_.push_back({window, native->transientParent()});
        native->setTransientParent(front->windowHandle());
    }

    void letGo(QWidget* window)
    {
        for (const Held& held : held_)
            if (held.window == window && window->windowHandle())
                window->windowHandle()->setTransientParent(held.before);
        std::erase_if(held_, [window](const Held& held) { return !held.window || held.window == window; });
    }

    // The windows held in front, with the window each was held to before.
    struct Held {
        QPointer<QWidget> window;
        QPointer<QWindow> before;
    };
    std::vector<Held> held_;
};

// A window brought up with showOver, whenever it becomes the active window again (its
// task-bar button, a click, the window manager's focus): held anew to the window
// that stays on top in front, else to the window it was shown over, and raised, so
// that the keys it takes go to a window the user sees. The window manager may have
// let go of the hold meanwhile: the window it was held to was closed and opened
// again (a new frame, which it stacks over the held window), and a window it does
// not hold to one that stays on top cannot be raised over such a one.
class ShownOverInFront : public QObject {
public:
    using QObject::QObject;

    void hold(QWidget* window, QWidget* caller)
    {
        if (!callers_.contains(window))
            connect(window, &QObject::destroyed, this, [this, window] {
                callers_.remove(window);
                heldTo_.remove(window);
            });
        callers_[window] = caller;
        heldTo_.remove(window);   // held anew as it is shown
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!callers_.contains(window))
            return false;
        QPointer<QWidget> held = window;
        QTimer::singleShot(0, this, [this, held] {
            if (!held || !held->isVisible() || !held->isActiveWindow() || !held->windowHandle())
                return;
            QWidget* to = frontWindowStayingOnTop(held);
            if (!to) {
                QWidget* caller = callers_.value(held);
                to = caller && caller->isVisible() ? caller : nullptr;
            }
            // Told once per native window held to: telling it again would have the
            // window manager answer with an activation of its own.
            const WId toId = to && to->windowHandle() ? to->winId() : 0;
            if (toId && heldTo_.value(held) != toId) {
                heldTo_[held] = toId;
                held->windowHandle()->setTransientParent(to->windowHandle());
                // Qt tells the window manager only as a window is shown.
                HoldShownWindowTo(held->windowHandle(), to->windowHandle());
            }
            held->raise();
        });
        return false;
    }

private:
    QHash<QWidget*, QPointer<QWidget>> callers_;
    QHash<QWidget*, WId> heldTo_;
};

} // namespace

void holdModalWindowsInFront()
{
    static QPointer<ModalWindowsInFront> filter;
    if (filter || !QCoreApplication::instance())
        return;
    followActiveWindows();
    filter = new ModalWindowsInFront(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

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
    static QPointer<ShownOverInFront> filter;
    if (!filter && QCoreApplication::instance()) {
        followActiveWindows();
        filter = new ShownOverInFront(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
    QWidget* owner = ownerWindow(caller);
    if (filter)
        filter->hold(window, owner);
    holdOver(window, owner);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace nq
