// The anniversary status list's plain routines: its base filter and the filter of a
// range (this year's solar dates, optionally one anniversary text and one customer
// category), the range kept in KVDMMAKE.INI, and the yearly recomputation of one row
// (this year's solar and lunar dates, the age and a fresh copy of the owner's
// contact summary). Typed texts enter a filter only as quoted literals.
//
// No window, no message: the list (form_dm_make.h) shows what fails.
//
//     AnniversaryRange r = LoadAnniversaryRange();
//     kvms.setFilter(AnniversaryRangeFilter(r));
//     RecomputeAnniversary(kvms, customers, FillCustomerDMRecord, 2025);   // the current row
#pragma once

#include "owners/anniversaries.h"
#include "common/data/shared_records.h"
#include "xbase/result.h"

#include <QString>

#include <functional>

namespace nq {

class QtTable;

// Rows with an owner and a real date: the schedule's owner-less yearly events and
// family birthdays removed with "0000.00.00" stay out.
inline constexpr const char* kAnniversaryBaseFilter =
    "( ( KVMS01 > \"          \" ) .and. ( KVMS02 > \"1900.00.00\" ) )";

struct AnniversaryRange {
    QString fromDate;   // "YYYY.MM.DD", this year's solar dates (KVDM05)
    QString toDate;
    QString text;       // one anniversary text (KVMS04); blank: every one
    QString category;   // one customer category (KVDM12); blank: every one
};

// KVDMMAKE.INI of the settings folder, section DMMAKE; a missing key gives the
// current month ("YYYY.MM.01" to "YYYY.MM.31"), no text and no category; a text or
// category stored as "_" (the settings' mark for no value) reads as none.
AnniversaryRange LoadAnniversaryRange();
// Writes the four keys (the settings folder is created when missing).
[[nodiscard]] xb::Status SaveAnniversaryRange(const AnniversaryRange& range);

// The base filter with the range's conditions appended.
QString AnniversaryRangeFilter(const AnniversaryRange& range);
// "from~to", then " / text" when the text is not blank.
QString AnniversaryRangeTitle(const AnniversaryRange& range);

// This year's dates of an anniversary: a yearly one as AnniversaryThisYear gives
// them; a one-off keeps its own date (solar, or lunar converted to solar).
AnniversaryDates AnniversaryDatesIn(const QString& date, const QString& mark, bool yearly, int year);

using FillDMRecordHook = std::function<void(QtTable& master, const QString& number, aDMRecord& record)>;

// Recomputes the row the table stands on for `year` and writes it under its lock.
// A customer that no longer exists gives empty copied fields (and "0" label and SMS
// choices, when the hook says so).
xb::Status RecomputeAnniversary(QtTable& kvms, QtTable& master, const FillDMRecordHook& fill, int year);

} // namespace nq
