/*
 * Keeps the anniversary status list's range in section DMMAKE of KVDMMAKE.INI, and turns that
 * range into an xBase filter and a window title. It also recomputes one KVMS row for a given year.
 * LoadAnniversaryRange defaults to the current month and treats "_" as empty.
 * AnniversaryRangeFilter adds the text, category and date conditions to the base filter, quoting
 * every value. RecomputeAnniversary works out the dates with AnniversaryDatesIn, fills the contact
 * summary through the caller's hook, and stores every field in a single locked write.
 */
#include "customers/anniversary_list.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/text/lunar.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "xbase/expr.h"

namespace nq {
namespace {

const QString kRangeFile = QStringLiteral("KVDMMAKE.INI");
const QString kRangeSection = QStringLiteral("DMMAKE");

// Every typed or stored text passes through xb::quoteLiteral before it joins a filter, so it is
// compared as a value.
QString literal(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

} // namespace

AnniversaryRange LoadAnniversaryRange()
{
    // The current month as "yyyy.MM", the stem of both default dates below.
    const QString month = currentDate().toString(QStringLiteral("yyyy.MM"));
    const IniFile ini(settingsFile(kRangeFile));
    AnniversaryRange r;
    r.fromDate = ini.readString(kRangeSection, QStringLiteral("FROMDATE"), month + QStringLiteral(".01"));
    // A fixed ".31" works for every month: the filter compares "YYYY.MM.DD" strings, so every real
    // day of the month sorts at or below it.
    r.toDate = ini.readString(kRangeSection, QStringLiteral("TODATE"), month + QStringLiteral(".31"));
    r.text = ini.readString(kRangeSection, QStringLiteral("DESC"), QString());
    r.category = ini.readString(kRangeSection, QStringLiteral("BUNRU"), QString());
    // "_" is the settings' mark for no value: as a text it would filter out every row.
    for (QString* value : {&r.text, &r.category})
        if (value->trimmed() == QStringLiteral("_"))
            value->clear();
    return r;
}

xb::Status SaveAnniversaryRange(const AnniversaryRange& range)
{
    if (xb::Status folder = ensureSettingsFolder(); !folder)
        return folder;
    // Text and category are written as they are, so a blank one is stored blank rather than as
    // "_".
    return IniFile(settingsFile(kRangeFile))
        .writeStrings({{kRangeSection, QStringLiteral("FROMDATE"), range.fromDate},
                       {kRangeSection, QStringLiteral("TODATE"), range.toDate},
                       {kRangeSection, QStringLiteral("DESC"), range.text},
                       {kRangeSection, QStringLiteral("BUNRU"), range.category}});
}

QString AnniversaryRangeFilter(const AnniversaryRange& range)
{
    // Conditions are added in order: text, then category, then the date range. Each is wrapped in
    // parentheses and joined with .and.
    QString filter = QString::fromLatin1(kAnniversaryBaseFilter);
    // Text and category are trimmed before quoting; a blank one adds no condition and so matches
    // every row.
    if (!range.text.trimmed().isEmpty())
        filter += QStringLiteral(" .and. ( KVMS04 = ") + literal(range.text.trimmed()) + QStringLiteral(")");
    if (!range.category.trimmed().isEmpty())
        filter += QStringLiteral(" .and. ( KVDM12 = ") + literal(range.category.trimmed()) + QStringLiteral(")");
    // Both date bounds are inclusive string comparisons on KVDM05 and are not trimmed.
    filter += QStringLiteral(" .and. ( ( KVDM05 >= ") + literal(range.fromDate) + QStringLiteral(") .and. ( KVDM05 <= ") +
              literal(range.toDate) + QStringLiteral(") )");
    return filter;
}

QString AnniversaryRangeTitle(const AnniversaryRange& range)
{
    // The dates are joined by "~", with the trimmed text added only when present.
    QString title = range.fromDate + QLatin1Char('~') + range.toDate;
    if (!range.text.trimmed().isEmpty())
        title += QStringLiteral(" / ") + range.text.trimmed();
    return title;
}

AnniversaryDates AnniversaryDatesIn(const QString& date, const QString& mark, bool yearly, int year)
{
    // A yearly anniversary is left wholly to AnniversaryThisYear; the mark is used only for
    // one-off dates.
    if (yearly)
        return AnniversaryThisYear(date, mark, year);
    bool leap = false;
    AnniversaryDates d;
    // The mark "양" means the stored date is the solar one, and its lunar counterpart is converted.
    // Any other mark treats the stored date as lunar and converts it to solar. The leap flag
    // starts false and its result is not used.
    if (mark.trimmed() == QStringLiteral("양")) {
        d.solar = date;
        d.lunar = ConvertLunarDate(date, leap, QStringLiteral("N"));
    } else {
        d.lunar = date;
        d.solar = ConvertLunarDate(date, leap, QStringLiteral("R"));
    }
    return d;
}

xb::Status RecomputeAnniversary(QtTable& kvms, QtTable& master, const FillDMRecordHook& fill, int year)
{
    const QString owner = kvms.text(QStringLiteral("KVMS01"));
    const QString date = kvms.text(QStringLiteral("KVMS02"));
    const AnniversaryDates d = AnniversaryDatesIn(date, kvms.text(QStringLiteral("KVMS03")),
                                                  kvms.text(QStringLiteral("KVMS05")) != QStringLiteral("N"), year);
    // The owner's first character is split off from the number: an owner "C123" writes KVMS00
    // "123" and KVDM13 "C".
    const QString number = owner.mid(1);
    aDMRecord r;
    // Without a hook, r stays default-built and its empty fields are written over the copied
    // contact columns.
    if (fill)
        fill(master, number, r);
    // Dates, age, owner parts and the whole contact summary go into the row in one locked write,
    // so they change together.
    return WriteLocked(kvms, {{QStringLiteral("KVMS00"), number},
                              {QStringLiteral("KVDM05"), d.solar},
                              {QStringLiteral("KVDM06"), d.lunar},
                              {QStringLiteral("KVDM04"), AnniversaryAge(date, year)},
                              {QStringLiteral("KVDM13"), owner.left(1)},
                              {QStringLiteral("KVMS06"), r.name},
                              {QStringLiteral("KVDM02"), r.secondName},
                              {QStringLiteral("KVDM08"), r.phone1},
                              {QStringLiteral("KVDM09"), r.phone2},
                              {QStringLiteral("KVDM11"), r.mobile},
                              {QStringLiteral("KVDM12"), r.category},
                              {QStringLiteral("KVDM21"), r.workPostCode},
                              {QStringLiteral("KVDM22"), r.workAddress},
                              {QStringLiteral("KVDM23"), r.workAddressDetail},
                              {QStringLiteral("KVDM24"), r.company},
                              {QStringLiteral("KVDM25"), r.department},
                              {QStringLiteral("KVDM26"), r.title},
                              {QStringLiteral("KVDM31"), r.homePostCode},
                              {QStringLiteral("KVDM32"), r.homeAddress},
                              {QStringLiteral("KVDM33"), r.homeAddressDetail},
                              {QStringLiteral("KVDM39"), r.labelChoice},
                              {QStringLiteral("KVDM49"), r.smsPermission}});
}

} // namespace nq
