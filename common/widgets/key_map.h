// The commands of a window and their function keys: each window fixes its own map
// from keys to commands (F2 new, F3 change, F4 delete, F5 search, F6 sort, F7
// details, F9 report, F10/F11 scope, F12 save or confirm, Esc close or cancel, as a
// rule). A command is declared once, with its key, its button's caption (which
// names the key, "자료저장[F12]") and its action; the map makes the button, runs
// the action when it is clicked and lets the key press it. A key presses its button
// only while the button is enabled and visible, so disabling a button (or the whole
// window, during a long loop) silences its key as well.
//
// A key may stand for several buttons, the first usable one taking it (Esc cancels
// an entry, or closes the window when there is nothing to cancel: declare cancel
// before close), or for an action that is no button (F8: to the search box).
// A button of Esc gives up what is being entered: clicking it never checks the box
// the focus leaves for it (tx_edit.h: MarkAbandonsEntry). Every other command, by
// its key or its button, first finishes the box holding the caret as leaving it
// does, and runs only when the box hands on a value (FinishEntryForCommand).
//
// Never here: where the buttons go in the window, and when they are enabled (the
// entry group and the window decide that).
//
//     keys_ = new KeyMap(this, windowButton);             // how this window's buttons are made
//     new_ = keys_->add(Qt::Key_F2, "신규입력[F2]", [this] { startNew(); });
//     cancel_ = keys_->add(Qt::Key_Escape, "저장취소[Esc]", [this] { cancel(); });
//     close_ = keys_->add(Qt::Key_Escape, "작업완료[Esc]", [this] { reject(); });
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
class QPushButton;
class QShortcut;
class QString;
class QWidget;

namespace nq {

class KeyMap : public QObject {
public:
    // Makes a command's button with its caption (windowButton, codeListButton, ...).
    using ButtonMaker = std::function<QPushButton*(const QString& caption, QWidget* parent)>;

    // The keys act while the focus is anywhere in the window. Without a maker the
    // buttons are plain push buttons.
    explicit KeyMap(QWidget* window, ButtonMaker makeButton = {});

    // Declares a command: makes its button (in `parent`, the window when null) with
    // the caption, connects it to the action and lets the key press it, after the
    // buttons declared for the key before (key 0: a button no key presses).
    QPushButton* add(int key, const QString& caption, std::function<void()> action, QWidget* parent = nullptr);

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
    ButtonMaker makeButton_;
    std::map<int, Binding> keys_;
};

} // namespace nq
