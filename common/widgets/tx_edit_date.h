// The date fields of TxEdit: masks of digit runs joined by points ("9999.99.99",
// "####.##.##", "9999.99", "99.99"). On top of the mask they take dates the way
// people write them:
//   - a point typed after one digit of month or day pads it ("5." becomes "05.");
//   - a date pasted in a common form (2024-05-01, 2024/05/01, 20240501, 2024.5.1,
//     2024. 5. 1.) goes in as that date, not character by character;
//   - what a box may hold is one rule (checkDate below), asked when the box is left
//     and again by every save: the empty date or a whole date of the box's calendar,
//     never a date left with some of its digits, "26" taken for 2026, 30 February or
//     "0000.00.00" (unless the window reads that as a command of its own). A box left
//     empty passes when it is left; a save refuses it where the date is required.
#pragma once

#include "common/widgets/tx_edit_mask.h"

#include <QString>

#include <optional>
#include <vector>

namespace nq {

// Whether the mask is a date mask as above.
bool isDateMask(const EditMask& mask);

// The widths of the digit runs of a date mask, left to right ({4, 2, 2}).
std::vector<int> dateRuns(const EditMask& mask);

// What typing ch at the caret does beyond the mask: a point after one digit of a run
// of two (or three: a time's milliseconds) pads the run (a digit an earlier date left behind it goes) and moves the
// caret behind the point. False when it does not apply (the mask then types ch as ever).
bool typeDateSeparator(MaskedText& text, int& caret, QChar ch);

// A pasted text read as a date for the mask: its runs separated by "-", "/" or "."
// (blanks around them and a closing "." allowed), or the digits of every run at once.
// The input characters (each run's digits, padded with '0' in front), or nothing when
// the text is not such a date. A run wider than two digits (the year) must be whole.
std::optional<QString> pastedDate(const EditMask& mask, const QString& text);

// Which calendar the days of a date box come from.
enum class DateCalendar {
    Solar,          // the Gregorian calendar
    Lunar,          // the Korean lunar calendar (lunar.h): a day of that lunar year's
                    // month as the calendar reads a date without a leap mark
    SolarOrLunar,   // a day of either: a box left while its solar/lunar mark may still
                    // change
    SolarAndLunar,  // not known (a solar/lunar mark left blank, "모름"): a day of both, as
                    // the readers of such a date take it for solar or for lunar
};

// What a date box may hold, beyond its mask.
struct DateRule {
    DateCalendar calendar = DateCalendar::Solar;
    bool required = false;   // the empty date is no value to store
    bool zeroCommand = false;   // "0000.00.00" is a command of the window, not a date
};

enum class DateFault {
    None,
    Missing,   // empty where the date is required
    NotADay,   // part-filled, or a date the calendar lacks
    MarkNeeded,   // SolarAndLunar: a day of one calendar only; the mark must say which
};

struct DateCheck {
    DateFault fault = DateFault::None;
    int position = -1;   // the first input position to mend
};

// The one rule of a date box's text: empty (a fault only when required), or a whole
// date. The runs are read by the mask: year, month and day ("9999.99.99"), year and
// month ("9999.99"), month and day ("99.99", a yearly day: 29 February is one, as
// it comes in leap years; a lunar month-day may be a 30th of any month). A year has
// four digits from 1000 on: "26" is not taken for 2026. A lunar date's day must be in
// that lunar year's month (29 or 30 days; any 30th outside the years the lunar
// calendar covers). With the calendar not known (SolarAndLunar) the date must be a day
// of both: "2023.01.31" (lunar 2023/1 has 29 days) and "2023.02.30" are days of one
// calendar only (MarkNeeded), a month-day of both is a day of a solar and a lunar
// month (02.29, but not 01.31 or 02.30). The position is that of the first digit
// missing, else of the first run the calendar lacks (the day of "2026.02.30").
DateCheck checkDate(const MaskedText& text, const DateRule& rule);

} // namespace nq
