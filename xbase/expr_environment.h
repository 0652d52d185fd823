// Engine-wide settings the expressions read: today's date for date() (a clock hook
// tests can fix) and the epoch for two-digit years in ctod() (1910: "09" is 2009,
// "10" is 1910).
#pragma once

#include <functional>
#include <string>

namespace xb {

// Today as "YYYYMMDD". An empty hook means the system clock (local time).
using TodayHook = std::function<std::string()>;
void setTodayHook(TodayHook hook);
std::string today();

// First year of the hundred-year window for two-digit years.
void setDateEpoch(int firstYear);
int dateEpoch();

} // namespace xb
