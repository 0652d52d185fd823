// The date fields of TxEdit: masks of digit runs joined by points ("9999.99.99",
// "####.##.##", "9999.99", "99.99"). On top of the mask they take dates the way
// people write them:
//   - a point typed after one digit of month or day pads it ("5." becomes "05.");
//   - a date pasted in a common form (2024-05-01, 2024/05/01, 20240501, 2024.5.1,
//     2024. 5. 1.) goes in as that date, not character by character;
//   - a field left with some but not all of its digits, or with a date the calendar
//     lacks (a year before 1000, month 13, 30 February), is not a date: it fails
//     validation. Empty fields and whole dates pass, and so does "0000.00.00",
//     which the family window takes as a command; a save stores none of them but
//     an empty field or a whole date (masked_value.h: holdsStorableDate).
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
// of two pads the run (a digit an earlier date left behind it goes) and moves the
// caret behind the point. False when it does not apply (the mask then types ch as ever).
bool typeDateSeparator(MaskedText& text, int& caret, QChar ch);

// A pasted text read as a date for the mask: its runs separated by "-", "/" or "."
// (blanks around them and a closing "." allowed), or the digits of every run at once.
// The input characters (each run's digits, padded with '0' in front), or nothing when
// the text is not such a date. A run wider than two digits (the year) must be whole.
std::optional<QString> pastedDate(const EditMask& mask, const QString& text);

// The first input position where a date box's text stops being a date: of a date left
// part-filled (some digit positions filled, others not, or a character that is no
// digit), or of the first run of a filled one the calendar lacks. The runs are read
// by the mask: year, month and day ("9999.99.99"), year and month ("9999.99"), month
// and day ("99.99": any day up to 31, as a lunar or a yearly date may be). A year
// has four digits from 1000 on: "26" is not taken for 2026. A lunar date may have
// a 30th day in any month. All zeros count as a date only when zerosPass. -1 when
// the text is empty or a date.
int invalidDatePosition(const MaskedText& text, bool zerosPass, bool lunar = false);

} // namespace nq
