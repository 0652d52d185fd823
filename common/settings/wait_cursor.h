// The hourglass while a routine works through a table: shown for the lifetime of the
// object, so every way out of the routine puts the normal cursor back.
#pragma once

#include <QApplication>
#include <QCursor>

namespace nq {

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace nq
