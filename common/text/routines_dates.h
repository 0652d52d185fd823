// Date and time texts as the tables store them: dates "YYYY.MM.DD", times "HH:MM" or
// "HH:MM:SS". "Today" comes from the programs' clock (platform/clock.h).
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace nq {

// The weekday letters, Sunday first.
inline constexpr const char16_t* kWeekdayLetters = u"일월화수목금토";

// "YYYY.MM.DD".
QString DateToDotText(const QDate& date);

// The date of a "YYYY.MM.DD" text; a day beyond the month's end is clamped to it.
// Never fails: a text that names no date gives today.
QDate DotTextToDate(const QString& text);

int YearOfDate(const QDate& date);
int MonthOfDate(const QDate& date);
int DayOfDate(const QDate& date);

// The one-letter weekday of the date from "일월화수목금토".
QString WeekdayLetter(const QDate& date);

// The two-digit day count of the month of a text beginning "YYYY.MM" (Gregorian leap
// years: 2000 has 29 February days, 1900 and 2100 have 28); empty for a month
// outside 1..12.
QString DaysInMonthText(const QString& text);

// The solar day "YYYY.MM.DD" in `year` of a yearly date's month and day "MM.DD" (a
// solar anniversary or event of every year). 29 February falls on 28 February in a
// year without one: the month's last day, the day the shop still sees among
// February's anniversaries, as a monthly day beyond a month's end does. Any other
// month and day is kept as given, also where the year lacks it ("04.31"), for the
// caller to refuse by name.
QString YearlySolarDay(int year, const QString& monthDay);

// Free date input ("3월5일", "3.5", "2014-3-5", "14.03.05", "2014.03") as "YYYY.MM.DD",
// the current year filled in where it is missing; input no rule fits comes back as
// it was passed in.
QString NormalizeDateText(const QString& text);

// A date as an import stores it: the day a cell names beyond doubt, as "YYYY.MM.DD";
// an empty text for a blank cell or the empty date mask; nothing for anything else.
// Taken: "2024.03.05", "2024-3-5", "2024/03/05", "2024. 3. 5.", "20240305",
// "2024년 3월 5일" and the reader's date and date-time cells ("2024-03-05",
// "2024-03-05 09:30:00"). Refused, as more than one day or none: day-first or
// two-digit years ("05.03.2024", "24.3.5"), a day number typed as text ("45356"),
// no year ("3월 5일"), a month alone, and days the calendar lacks ("2024.02.30").
std::optional<QString> ImportedDate(const QString& cell);

// Why an import refuses a cell that names no day; what names the cell ("C열").
QString NotADayText(const QString& what, const QString& cell);

// "HH:MM:SS" from start to end, over midnight when the end is earlier; "12:00:00"
// when either time is shorter than four characters.
QString ElapsedTime(const QString& start, const QString& end);

// "HH:MM:SS" of a minus b (no wrap at midnight).
QString TimeDiff(const QString& a, const QString& b);

} // namespace nq
