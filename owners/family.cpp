/*
 * Loads, saves and deletes an owner's family members, one KVFAM row per slot found by owner key
 * plus slot character. Each member's birthday anniversary row in KVMS and its current-year planner
 * line are kept in step with the member. LoadFamily, SaveFamily and DeleteOwnerData each open both
 * tables through OwnerTables. SaveFamily checks relation widths and picks each changed slot's
 * target before any write. It then hands each changed slot to saveSlot, which merges this seat's
 * edit with the row as stored now. Planner lines that cannot be placed go to the caller's notes
 * instead of failing the save.
 */
#include "owners/family.h"

#include "owners/planner_line.h"

#include "common/data/anniversary_tables.h"
#include "common/data/changed_fields.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "xbase/table.h"

#include <algorithm>

namespace nq {
namespace {

// Both tables every routine here works on, set to the orders that the seeks below rely on.
struct OwnerTables {
    QtTable anniversaries;
    QtTable family;

    xb::Status open()
    {
        const QString folder = GetDataFolder();
        if (xb::Status s = OpenTableKVMS(folder, anniversaries, true, false); !s)
            return s;
        // KVMS01 must be the active order for the owner-key seeks of birthdayKey and
        // DeleteOwnerData.
        if (xb::Status s = anniversaries.setOrder(QStringLiteral("KVMS01")); !s)
            return s;
        if (xb::Status s = OpenTableKVFAM(folder, family, true, false); !s)
            return s;
        // With KVFAM01 active, owner key plus slot character finds a member's row.
        return family.setOrder(QStringLiteral("KVFAM01"));
    }
};

// The same month and day in the current year: "YYYY" + ".MM.DD" of the date.
QString thisYears(const QString& date)
{
    // The year is always the current one: "1980.03.15" read in 2024 gives "2024.03.15".
    return QString::number(currentDate().year()) + SubStrPadded(date, 5, 6);
}

QString birthdayKey(const Owner& owner, QChar slot)
{
    // Owner key, then the birthday text padded to the anniversary text width, then the slot
    // character; a seek on it finds that slot's birthday row.
    return owner.key() + PadRight(QString::fromUtf8(kBirthdayText), kAnniversaryTextWidth) + slot;
}

bool removesMember(const QString& birthday)
{
    // A birthday typed as the kRemoveMember text, blanks trimmed, asks for the member to be
    // deleted rather than stored.
    return birthday.trimmed() == QString::fromLatin1(kRemoveMember);
}

xb::Result<bool> seekExact(QtTable& table, const QString& key)
{
    const xb::Result<bool> hit = table.seek(key);
    if (!hit)
        return hit;
    // A true seek is also checked against eof, so only a hit on a row counts; a failed seek passes
    // its status through.
    return *hit && !table.eof();
}

// A planner line that cannot be placed (no such day) is noted, not fatal; any other
// failure is.
xb::Status planner(PlannerAction action, const QString& date, const QString& text, const QString& note,
                   const QString& name, const QString& mark, QString* notes)
{
    xb::Status s = WritePlannerLine(action, date, text, note, name, mark);
    // Success, and any failure other than BadInput, return as they are. Repeated messages are each
    // appended to the notes.
    if (s || s.kind() != xb::ErrorKind::BadInput)
        return s;
    if (notes) {
        if (!notes->isEmpty())
            *notes += QStringLiteral("\r");
        *notes += QString::fromStdString(s.message());
    }
    return {};
}

// Removes the current-year planner line of the anniversary row the table stands on.
xb::Status removeThisYearsLine(const QtTable& row, QString* notes)
{
    // The line is named by the row's date moved to this year, with the row's text, note, owner
    // name and mark.
    return planner(PlannerAction::Remove, thisYears(row.text(QStringLiteral("KVMS02"))),
                   row.text(QStringLiteral("KVMS04")), row.text(QStringLiteral("KVMS08")),
                   row.text(QStringLiteral("KVMS06")), row.text(QStringLiteral("KVMS03")), notes);
}

xb::Status deleteCurrent(QtTable& table)
{
    if (xb::Status s = table.lockRecord(); !s)
        return s;
    // The lock comes first, and ReleaseRecord is given the delete's status, which is what returns.
    return ReleaseRecord(table, table.deleteRecord());
}

FamilyMember memberOf(const QtTable& family)
{
    // Name, relation and note are trimmed; birthday and mark keep their stored padding.
    return {family.trimmed(QStringLiteral("KVFAM07")), family.trimmed(QStringLiteral("KVFAM03")),
            family.text(QStringLiteral("KVFAM04")), family.text(QStringLiteral("KVFAM05")),
            family.trimmed(QStringLiteral("KVFAM06"))};
}

// Saves one member this seat changed (`before`: as it read it, `m`: as it is now).
// Only the fields changed here are written, into the family row and into its
// birthday anniversary, so that what another seat saved meanwhile stays; the
// anniversary and its planner line follow the member as it is then stored.
xb::Status saveSlot(OwnerTables& t, const Owner& owner, const QString& ownerName, int slot,
                    const FamilyMember& before, const FamilyMember& m, QString* notes)
{
    const QChar slotChar = FamilySlotChar(slot);
    // Looks under the target slot, which SaveFamily may have moved away from the slot the member
    // was typed in.
    const xb::Result<bool> hasRow = seekExact(t.family, owner.key() + slotChar);
    if (!hasRow)
        return hasRow.status();
    // With no row yet, the stored side of the merge is an empty member.
    const FamilyMember stored = *hasRow ? memberOf(t.family) : FamilyMember{};
    const FamilyMember merged{MergedValue(before.name, m.name, stored.name),
                              MergedValue(before.relation, m.relation, stored.relation),
                              MergedValue(before.birthday, m.birthday, stored.birthday),
                              MergedValue(before.mark, m.mark, stored.mark),
                              MergedValue(before.note, m.note, stored.note)};
    const bool remove = removesMember(merged.birthday);
    // A removal counts as no birthday as well, so a removed member's birthday anniversary goes
    // with it.
    const bool noBirthday = remove || IsBlank(merged.birthday);

    // The anniversary copies the birthday, its mark and the relation: it and its
    // current-year planner line change only with them.
    if (before.birthday != m.birthday || before.mark != m.mark || before.relation != m.relation) {
        // A birthday row found here always loses its current-year planner line first. The line is
        // added again below from the merged values unless the birthday is gone.
        const xb::Result<bool> hasBirthday = seekExact(t.anniversaries, birthdayKey(owner, slotChar));
        if (!hasBirthday)
            return hasBirthday.status();
        if (*hasBirthday) {
            if (xb::Status s = removeThisYearsLine(t.anniversaries, notes); !s)
                return s;
            // With no birthday left the anniversary row is deleted; otherwise it is kept and
            // rewritten below.
            if (noBirthday) {
                if (xb::Status s = deleteCurrent(t.anniversaries); !s)
                    return s;
            }
        }
        if (!noBirthday) {
            // The line is built from merged values, so another seat's change to a field this seat
            // left alone shows in it too.
            if (xb::Status s = planner(PlannerAction::Add, thisYears(merged.birthday), QString::fromUtf8(kBirthdayText),
                                       merged.relation, ownerName, merged.mark, notes);
                !s)
                return s;
            // An existing birthday row is locked and updated; a missing one is appended.
            xb::Status s = *hasBirthday ? t.anniversaries.lockRecord() : t.anniversaries.append();
            if (!s)
                return s;
            // A row made now takes the member as stored after this save.
            const FamilyMember& from = *hasBirthday ? before : FamilyMember{};
            // An existing row is given this seat's before and after, so only its own edits are
            // written. An appended row goes from an empty member to the merged one.
            const FamilyMember& to = *hasBirthday ? m : merged;
            // The fixed key fields carry an empty old value. They are passed with !*hasBirthday,
            // which is true only for an appended row.
            s = WriteChangedFields(t.anniversaries,
                                   {{QStringLiteral("KVMS01"), {}, owner.key()},
                                    {QStringLiteral("KVMS04"), {}, QString::fromUtf8(kBirthdayText)},
                                    {QStringLiteral("KVMS05"), {}, QStringLiteral("Y")},
                                    {QStringLiteral("KVMS06"), {}, ownerName},
                                    {QStringLiteral("KVMS07"), {}, QString(slotChar)}},
                                   !*hasBirthday);
            // KVMS02M is characters 6 to 10 of the birthday, so "1980.03.15" gives "03.15"; it
            // changes whenever KVMS02 does.
            if (s)
                s = WriteChangedFields(t.anniversaries,
                                       {{QStringLiteral("KVMS02"), from.birthday, to.birthday},
                                        {QStringLiteral("KVMS02M"), SubStrPadded(from.birthday, 6, 5),
                                         SubStrPadded(to.birthday, 6, 5)},
                                        {QStringLiteral("KVMS03"), from.mark, to.mark},
                                        {QStringLiteral("KVMS08"), from.relation, to.relation}},
                                       !*hasBirthday);
            // The record is released with the write status even after a failed write, and that
            // status is returned.
            if (xb::Status written = ReleaseRecord(t.anniversaries, s); !written)
                return written;
        }
    }

    // The family row.
    if (!*hasRow && (remove || (merged.relation.trimmed().isEmpty() && merged.name.trimmed().isEmpty())))
        return {};
    // An existing row of a removed member is deleted. A removal with no row, or an empty new
    // member, already returned above with nothing written.
    if (*hasRow && remove)
        return deleteCurrent(t.family);
    xb::Status s = *hasRow ? t.family.lockRecord() : t.family.append();
    if (!s)
        return s;
    // Unlike the anniversary, the family row is written from m, not merged. A new row goes from an
    // empty member, an existing one from before.
    const FamilyMember& from = *hasRow ? before : FamilyMember{};
    s = WriteChangedFields(t.family,
                           {{QStringLiteral("KVFAM01"), {}, owner.key()},
                            {QStringLiteral("KVFAM02"), {}, QString(slotChar)}},
                           !*hasRow);
    if (s)
        s = WriteChangedFields(t.family,
                               {{QStringLiteral("KVFAM03"), from.relation, m.relation},
                                {QStringLiteral("KVFAM04"), from.birthday, m.birthday},
                                {QStringLiteral("KVFAM05"), from.mark, m.mark},
                                {QStringLiteral("KVFAM06"), from.note, m.note},
                                {QStringLiteral("KVFAM07"), from.name, m.name}},
                               !*hasRow);
    return ReleaseRecord(t.family, s);
}

// A table made before the relation took its pick list's width holds fewer bytes: a
// relation that does not fit is refused whole, before anything is written, rather
// than cut ("배우자" stored as "배우").
xb::Status checkRelations(const QtTable& family, const FamilySlots& loaded, const FamilySlots& edited)
{
    const int index = family.engine().fieldIndex("KVFAM03");
    // A table without KVFAM03 has no width to check against.
    if (index < 0)
        return {};
    const int width = family.engine().field(index).width;
    for (std::size_t slot = 0; slot < edited.size(); ++slot) {
        const QString& relation = edited[slot].relation;
        // Only slots this seat changed are checked, so an unchanged member never blocks a save.
        if (loaded[slot] == edited[slot] || TextLength(relation) <= width)
            continue;
        // The message gives the width and half of it for Hangul: a width of 10 reads as 10
        // characters or 5 Hangul.
        return xb::Status::failure(
            xb::ErrorKind::BadInput,
            QStringLiteral("%1번째 가족의 가족관계 \"%2\"이(가) 이 자료의 가족관계 칸 %3자(한글 %4자)를 넘어서 "
                           "저장하지 않았습니다.\r\r가족관계를 %3자(한글 %4자) 이내로 고쳐 주십시오.")
                .arg(slot + 1)
                .arg(relation)
                .arg(width)
                .arg(width / 2)
                .toStdString());
    }
    return {};
}

} // namespace

QChar FamilySlotChar(int slot)
{
    // Slots 1 to 9 give '1' to '9'; from 10 on they give letters, so 10 gives 'A' and 12 gives
    // 'C'.
    return slot <= 9 ? QChar(u'0' + slot) : QChar(u'A' + (slot - 10));
}

xb::Result<FamilySlots> LoadFamily(const Owner& owner)
{
    OwnerTables t;
    if (xb::Status s = t.open(); !s)
        return s;
    FamilySlots members;
    // Slots count from 1 while the array counts from 0; an empty slot stays a default member.
    for (int slot = 1; slot <= kFamilySlots; ++slot) {
        const xb::Result<bool> hit = seekExact(t.family, owner.key() + FamilySlotChar(slot));
        if (!hit)
            return hit.status();
        if (*hit)
            members[slot - 1] = memberOf(t.family);
    }
    return members;
}

xb::Status SaveFamily(const Owner& owner, const QString& ownerName, const FamilySlots& loaded,
                      const FamilySlots& edited, QString* plannerNotes)
{
    OwnerTables t;
    if (xb::Status s = t.open(); !s)
        return s;
    if (xb::Status s = checkRelations(t.family, loaded, edited); !s)
        return s;
    // Where each changed slot is written. A member typed into a slot another seat
    // filled meanwhile goes to a slot free now, never over that seat's member.
    std::array<bool, kFamilySlots> stored{};
    // Records which slots hold a row now, before anything is written.
    for (int slot = 1; slot <= kFamilySlots; ++slot) {
        const xb::Result<bool> hit = seekExact(t.family, owner.key() + FamilySlotChar(slot));
        if (!hit)
            return hit.status();
        stored[std::size_t(slot - 1)] = *hit;
    }
    const FamilyMember none;
    std::array<int, kFamilySlots> target{};
    std::array<bool, kFamilySlots> taken{};
    // A slot counts as taken when it holds a row now or this seat changed it. A moved member
    // therefore never lands where another edit here will write.
    for (std::size_t i = 0; i < std::size_t(kFamilySlots); ++i)
        taken[i] = stored[i] || loaded[i] != edited[i];
    for (std::size_t i = 0; i < std::size_t(kFamilySlots); ++i) {
        target[i] = int(i) + 1;
        // Only a member added here (loaded empty, edited not) whose slot another seat has filled
        // since is moved.
        if (loaded[i] != none || edited[i] == none || !stored[i])
            continue;   // not added here, or its slot still free
        // Picks the first slot neither stored nor changed. Example: slot 2 was added here but
        // stored meanwhile, and slot 3 is empty and untouched, so target[1] becomes 3.
        const auto free = std::find(taken.begin(), taken.end(), false);
        // Runs before any write, so this failure leaves both tables untouched.
        if (free == taken.end())
            return xb::Status::failure(
                xb::ErrorKind::BadInput,
                QStringLiteral("다른 PC에서 가족사항을 저장하는 사이에 빈칸이 모두 차서 %1번째 가족 \"%2\"을(를) "
                               "넣을 칸이 없습니다. 아무것도 저장하지 않았습니다.\r\r창을 닫고 다시 열어 가족사항을 "
                               "확인한 뒤 필요 없는 가족을 지우고 입력하십시오.")
                    .arg(i + 1)
                    .arg(edited[i].name.isEmpty() ? edited[i].relation : edited[i].name)
                    .toStdString());
        *free = true;
        // Marking the slot taken keeps two moved members from getting the same one.
        target[i] = int(free - taken.begin()) + 1;
    }
    for (std::size_t i = 0; i < std::size_t(kFamilySlots); ++i) {
        if (loaded[i] == edited[i])
            continue;
        const bool moved = target[i] != int(i) + 1;
        // A moved member is saved against an empty before, so every one of its fields is written
        // into the new slot.
        if (xb::Status s = saveSlot(t, owner, ownerName, target[i], moved ? none : loaded[i], edited[i], plannerNotes);
            !s)
            return s;
    }
    return {};
}

xb::Status DeleteOwnerData(const Owner& owner)
{
    OwnerTables t;
    if (xb::Status s = t.open(); !s)
        return s;
    // Each pass seeks the owner's key afresh after the previous row was deleted; the loop ends
    // when no anniversary is left.
    for (;;) {
        const xb::Result<bool> hit = seekExact(t.anniversaries, owner.key());
        if (!hit)
            return hit.status();
        if (!*hit)
            break;
        // The row is read before it goes; its planner line is removed after.
        const QString date = t.anniversaries.text(QStringLiteral("KVMS02"));
        const QString text = t.anniversaries.text(QStringLiteral("KVMS04"));
        const QString note = t.anniversaries.text(QStringLiteral("KVMS08"));
        const QString name = t.anniversaries.text(QStringLiteral("KVMS06"));
        const QString mark = t.anniversaries.text(QStringLiteral("KVMS03"));
        if (xb::Status s = deleteCurrent(t.anniversaries); !s)
            return s;
        // With no notes, a line that cannot be placed is passed over without a message.
        if (xb::Status s = planner(PlannerAction::Remove, thisYears(date), text, note, name, mark, nullptr); !s)
            return s;
    }
    // Family rows go the same way, one seek per deleted row, until the seek finds none.
    for (;;) {
        const xb::Result<bool> hit = seekExact(t.family, owner.key());
        if (!hit)
            return hit.status();
        if (!*hit)
            return {};
        if (xb::Status s = deleteCurrent(t.family); !s)
            return s;
    }
}

} // namespace nq
