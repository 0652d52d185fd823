// Engine-wide settings that every table of a program runs under. They are set
// once at start-up (tests change them to shorten time-outs); tables read them at
// the moment they need them. The date settings of expressions (clock hook for
// date(), epoch for two-digit years) live in xbase/expr_environment.h.
#pragma once

#include <functional>
#include <string>

namespace xb {

struct Environment {
    bool deletedHidden = true;      // navigation, filters and seeks skip deleted records
    bool softSeek = true;           // a failed seek stands on the next greater key
    int lockTimeoutMs = 60000;      // how long a record or header lock waits for another seat
    // Where the engine tells what it did to a user's files on its own (a foreign
    // index file set aside): one line each. Empty: standard error.
    std::function<void(const std::string&)> notice;
};

// Tells a line through the environment's notice.
void notice(const std::string& line);

// The one environment of this process.
Environment& environment();

} // namespace xb
