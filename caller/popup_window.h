// The caller-ID program's pop-ups (the auto-close question, the big caller window)
// appear while the user may be in one of its modal windows (the settings, the call
// history). A Qt window shown after an application-modal window takes no clicks,
// so a pop-up shown then becomes a child window of the modal one for as long as
// that one is up, and goes back to being a window of its own when it closes (which
// would otherwise take the pop-up along).
//
// Never here: what the pop-ups show.
#pragma once

class QWidget;

namespace nq {

// Shows, raises and activates the window, above the active modal window if any.
void ShowOverModal(QWidget* window);

// Closes this program's modal windows, innermost first (a pop-up shown over one
// stays: it goes back to being a window of its own). False when one would not close.
bool CloseModalWindows(const QWidget* keep);

} // namespace nq
