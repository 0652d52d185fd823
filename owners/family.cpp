#include "owners/family.h"

#include "owners/planner_line.h"

#include "common/data/anniversary_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "xbase/table.h"

namespace nq {
namespace {

struct OwnerTables {
    QtTable anniversaries;
    QtTable family;

    xb::Status open()
    {
        const QString folder = GetDataFolder();
        if (xb::Status s = OpenTableKVMS(folder, anniversaries, true, false); !s)
            return s;
        if (xb::Status s = anniversaries.setOrder(QStringLiteral("KVMS01")); !s)
            return s;
        if (xb::Status s = OpenTableKVFAM(folder, family, true, false); !s)
            return s;
        return family.setOrder(QStringLiteral("KVFAM01"));
    }
};

// The same month and day in the current year: "YYYY" + ".MM.DD" of the date.
QString thisYears(const QString& date)
{
    return QString::number(currentDate().year()) + SubStrPadded(date, 5, 6);
}

QString birthdayKey(const Owner& owner, QChar slot)
{
    return owner.key() + PadRight(QString::fromUtf8(kBirthdayText), kAnniversaryTextWidth) + slot;
}

bool removesMember(const QString& birthday)
{
    return birthday.trimmed() == QString::fromLatin1(kRemoveMember);
}

xb::Result<bool> seekExact(QtTable& table, const QString& key)
{
    const xb::Result<bool> hit = table.seek(key);
    if (!hit)
        return hit;
    return *hit && !table.eof();
}


xb::Status writeFields(QtTable& table, std::initializer_list<std::pair<const char*, QString>> values)
{
    for (const auto& [field, value] : values)
        if (xb::Status s = table.setText(QString::fromLatin1(field), value); !s)
            return s;
    return {};
}

// A planner line that cannot be placed (no such day) is noted, not fatal; any other
// failure is.
xb::Status planner(PlannerAction action, const QString& date, const QString& text, const QString& note,
                   const QString& name, const QString& mark, QString* notes)
{
    xb::Status s = WritePlannerLine(action, date, text, note, name, mark);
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
    return planner(PlannerAction::Remove, thisYears(row.text(QStringLiteral("KVMS02"))),
                   row.text(QStringLiteral("KVMS04")), row.text(QStringLiteral("KVMS08")),
                   row.text(QStringLiteral("KVMS06")), row.text(QStringLiteral("KVMS03")), notes);
}

xb::Status deleteCurrent(QtTable& table)
{
    if (xb::Status s = table.lockRecord(); !s)
        return s;
    return ReleaseRecord(table, table.deleteRecord());
}

xb::Status saveSlot(OwnerTables& t, const Owner& owner, const QString& ownerName, int slot,
                    const FamilyMember& m, QString* notes)
{
    const QChar slotChar = FamilySlotChar(slot);
    const bool remove = removesMember(m.birthday);
    const bool noBirthday = remove || IsBlank(m.birthday);

    // The anniversary and its current-year planner line.
    const xb::Result<bool> hasBirthday = seekExact(t.anniversaries, birthdayKey(owner, slotChar));
    if (!hasBirthday)
        return hasBirthday.status();
    if (*hasBirthday) {
        if (xb::Status s = removeThisYearsLine(t.anniversaries, notes); !s)
            return s;
        if (noBirthday) {
            if (xb::Status s = deleteCurrent(t.anniversaries); !s)
                return s;
        }
    }
    if (!noBirthday) {
        if (xb::Status s = planner(PlannerAction::Add, thisYears(m.birthday), QString::fromUtf8(kBirthdayText),
                                   m.relation, ownerName, m.mark, notes);
            !s)
            return s;
        xb::Status s = *hasBirthday ? t.anniversaries.lockRecord() : t.anniversaries.append();
        if (!s)
            return s;
        s = writeFields(t.anniversaries, {{"KVMS01", owner.key()},
                                          {"KVMS02", m.birthday},
                                          {"KVMS02M", SubStrPadded(m.birthday, 6, 5)},
                                          {"KVMS03", m.mark},
                                          {"KVMS04", QString::fromUtf8(kBirthdayText)},
                                          {"KVMS05", QStringLiteral("Y")},
                                          {"KVMS06", ownerName},
                                          {"KVMS07", QString(slotChar)},
                                          {"KVMS08", m.relation}});
        if (xb::Status written = ReleaseRecord(t.anniversaries, s); !written)
            return written;
    }

    // The family row.
    const xb::Result<bool> hasRow = seekExact(t.family, owner.key() + slotChar);
    if (!hasRow)
        return hasRow.status();
    if (!*hasRow && (remove || (m.relation.trimmed().isEmpty() && m.name.trimmed().isEmpty())))
        return {};
    if (*hasRow && remove)
        return deleteCurrent(t.family);
    xb::Status s = *hasRow ? t.family.lockRecord() : t.family.append();
    if (!s)
        return s;
    s = writeFields(t.family, {{"KVFAM01", owner.key()},
                               {"KVFAM02", QString(slotChar)},
                               {"KVFAM03", m.relation},
                               {"KVFAM04", m.birthday},
                               {"KVFAM05", m.mark},
                               {"KVFAM06", m.note},
                               {"KVFAM07", m.name}});
    return ReleaseRecord(t.family, s);
}

// A table made before the relation took its pick list's width holds fewer bytes: a
// relation that does not fit is refused whole, before anything is written, rather
// than cut ("배우자" stored as "배우").
xb::Status checkRelations(const QtTable& family, const FamilySlots& loaded, const FamilySlots& edited)
{
    const int index = family.engine().fieldIndex("KVFAM03");
    if (index < 0)
        return {};
    const int width = family.engine().field(index).width;
    for (std::size_t slot = 0; slot < edited.size(); ++slot) {
        const QString& relation = edited[slot].relation;
        if (loaded[slot] == edited[slot] || TextLength(relation) <= width)
            continue;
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
    return slot <= 9 ? QChar(u'0' + slot) : QChar(u'A' + (slot - 10));
}

xb::Result<FamilySlots> LoadFamily(const Owner& owner)
{
    OwnerTables t;
    if (xb::Status s = t.open(); !s)
        return s;
    FamilySlots members;
    for (int slot = 1; slot <= kFamilySlots; ++slot) {
        const xb::Result<bool> hit = seekExact(t.family, owner.key() + FamilySlotChar(slot));
        if (!hit)
            return hit.status();
        if (*hit)
            members[slot - 1] = {t.family.trimmed(QStringLiteral("KVFAM07")), t.family.trimmed(QStringLiteral("KVFAM03")),
                               t.family.text(QStringLiteral("KVFAM04")), t.family.text(QStringLiteral("KVFAM05")),
                               t.family.trimmed(QStringLiteral("KVFAM06"))};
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
    for (int slot = 1; slot <= kFamilySlots; ++slot) {
        if (loaded[slot - 1] == edited[slot - 1])
            continue;
        if (xb::Status s = saveSlot(t, owner, ownerName, slot, edited[slot - 1], plannerNotes); !s)
            return s;
    }
    return {};
}

xb::Status DeleteOwnerData(const Owner& owner)
{
    OwnerTables t;
    if (xb::Status s = t.open(); !s)
        return s;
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
        if (xb::Status s = planner(PlannerAction::Remove, thisYears(date), text, note, name, mark, nullptr); !s)
            return s;
    }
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
