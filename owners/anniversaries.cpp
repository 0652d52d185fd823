#include "owners/anniversaries.h"

#include "owners/planner_line.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/text/lunar.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"

#include <memory>
#include <tuple>

namespace nq {
namespace {

// ".MM.DD" of a date.
QString monthDay(const QString& date)
{
    return SubStrPadded(date, 5, 6);
}

int yearOf(const QString& date)
{
    return date.left(4).toInt();
}

// The date of this year's planner line, in the date's own calendar: the planner puts
// a solar 29 February of a year without one on the 28th (PlannerDay).
QString sameDayIn(int year, const QString& date)
{
    return QString::asprintf("%4d", year) + monthDay(date);
}

Anniversary stored(const QtTable& row)
{
    Anniversary a;
    a.date = row.text(QStringLiteral("KVMS02"));
    a.mark = row.text(QStringLiteral("KVMS03"));
    a.text = row.text(QStringLiteral("KVMS04"));
    a.note = row.text(QStringLiteral("KVMS08"));
    a.yearly = row.text(QStringLiteral("KVMS05")) != QStringLiteral("N");
    return a;
}

// What a change saves: each value changed since it was shown, the others as the
// row holds them now (another seat's change to them stays).
Anniversary changedOnly(const Anniversary& shown, const Anniversary& typed, const Anniversary& now)
{
    const auto pick = [](const auto& was, const auto& is, const auto& stored) { return is != was ? is : stored; };
    return {pick(shown.date, typed.date, now.date), pick(shown.mark, typed.mark, now.mark),
            pick(shown.text, typed.text, now.text), pick(shown.note, typed.note, now.note),
            pick(shown.yearly, typed.yearly, now.yearly)};
}

// A line that cannot be placed is noted, not fatal; any other failure is.
xb::Status line(PlannerAction action, const QString& date, const Anniversary& a, const QString& name, QString* notes)
{
    xb::Status s = WritePlannerLine(action, date, a.text, a.note, name, a.mark);
    if (s || s.kind() != xb::ErrorKind::BadInput)
        return s;
    if (notes) {
        const QString message = QString::fromStdString(s.message());
        if (!notes->contains(message)) {
            if (!notes->isEmpty())
                *notes += QStringLiteral("\r");
            *notes += message;
        }
    }
    return {};
}

} // namespace

AnniversaryDates AnniversaryThisYear(const QString& date, const QString& mark, int year)
{
    bool leap = false;
    AnniversaryDates d;
    if (mark.trimmed() == QStringLiteral("양")) {
        d.solar = YearlySolarDay(year, date.mid(5, 5));
        d.lunar = ConvertLunarDate(d.solar, leap, QStringLiteral("N"));
        return d;
    }
    d.lunar = sameDayIn(year, date);
    d.solar = ConvertLunarDate(d.lunar, leap, QStringLiteral("R"));
    if (yearOf(d.solar) > year) {
        d.lunar = sameDayIn(year - 1, date);
        d.solar = ConvertLunarDate(d.lunar, leap, QStringLiteral("R"));
    }
    // A 30th of a month that has 29 days in that lunar year runs on to the next
    // month's 1st, as the planner places it: the lunar date is the one of that day.
    if (d.solar != QString::fromLatin1(kNoLunarDate))
        d.lunar = ConvertLunarDate(d.solar, leap, QStringLiteral("N"));
    return d;
}

QString AnniversaryAge(const QString& date, int year)
{
    return QString::asprintf("%3d", year - yearOf(date) + 1);
}

xb::Status SaveAnniversary(QtTable& kvms, const Owner& owner, const QString& ownerName, const aDMRecord& summary,
                           bool isNew, const Anniversary& typed, QString* plannerNotes, const Anniversary* shown)
{
    const int year = currentDate().year();
    if (!isNew && kvms.eof())
        return xb::Status::failure(xb::ErrorKind::NotFound, "수정할 기념일 자료가 없습니다.");
    // A change reads its row under the row's lock, before anything is written: a row
    // another seat deleted since the change began is written nowhere, its planner
    // lines left as they are. The lock is held to the write (let go on an early
    // return: nothing was written under it).
    if (!isNew)
        if (xb::Status s = LockToChange(kvms); !s)
            return s;
    const auto unlock = [](QtTable* row) { std::ignore = row->unlockRecord(); };
    std::unique_ptr<QtTable, decltype(unlock)> held(isNew ? nullptr : &kvms, unlock);
    const Anniversary edited = isNew || !shown ? typed : changedOnly(*shown, typed, stored(kvms));

    // Planner lines: the stored ones out, the edited ones in; a change that ends as
    // the row stands (a choice toggled away and back) leaves them where they are.
    const auto sameLines = [&](const Anniversary& old, const QString& oldName) {
        return old.date == edited.date && old.mark.trimmed() == edited.mark.trimmed() &&
               old.text.trimmed() == edited.text.trimmed() && old.note.trimmed() == edited.note.trimmed() &&
               old.yearly == edited.yearly && oldName.trimmed() == ownerName.trimmed();
    };
    const bool linesStay = !isNew && sameLines(stored(kvms), kvms.text(QStringLiteral("KVMS06")));
    if (!isNew && !linesStay) {
        const Anniversary old = stored(kvms);
        const QString oldName = kvms.text(QStringLiteral("KVMS06"));
        if (xb::Status s = line(PlannerAction::Remove, old.date, old, oldName, plannerNotes); !s)
            return s;
        if (xb::Status s = line(PlannerAction::Add, edited.date, edited, ownerName, plannerNotes); !s)
            return s;
        if (yearOf(old.date) != year)
            if (xb::Status s = line(PlannerAction::Remove, sameDayIn(year, old.date), old, oldName, plannerNotes); !s)
                return s;
    } else if (isNew) {
        if (xb::Status s = line(PlannerAction::Add, edited.date, edited, ownerName, plannerNotes); !s)
            return s;
    }
    if (!linesStay && edited.yearly && yearOf(edited.date) != year)
        if (xb::Status s = line(PlannerAction::Add, sameDayIn(year, edited.date), edited, ownerName, plannerNotes); !s)
            return s;

    const AnniversaryDates thisYear = AnniversaryThisYear(edited.date, edited.mark, year);
    held.release();   // the write below ends it
    xb::Status s = isNew ? kvms.append() : xb::Status();
    if (!s)
        return s;
    const std::pair<const char*, QString> values[] = {
        {"KVMS00", owner.paddedNumber()},
        {"KVMS01", owner.key()},
        {"KVMS02", edited.date},
        {"KVMS02M", SubStrPadded(edited.date, 6, 5)},
        {"KVMS03", edited.mark},
        {"KVMS04", edited.text},
        {"KVMS05", edited.yearly ? QStringLiteral("Y") : QStringLiteral("N")},
        {"KVMS06", ownerName},
        {"KVMS08", edited.note},
        {"KVDM02", summary.secondName},
        {"KVDM04", AnniversaryAge(edited.date, year)},
        {"KVDM05", thisYear.solar},
        {"KVDM06", thisYear.lunar},
        {"KVDM08", summary.phone1},
        {"KVDM09", summary.phone2},
        {"KVDM11", summary.mobile},
        {"KVDM12", summary.category},
        {"KVDM13", owner.key().left(1)},
        {"KVDM21", summary.workPostCode},
        {"KVDM22", summary.workAddress},
        {"KVDM23", summary.workAddressDetail},
        {"KVDM24", summary.company},
        {"KVDM25", summary.department},
        {"KVDM26", summary.title},
        {"KVDM31", summary.homePostCode},
        {"KVDM32", summary.homeAddress},
        {"KVDM33", summary.homeAddressDetail},
        {"KVDM39", summary.labelChoice},
        {"KVDM49", summary.smsPermission},
    };
    for (const auto& [field, value] : values) {
        if (!s)
            break;
        s = kvms.setText(QString::fromLatin1(field), value);
    }
    return ReleaseRecord(kvms, s);
}

xb::Status DeleteAnniversary(QtTable& kvms, const QString& ownerName, QString* plannerNotes)
{
    if (kvms.eof())
        return xb::Status::failure(xb::ErrorKind::NotFound, "삭제할 자료가 없습니다.");
    const int year = currentDate().year();
    const Anniversary old = stored(kvms);
    const QString storedName = kvms.text(QStringLiteral("KVMS06"));
    if (xb::Status s = line(PlannerAction::Remove, old.date, old, ownerName, plannerNotes); !s)
        return s;
    if (yearOf(old.date) != year)
        if (xb::Status s = line(PlannerAction::Remove, sameDayIn(year, old.date), old, storedName, plannerNotes); !s)
            return s;
    if (xb::Status s = kvms.lockRecord(); !s)
        return s;
    return ReleaseRecord(kvms, kvms.deleteRecord());
}

} // namespace nq
