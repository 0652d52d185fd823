/*
 * Counts a year's incoming calls per month and day by merging two call tables. Each table is
 * walked in CIDDATE order from the year's first day until its date passes the year's last, and the
 * earlier date and time is always taken next. A call whose trimmed number equals the one just
 * counted is skipped. Progress is reported once for each new day of the year and can stop the
 * count early, which still returns the counts gathered so far.
 */
#include "caller/call_count.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"

#include <QDate>

#include <algorithm>

namespace nq {

namespace {

const QString kDate = QStringLiteral("CIDDATE"), kTime = QStringLiteral("CIDTIME"), kTele = QStringLiteral("CIDTELE");

// One of the two tables, walked in date and time order from the year's first day.
struct YearWalk {
    QtTable table;
    QString last;   // the year's last date
    bool done = false;

    xb::Status start(int year)
    {
        if (xb::Status s = table.setOrder(kDate); !s)
            return s;
        // Whether the seek found the date is not used; the walk starts wherever the seek leaves
        // the table, and check ends it at once if that is already past the year.
        const xb::Result<bool> at = table.seek(QStringLiteral("%1.01.01").arg(year, 4, 10, QLatin1Char('0')));
        if (!at)
            return at.status();
        last = QStringLiteral("%1.12.31").arg(year, 4, 10, QLatin1Char('0'));
        check();
        return {};
    }
    // Dates are yyyy.MM.dd text, so string comparison follows the calendar.
    void check() { done = table.eof() || table.text(kDate) > last; }
    QString key() const { return table.text(kDate) + table.text(kTime); }
    xb::Status next()
    {
        // check runs only after a successful skip; a failure is returned and ends the count.
        xb::Status s = table.skip();
        if (s)
            check();
        return s;
    }
};

int dayOfYear(const QString& date)
{
    const QDate d(date.left(4).toInt(), date.mid(5, 2).toInt(), 1);
    if (!d.isValid())
        return 1;
    // Example "2024.03.05": 1 March is day 61, plus 5 minus 1 gives 65. An invalid year or month
    // gives 1, and the day is clamped to 1..31 without checking the month's length.
    return d.dayOfYear() + std::clamp(date.mid(8, 2).toInt(), 1, 31) - 1;
}

} // namespace

std::int64_t CallCounts::yearTotal() const
{
    std::int64_t sum = 0;
    for (int m = 1; m <= 12; ++m)
        sum += monthTotal(m);
    return sum;
}

void CallCounter::add(const QString& date, const QString& phone)
{
    const QString number = phone.trimmed();
    // Only a repeat of the number just added is dropped, not one seen earlier. The number is
    // remembered even when its date is then rejected.
    if (number == previous_)
        return;
    previous_ = number;
    bool monthOk = false, dayOk = false;
    const int month = date.mid(5, 2).toInt(&monthOk);
    const int day = date.mid(8, 2).toInt(&dayOk);
    if (!monthOk || !dayOk || month < 1 || month > 12 || day < 1 || day > 31)
        return;
    ++counts_.n[std::size_t(month)][std::size_t(day)];
    // Column 32 holds the month's total beside days 1 to 31.
    ++counts_.n[std::size_t(month)][32];
}

xb::Result<CallCounts> CountYearCalls(const QString& dataFolder, int year,
                                      const std::function<bool(int dayOfYear)>& progress)
{
    YearWalk archive, live;
    if (xb::Status s = OpenTableKVCID(dataFolder, archive.table, false, false); !s)
        return s;
    if (xb::Status s = OpenTableKVCIDT(dataFolder, live.table, false, false); !s)
        return s;
    if (xb::Status s = archive.start(year); !s)
        return s;
    if (xb::Status s = live.start(year); !s)
        return s;
    CallCounter counter;
    int lastDay = 0;
    while (!archive.done || !live.done) {
        // The earlier call first; of two at the same minute the archived one.
        YearWalk& from = live.done || (!archive.done && archive.key() <= live.key()) ? archive : live;
        const QString date = from.table.text(kDate);
        if (progress) {
            const int day = dayOfYear(date);
            if (day != lastDay) {
                lastDay = day;
                // Stopping breaks out of the loop and returns the counts so far, not a failure.
                if (!progress(day))
                    break;
            }
        }
        counter.add(date, from.table.text(kTele));
        if (xb::Status s = from.next(); !s)
            return s;
    }
    return counter.counts();
}

} // namespace nq
