#include "common/widgets/program_start.h"

#include "common/widgets/lock_wait_window.h"

namespace nq {

void PrepareWindowedProgram()
{
    InstallLockWaitWindow();
}

} // namespace nq
