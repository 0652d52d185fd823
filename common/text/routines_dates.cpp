/*
 * Converts between QDate and "YYYY.MM.DD" texts and turns free-typed dates into that form. It
 * checks imported cells against fixed layouts and does "HH:MM:SS" arithmetic in whole seconds.
 * Texts are read at fixed character positions through ValInt, and a date that names no day falls
 * back to currentDate().
 */
#include "common/text/routines_dates.h"

#include "common/text/routines_numbers.h"
#include "platform/clock.h"

#include <QRegularExpression>

namespace nq {
namespace {

bool isLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Seconds of an "HH:MM:SS" text (a missing part counts 0).
long long secondsOf(const QString& time)
{
    // Hours, minutes and seconds sit at fixed positions 0, 3 and 6.
    return ValInt(time.mid(0, 2)) * 3600 + ValInt(time.mid(3, 2)) * 60 + ValInt(time.mid(6, 2));
}

// Hours, minutes and seconds of two digits each (each part cut toward zero).
QString secondsToText(long long seconds)
{
    // Division and remainder cut toward zero, so a negative total makes each part negative: −90
    // seconds gives "00:-01:-30".
    const auto twoDigits = [](long long part) {
        return part < 0 ? u'-' + QString::number(-part).rightJustified(2, u'0')
                        : QString::number(part).rightJustified(2, u'0');
    };
    return twoDigits(seconds / 3600) + u':' + twoDigits(seconds % 3600 / 60) + u':' + twoDigits(seconds % 60);
}

// 1-based position of the n-th point of the text, 0 when there is none.
qsizetype pointPosition(const QString& text, int n)
{
    qsizetype at = -1;
    for (int i = 0; i < n; ++i) {
        // Each search starts just past the previous point.
        at = text.indexOf(u'.', at + 1);
        if (at < 0)
            return 0;
    }
    return at + 1;
}

} // namespace

QString DateToDotText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

QDate DotTextToDate(const QString& text)
{
    const int year = static_cast<int>(ValInt(text.mid(0, 4)));
    const int month = static_cast<int>(ValInt(text.mid(5, 2)));
    int day = static_cast<int>(ValInt(text.mid(8, 2)));
    const QString monthLength = DaysInMonthText(text);
    // Compares two-digit texts lexically, which orders them as numbers. For "2023.02.30", "28" <
    // "30", so the day becomes 28.
    if (monthLength < text.mid(8, 2))
        day = static_cast<int>(ValInt(monthLength));
    if (year == 0 || month == 0 || month > 12 || day == 0 || day > 31)
        return currentDate();
    const QDate date(year, month, day);
    return date.isValid() ? date : currentDate();
}

int YearOfDate(const QDate& date) { return date.year(); }
int MonthOfDate(const QDate& date) { return date.month(); }
int DayOfDate(const QDate& date) { return date.day(); }

QString WeekdayLetter(const QDate& date)
{
    // Qt counts Monday 1 .. Sunday 7; the letters start with Sunday.
    return QString(QChar(kWeekdayLetters[date.dayOfWeek() % 7]));
}

QString YearlySolarDay(int year, const QString& monthDay)
{
    // Only 29 February is moved; any other impossible day passes through.
    const QString md = monthDay == QLatin1String("02.29") && !isLeapYear(year) ? QStringLiteral("02.28") : monthDay;
    return QString::asprintf("%04d.", year) + md;
}

QString DaysInMonthText(const QString& text)
{
    const int month = static_cast<int>(ValInt(text.mid(5, 2)));
    if (month < 1 || month > 12)
        return {};
    const QString lengths = isLeapYear(static_cast<int>(ValInt(text.mid(0, 4))))
                                ? QStringLiteral("312931303130313130313031")
                                : QStringLiteral("312831303130313130313031");
    // Two digits per month, so month m starts at index 2m−2; February of a leap year reads "29".
    return lengths.mid(2 * month - 2, 2);
}

QString NormalizeDateText(const QString& text)
{
    QString t = text.trimmed();
    // "3월5일" becomes "3.5" and "2014-3-5" becomes "2014.3.5".
    t.replace(u'년', u'.').replace(u'월', u'.').remove(u'일').replace(u'-', u'.').replace(u'/', u'.');
    const QString year = QString::number(currentDate().year());
    const qsizetype first = pointPosition(t, 1);
    const qsizetype second = pointPosition(t, 2);
    const auto at = [&](int from, int count) { return t.mid(from - 1, count); };
    QString result = t;
    // The length and the 1-based point positions together pick the layout. "3.5" (length 3, point
    // at 2) gives "YYYY.03.05", and "14.03.05" (points at 3 and 6) gives "2014.03.05".
    switch (t.size()) {
    case 3:
        if (first == 2)
            result = year + ".0" + at(1, 1) + ".0" + at(3, 1);
        break;
    case 4:
        if (first == 2)
            result = year + ".0" + t;
        else if (first == 3)
            result = year + u'.' + at(1, 2) + ".0" + at(4, 1);
        break;
    case 5:
        if (first == 3)
            result = year + u'.' + t;
        break;
    case 7:
        if (first == 5)
            result = t + ".01";
        break;
    case 8:
        // "2014.03." gets "01", and "2014.3.5" pads both parts to "2014.03.05".
        if (first == 5 && second == 8)
            result = t + "01";
        else if (first == 3 && second == 6)
            result = "20" + t;
        else if (first == 5 && second == 7)
            result = at(1, 4) + ".0" + at(6, 1) + ".0" + at(8, 1);
        break;
    case 9:
        if (first == 5 && second == 7)
            result = at(1, 4) + ".0" + at(6, 1) + u'.' + at(8, 2);
        else if (first == 5 && second == 8)
            result = at(1, 4) + u'.' + at(6, 2) + ".0" + at(9, 1);
        break;
    default:
        break;
    }
    // The numbers are not checked for range. Any result that is not ten characters falls back to
    // the untrimmed input.
    return result.size() == 10 ? result : text;
}

QString ElapsedTime(const QString& start, const QString& end)
{
    QString from = start.trimmed();
    QString to = end.trimmed();
    if (from.size() < 4 || to.size() < 4)
        return QStringLiteral("12:00:00");
    if (from.size() == 5)
        from += ":00";
    if (to.size() == 5)
        to += ":00";
    long long endSeconds = secondsOf(to);
    const long long startSeconds = secondsOf(from);
    // An end earlier than the start counts as the next day: 23:00:00 to 01:30:00 gives "02:30:00".
    if (endSeconds < startSeconds)
        endSeconds += 24 * 3600;
    return secondsToText(endSeconds - startSeconds);
}

QString TimeDiff(const QString& a, const QString& b)
{
    return secondsToText(secondsOf(a) - secondsOf(b));
}

std::optional<QString> ImportedDate(const QString& cell)
{
    const QString t = cell.trimmed();
    // Blank, or the empty date mask ("    .  .  ") as the tables hold an empty date.
    if (QString(t).remove(QLatin1Char(' ')).remove(QLatin1Char('.')).isEmpty())
        return QString();
    // The year comes first and has four digits; the separators of one text agree.
    static const QRegularExpression layouts[] = {
        QRegularExpression(QStringLiteral("^([1-9]\\d{3})(\\d{2})(\\d{2})$")),
        QRegularExpression(QStringLiteral("^([1-9]\\d{3}) *([.\\-/]) *(\\d{1,2}) *\\2 *(\\d{1,2})\\.?"
                                          "(?: +\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$")),
        QRegularExpression(QStringLiteral("^([1-9]\\d{3}) *년 *(\\d{1,2}) *월 *(\\d{1,2}) *일$")),
    };
    // The first layout that matches decides. An impossible day returns nothing without trying the
    // other layouts.
    for (const QRegularExpression& layout : layouts) {
        const QRegularExpressionMatch m = layout.match(t);
        if (!m.hasMatch())
            continue;
        // The separator, when captured, sits between year and month.
        const int month = m.lastCapturedIndex() == 4 ? 3 : 2;
        const QDate date(m.captured(1).toInt(), m.captured(month).toInt(), m.captured(month + 1).toInt());
        // "2024.02.30" matches a layout, but QDate refuses it.
        if (!date.isValid())
            return std::nullopt;
        return DateToDotText(date);
    }
    return std::nullopt;
}

QString NotADayText(const QString& what, const QString& cell)
{
    return QStringLiteral("%1 \"%2\"은(는) 날짜로 읽을 수 없습니다 (연.월.일로 적은 실제 날짜, 예: 2024.03.05).")
        .arg(what, cell.trimmed());
}

} // namespace nq
