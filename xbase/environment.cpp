#include "xbase/environment.h"

#include <ctime>

namespace xb {

Environment& environment()
{
    static Environment env;
    return env;
}

std::string todayText()
{
    if (environment().today)
        return environment().today();
    const std::time_t now = std::time(nullptr);
    std::tm local {};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

} // namespace xb
