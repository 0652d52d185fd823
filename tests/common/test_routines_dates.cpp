/*
 * Checks the date helpers: dot-form texts (year.month.day) to and from dates, month lengths under
 * the Gregorian leap rule, free-typed input normalized to year.month.day, strict reading of
 * imported cells, and elapsed times between clock texts. Where a helper falls back to the current
 * date, the test holds a ScopedFixedClock on kWednesday, so "today" is 2014.03.05 for the whole
 * scope of that test. The clock has to be constructed before the calls it governs.
 */
#include "common/text/routines_dates.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

using namespace nq;

namespace {
// Fixed "now" for the clock-dependent tests: 5 March 2014, a Wednesday. Inputs without a year take
// 2014, and fallbacks give 2014.03.05.
const QDateTime kWednesday(QDate(2014, 3, 5), QTime(10, 20, 30));
}

TEST(RoutinesDates, DotTextsAndWeekdays)
{
    EXPECT_EQ(DateToDotText(QDate(2014, 3, 5)), "2014.03.05");
    // 5 March 2014 is a Wednesday, and 8 and 9 March are the following Saturday and Sunday, so
    // both ends of the weekend are covered.
    EXPECT_EQ(WeekdayLetter(QDate(2014, 3, 5)), "수");
    EXPECT_EQ(WeekdayLetter(QDate(2014, 3, 9)), "일");
    EXPECT_EQ(WeekdayLetter(QDate(2014, 3, 8)), "토");
    const QDate d(2014, 3, 5);
    // The three parts recombine as year*10000 + month*100 + day: 2014*10000 + 3*100 + 5 =
    // 20140305, so a part that is off by one shows up in the number.
    EXPECT_EQ(YearOfDate(d) * 10000 + MonthOfDate(d) * 100 + DayOfDate(d), 20140305);
}

TEST(RoutinesDates, MonthLengthsFollowTheGregorianLeapRule)
{
    struct Case { const char* text; const char* days; };
    // A month alone and a full date are both accepted; the day in "2016.02.10" does not change the
    // result. 1900 and 2100 are divisible by 100 but not by 400, so they get 28 days, while 2000
    // gets 29. Months 13 and 00 give an empty text instead of a count.
    for (const Case c : {Case{"2014.02", "28"}, Case{"2016.02.10", "29"}, Case{"1900.02", "28"}, Case{"2000.02", "29"},
                         Case{"2100.02", "28"}, Case{"2014.12", "31"}, Case{"2014.04", "30"}, Case{"2014.13", ""},
                         Case{"2014.00", ""}})
        EXPECT_EQ(DaysInMonthText(c.text), c.days) << c.text;
}

// A yearly month and day in a year: 29 February on the 28th where the year lacks it
// (the Gregorian rule: 2100 and 1900 lack it, 2000 has it); nothing else moves.
TEST(RoutinesDates, AYearlySolarDayIsARealDayOfTheYear)
{
    struct Case { int year; const char* monthDay; const char* day; };
    // Only 02.29 is moved. Other impossible days such as 04.31 and 02.30 pass through unchanged,
    // and year 987 is zero-padded to four digits.
    for (const Case c : {Case{2024, "02.29", "2024.02.29"}, Case{2026, "02.29", "2026.02.28"},
                         Case{2100, "02.29", "2100.02.28"}, Case{2000, "02.29", "2000.02.29"},
                         Case{1900, "02.29", "1900.02.28"}, Case{2026, "02.28", "2026.02.28"},
                         Case{2026, "03.01", "2026.03.01"}, Case{2026, "12.31", "2026.12.31"},
                         Case{2026, "04.31", "2026.04.31"}, Case{2026, "02.30", "2026.02.30"},
                         Case{987, "05.05", "0987.05.05"}})
        EXPECT_EQ(YearlySolarDay(c.year, c.monthDay), c.day) << c.year << " " << c.monthDay;
}

TEST(RoutinesDates, DotTextToDateClampsTheDayAndFallsBackToToday)
{
    // Invalid and blank texts fall back to today, so the clock is pinned to make that fallback
    // 2014.03.05.
    ScopedFixedClock clock(kWednesday);
    struct Case { const char* text; QDate date; };
    // A day past the end of its month is clamped to the last day (02.30 becomes 02.28, 04.31
    // becomes 04.30). Month 13, an empty text, the blank mask and day 00 are not clamped: they
    // fall back to today instead.
    for (const Case& c : {Case{"2014.02.30", QDate(2014, 2, 28)}, Case{"2016.02.29", QDate(2016, 2, 29)},
                          Case{"2100.02.29", QDate(2100, 2, 28)}, Case{"2014.04.31", QDate(2014, 4, 30)},
                          Case{"2014.13.01", QDate(2014, 3, 5)}, Case{"", QDate(2014, 3, 5)},
                          Case{"    .  .  ", QDate(2014, 3, 5)}, Case{"2014.01.00", QDate(2014, 3, 5)}})
        EXPECT_EQ(DotTextToDate(c.text), c.date) << c.text;
}

TEST(RoutinesDates, NormalizesFreeDateInput)
{
    ScopedFixedClock clock(kWednesday);
    struct Case { const char* text; const char* expect; };
    // A missing year comes from the fixed clock, so 3.5 becomes 2014.03.05. A missing day becomes
    // 01, and the two-digit year 13 becomes 2013. A text matching no accepted shape comes back
    // unchanged, such as a two-digit year written with dashes.
    const Case cases[] = {
        {"3월5일", "2014.03.05"}, {"3.5", "2014.03.05"}, {"3.15", "2014.03.15"}, {"12.5", "2014.12.05"},
        {"12/25", "2014.12.25"}, {"2013-03", "2013.03.01"}, {"2013.03.", "2013.03.01"}, {"13.03.05", "2013.03.05"},
        {"2013.3.5", "2013.03.05"}, {"2013/3/25", "2013.03.25"}, {"2013.03.5", "2013.03.05"},
        {"2013년3월5일", "2013.03.05"}, {" 2013.03.05 ", "2013.03.05"},
        {"14-12-5", "14-12-5"}, {"abc", "abc"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeDateText(c.text), c.expect) << c.text;
}

TEST(RoutinesDates, AnImportTakesOnlyDaysBeyondDoubt)
{
    ScopedFixedClock clock(kWednesday);
    struct Case { const char* cell; const char* day; };   // day nullptr: refused
    // Every accepted shape puts a four-digit year first. Day-first text, two-digit years, a bare
    // five-digit number, impossible days, a missing day and trailing extra parts are all refused
    // rather than guessed. Blank cells and the blank mask give an empty day, which is a different
    // outcome from a refusal.
    const Case cases[] = {
        {"2024.03.05", "2024.03.05"}, {"20240305", "2024.03.05"}, {"2024. 3. 5", "2024.03.05"},
        {"2024. 3. 5.", "2024.03.05"}, {"2024-3-5", "2024.03.05"}, {"2024/03/05", "2024.03.05"},
        {"2024년 3월 5일", "2024.03.05"}, {"2024년3월5일", "2024.03.05"}, {" 2024-03-05 ", "2024.03.05"},
        {"2026-12-04 09:30:00", "2026.12.04"},   // a date-time cell as the reader gives it
        {"2024.02.29", "2024.02.29"}, {"", ""}, {"   ", ""}, {"    .  .  ", ""},
        {"05.03.2024", nullptr}, {"24.3.5", nullptr}, {"45356", nullptr}, {"2024.02.30", nullptr},
        {"2023.02.29", nullptr}, {"2024.13.01", nullptr}, {"2024.03", nullptr}, {"3월 5일", nullptr},
        {"2024.03-05", nullptr}, {"0999.01.01", nullptr}, {"2024.03.05.1", nullptr}, {"2024년 3월", nullptr},
        {"20240230", nullptr}, {"09:30:00", nullptr}, {"abc", nullptr},
    };
    for (const Case& c : cases) {
        // nullopt means refused and an empty QString means a blank cell, so the two cases are
        // compared separately.
        const std::optional<QString> day = ImportedDate(QString::fromUtf8(c.cell));
        if (c.day)
            EXPECT_EQ(day, std::optional<QString>(QString::fromUtf8(c.day))) << c.cell;
        else
            EXPECT_EQ(day, std::nullopt) << c.cell;
    }
    // The rejection text puts the column name first, then the cell with its surrounding blanks
    // trimmed.
    EXPECT_EQ(NotADayText("C열", " 05.03.2024 "),
              "C열 \"05.03.2024\"은(는) 날짜로 읽을 수 없습니다 (연.월.일로 적은 실제 날짜, 예: 2024.03.05).");
}

TEST(RoutinesDates, TimeDifferences)
{
    // ElapsedTime wraps past midnight: from 23:30 to 00:15 is 45 minutes.
    EXPECT_EQ(ElapsedTime("23:30", "00:15"), "00:45:00");
    EXPECT_EQ(ElapsedTime("09:00", "17:30:15"), "08:30:15");
    EXPECT_EQ(ElapsedTime("9", "10:00"), "12:00:00");
    // TimeDiff takes the later time first: 10:00:00 minus 09:30:30 gives 00:29:30.
    EXPECT_EQ(TimeDiff("10:00:00", "09:30:30"), "00:29:30");
    EXPECT_EQ(TimeDiff("23:59:59", "00:00:00"), "23:59:59");
}
