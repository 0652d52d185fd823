// What the OS layer's shared part (os_file.cpp) and its part for each platform
// (os_file_posix.cpp, os_file_win32.cpp) hand each other: the platform words and
// kinds the error of the call that just failed and guards copies in and out of a
// mapping; the wait for a lock is the same everywhere. Private to those three files.
#pragma once

#include "xbase/lock_wait.h"
#include "xbase/os_file.h"

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

namespace xb::os_detail {

// The failure of the last system call: what was tried, on which file, and the
// platform's own text of its error. A name that is not there is NotFound, a name
// that is there already BadInput, anything else an I/O error.
Status systemFailure(const std::string& what, const std::string& path);

// Waits for a lock by retrying with growing pauses: the OS calls that wait by
// themselves have no time-out, and a record lock must give up after its time-out.
// Then the failure is Busy, naming who holds the lock when `holder` can tell (an
// empty text: the platform cannot); a lock the system refuses is an I/O error.
// The process's watch (lock_wait.h) is asked between the tries and may give the wait up.
LockWaitWatch* lockWaitWatch();
bool keepWaiting(LockWaitWatch& watch, const std::string& path, int timeoutMs, int elapsedMs);

template <class TryOnce, class Holder>
Status waitForLock(TryOnce tryOnce, Holder holder, int timeoutMs, const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    LockWaitWatch* const watch = timeoutMs > 0 ? lockWaitWatch() : nullptr;
    bool watched = false;
    const auto over = [&](Status s) {
        if (watched)
            watch->waitOver();
        return s;
    };
    int pauseMs = 1;
    for (;;) {
        int rc = tryOnce();
        if (rc == 0)
            return over({});
        if (rc < 0)
            return over(systemFailure("잠금 실패", path));
        const auto now = Clock::now();
        if (now >= deadline) {
            const std::string who = holder();
            return over(Status::failure(ErrorKind::Busy,
                                        "잠금 대기 시간 초과 (" + path + ")" + (who.empty() ? std::string() : ": " + who)));
        }
        if (watch) {
            watched = true;
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start).count();
            if (!keepWaiting(*watch, path, timeoutMs, static_cast<int>(elapsed)))
                return over(Status::failure(ErrorKind::Busy, "잠금 대기를 취소했습니다 (" + path + ")"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        pauseMs = pauseMs < 50 ? pauseMs * 2 : 50;
    }
}

// Slices of bytes (see readSlices()) from one place to another, one of them in a
// mapping; false when the mapped side faulted (the file was cut short under it).
struct Slices {
    std::size_t stride;
    std::size_t count;
    std::size_t length;
};
bool copySlicesGuarded(char* to, const char* from, const Slices& slices);

// Slices far apart (a field of every record) each sit on a cache line of their
// own: the lines some slices ahead are asked for early, so that the copy does not
// wait for memory one line at a time.
inline void copySlices(char* to, const char* from, const Slices& slices)
{
    constexpr std::size_t kAhead = 16;
    for (std::size_t i = 0; i < slices.count; ++i) {
#if defined(__GNUC__)
        if (slices.stride >= 64 && i + kAhead < slices.count)
            __builtin_prefetch(from + (i + kAhead) * slices.stride);
#endif
        std::memcpy(to + i * slices.stride, from + i * slices.stride, slices.length);
    }
}

} // namespace xb::os_detail
