// The function keys of a window: each window fixes its own map from keys to its
// buttons (F2 new, F3 change, F4 delete, F5 search, F6 sort, F7 details, F9 report,
// F10/F11 scope, F12 save or confirm, Esc close or cancel, as a rule). A key presses
// its button only while the button is enabled and visible, so disabling a button
// (or the whole window, during a long loop) silences its key as well.
//
//     keys_ = new KeyMap(this);
//     keys_->bind(Qt::Key_F2, newButton_);
//     keys_->bind(Qt::Key_Escape, closeButton_);
#pragma once

#include <QObject>

#include <map>

class QAbstractButton;
class QShortcut;
class QWidget;

namespace nq {

class KeyMap : public QObject {
public:
    // The keys act while the focus is anywhere in the window.
    explicit KeyMap(QWidget* window);

    // Binds the key (a Qt::Key, without modifiers) to the button, replacing an
    // earlier binding of the same key.
    void bind(int key, QAbstractButton* button);
    QAbstractButton* button(int key) const;

    // What a key press does: clicks the key's button when it is enabled and visible.
    // True when it was clicked.
    bool press(int key);

private:
    QWidget* window_;
    std::map<int, std::pair<QShortcut*, QAbstractButton*>> keys_;
};

} // namespace nq
