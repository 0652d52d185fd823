// The function keys of a window: each window fixes its own map from keys to its
// buttons (F2 new, F3 change, F4 delete, F5 search, F6 sort, F7 details, F9 report,
// F10/F11 scope, F12 save or confirm, Esc close or cancel, as a rule). A key presses
// its button only while the button is enabled and visible, so disabling a button
// (or the whole window, during a long loop) silences its key as well.
//
// A key may stand for several buttons, the first usable one taking it (Esc cancels
// an entry, or closes the window when there is nothing to cancel), or for an action
// that is no button (F8: to the search box).
//
//     keys_ = new KeyMap(this);
//     keys_->bind(Qt::Key_F2, newButton_);
//     keys_->bind(Qt::Key_Escape, {cancelButton_, closeButton_});
//     keys_->bind(Qt::Key_F8, [this] { search_->setFocus(); });
//
// Keys that the focused control uses itself (Enter, the arrows) are no window keys:
// leave those to the control (TxEdit::setOnKeyDown) or to keyPressEvent.
#pragma once

#include <QObject>

#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

class QAbstractButton;
class QShortcut;
class QWidget;

namespace nq {

class KeyMap : public QObject {
public:
    // The keys act while the focus is anywhere in the window.
    explicit KeyMap(QWidget* window);

    // Binds the key (a Qt::Key, without modifiers) to the button(s) or the action,
    // replacing an earlier binding of the same key.
    void bind(int key, QAbstractButton* button) { bind(key, {button}); }
    void bind(int key, std::initializer_list<QAbstractButton*> buttons);
    void bind(int key, std::function<void()> action);
    // The button the key would click now (the first enabled and visible one), or null.
    QAbstractButton* button(int key) const;

    // What a key press does: clicks the key's first enabled and visible button, or
    // runs its action. True when something was done.
    bool press(int key);

private:
    struct Binding {
        QShortcut* shortcut = nullptr;
        std::vector<QAbstractButton*> buttons;
        std::function<void()> action;
    };
    Binding& fresh(int key);

    QWidget* window_;
    std::map<int, Binding> keys_;
};

} // namespace nq
