/*
 * Ties keys to buttons or actions in one window. Each key owns one window-wide QShortcut, created
 * by fresh(), which replaces any earlier binding of that key. A key's binding holds either
 * buttons, the first enabled and visible of which is clicked, or a bare action. Both add() buttons
 * and press() finish the box holding the caret before acting, unless the key is Esc or the button
 * gives up the entry.
 */
#include "common/widgets/key_map.h"

#include "common/widgets/tx_edit.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace nq {

KeyMap::KeyMap(QWidget* window, ButtonMaker makeButton)
    : QObject(window), window_(window), makeButton_(std::move(makeButton))
{
}

QPushButton* KeyMap::add(int key, const QString& caption, std::function<void()> action, QWidget* parent)
{
    QWidget* in = parent ? parent : window_;
    // An optional maker styles the buttons. Without one a plain QPushButton is made.
    QPushButton* button = makeButton_ ? makeButton_(caption, in) : new QPushButton(caption, in);
    if (action)
        connect(button, &QPushButton::clicked, window_, [button, action = std::move(action)] {
            // The action runs only when the box with the caret could be finished.
            if (FinishEntryForCommand(button))
                action();
        });
    if (key == Qt::Key_Escape)
        MarkAbandonsEntry(button);   // cancel or close: a box left for it is not checked
    if (key != 0) {
        auto it = keys_.find(key);
        // A key with no binding, or one bound to an action, gets a fresh binding, which drops that
        // action. Otherwise the button joins the key's existing buttons.
        if (it == keys_.end() || it->second.action)
            fresh(key).buttons.push_back(button);
        else
            it->second.buttons.push_back(button);
    }
    return button;
}

KeyMap::Binding& KeyMap::fresh(int key)
{
    if (auto it = keys_.find(key); it != keys_.end()) {
        // The old shortcut is deleted first, so each key keeps a single shortcut.
        delete it->second.shortcut;
        keys_.erase(it);
    }
    auto* shortcut = new QShortcut(QKeySequence(key), window_);
    // It fires from any widget of the window, not only the focused button.
    shortcut->setContext(Qt::WindowShortcut);
    MarkGatedShortcut(shortcut);   // press() finishes the box itself
    connect(shortcut, &QShortcut::activated, this, [this, key] { press(key); });
    Binding& binding = keys_[key];
    binding.shortcut = shortcut;
    return binding;
}

void KeyMap::bind(int key, std::initializer_list<QAbstractButton*> buttons)
{
    fresh(key).buttons.assign(buttons.begin(), buttons.end());
}

void KeyMap::bind(int key, std::function<void()> action)
{
    fresh(key).action = std::move(action);
}

QAbstractButton* KeyMap::button(int key) const
{
    const auto it = keys_.find(key);
    if (it == keys_.end())
        return nullptr;
    // Buttons are tried in the order they were added, so a hidden or disabled first button passes
    // the key to the next.
    for (QAbstractButton* button : it->second.buttons)
        if (button && button->isEnabled() && button->isVisible())
            return button;
    return nullptr;
}

bool KeyMap::press(int key)
{
    QAbstractButton* button = this->button(key);
    const auto it = keys_.find(key);
    if (!button && (it == keys_.end() || !it->second.action))
        return false;
    // The box holding the caret is finished first; a command of Esc gives it up.
    if (key != Qt::Key_Escape && !abandonsEntry(button) && !FinishEntryForCommand(button ? button : window_))
        return true;
    if (button)
        button->click();
    else
        it->second.action();
    return true;
}

} // namespace nq
