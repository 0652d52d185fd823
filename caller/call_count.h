// The yearly call count: the calls of one year per month and day, over the archive
// KVCID.DBF and the live log KVCIDT.DBF read together as one sequence in date and
// time order (the live log is where every call is written; the archive holds what
// an older installation kept). A call from the number of the call just before it in
// that sequence is not counted, so a caller who tries several times in a row counts
// once. A date whose month or day is out of range is passed over.
//
// Never here: the window, the report (kv_prt32.h).
#pragma once

#include "xbase/result.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace nq {

// Counts of one year: month 1..12, day 1..31, and in day 32 the month's total.
struct CallCounts {
    std::array<std::array<std::int64_t, 33>, 13> n{};

    std::int64_t at(int month, int day) const { return n[std::size_t(month)][std::size_t(day)]; }
    std::int64_t monthTotal(int month) const { return at(month, 32); }
    std::int64_t yearTotal() const;
};

// Adds the calls of a sequence one by one, in date and time order.
class CallCounter {
public:
    // date "YYYY.MM.DD" as stored, the displayed number as stored.
    void add(const QString& date, const QString& phone);
    const CallCounts& counts() const { return counts_; }

private:
    CallCounts counts_;
    QString previous_ = QStringLiteral("xxxxxx");
};

// Counts the calls dated year.01.01 to year.12.31 of both tables of the folder.
// `progress` hears the day of the year (1..366) the walk has reached and may stop
// it by returning false (the counts so far come back). A table that cannot be
// opened or read is the failure.
xb::Result<CallCounts> CountYearCalls(const QString& dataFolder, int year,
                                      const std::function<bool(int dayOfYear)>& progress = {});

} // namespace nq
