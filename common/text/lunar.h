// Korean lunisolar calendar: conversion between solar (Gregorian) dates and Korean
// lunar dates, leap months included, for lunar years 1899 to 2100 (every solar day
// of 1900 to 2100). Plain functions: no window is needed, so the caller-ID program
// and every module can convert stored anniversaries directly.
//
// The month table is computed once from ICU's Korean (dangi) calendar and then
// corrected where the published calendar of the Korea Astronomy and Space Science
// Institute differs from it; the published calendar always wins.
#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace nq {

struct LunarDate {
    int year = 0;
    int month = 0;   // 1..12; a leap month carries the number of the month it follows
    int day = 0;
    bool leap = false;

    bool operator==(const LunarDate&) const = default;
};

namespace lunar {

// The solar days that can be converted to a lunar date.
QDate firstSolarDate();
QDate lastSolarDate();

// The lunar years that can be converted to solar dates.
int firstLunarYear();
int lastLunarYear();

// The lunar date of a solar day; nothing outside the covered span.
std::optional<LunarDate> fromSolar(const QDate& solar);

// The solar day of a lunar date. A leap date needs a year whose leap month follows
// that month. With runOn, a day beyond the month's length runs into the next month
// (the stored "30th" of a yearly anniversary in a 29-day month); without it such a
// day is refused. An invalid QDate when the date cannot be converted.
QDate toSolar(const LunarDate& date, bool runOn = false);

// Days in a lunar month (29 or 30), 0 when there is no such month.
int monthLength(int year, int month, bool leap);

} // namespace lunar

// The text every caller receives when a date cannot be converted.
inline constexpr const char* kNoLunarDate = "0000.00.00";

// Converts "YYYY.MM.DD". Direction "N": solar to lunar, setting leap to whether the
// lunar date lies in a leap month. Any other direction (callers pass "R"): lunar to
// solar, reading the month as the ordinary month and leaving leap untouched.
// Gives "0000.00.00" for a date that cannot be converted.
QString ConvertLunarDate(const QString& date, bool& leap, const QString& direction);

// The sexagenary name of the lunar year of a "YYYY..." date, e.g. "갑자(甲子)년";
// empty when the text has no year.
QString YearName(const QString& lunarDate);

// The animal of the lunar year of a "YYYY..." date; empty when the text has no year.
QString AnimalName(const QString& lunarDate);

} // namespace nq
