// The window that a dialog or window made now belongs to. A window made with a parent
// is the parent's: the window manager keeps it in front of that window, also of one
// that stays on top, and brings it up with it. One made without a parent belongs to
// nothing and may come up behind the window the user works in, where a modal one
// leaves a program that looks frozen.
//
// Never here: the long-lived module windows the programs create at start-up, before
// any window is up; they belong to nobody.
//
//     FormKVScope92 dialog(ownerWindow(parent));   // the caller's window, or if none is
//                                                  // at hand, the one the user works in
#pragma once

class QWidget;

namespace nq {

// The caller's window; without a caller, the modal dialog in front, else the active
// window, else (a dialog just closed, the window under it not yet active again) the
// shown window the user worked in last; null while the program has no window shown.
// Without a caller, a window that takes no input now (frozen by a long loop) is passed
// over: a child of a disabled window is disabled with it, and a question asked from
// inside the loop could then never be answered.
QWidget* ownerWindow(QWidget* caller = nullptr);

// Holds a window that has no parent (and must keep none: one that stays usable while
// the window it belongs to is frozen) over ownerWindow(caller) for the window manager
// only, so that it is stacked in front of that window without being its child.
void holdOver(QWidget* window, QWidget* caller = nullptr);

// Brings up a window that lives on its own (a module window, made at start-up without a
// parent) over the window that asks for it (ownerWindow(caller)): held to that window
// for the window manager, not owned by it, so that it comes up in front also of one
// that stays on top.
void showOver(QWidget* window, QWidget* caller = nullptr);

// From now on every modal window that blocks the whole program comes up, while it is
// shown, in front of all the program's windows, those that stay on top included,
// wherever it was opened from: one left behind a window that stays on top would
// leave a program that looks frozen, and its caller's window cannot carry it there
// when that window is an ordinary one. The windows that stay on top keep doing so.
// Called once by the program at start-up (program_start.h).
void holdModalWindowsInFront();

} // namespace nq
