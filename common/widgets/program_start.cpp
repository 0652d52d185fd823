/*
 * Runs the shared start-up steps in a fixed order; a missing Korean translation only warns, and
 * the remaining two steps run either way.
 */
#include "common/widgets/program_start.h"

#include "common/settings/owner_window.h"
#include "common/settings/qt_korean.h"
#include "common/widgets/lock_wait_window.h"

#include <QtGlobal>

namespace nq {

void PrepareWindowedProgram()
{
    if (!InstallQtKorean())
        qWarning("Qt's Korean translation (qtbase_ko) was not found: Qt's own dialogs stay in English");
    InstallLockWaitWindow();
    holdModalWindowsInFront();
}

} // namespace nq
