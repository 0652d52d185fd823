#include "books/planner_days.h"

#include "owners/planner_line.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/text/lunar.h"
#include "common/text/routines_text.h"

#include <QDate>

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kDate = QStringLiteral("DATE");

QString emptyTime()
{
    return QString::fromLatin1(kEmptySlotTime);
}

bool isEmptyTime(const QString& time)
{
    return time.trimmed().isEmpty() || time == emptyTime();
}

QString lunarOf(const QString& date)
{
    bool leap = false;
    return ConvertLunarDate(date, leap, QStringLiteral("N"));
}

// A number typed into a two-digit box: digits only, surrounding blanks allowed; -1 otherwise.
int typedNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 2)
        return -1;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return -1;
    return t.toInt();
}

QStringList splitLines(const QString& memo)
{
    if (memo.isEmpty())
        return {};
    QString text = memo;
    text.replace(kLineBreak, QStringLiteral("\n"));
    return text.split(u'\n');
}

FieldTexts slotTexts(const PlannerSlots& pairs)
{
    FieldTexts values;
    for (int i = 0; i < kPlannerSlots; ++i) {
        values.append({SlotTimeField(i), pairs[std::size_t(i)].time});
        values.append({SlotTextField(i), pairs[std::size_t(i)].text});
    }
    return values;
}

} // namespace

QString SlotTimeField(int slot)
{
    return QStringLiteral("H%1").arg(slot + 1, 2, 10, QLatin1Char('0'));
}

QString SlotTextField(int slot)
{
    return QStringLiteral("T%1").arg(slot + 1, 2, 10, QLatin1Char('0'));
}

QString SlotTime(const QString& typed)
{
    if (isEmptyTime(typed))
        return emptyTime();
    const qsizetype colon = typed.indexOf(u':');
    QString hour = (colon < 0 ? typed : typed.left(colon)).trimmed();
    QString minute = (colon < 0 ? QString() : typed.mid(colon + 1)).trimmed();
    return hour.rightJustified(2, u'0') + u':' + minute.rightJustified(2, u'0');
}

void SortSlots(PlannerSlots& pairs)
{
    for (int i = 0; i < kPlannerSlots - 1; ++i)
        for (int j = i + 1; j < kPlannerSlots; ++j) {
            PlannerSlot& a = pairs[std::size_t(i)];
            PlannerSlot& b = pairs[std::size_t(j)];
            if (!isEmptyTime(b.time) && (isEmptyTime(a.time) || a.time > b.time))
                std::swap(a, b);
        }
}

PlannerSlots ReadSlots(const QtTable& year)
{
    PlannerSlots pairs;
    for (int i = 0; i < kPlannerSlots; ++i)
        pairs[std::size_t(i)] = {year.text(SlotTimeField(i)), year.text(SlotTextField(i))};
    return pairs;
}

xb::Result<PlannerSlots> SaveSlotTime(QtTable& year, int slot, const QString& time, const QString& text)
{
    if (slot < 0 || slot >= kPlannerSlots)
        return xb::Status::failure(xb::ErrorKind::BadInput, "없는 시간칸입니다.");
    if (xb::Status s = year.lockRecord(); !s)
        return s;
    // The other pairs as stored now: another seat's pairs stay.
    PlannerSlots pairs = ReadSlots(year);
    for (PlannerSlot& p : pairs)
        p.time = SlotTime(p.time);
    pairs[std::size_t(slot)] = {SlotTime(time), text};
    SortSlots(pairs);
    if (xb::Status s = WriteAndRelease(year, slotTexts(pairs)); !s)
        return s;
    return pairs;
}

xb::Status SaveSlotText(QtTable& year, int slot, const QString& text)
{
    if (slot < 0 || slot >= kPlannerSlots)
        return xb::Status::failure(xb::ErrorKind::BadInput, "없는 시간칸입니다.");
    return WriteLocked(year, {{SlotTextField(slot), text}});
}

QStringList MemoLinesOf(const QtTable& year)
{
    return splitLines(year.memo(QStringLiteral("MEMO1")));
}

xb::Status SaveDayMemo(QtTable& year, const QStringList& shown, const QString& edited)
{
    const QStringList typed = splitLines(edited);
    if (xb::Status s = year.lockRecord(); !s)
        return s;
    if (year.deleted()) {   // read again under the lock: a day another seat deleted
        std::ignore = year.unlockRecord();
        return xb::Status::failure(xb::ErrorKind::NotFound, kDeletedNotSaved);
    }
    QStringList lines = MemoLinesOf(year);
    if (lines == shown) {
        lines = typed;
    } else {
        // Another seat changed the memo since it was shown: this seat's change only.
        QStringList added = typed;
        for (const QString& line : shown)
            if (const qsizetype at = added.indexOf(line); at >= 0)
                added.removeAt(at);
            else if (const qsizetype gone = lines.indexOf(line); gone >= 0)
                lines.removeAt(gone);
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        lines += added;
    }
    const QString memo = lines.join(kLineBreak);
    xb::Status s = year.setMemo(QStringLiteral("MEMO1"), memo);
    if (s)
        s = year.setText(QStringLiteral("STR1"), MemoToList(lines, 0));
    return ReleaseRecord(year, s);
}

xb::Status AddPlannerDay(QtTable& year, const QString& date)
{
    const xb::Result<bool> seek = year.seek(date);
    if (!seek)
        return seek.status();
    if (*seek && !year.eof() && year.trimmed(kDate) == date)
        return {};
    if (xb::Status s = year.append(); !s)
        return s;
    return WriteAndRelease(year, {{kDate, date}, {QStringLiteral("LUNAR"), lunarOf(date)}});
}

QString PlannerDate(int year, const QString& month, const QString& day)
{
    const QDate date(year, typedNumber(month), typedNumber(day));
    return date.isValid() ? date.toString(QStringLiteral("yyyy.MM.dd")) : QString();
}

xb::Status PutMonthlyEvent(QtTable& year, int yearNumber, const QString& day, const QString& text)
{
    const int n = typedNumber(day);
    if (n < 1 || n > 32)
        return xb::Status::failure(xb::ErrorKind::BadInput, kMonthlyDayRange);
    if (text.trimmed().isEmpty())
        return xb::Status::failure(xb::ErrorKind::BadInput, "기념내용을 입력하십시오.");
    for (int month = 1; month <= 12; ++month) {
        const QDate first(yearNumber, month, 1);
        const QDate date(yearNumber, month, std::min(n, first.daysInMonth()));
        if (xb::Status s = WritePlannerLine(PlannerAction::Put, year, date.toString(QStringLiteral("yyyy.MM.dd")),
                                            text.trimmed());
            !s)
            return s;
    }
    return {};
}

xb::Status RecomputeLunar(QtTable& year)
{
    return WriteLocked(year, {{QStringLiteral("LUNAR"), lunarOf(year.trimmed(kDate))}});
}

} // namespace nq
