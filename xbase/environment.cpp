#include "xbase/environment.h"

namespace xb {

Environment& environment()
{
    static Environment env;
    return env;
}

} // namespace xb
