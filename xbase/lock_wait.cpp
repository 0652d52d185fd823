/*
 * Keeps two per-thread stacks, the innermost LockSubjectScope and the innermost LockWaitLimit,
 * plus one process-wide watch pointer; the OS lock code reads all three while it waits. Each scope
 * object pushes itself in its constructor by saving the previous top in outer_, and pops by
 * restoring it in its destructor, so scopes on one thread must end in reverse order of their
 * making.
 */
#include "xbase/lock_wait.h"

#include "xbase/environment.h"
#include "xbase/os_file_platform.h"

#include <atomic>

namespace xb {

namespace {

std::atomic<LockWaitWatch*> installedWatch{nullptr};
thread_local const LockSubjectScope* currentSubject = nullptr;
// Only the default value is -1: a limit's constructor never stores a negative.
thread_local int currentLimit = -1;   // -1: none in force

} // namespace

struct LockSubjectAccess {
    // Outside any scope a wait reports the whole file, with record 0.
    static LockSubject subject(const LockSubjectScope* s) { return s ? s->subject_ : LockSubject::File; }
    static std::uint32_t record(const LockSubjectScope* s) { return s ? s->record_ : 0; }
};

LockSubjectScope::LockSubjectScope(LockSubject subject, std::uint32_t record)
    : subject_(subject), record_(record), outer_(currentSubject)
{
    currentSubject = this;
}

LockSubjectScope::~LockSubjectScope()
{
    currentSubject = outer_;
}

LockWaitLimit::LockWaitLimit(int ms) : outer_(currentLimit)
{
    // A negative limit becomes 0, a wait that gives up at once, not a return to the environment's
    // time-out: LockWaitLimit(-5) leaves currentLimit at 0.
    currentLimit = ms < 0 ? 0 : ms;
}

LockWaitLimit::~LockWaitLimit()
{
    currentLimit = outer_;
}

int defaultLockWait()
{
    return currentLimit >= 0 ? currentLimit : environment().lockTimeoutMs;
}

void setLockWaitWatch(LockWaitWatch* watch)
{
    installedWatch.store(watch);
}

namespace os_detail {

LockWaitWatch* lockWaitWatch()
{
    // Relaxed: only the pointer is read here.
    return installedWatch.load(std::memory_order_relaxed);
}

bool keepWaiting(LockWaitWatch& watch, const std::string& path, int timeoutMs, int elapsedMs)
{
    return watch.waiting({path, LockSubjectAccess::subject(currentSubject), LockSubjectAccess::record(currentSubject),
                          timeoutMs, elapsedMs});
}

} // namespace os_detail

} // namespace xb
