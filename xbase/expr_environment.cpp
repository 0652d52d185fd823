#include "xbase/expr_environment.h"

#include <ctime>
#include <mutex>

namespace xb {

namespace {
std::mutex settingsMutex;
TodayHook todayHook;
int epochYear = 1910;
}

void setTodayHook(TodayHook hook)
{
    std::lock_guard lock(settingsMutex);
    todayHook = std::move(hook);
}

std::string today()
{
    TodayHook hook;
    {
        std::lock_guard lock(settingsMutex);
        hook = todayHook;
    }
    if (hook) {
        return hook();
    }
    // Every append writes the date into the table's header: within one second the
    // date is the one worked out last.
    thread_local std::time_t last = -1;
    thread_local std::string date;
    const std::time_t now = std::time(nullptr);
    if (now == last)
        return date;
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y%m%d", &local);
    date = buffer;
    last = now;
    return date;
}

void setDateEpoch(int firstYear)
{
    std::lock_guard lock(settingsMutex);
    epochYear = firstYear;
}

int dateEpoch()
{
    std::lock_guard lock(settingsMutex);
    return epochYear;
}

} // namespace xb
