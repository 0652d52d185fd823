#include "books/planner_days.h"

#include "owners/planner_line.h"

#include "common/data/changed_fields.h"
#include "common/data/list_edits.h"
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

// A pair as the planner shows it: the time by SlotTime, the text trimmed.
PlannerSlot asShown(const PlannerSlot& pair)
{
    return {SlotTime(pair.time), pair.text.trimmed()};
}

bool isEmptyPair(const PlannerSlot& pair)
{
    return isEmptyTime(pair.time) && pair.text.trimmed().isEmpty();
}

// The pair another seat changed since it was shown here: its time or its text kept.
bool samePair(const PlannerSlot& stored, const PlannerSlot& shown)
{
    return (!isEmptyTime(shown.time) && stored.time == shown.time) || (!shown.text.isEmpty() && stored.text == shown.text);
}

// The place among the slots as stored now (`pairs`) of the pair this seat showed in
// `slot`, or -1: the pair equal to it, else one of its time or its text (another seat
// changed the other part meanwhile), the same slot first. A stored pair equal to one
// this seat showed unchanged in another slot is that pair, never this one.
qsizetype placeOf(const QVector<PlannerSlot>& pairs, int slot, const PlannerSlot& was, const PlannerSlots* shownDay)
{
    if (isEmptyPair(was))
        return -1;
    QVector<bool> claimed(pairs.size(), false);
    const auto find = [&](qsizetype preferred, const auto& matches) {
        return FindUnclaimed(pairs, claimed, preferred, matches);
    };
    for (int j = 0; shownDay && j < kPlannerSlots; ++j) {
        const PlannerSlot other = asShown((*shownDay)[std::size_t(j)]);
        if (j == slot || isEmptyPair(other))
            continue;
        if (const qsizetype at = find(j, [&](const PlannerSlot& p) { return p == other; }); at >= 0)
            claimed[at] = true;
    }
    if (const qsizetype at = find(slot, [&](const PlannerSlot& p) { return p == was; }); at >= 0)
        return at;
    return find(slot, [&](const PlannerSlot& p) { return !isEmptyPair(p) && samePair(p, was); });
}

// One slot left: the pair shown there found among the slots as stored now, and of it
// only the parts changed here (its time, its text) written; a pair shown empty, or one
// another seat emptied meanwhile, takes an empty slot. The slots sorted when a time
// was left, the slots that changed written.
xb::Result<PlannerSlots> saveSlot(QtTable& year, int slot, const PlannerSlot& shown, const PlannerSlot& edited,
                                  bool sort, const PlannerSlots* shownDay)
{
    if (slot < 0 || slot >= kPlannerSlots)
        return xb::Status::failure(xb::ErrorKind::BadInput, "없는 시간칸입니다.");
    if (xb::Status s = LockToChange(year); !s)
        return s;
    const PlannerSlots before = ReadSlots(year);
    QVector<PlannerSlot> pairs;
    for (const PlannerSlot& p : before)
        pairs << asShown(p);
    const PlannerSlot was = asShown(shown);
    const PlannerSlot now = asShown(edited);
    if (was != now) {
        qsizetype at = placeOf(pairs, slot, was, shownDay);
        if (at >= 0) {
            PlannerSlot& into = pairs[at];
            into = {MergedValue(was.time, now.time, into.time), MergedValue(was.text, now.text, into.text)};
        } else if (!isEmptyPair(now)) {
            at = isEmptyPair(pairs[slot]) ? slot : -1;
            for (qsizetype i = 0; at < 0 && i < pairs.size(); ++i)
                if (isEmptyPair(pairs[i]))
                    at = i;
            if (at < 0) {
                std::ignore = year.unlockRecord();   // nothing was written under it
                return xb::Status::failure(xb::ErrorKind::BadInput, kNoFreeSlot);
            }
            pairs[at] = now;
        }
    }
    PlannerSlots after;
    std::copy(pairs.begin(), pairs.end(), after.begin());
    if (sort)
        SortSlots(after);
    FieldTexts changed;
    for (int i = 0; i < kPlannerSlots; ++i) {
        const PlannerSlot& p = after[std::size_t(i)];
        if (asShown(before[std::size_t(i)]) == p)
            continue;   // as stored: another seat's pair keeps its bytes
        changed.append({SlotTimeField(i), p.time});
        changed.append({SlotTextField(i), p.text});
    }
    if (xb::Status s = WriteAndRelease(year, changed); !s)
        return s;
    return after;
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

xb::Result<PlannerSlots> SaveSlotTime(QtTable& year, int slot, const PlannerSlot& shown, const QString& time,
                                      const QString& text, const PlannerSlots* shownDay)
{
    return saveSlot(year, slot, shown, {time, text}, true, shownDay);
}

xb::Result<PlannerSlots> SaveSlotText(QtTable& year, int slot, const PlannerSlot& shown, const QString& text,
                                      const PlannerSlots* shownDay)
{
    return saveSlot(year, slot, shown, {shown.time, text}, false, shownDay);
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
