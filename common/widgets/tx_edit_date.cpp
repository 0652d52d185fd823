#include "common/widgets/tx_edit_date.h"

#include "common/text/lunar.h"

#include <QRegularExpression>

#include <algorithm>

namespace nq {

namespace {

bool isDigitDirective(QChar directive)
{
    return directive == QLatin1Char('9') || directive == QLatin1Char('0') || directive == QLatin1Char('#');
}

} // namespace

std::vector<int> dateRuns(const EditMask& mask)
{
    std::vector<int> runs;
    int width = 0;
    for (int pos = 0; pos < mask.size(); ++pos) {
        if (mask.isInput(pos)) {
            if (!isDigitDirective(mask.at(pos).directive))
                return {};
            ++width;
            continue;
        }
        // Runs are joined by one point each.
        if (mask.at(pos).literal != QLatin1Char('.') || width == 0)
            return {};
        runs.push_back(width);
        width = 0;
    }
    if (width == 0)
        return {};
    runs.push_back(width);
    return runs.size() >= 2 ? runs : std::vector<int>{};
}

bool isDateMask(const EditMask& mask)
{
    return !dateRuns(mask).empty();
}

bool typeDateSeparator(MaskedText& text, int& caret, QChar ch)
{
    if (ch != QLatin1Char('.') || !text.mask().isInput(caret))
        return false;
    int start = caret;
    while (text.mask().isInput(start - 1))
        --start;
    int end = caret;
    while (text.mask().isInput(end))
        ++end;
    if (end - start < 2 || end - start > 3)
        return false;   // a year's run is typed whole; a time's milliseconds take three
    // The point ends the run: a digit an earlier date left behind the caret goes.
    MaskedText padded = text;
    padded.blank(caret, end);
    if (!padded.padRun(caret))
        return false;
    text = padded;
    return true;
}

std::optional<QString> pastedDate(const EditMask& mask, const QString& text)
{
    const std::vector<int> runs = dateRuns(mask);
    QString date = text.trimmed();
    int total = 0;
    for (int width : runs)
        total += width;
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    QStringList parts;
    if (digitsOnly.match(date).hasMatch()) {
        if (date.size() != total)
            return std::nullopt;
        for (int width : runs) {
            parts << date.left(width);
            date.remove(0, width);
        }
    } else {
        if (date.endsWith(QLatin1Char('.')))
            date.chop(1);
        static const QRegularExpression separator(QStringLiteral("\\s*[-/.]\\s*"));
        parts = date.split(separator);
    }
    if (runs.empty() || parts.size() != qsizetype(runs.size()))
        return std::nullopt;
    QString characters;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const QString& part = parts[qsizetype(i)];
        const int width = runs[i];
        if (!digitsOnly.match(part).hasMatch() || part.size() > width || (width > 2 && part.size() != width))
            return std::nullopt;
        characters += part.rightJustified(width, QLatin1Char('0'));
    }
    return characters;
}

namespace {

// The first input position of a date left part-filled, or -1 when it is empty or
// every digit position holds a digit.
int incompleteDatePosition(const MaskedText& text)
{
    const EditMask& mask = text.mask();
    int firstEmpty = -1;
    bool anyDigit = false;
    for (int pos = 0; pos < mask.size(); ++pos) {
        if (!mask.isInput(pos))
            continue;
        const QString shown = text.slice(pos, pos + 1);
        const QChar ch = shown.isEmpty() ? QChar() : shown[0];
        if (!text.isFilled(pos)) {
            if (firstEmpty < 0)
                firstEmpty = pos;
        } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            anyDigit = true;
        } else {
            return pos; // a sign in a '#' position is no part of a date
        }
    }
    return anyDigit ? firstEmpty : -1;
}

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// The last day of a month; year 0 (a yearly day): the longest February.
int solarMonthDays(int year, int month)
{
    static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && year != 0 && !isLeapYear(year))
        return 28;
    return days[month - 1];
}

// The last day of a lunar month read without a leap mark; year 0 (a yearly day) or a
// year the calendar does not cover: 30, the longest a lunar month has.
int lunarMonthDays(int year, int month)
{
    const int days = year != 0 ? lunar::monthLength(year, month, false) : 0;
    return days > 0 ? days : 30;
}

int lastDay(DateCalendar calendar, int year, int month)
{
    switch (calendar) {
    case DateCalendar::Solar: return solarMonthDays(year, month);
    case DateCalendar::Lunar: return lunarMonthDays(year, month);
    case DateCalendar::SolarOrLunar: return std::max(solarMonthDays(year, month), lunarMonthDays(year, month));
    case DateCalendar::SolarAndLunar: return std::min(solarMonthDays(year, month), lunarMonthDays(year, month));
    }
    return 0;
}

} // namespace

DateCheck checkDate(const MaskedText& text, const DateRule& rule)
{
    const EditMask& mask = text.mask();
    const std::vector<int> widths = dateRuns(mask);
    if (widths.empty())
        return {};
    if (const int incomplete = incompleteDatePosition(text); incomplete >= 0)
        return {DateFault::NotADay, incomplete};
    // Complete: every digit position is filled, or none is.
    const int first = mask.nextInput(0);
    if (!text.isFilled(first))
        return rule.required ? DateCheck{DateFault::Missing, first} : DateCheck{};
    // Each run's number and first position, left to right.
    struct Run {
        int start;
        int value;
    };
    std::vector<Run> runs;
    for (int pos = 0; pos < mask.size(); ++pos) {
        if (!mask.isInput(pos) || mask.isInput(pos - 1))
            continue;
        int end = pos;
        while (mask.isInput(end))
            ++end;
        runs.push_back({pos, text.slice(pos, end).toInt()});
    }
    if (rule.zeroCommand && std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.value == 0; }))
        return {};
    // Which run is what: a run of four digits is the year, then month, then day.
    int year = 0;
    std::size_t next = 0;
    if (widths[0] == 4) {
        if (runs[0].value < 1000)
            return {DateFault::NotADay, runs[0].start};
        year = runs[0].value;
        next = 1;
    }
    if (next < runs.size()) {
        const int month = runs[next].value;
        if (widths[next] != 2 || month < 1 || month > 12)
            return {DateFault::NotADay, runs[next].start};
        if (next + 1 < runs.size()) {
            const Run& day = runs[next + 1];
            if (widths[next + 1] != 2 || day.value < 1 || day.value > lastDay(rule.calendar, year, month)) {
                // A day of one calendar where the mark is blank: the mark is what to mend.
                const bool eitherDay = widths[next + 1] == 2 && day.value >= 1
                                       && day.value <= lastDay(DateCalendar::SolarOrLunar, year, month);
                if (rule.calendar == DateCalendar::SolarAndLunar && eitherDay)
                    return {DateFault::MarkNeeded, day.start};
                return {DateFault::NotADay, day.start};
            }
        }
    }
    return {};
}

} // namespace nq
