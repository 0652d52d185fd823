#include "xbase/environment.h"

#include <cstdio>

namespace xb {

Environment& environment()
{
    static Environment env;
    return env;
}

void notice(const std::string& line)
{
    if (environment().notice)
        environment().notice(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace xb
