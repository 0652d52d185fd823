// Engine-wide settings that every table of a program runs under. They are set
// once at start-up (tests change them to shorten time-outs or fix the clock);
// tables read them at the moment they need them.
#pragma once

#include <functional>
#include <string>

namespace xb {

struct Environment {
    bool deletedHidden = true;      // navigation, filters and seeks skip deleted records
    bool softSeek = true;           // a failed seek stands on the next greater key
    int lockTimeoutMs = 60000;      // how long a record or header lock waits for another seat
    int epoch = 1910;               // two-digit years count from here (10..99 -> 1910..1999)
    // Today as "YYYYMMDD"; empty means the system clock. Tests install a fixed day.
    std::function<std::string()> today;
};

// The one environment of this process.
Environment& environment();

// Today as "YYYYMMDD", through the clock hook when one is set.
std::string todayText();

} // namespace xb
