// Where a window is shown, as the display server itself says. Qt keeps the place the
// window manager last told it, and a window manager may tell a framed window a place
// off by its title bar (IceWM does so for a dialog that belongs to another window):
// what the server answers is where the user sees the window. Only X11 is asked;
// elsewhere Qt's own place is the shown one.
#pragma once

#include <QPoint>

#include <optional>

class QWindow;

namespace nq {

// The top-left corner of the window's client area on the screen; empty where there
// is nothing to ask (another platform, a window not on the screen).
std::optional<QPoint> ShownClientOrigin(const QWindow* window);

// Tells the window manager, for a window already on the screen, the window it belongs
// to (WM_TRANSIENT_FOR), at once: Qt writes it only as a window is shown, so a window
// held to one that was closed and opened again (a new native window) is held to what
// no longer exists. Nothing elsewhere than on X11.
void HoldShownWindowTo(const QWindow* window, const QWindow* owner);

} // namespace nq
