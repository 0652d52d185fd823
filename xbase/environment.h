// Engine-wide settings that every table of a program runs under. They are set
// once at start-up (tests change them to shorten time-outs); tables read them at
// the moment they need them. The date settings of expressions (clock hook for
// date(), epoch for two-digit years) live in xbase/expr_environment.h.
#pragma once

namespace xb {

struct Environment {
    bool deletedHidden = true;      // navigation, filters and seeks skip deleted records
    bool softSeek = true;           // a failed seek stands on the next greater key
    int lockTimeoutMs = 60000;      // how long a record or header lock waits for another seat
};

// The one environment of this process.
Environment& environment();

} // namespace xb
