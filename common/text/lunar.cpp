/*
 * Builds a table of Korean lunar month starts once, on first use, by stepping ICU's dangi calendar
 * one month at a time from lunar new year 1899. It then overrides the starts listed in
 * kPublishedMonthStarts. fromSolar binary-searches the table by Julian day, and toSolar and
 * monthLength look a month up by year, number and leap flag. The text functions parse and format
 * "YYYY.MM.DD" around these lookups. YearName and AnimalName use only the year's digits. When ICU
 * fails, the month table is empty and every conversion gives nothing.
 */
#include "common/text/lunar.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace nq {
namespace {

constexpr int kFirstLunarYear = 1899;
constexpr int kLastLunarYear = 2100;
constexpr int kDangiEraOffset = 2333;   // ICU counts dangi years from the founding era

// Month starts of the published calendar where ICU's dangi calendar differs from it.
// ICU puts the new moon that begins lunar 2017 month 2 on 2017-02-27; the published
// calendar (new moon 2017-02-26 23:58 KST) begins it on 2017-02-26.
struct PublishedMonthStart {
    int lunarYear;
    int month;
    bool leap;
    int solarYear, solarMonth, solarDay;
};
// Applied after the table is built; an entry whose month is not in the table is skipped.
constexpr PublishedMonthStart kPublishedMonthStarts[] = {
    {2017, 2, false, 2017, 2, 26},
};

struct Month {
    int year;
    int number;
    bool leap;
    // Julian day number of the month's first day; the next entry's start is the day after its
    // last.
    qint64 startJulianDay;
};

// Every lunar month of the covered years, in order, plus one closing entry (the first
// month after the span) that bounds the last month.
class MonthTable {
public:
    // applyPublishedStarts finds months through indexOf, which needs the per-year index that build
    // fills, so build must run first.
    MonthTable() { build(); applyPublishedStarts(); }

    const std::vector<Month>& months() const { return months_; }

    // Index of the month that holds the solar day, or -1.
    int indexOfDay(qint64 julianDay) const
    {
        // The closing entry only bounds the last month, so a day on or after its start has no
        // month; fewer than two entries means there is nothing to search.
        if (months_.size() < 2 || julianDay < months_.front().startJulianDay
            || julianDay >= months_.back().startJulianDay)
            return -1;
        // upper_bound gives the first month starting after the day, and the one before it holds
        // the day. With starts J and J+29, day J+10 lands on index 1, so the result is 0.
        auto after = std::upper_bound(months_.begin(), months_.end(), julianDay,
                                      [](qint64 day, const Month& m) { return day < m.startJulianDay; });
        return int(after - months_.begin()) - 1;
    }

    int indexOf(int year, int number, bool leap) const
    {
        if (year < kFirstLunarYear || year > kLastLunarYear)
            return -1;
        // Scans from the year's month 1 while the year matches; `i + 1 < size` keeps the closing
        // entry out, since length() needs a following entry.
        for (std::size_t i = firstOfYear_[year - kFirstLunarYear]; i + 1 < months_.size(); ++i) {
            const Month& m = months_[i];
            if (m.year != year)
                break;
            if (m.number == number && m.leap == leap)
                return int(i);
        }
        return -1;
    }

    int length(int index) const
    {
        return int(months_[index + 1].startJulianDay - months_[index].startJulianDay);
    }

private:
    void build()
    {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> dangi(icu::Calendar::createInstance(
            icu::TimeZone::createTimeZone("Asia/Seoul"), icu::Locale("ko_KR@calendar=dangi"), status));
        if (U_FAILURE(status))
            return;
        // Lunar new year of the first covered year.
        dangi->clear();
        dangi->set(UCAL_EXTENDED_YEAR, kFirstLunarYear + kDangiEraOffset);
        // UCAL_MONTH counts from 0, hence the +1 when months are read below.
        dangi->set(UCAL_MONTH, 0);
        dangi->set(UCAL_IS_LEAP_MONTH, 0);
        dangi->set(UCAL_DATE, 1);
        // Noon keeps the instant well inside the Seoul day that julianDayOf turns it into.
        dangi->set(UCAL_HOUR_OF_DAY, 12);
        qint64 start = julianDayOf(dangi->getTime(status));

        // One slot per covered year, 1899 to 2100.
        firstOfYear_.assign(kLastLunarYear - kFirstLunarYear + 1, 0);
        // A lunar month has 29 or 30 days, so day 30 after a month's start is the 1st or
        // the 2nd of the next month: one look there gives both the month's length and
        // the next month's number.
        Month month{kFirstLunarYear, 1, false, start};
        while (U_SUCCESS(status)) {
            months_.push_back(month);
            // The first month past lastLunarYear is pushed before the loop stops, and it becomes
            // the closing entry.
            if (month.year > kLastLunarYear)
                break;
            if (month.number == 1 && !month.leap)
                firstOfYear_[month.year - kFirstLunarYear] = months_.size() - 1;
            dangi->setTime(noonOf(month.startJulianDay + 30), status);
            const int day = dangi->get(UCAL_DATE, status);
            // With a month starting on day S, day S+30 reading 1 means the month had 30 days and
            // the next starts at S+31−1 = S+30. Reading 2 means 29 days, and the next starts at
            // S+29.
            month = Month{dangi->get(UCAL_EXTENDED_YEAR, status) - kDangiEraOffset, dangi->get(UCAL_MONTH, status) + 1,
                          dangi->get(UCAL_IS_LEAP_MONTH, status) != 0, month.startJulianDay + 31 - day};
        }
        // A failure partway through leaves no half-built table.
        if (U_FAILURE(status))
            months_.clear();
    }

    void applyPublishedStarts()
    {
        for (const PublishedMonthStart& fix : kPublishedMonthStarts) {
            const int i = indexOf(fix.lunarYear, fix.month, fix.leap);
            if (i >= 0)
                months_[i].startJulianDay = QDate(fix.solarYear, fix.solarMonth, fix.solarDay).toJulianDay();
        }
    }

    static qint64 julianDayOf(UDate time)
    {
        // UDate is milliseconds since 1970 UTC. Adding nine hours gives Seoul's date, and floor
        // keeps instants before 1970 on the right day.
        return QDate(1970, 1, 1).toJulianDay() + qint64(std::floor((time + 9 * 3600000.0) / 86400000.0));
    }
    // Noon in Seoul of a day, so the time zone never tips it into a neighbouring day.
    static UDate noonOf(qint64 julianDay)
    {
        // Midnight UTC plus three hours is noon at UTC+9.
        return UDate(julianDay - QDate(1970, 1, 1).toJulianDay()) * 86400000.0 + 3 * 3600000.0;
    }

    std::vector<Month> months_;
    std::vector<std::size_t> firstOfYear_;
};

const MonthTable& table()
{
    // A function-local static, so the table is built on the first call and shared by all later
    // ones.
    static const MonthTable instance;
    return instance;
}

QString formatDate(int year, int month, int day)
{
    return QStringLiteral("%1.%2.%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

// "YYYY.MM.DD" into its three numbers; false unless all three are numbers.
bool parseDate(const QString& text, int& year, int& month, int& day)
{
    const QString t = text.trimmed();
    // Only the layout is checked here; out-of-range numbers are refused later by QDate or the
    // month lookup.
    if (t.size() != 10 || t[4] != QLatin1Char('.') || t[7] != QLatin1Char('.'))
        return false;
    bool okYear = false, okMonth = false, okDay = false;
    year = t.left(4).toInt(&okYear);
    month = t.mid(5, 2).toInt(&okMonth);
    day = t.mid(8, 2).toInt(&okDay);
    return okYear && okMonth && okDay;
}

// Position of a year in the sexagenary cycle (0 for 1984, "갑자"), or -1.
int cycleIndex(const QString& lunarDate)
{
    bool ok = false;
    const int year = lunarDate.trimmed().left(4).toInt(&ok);
    if (!ok || year <= 0)
        return -1;
    // Year 4 gives index 0, and so does 1984 (1980 % 60 == 0). The +60 keeps years 1 to 3 from
    // giving a negative remainder.
    return ((year - 4) % 60 + 60) % 60;
}

} // namespace

namespace lunar {

QDate firstSolarDate()
{
    const auto& months = table().months();
    return months.empty() ? QDate() : QDate::fromJulianDay(months.front().startJulianDay);
}

QDate lastSolarDate()
{
    const auto& months = table().months();
    // The last convertible day is the one before the closing entry's start.
    return months.empty() ? QDate() : QDate::fromJulianDay(months.back().startJulianDay - 1);
}

int firstLunarYear() { return kFirstLunarYear; }
int lastLunarYear() { return kLastLunarYear; }

std::optional<LunarDate> fromSolar(const QDate& solar)
{
    if (!solar.isValid())
        return std::nullopt;
    const MonthTable& t = table();
    const int i = t.indexOfDay(solar.toJulianDay());
    if (i < 0)
        return std::nullopt;
    const Month& m = t.months()[i];
    // The offset from the month's start counts from 1: the start day itself is day 1.
    return LunarDate{m.year, m.number, int(solar.toJulianDay() - m.startJulianDay) + 1, m.leap};
}

QDate toSolar(const LunarDate& date, bool runOn)
{
    const MonthTable& t = table();
    const int i = t.indexOf(date.year, date.month, date.leap);
    // Day 31 or more is always refused. With runOn, day 30 of a 29-day month gives the next
    // month's first day.
    if (i < 0 || date.day < 1 || date.day > 30 || (!runOn && date.day > t.length(i)))
        return QDate();
    return QDate::fromJulianDay(t.months()[i].startJulianDay + date.day - 1);
}

int monthLength(int year, int month, bool leap)
{
    const MonthTable& t = table();
    const int i = t.indexOf(year, month, leap);
    return i < 0 ? 0 : t.length(i);
}

} // namespace lunar

QString ConvertLunarDate(const QString& date, bool& leap, const QString& direction)
{
    int year = 0, month = 0, day = 0;
    if (!parseDate(date, year, month, day))
        return QString::fromLatin1(kNoLunarDate);
    if (direction == QLatin1String("N")) {
        // QDate built from impossible numbers is invalid, which fromSolar refuses.
        const auto lunarDate = lunar::fromSolar(QDate(year, month, day));
        if (!lunarDate)
            return QString::fromLatin1(kNoLunarDate);
        leap = lunarDate->leap;
        return formatDate(lunarDate->year, lunarDate->month, lunarDate->day);
    }
    const QDate solar = lunar::toSolar(LunarDate{year, month, day, false}, true);
    return solar.isValid() ? formatDate(solar.year(), solar.month(), solar.day())
                           : QString::fromLatin1(kNoLunarDate);
}

QString YearName(const QString& lunarDate)
{
    static const std::array<const char*, 10> stems = {"갑", "을", "병", "정", "무", "기", "경", "신", "임", "계"};
    static const std::array<const char*, 12> branches = {"자", "축", "인", "묘", "진", "사",
                                                         "오", "미", "신", "유", "술", "해"};
    static const std::array<const char*, 10> stemsHanja = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
    static const std::array<const char*, 12> branchesHanja = {"子", "丑", "寅", "卯", "辰", "巳",
                                                              "午", "未", "申", "酉", "戌", "亥"};
    const int i = cycleIndex(lunarDate);
    if (i < 0)
        return QString();
    // Stems cycle every 10 years and branches every 12. For 2024, i = 40, which gives stems[0] "갑"
    // and branches[4] "진": "갑진(甲辰)년".
    return QString::fromUtf8(stems[i % 10]) + QString::fromUtf8(branches[i % 12]) + QLatin1Char('(')
        + QString::fromUtf8(stemsHanja[i % 10]) + QString::fromUtf8(branchesHanja[i % 12])
        + QStringLiteral(")년");
}

QString AnimalName(const QString& lunarDate)
{
    // Some names carry trailing spaces and are returned as they stand.
    static const std::array<const char*, 12> animals = {"쥐  ", "소",   "호랑이", "토끼", "용", "뱀  ",
                                                        "말  ", "양",   "원숭이", "닭  ", "개", "돼지"};
    const int i = cycleIndex(lunarDate);
    return i < 0 ? QString() : QString::fromUtf8(animals[i % 12]);
}

} // namespace nq
