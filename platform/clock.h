// The one place the programs ask for today's date and the time, so captions and
// date defaults can be tested: tests fix the clock with ScopedFixedClock.
#pragma once

#include <QDate>
#include <QDateTime>

namespace nq {

// Local date and time: the real clock, or the fixed one while a test holds it.
QDateTime currentDateTime();
QDate currentDate();

// Test seam: while alive, currentDateTime() returns the given moment (which the
// test may move with set()); the real clock comes back when it is destroyed.
class ScopedFixedClock {
public:
    explicit ScopedFixedClock(const QDateTime& moment);
    ~ScopedFixedClock();
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

    void set(const QDateTime& moment);
};

} // namespace nq
