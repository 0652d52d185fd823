#include "owners/planner_line.h"

#include "common/data/period_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/text/lunar.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "platform/path_resolver.h"

#include <QDate>

namespace nq {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");

bool isLunar(const QString& mark)
{
    return mark.trimmed() == QStringLiteral("음");
}

QStringList memoLines(const QString& memo)
{
    QString text = memo;
    text.replace(kLineBreak, QStringLiteral("\n"));
    return text.split(u'\n');
}

// The memo without the first line equal to the entry (letters compared without
// regard to case); unchanged when no line is.
QString withoutLine(const QString& memo, const QString& entry)
{
    QStringList lines = memoLines(memo);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].compare(entry, Qt::CaseInsensitive) == 0) {
            lines.removeAt(i);
            return lines.join(kLineBreak);
        }
    return memo;
}

// The memo without any whole line equal to the line (both trimmed, letters without
// regard to case) and without blank lines at its end, the line appended once. The
// other lines keep every byte.
QString withLineOnce(const QString& memo, const QString& line)
{
    const QString key = line.trimmed();
    QStringList lines = memoLines(memo);
    lines.removeIf([&](const QString& l) { return l.trimmed().compare(key, Qt::CaseInsensitive) == 0; });
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return line;
    return lines.join(kLineBreak) + kLineBreak + line;
}

// Whether a time slot of the day's row holds a time or a text (H01..H30, T01..T30).
bool holdsSlots(const QtTable& planner)
{
    for (int n = 1; n <= 30; ++n) {
        const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString time = planner.trimmed(QStringLiteral("H") + number);
        if ((!time.isEmpty() && time != u":") || !planner.trimmed(QStringLiteral("T") + number).isEmpty())
            return true;
    }
    return false;
}

} // namespace

QString EventLineText(const QString& text, const QString& remark, const QString& note)
{
    return IsBlank(remark) ? text.trimmed() : PlannerEntryText(text, note, remark);
}

QString PlannerEntryText(const QString& text, const QString& note, const QString& name)
{
    QString entry = QStringLiteral("(") + text.trimmed();
    if (!note.trimmed().isEmpty())
        entry += QStringLiteral("/") + note.trimmed();
    return entry + QStringLiteral(")") + name.trimmed();
}

QString PlannerDay(const QString& date, const QString& mark)
{
    QString day = date.trimmed();
    if (isLunar(mark)) {
        bool leap = false;
        day = ConvertLunarDate(day, leap, QStringLiteral("R"));
    } else if (day.size() == 10 && day[4] == u'.') {
        day = YearlySolarDay(day.left(4).toInt(), day.mid(5));   // this year's day of a yearly 02.29
    }
    const QDate solar = QDate::fromString(day, QStringLiteral("yyyy.MM.dd"));
    return solar.isValid() ? solar.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

xb::Status WritePlannerLine(PlannerAction action, const QString& date, const QString& text, const QString& note,
                            const QString& name, const QString& mark)
{
    const QString day = PlannerDay(date, mark);
    if (day.isEmpty())
        return xb::Status::failure(xb::ErrorKind::BadInput,
                                   (date.trimmed() + QStringLiteral(" 은(는) 달력에 없는 날짜입니다.\r\r"
                                                                    "일정표에는 기록하지 않았습니다."))
                                       .toStdString());
    const int year = day.left(4).toInt();
    const QString folder = GetDataFolder();
    if (action == PlannerAction::Remove) {
        // Nothing to take out of a year that has no table: do not make one.
        const QString file = joinPath(joinPath(folder, QStringLiteral("TIME")),
                                      QStringLiteral("KV%1.DBF").arg(year));
        if (!fileExists(file))
            return {};
    }

    QtTable planner;
    if (xb::Status s = OpenTableScheduleYear(folder, planner, true, false, year); !s)
        return s;
    if (xb::Status s = planner.setOrder(QStringLiteral("DATE")); !s)
        return s;
    return WritePlannerLine(action, planner, day, PlannerEntryText(text, note, name));
}

xb::Status WritePlannerLine(PlannerAction action, QtTable& planner, const QString& day, const QString& line,
                            const QString& lunar)
{
    if (action != PlannerAction::Remove && line.trimmed().isEmpty())
        return xb::Status::failure(xb::ErrorKind::BadInput, "일정표에 기록할 내용이 없습니다.");
    const xb::Result<bool> seek = planner.seek(day);
    if (!seek)
        return seek.status();
    const bool found = *seek && !planner.eof() && planner.trimmed(QStringLiteral("DATE")) == day;
    if (!found && action == PlannerAction::Remove)
        return {};

    // A new day's row and its memo are written in the same hold.
    if (found) {
        if (xb::Status s = planner.lockRecord(); !s)
            return s;
    } else {
        if (xb::Status s = planner.append(); !s)
            return s;
        bool leap = false;
        xb::Status s = planner.setText(QStringLiteral("DATE"), day);
        if (s)
            s = planner.setText(QStringLiteral("LUNAR"),
                                lunar.isEmpty() ? ConvertLunarDate(day, leap, QStringLiteral("N")) : lunar);
        if (!s)
            return ReleaseRecord(planner, s);
    }
    const QString memo = found ? planner.memo(QStringLiteral("MEMO1")) : QString();
    QString changed;
    switch (action) {
    case PlannerAction::Add:
        changed = memo.trimmed().isEmpty() ? line : memo + kLineBreak + line;
        break;
    case PlannerAction::Remove:
        changed = withoutLine(memo, line);
        break;
    case PlannerAction::Put:
        changed = withLineOnce(memo, line);
        break;
    }
    if (changed.trimmed().isEmpty() && found && !holdsSlots(planner))
        return ReleaseRecord(planner, planner.deleteRecord());
    if (changed.trimmed().isEmpty())
        changed.clear();   // the day keeps its time slots: only its memo goes
    xb::Status s = changed == memo ? xb::Status() : planner.setMemo(QStringLiteral("MEMO1"), changed);
    if (s)
        s = planner.setText(QStringLiteral("STR1"), MemoToList(memoLines(changed), 0));
    return ReleaseRecord(planner, s);
}

} // namespace nq
