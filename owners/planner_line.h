// The one line an anniversary keeps in the day planner: "(text/note)name" in the
// memo MEMO1 of its day's row in the planner's year table TIME\KV<YYYY>.DBF, with
// STR1 the memo's lines joined by ",". A lunar date goes on its solar day, in the
// table of the solar day's year.
//
// Adding creates the year table and the day's row when missing; removing never
// creates a table or a row, and takes out exactly one whole line equal to the
// entry (a longer line that starts the same, or a second equal line, stays). A
// day's row whose memo becomes empty is deleted when none of its time slots holds
// anything (else only the memo is emptied: the slots stay). Opens and closes the year table
// inside each call.
//
// The planner itself puts a line on a day (a yearly or monthly event): every whole
// line equal to it (trimmed, letters without regard to case) is taken out and the
// line appended once, so copying twice leaves it once; a line that only contains
// the text, and every other line, stays byte for byte. It works on a year table the
// caller holds open (a long copy opens it once), or opens one itself.
//
//     WritePlannerLine(PlannerAction::Add, "1970.05.05", "생일기념", "", "홍길동", "양");
//     WritePlannerLine(PlannerAction::Put, year, "2025.03.01", EventLineText("삼일절", "", ""));
#pragma once

#include "xbase/result.h"

#include <QString>

namespace nq {

class QtTable;

enum class PlannerAction {
    Add,      // appends the line (an equal line already there stays: twins of one name)
    Remove,   // takes out the first whole line equal to it; an emptied day's row goes
              // unless a time slot holds something
    Put,      // takes out every whole line equal to it, then appends it once
};

// "(" text ["/" note] ")" name, each trimmed; the note part only when it is not blank.
QString PlannerEntryText(const QString& text, const QString& note, const QString& name);

// The planner line of a yearly event: the text alone without a remark, else
// "(" text ["/" note] ")" remark, each trimmed.
QString EventLineText(const QString& text, const QString& remark, const QString& note);

// The solar day "YYYY.MM.DD" a date of the mark ("음" lunar, anything else solar)
// is placed on; empty when it is no real day or cannot be converted. A solar 29
// February of a year without one (a yearly day's copy in that year) is placed on
// the 28th, as YearlySolarDay places it.
QString PlannerDay(const QString& date, const QString& mark);

// Adds or removes the entry on the date's day. A date that is no real day or
// cannot be converted gets no entry: BadInput with a message to show.
xb::Status WritePlannerLine(PlannerAction action, const QString& date, const QString& text, const QString& note,
                            const QString& name, const QString& mark);

// The action with a line as given, on a solar day "YYYY.MM.DD" of a year table the
// caller holds open in the order DATE. A day's row appended here gets the lunar date
// given (computed from the day when empty). The row is appended or locked, its MEMO1
// and STR1 written and released in one hold: a row another seat holds is the busy
// failure and nothing is written.
xb::Status WritePlannerLine(PlannerAction action, QtTable& year, const QString& day, const QString& line,
                            const QString& lunar = {});

} // namespace nq
