// The windows of NQRun the user is working in, as the caller-ID program asks about
// them before it offers to close them for an incoming call: the visible top-level
// windows of the usual kind (not kept on top, not a tool window or pop-up), except
// the main window (its name begins with "FormMain") and windows without a name.
//
// Closing goes the windows' own way (close(), as the user's close button): a window
// that asks and is told "no", or that cannot save its pending edit, stays open, and
// the closing stops there, so that no typing is lost.
//
// Never here: which record opens afterwards (the caller link server).
#pragma once

#include <QList>

class QWidget;

namespace nq {

QList<QWidget*> WorkingWindows();
int CountWorkingWindows();
// Closes the modal windows (innermost first), then the other working windows. True
// when every one closed; false at the first that stayed open.
bool CloseWorkingWindows();

} // namespace nq
