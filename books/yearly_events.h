// The yearly events (연중행사): the rows of the anniversary table KVMS.DBF whose
// KVMS05 is "Y", each on a month and day "MM.DD" (KVMS02M) of the solar or the
// lunar calendar (KVMS03 "양" solar; any other mark, blank included, lunar), and
// their copy into a year of the day planner. Customers' yearly anniversaries are
// rows of the same kind; they carry their owner in KVMS01 and belong to the
// customer's anniversary window.
//
// The copy puts each event's planner line (planner_line.h) on its day of the year:
// a solar event on that month and day, a lunar one on the solar days of its lunar
// date in this lunar year and in the previous one that lie in this solar year (a late
// lunar date can land twice: in January from the previous lunar year, in December
// from this one; a year may also have none). A solar 02.29 goes on 02.28 in a year
// without it (YearlySolarDay). An event whose day is no date of the year (a mistyped
// month and day, a lunar day the calendar lacks) is skipped and named in the closing
// message, never put on "0000.00.00".
//
//     YearlyCopyCount count;
//     ... for each event row: if (!(s = CopyYearlyEvent(events, year, 2025, count))) break;
#pragma once

#include "xbase/result.h"

#include <QString>
#include <QStringList>

namespace nq {

class QtTable;

// The query and order of the yearly-event list.
inline constexpr const char* kYearlyEventQuery = "KVMS05=\"Y\"";
inline constexpr const char* kYearlyEventOrder = "KVMS02M";

// "MM.DD" with the month 01 to 12 and the day 01 to 31, as the yearly events take it.
bool IsMonthDay(const QString& text);

// True for a row that belongs to a customer (its owner key KVMS01 is set).
bool IsCustomerAnniversary(const QtTable& events);

struct YearlyCopyCount {
    int placed = 0;        // events put on at least one day
    QStringList skipped;   // events whose day is no date of the year: "MM.DD text" as stored
};

// Copies the yearly event of the events table's current row into the year table
// (open, order DATE) of the given year. Rows that are no yearly event are left
// alone; an event without any text is not copied.
[[nodiscard]] xb::Status CopyYearlyEvent(const QtTable& events, QtTable& year, int yearNumber,
                                         YearlyCopyCount& count);

// The closing message of a copy: the skipped events counted and named (the first
// ten, then how many more).
QString YearlyCopyMessage(const YearlyCopyCount& count, bool stopped);

} // namespace nq
