/*
 * Reparents a pop-up under the active modal window so that it can take input. A ModalHost
 * filtering that modal's events turns the pop-up back into a top-level window when the modal
 * hides.
 */
#include "caller/popup_window.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace nq {

namespace {

// Takes the pop-up back out of the modal window as that one hides.
class ModalHost : public QObject {
public:
    ModalHost(QWidget* popup, QWidget* host) : QObject(host), popup_(popup), host_(host)
    {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // setParent hides the widget, so its visibility and geometry are saved first and restored
        // after. The filter returns false so the host still handles its own hide.
        if (watched == host_ && event->type() == QEvent::Hide && popup_ && popup_->parentWidget() == host_) {
            const bool shown = popup_->isVisible();
            const QRect place = popup_->geometry();
            popup_->setParent(nullptr, popup_->windowFlags());
            popup_->setGeometry(place);
            if (shown)
                popup_->show();
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> popup_;
    QWidget* host_;
};

} // namespace

void ShowOverModal(QWidget* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != window && !window->isAncestorOf(modal) && window->parentWidget() != modal) {
        const QRect place = window->geometry();
        window->setParent(modal, window->windowFlags() | Qt::Window);
        window->setGeometry(place);
        new ModalHost(window, modal);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

bool CloseModalWindows(const QWidget* keep)
{
    QWidget* last = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (modal == keep)
            return true;
        // The loop stops and reports failure on a modal that refuses to close or is still the
        // active one after closing.
        if (modal == last || !modal->close())
            return false;
        last = modal;
    }
    return true;
}

} // namespace nq
