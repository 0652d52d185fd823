/*
 * Builds the confirm and cancel row of the shared dialogs, either as plain buttons or as two
 * commands of a key map, and gives PlacedDialog its place and its busy state. When a show comes
 * from the program, the dialog takes the form colour and the place stored for its key, and done()
 * writes that place back. runBusy sets busy_ while a piece of work runs, and closeEvent and done
 * refuse to close the dialog while it is set. Confirm reaches the action only through the entry
 * gate.
 */
#include "common/widgets/placed_dialog.h"

#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"

#include "common/settings/settings_files.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

namespace nq {

DialogButtons makeDialogButtons(QDialog* dialog, const QString& confirmText, const QString& cancelText,
                                const std::function<void()>& confirm)
{
    DialogButtons buttons{new QPushButton(confirmText, dialog), new QPushButton(cancelText, dialog), new QHBoxLayout};
    // The gate is asked with the confirm button itself, so the button's own marks decide how the
    // box holding the caret is checked; confirm runs only when the gate passes.
    QObject::connect(buttons.confirm, &QPushButton::clicked, dialog, [button = buttons.confirm, confirm] {
        if (FinishEntryForCommand(button))
            confirm();
    });
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    MarkAbandonsEntry(buttons.cancel);
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.confirm);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

DialogButtons makeDialogButtons(QDialog* dialog, KeyMap& keys, const QString& confirmText, const QString& cancelText,
                                const std::function<void()>& confirm)
{
    // Here the key map makes the buttons, so F12 and Esc act just as the clicks do.
    DialogButtons buttons{keys.add(Qt::Key_F12, confirmText, confirm, dialog),
                          keys.add(Qt::Key_Escape, cancelText, [dialog] { dialog->reject(); }, dialog), new QHBoxLayout};
    buttons.row->addStretch();
    buttons.row->addWidget(buttons.confirm);
    buttons.row->addWidget(buttons.cancel);
    return buttons;
}

void applyFormColor(QWidget* window)
{
    QPalette p = window->palette();
    p.setColor(QPalette::Window, GetFormColor());
    window->setPalette(p);
    window->setAutoFillBackground(true);
}

PlacedDialog::PlacedDialog(const QString& placeKey, int defaultTop, int defaultLeft, QWidget* parent)
    : QDialog(parent), placeKey_(placeKey), defaultTop_(defaultTop), defaultLeft_(defaultLeft)
{
}

void PlacedDialog::showEvent(QShowEvent* event)
{
    // Spontaneous shows, such as a restore from minimized, come from the window system; skipping
    // them keeps a restored dialog where the user left it.
    if (!event->spontaneous()) {
        applyFormColor(this);
        if (!placeKey_.isEmpty())
            xReadPosition(this, placeKey_, defaultTop_, defaultLeft_);
    }
    QDialog::showEvent(event);
}

void PlacedDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12) {
        if (FinishEntryForCommand(this))
            confirm();
        return;
    }
    QDialog::keyPressEvent(event);
}

void PlacedDialog::runBusy(std::initializer_list<QPushButton*> buttons, const std::function<void()>& work)
{
    // The work may let events run, so a second click could reach here again before the first run
    // ends.
    if (busy_)
        return;
    busy_ = true;
    for (QPushButton* button : buttons)
        button->setEnabled(false);
    work();
    for (QPushButton* button : buttons)
        button->setEnabled(true);
    busy_ = false;
}

void PlacedDialog::closeEvent(QCloseEvent* event)
{
    if (busy_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void PlacedDialog::done(int result)
{
    // Accept and reject both end in done(), so this guard and the place write below cover every
    // way the dialog closes.
    if (busy_)
        return;
    if (!placeKey_.isEmpty())
        std::ignore = xWritePosition(this, placeKey_);   // unkept, it opens at its earlier place
    QDialog::done(result);
}

} // namespace nq
