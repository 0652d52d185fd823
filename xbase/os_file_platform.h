// What the OS layer's shared part (os_file.cpp) and its part for each platform
// (os_file_posix.cpp, os_file_win32.cpp) hand each other: the platform words the
// error of the call that just failed and guards copies in and out of a mapping;
// the wait for a lock is the same everywhere. Private to those three files.
#pragma once

#include "xbase/os_file.h"

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

namespace xb::os_detail {

// What was tried, on which file, and the platform's own text of the error the
// last system call left.
std::string errorText(const std::string& what, const std::string& path);

// Waits for a lock by retrying with growing pauses: the OS calls that wait by
// themselves have no time-out, and a record lock must give up after its time-out.
template <class TryOnce>
Status waitForLock(TryOnce tryOnce, int timeoutMs, const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int pauseMs = 1;
    for (;;) {
        int rc = tryOnce();
        if (rc == 0)
            return {};
        if (rc < 0)
            return Status::failure(errorText("잠금 실패", path));
        if (Clock::now() >= deadline)
            return Status::failure("잠금 대기 시간 초과 (" + path + ")");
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

inline void copySlices(char* to, const char* from, const Slices& slices)
{
    for (std::size_t i = 0; i < slices.count; ++i)
        std::memcpy(to + i * slices.stride, from + i * slices.stride, slices.length);
}

} // namespace xb::os_detail
