// The day rows of the planner's year table TIME\KV<YYYY>.DBF, as the planner
// window changes them: a day added, the 30 time slots with their texts, the memo
// with its summary STR1, a monthly event, the lunar date computed again. Every
// change is one locked write of the current row; what another seat (another PC's
// planner, a customer's anniversary window) wrote meanwhile stays: a slot left
// writes only the parts it changed of the pair it showed, found among the slots as
// stored now by what it held (another seat's pair added earlier that day moves the pairs; a time re-sorts
// the slots as they are stored now), and a memo save applies only the lines this
// seat added or removed to the memo as it is stored now.
//
//     const QStringList shown = MemoLinesOf(year);          // when the day is shown
//     ... the user edits the box ...
//     ShowTableError(SaveDayMemo(year, shown, box->toPlainText()));
#pragma once

#include "xbase/result.h"

#include <QString>
#include <QStringList>

#include <array>

namespace nq {

class QtTable;

inline constexpr int kPlannerSlots = 30;
// An empty slot's time as its edit shows it.
inline constexpr const char* kEmptySlotTime = "  :  ";

struct PlannerSlot {
    QString time;   // "HH:MM", or "  :  " when empty
    QString text;
    bool operator==(const PlannerSlot&) const = default;
};
using PlannerSlots = std::array<PlannerSlot, kPlannerSlots>;

// Slot field names: H01..H30 and T01..T30 (slot from 0).
QString SlotTimeField(int slot);
QString SlotTextField(int slot);

// A time as the slots keep it: a one-digit hour padded ("9 :30" -> "09:30"), an
// empty or blank time "  :  ".
QString SlotTime(const QString& typed);

// Filled slots first in ascending time, empty ones last: each position takes every
// later slot whose time is earlier (equal times are not exchanged).
void SortSlots(PlannerSlots& pairs);

// The slots of the table's current row.
PlannerSlots ReadSlots(const QtTable& year);

// The time of one slot left. `shown` is the pair the slot showed (as ShowDay shows
// it: the time by SlotTime, the text trimmed), `shownDay` (when given) every slot as
// shown. Under the row's lock that pair is found among the slots as stored now, the
// same slot first: the pair equal to it, else one of its time or its text (another
// seat changed the other part meanwhile), never one equal to a pair shown unchanged
// in another slot of `shownDay`. Of it only the parts changed here (the time, the
// text) are written, so that what another seat changed in the other part stays;
// where both changed one part, this save's value stands. A pair shown empty, or one
// no longer there (another seat emptied it: the change here keeps it), takes an empty
// slot (none left: refused, kNoFreeSlot). The 30 slots are sorted and the slots that
// changed written. A day another seat deleted is NotFound (kDeletedNotSaved), nothing
// written. Returns the slots as stored, as shown.
[[nodiscard]] xb::Result<PlannerSlots> SaveSlotTime(QtTable& year, int slot, const PlannerSlot& shown,
                                                    const QString& time, const QString& text,
                                                    const PlannerSlots* shownDay = nullptr);
// The text of one slot left: the pair is found as above and only its text is written
// (no sort). Returns the slots as stored, as shown.
[[nodiscard]] xb::Result<PlannerSlots> SaveSlotText(QtTable& year, int slot, const PlannerSlot& shown,
                                                    const QString& text, const PlannerSlots* shownDay = nullptr);
inline constexpr const char* kNoFreeSlot = "이 날의 시간칸 30개가 모두 차 있어 저장하지 않았습니다.";

// The memo lines of the current row (CR LF or LF separated).
QStringList MemoLinesOf(const QtTable& year);

// Saves the box: when the stored memo is still the one shown, the box as typed;
// otherwise the lines removed from the shown memo are taken out of the stored one
// (one each) and the lines added are appended. STR1 follows in the same write. A day
// another seat deleted meanwhile is NotFound (kDeletedNotSaved), nothing written.
[[nodiscard]] xb::Status SaveDayMemo(QtTable& year, const QStringList& shown, const QString& edited);

// Adds a day "YYYY.MM.DD" with its lunar date; a day the table has already is not
// added again. The table stands on the day's row afterwards.
[[nodiscard]] xb::Status AddPlannerDay(QtTable& year, const QString& date);

// The day of a month and a day typed as numbers ("5", "05", " 5"), or empty when the
// year lacks it.
QString PlannerDate(int year, const QString& month, const QString& day);

// The monthly event: the text put once on the same day of every month of the year
// (day "1" to "31": that day, the month's last where the month is shorter; "32": the
// last day). A day outside 1 to 32, or a blank text, is refused with its message and
// nothing is written.
[[nodiscard]] xb::Status PutMonthlyEvent(QtTable& year, int yearNumber, const QString& day, const QString& text);
inline constexpr const char* kMonthlyDayRange = "행사일자는 1부터 32까지 입력할 수 있습니다.";

// LUNAR of the current row computed again from DATE (locked, written, released).
[[nodiscard]] xb::Status RecomputeLunar(QtTable& year);

} // namespace nq
