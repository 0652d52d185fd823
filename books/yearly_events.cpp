#include "books/yearly_events.h"

#include "owners/planner_line.h"

#include "common/data/qt_table.h"
#include "common/text/lunar.h"
#include "common/text/routines_dates.h"

#include <QDate>

namespace nq {
namespace {

// The skipped events the closing message names one by one.
constexpr qsizetype kSkippedNamed = 10;

QString yearText(int year)
{
    return QString::asprintf("%04d", year);
}

QString convert(const QString& date, const char* direction)
{
    bool leap = false;
    return ConvertLunarDate(date, leap, QString::fromLatin1(direction));
}

bool isDay(const QString& date)
{
    return QDate::fromString(date, QStringLiteral("yyyy.MM.dd")).isValid();
}

} // namespace

bool IsMonthDay(const QString& text)
{
    if (text.size() != 5 || text[2] != u'.')
        return false;
    for (int i : {0, 1, 3, 4})
        if (!text[i].isDigit() || text[i].unicode() > 0x7f)
            return false;
    const int month = text.left(2).toInt();
    const int day = text.mid(3, 2).toInt();
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

bool IsCustomerAnniversary(const QtTable& events)
{
    return !events.trimmed(QStringLiteral("KVMS01")).isEmpty();
}

xb::Status CopyYearlyEvent(const QtTable& events, QtTable& year, int yearNumber, YearlyCopyCount& count)
{
    if (events.text(QStringLiteral("KVMS05")) != QStringLiteral("Y"))
        return {};
    const QString line = EventLineText(events.text(QStringLiteral("KVMS04")), events.text(QStringLiteral("KVMS06")),
                                       events.text(QStringLiteral("KVMS08")));
    if (line.trimmed().isEmpty())
        return {};
    const QString monthDay = events.text(QStringLiteral("KVMS02M")).trimmed();
    const QString y = yearText(yearNumber);
    const QString before = yearText(yearNumber - 1);
    // A new day's row gets the lunar date of its solar day: a lunar 30th that runs on
    // into the next month stands on that month's 1st.
    auto put = [&](const QString& solar) { return WritePlannerLine(PlannerAction::Put, year, solar, line); };

    const auto skip = [&] {
        count.skipped.append(events.text(QStringLiteral("KVMS02M")) + u' ' + events.trimmed(QStringLiteral("KVMS04")));
        return xb::Status();
    };
    if (!IsMonthDay(monthDay))
        return skip();
    if (events.trimmed(QStringLiteral("KVMS03")) == QStringLiteral("양")) {
        const QString solar = YearlySolarDay(yearNumber, monthDay);
        if (!isDay(solar))   // 04.31, 02.30, ...
            return skip();
        ++count.placed;
        return put(solar);
    }

    // Lunar: the solar days of this lunar year's date and of the previous one's that
    // lie in this solar year (a late date can have both: January and December; one
    // whose solar day falls into another year is not placed here).
    const QString thisLunar = y + u'.' + monthDay;
    const QString lastLunar = before + u'.' + monthDay;
    const QString thisSolar = convert(thisLunar, "R");
    const QString lastSolar = convert(lastLunar, "R");
    if (!isDay(thisSolar) && !isDay(lastSolar))
        return skip();
    bool placed = false;
    for (const QString& solar : {lastSolar, thisSolar}) {
        if (!isDay(solar) || solar.left(4) != y)
            continue;
        if (xb::Status s = put(solar); !s)
            return s;
        placed = true;
    }
    if (placed)
        ++count.placed;
    return {};
}

QString YearlyCopyMessage(const YearlyCopyCount& count, bool stopped)
{
    QString message = stopped ? QStringLiteral("연중행사 가져오기를 중단하였습니다.")
                              : QStringLiteral("연중행사에 등록된 행사를 가져왔습니다.");
    if (count.skipped.isEmpty())
        return message;
    message += QStringLiteral("\r\r날짜가 올바르지 않아 가져오지 못한 행사: %1건").arg(count.skipped.size());
    // The box grows with its lines: a long list is cut, its remainder counted.
    const qsizetype named = count.skipped.size() > kSkippedNamed + 1 ? kSkippedNamed : count.skipped.size();
    for (qsizetype i = 0; i < named; ++i)
        message += QStringLiteral("\r  ") + count.skipped.at(i);
    if (named < count.skipped.size())
        message += QStringLiteral("\r  외 %1건").arg(count.skipped.size() - named);
    return message;
}

} // namespace nq
