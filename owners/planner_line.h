// The one line an anniversary keeps in the day planner: "(text/note)name" in the
// memo MEMO1 of its day's row in the planner's year table TIME\KV<YYYY>.DBF, with
// STR1 the memo's lines joined by ",". A lunar date goes on its solar day, in the
// table of the solar day's year.
//
// Adding creates the year table and the day's row when missing; removing never
// creates a table or a row, and takes out exactly one whole line equal to the
// entry (a longer line that starts the same, or a second equal line, stays). A
// day's row whose memo becomes empty is deleted. Opens and closes the year table
// inside each call.
//
//     WritePlannerLine(PlannerAction::Add, "1970.05.05", "생일기념", "", "홍길동", "양");
#pragma once

#include "xbase/result.h"

#include <QString>

namespace nq {

enum class PlannerAction { Add, Remove };

// "(" text ["/" note] ")" name, each trimmed; the note part only when it is not blank.
QString PlannerEntryText(const QString& text, const QString& note, const QString& name);

// The solar day "YYYY.MM.DD" a date of the mark ("음" lunar, anything else solar)
// is placed on; empty when it is no real day or cannot be converted.
QString PlannerDay(const QString& date, const QString& mark);

// Adds or removes the entry on the date's day. A date that is no real day or
// cannot be converted gets no entry: BadInput with a message to show.
xb::Status WritePlannerLine(PlannerAction action, const QString& date, const QString& text, const QString& note,
                            const QString& name, const QString& mark);

} // namespace nq
