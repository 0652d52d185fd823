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
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::strftime(buffer, sizeof buffer, "%Y%m%d", &local);
    return buffer;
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
