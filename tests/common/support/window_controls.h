// Finding a window's controls the way a user sees them or the window names them: by the
// object name a control carries (xEditTo) or by its caption ("자료저장[F12]": a button's
// or check box's text, a label's text, a group box's title). Window tests need no
// accessors on the window:
//
//     FormKVTableData editor(folder, columns);
//     click(&editor, "빈칸추가[F2]");
//     pressKey(&editor, Qt::Key_F12);
//     auto* value = control<TxEdit>(&editor, "xEditValue");
//     EXPECT_EQ(control<QGroupBox>(&editor, "신규입력")->title(), "신규입력");
//
// A name that matches no control, or more than one, fails the test where it is asked
// for (and the helper returns nullptr), so a renamed caption shows up as such.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPoint>
#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace nq::test {

// Every widget under `window` (the window included) named or captioned `key`.
QList<QWidget*> controlsNamed(QWidget* window, const QString& key);

template <class W = QWidget>
W* control(QWidget* window, const QString& key)
{
    const QList<QWidget*> found = controlsNamed(window, key);
    QList<W*> typed;
    for (QWidget* w : found)
        if (auto* t = qobject_cast<W*>(w))
            typed.push_back(t);
    if (typed.size() != 1) {
        ADD_FAILURE() << (typed.isEmpty() ? "no control " : "more than one control ") << "named or captioned \""
                      << key.toStdString() << "\" of that kind";
        return nullptr;
    }
    return typed.front();
}

// The action (of a menu or pop-up menu of the window) whose text is `key`.
QAction* action(QWidget* window, const QString& key);

// Clicks the button named or captioned `key`; false (and a test failure) when it is
// missing, and false when it is disabled or hidden (as a user's click would do nothing).
bool click(QWidget* window, const QString& key);

// A key pressed and released where the keyboard focus is (in the window when the
// focus is elsewhere), as the user's keyboard delivers it. The window is made the
// active one first: its function keys act only there, as on a real desktop.
void pressKey(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The same, sent to this widget.
void keyTo(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Makes the widget's window the active one.
void activate(QWidget* widget);
// Shows the window and waits until it is the active one, with its first events
// (a grid filling itself) done.
void showActive(QWidget* window);

// The shop leaves the window for another one and comes back to it (the grids read
// their rows again once the window is active again).
void comeBackTo(QWidget* window);
// Every timer of the window fires once (a clock, a poll), whatever its interval;
// each is left as it was.
void fireTimers(QWidget* window);

// Runs `act` on the modal dialog that the next command opens, as soon as its event
// loop runs (QApplication::activeModalWidget); a failure when none is open then.
void inNextModal(const std::function<void(QWidget* modal)>& act);

// Types text into the control named `key` (clearing it first), key by key; Hangul
// comes as the input method commits it.
void typeInto(QWidget* window, const QString& key, const QString& text);

// The same, then Enter in that box, which leaves it as the shop does (what a box does
// when it is left has run when this returns).
void typeLeaving(QWidget* window, const QString& key, const QString& text);

// ---- a memo box, by keys ----
// Text committed into a box where its caret is, as the input method commits Hangul.
void commitText(QWidget* box, const QString& text);
// The caret at the end of line `line` (from 1) of a memo box, moved by keys.
void toLineEnd(QPlainTextEdit* box, int line);
// Text typed at the end of line `line`.
void appendToLine(QPlainTextEdit* box, int line, const QString& text);
// A line taken out: selected from its end to its start, deleted, and its line break.
void removeLine(QPlainTextEdit* box, int line);
// A new last line typed.
void addLastLine(QPlainTextEdit* box, const QString& text);

// Where a click lands in a box: at its left edge, in its middle, at its right edge.
enum class Edge { Left, Middle, Right };
// A left click there, as the user's mouse gives it (the press takes the focus).
void clickAt(QWidget* widget, Edge where);
// The point of a character boundary in a line edit (the middle of the places that the
// edit reads as that boundary), or its right edge when no place reads so.
QPoint boundaryPoint(QLineEdit* box, int index);

} // namespace nq::test
