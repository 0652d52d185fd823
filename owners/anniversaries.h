// A customer's anniversaries in KVMS.DBF, as the anniversary window saves and
// deletes them: the row with this year's solar and lunar dates, the age and a copy
// of the owner's contact summary, and the planner lines of the anniversary (on its
// own date and, for a yearly one of another year, on the same day this year).
//
// Plain routines over the caller's open KVMS data set: no window, no message. A
// planner line that cannot be placed (a date that is no day) does not stop the
// save; its message comes back in `plannerNotes` and the row is stored as typed.
//
//     Anniversary a{"1970.05.05", "양", "생일", "", true};
//     SaveAnniversary(kvms, owner, name, summary, /*isNew*/ true, a, &notes);
#pragma once

#include "common/data/person_keys.h"
#include "common/data/shared_records.h"
#include "xbase/result.h"

#include <QString>

namespace nq {

class QtTable;

struct Anniversary {
    QString date;     // KVMS02 "YYYY.MM.DD"
    QString mark;     // KVMS03 "양", "음" or two blanks
    QString text;     // KVMS04
    QString note;     // KVMS08
    bool yearly = true;
};

// This year's day of the anniversary (KVDM05) and the lunar date that belongs to
// it (KVDM06). Solar: the same month and day this year (YearlySolarDay: a 29
// February on the 28th in a year without one). Lunar or unspecified: the
// lunar month and day of this lunar year, or of the last one when that falls in
// the next solar year; a 30th that lunar month lacks is its next day, and the lunar
// date is the one that solar day has (the 1st of the next month).
struct AnniversaryDates {
    QString solar;
    QString lunar;
};
AnniversaryDates AnniversaryThisYear(const QString& date, const QString& mark, int year);

// The Korean age in `year` of a date, "%3d".
QString AnniversaryAge(const QString& date, int year);

// Saves an anniversary: a new row, or the one the table stands on (its planner
// lines moved from the stored values to the saved ones, left alone where the
// change ends as the row stands; a row another seat
// deleted meanwhile is NotFound, kDeletedNotSaved, and nothing is written). A
// change given `shown` (the row as the window showed it when the change began)
// saves only what was changed since: a value left as shown is saved as the row
// holds it now, so another seat's change to it stays, and the planner lines follow
// the date as saved. This year's dates and the age follow what is saved.
xb::Status SaveAnniversary(QtTable& kvms, const Owner& owner, const QString& ownerName, const aDMRecord& summary,
                           bool isNew, const Anniversary& typed, QString* plannerNotes = nullptr,
                           const Anniversary* shown = nullptr);

// Deletes the row the table stands on with its planner lines (own date and this
// year's day).
xb::Status DeleteAnniversary(QtTable& kvms, const QString& ownerName, QString* plannerNotes = nullptr);

} // namespace nq
