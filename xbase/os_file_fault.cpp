// The test seams of the OS layer (ScopedFileFault and ScopedSyncWatch in os_file.h): one
// fault at a time, process-wide, asked before every read and write. While no guard
// lives the question costs one relaxed load.
#include "xbase/os_file.h"

#include <atomic>
#include <cctype>
#include <mutex>
#include <string_view>

namespace xb {
namespace {

// The single armed fault: the file's base name, the first byte offset that fails, and which kind
// of operation it fails.
struct Fault {
    std::string name;
    std::uint64_t from = 0;
    FaultOn on = FaultOn::Read;
};

// Read relaxed without the lock as a fast path, then checked again under faultLock, so a guard
// destroyed between the two loads is not reported.
std::atomic<bool> armed{false};
// Guards both fault and syncWatch.
std::mutex faultLock;
Fault fault;

// Strips everything up to the last '/' or '\\': "data/NUMS.DBF" gives "NUMS.DBF", and a path
// without either comes back whole.
std::string_view baseName(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Casts to unsigned char before tolower, so bytes above 127 don't pass a negative value.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::atomic<bool> watching{false};
std::function<void(const std::string&)> syncWatch;

} // namespace

ScopedSyncWatch::ScopedSyncWatch(std::function<void(const std::string& path)> watch)
{
    const std::lock_guard<std::mutex> hold(faultLock);
    syncWatch = std::move(watch);
    watching.store(true, std::memory_order_release);
}

ScopedSyncWatch::~ScopedSyncWatch()
{
    const std::lock_guard<std::mutex> hold(faultLock);
    watching.store(false, std::memory_order_release);
    syncWatch = nullptr;
}

void syncWatched(const std::string& path)
{
    if (!watching.load(std::memory_order_relaxed))
        return;
    // The callback is copied under the lock and called after it is released, so the callback runs
    // without faultLock held.
    std::function<void(const std::string&)> watch;
    {
        const std::lock_guard<std::mutex> hold(faultLock);
        watch = syncWatch;
    }
    if (watch)
        watch(path);
}

ScopedFileFault::ScopedFileFault(std::string fileName, std::uint64_t from, FaultOn on)
{
    const std::lock_guard<std::mutex> hold(faultLock);
    fault = {std::move(fileName), from, on};
    armed.store(true, std::memory_order_release);
}

ScopedFileFault::~ScopedFileFault()
{
    const std::lock_guard<std::mutex> hold(faultLock);
    armed.store(false, std::memory_order_release);
    fault = {};
}

bool faultHits(const std::string& path, std::uint64_t offset, std::size_t n, FaultOn on)
{
    if (!armed.load(std::memory_order_relaxed))
        return false;
    const std::lock_guard<std::mutex> hold(faultLock);
    // The range hits when its end passes from: offset 100 with n 20 hits from 110 (120 > 110), but
    // not from 120.
    return armed.load(std::memory_order_relaxed) && fault.on == on && offset + n > fault.from
           && sameName(baseName(path), fault.name);
}

} // namespace xb
