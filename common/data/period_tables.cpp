/*
 * Holds the period tables' layouts and the routines that make and open them. Each Create function
 * builds an empty table at a full path from its layout. Each OpenTable opener looks its kind up by
 * a fixed name, makes the kind's folder and the period's file when missing, and hands the result
 * to OpenIndexedTable with the kind's tags. The period text sits between the kind's prefix and
 * ".DBF", so the caller's month or year alone picks the file. The table passed in is closed before
 * either routine touches the disk.
 */
#include "common/data/period_tables.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "platform/path_resolver.h"

namespace nq {

// The month's balance sums many rows of up to nine digits each: twelve places, as the
// bank book's balance (a month table made before keeps its nine and refuses what
// does not fit, with the balance run's message).
xb::FieldList coinMonthFields()
{
    return {charField("KVB01", 2), charField("KVB02", 12), charField("KVB03", 26), charField("KVB04", 26),
            charField("KVB05", 3), memoField("KVB09"), numField("KVB11", 9), numField("KVB12", 9),
            numField("KVB13", 12), numField("KVB14", 8)};
}

xb::FieldList scheduleYearFields()
{
    // Five leading fields, then thirty five-place H fields and thirty forty-place T fields: 65
    // fields in all.
    xb::FieldList fields = {charField("DATE", 10), charField("LUNAR", 10), charField("KVM99", 4),
                            charField("STR1", 46), memoField("MEMO1")};
    // Builds a name from a letter and a two-digit number with a leading zero: ('H', 7) gives "H07"
    // and ('T', 30) gives "T30". The two digits hold only for n from 0 to 99.
    auto slot = [](char letter, int n) {
        const char digits[3] = {char('0' + n / 10), char('0' + n % 10), 0};
        return std::string(1, letter) + digits;
    };
    for (int n = 1; n <= 30; ++n)
        fields.push_back(charField(slot('H', n), 5));
    // The T fields follow every H field instead of alternating with them, so H01 to H30 come
    // before T01 to T30 in the record.
    for (int n = 1; n <= 30; ++n)
        fields.push_back(charField(slot('T', n), 40));
    return fields;
}

xb::FieldList billFields()
{
    return {charField("BCMS01", 10), charField("BCMS02", 11), charField("BCMS06", 2), numField("BCMS07", 7),
            numField("BCMS13", 7),   charField("BCMS20", 1),  charField("BCMS21", 2), charField("BCMS22", 10),
            charField("BCMS23", 6),  charField("BCMS31", 7),  charField("BCMS32", 1), charField("BCMS51", 1),
            charField("BCMS78", 30), charField("BCMS79", 20), charField("BCMS80", 4), charField("BCMS91", 16),
            charField("BCMS92", 10), numField("BCMS96", 7),   numField("BCMS97", 7),  numField("BCMS98", 7),
            charField("BCMS52", 1),  charField("BCMS53", 10), charField("BCMS54", 20), charField("BCMS55", 1)};
}

xb::FieldList docPayFields()
{
    return {charField("DPAY01", 10), charField("DPAY02", 11), charField("DPAY03", 20), charField("DPAY04", 4),
            numField("DPAY05", 7),   charField("DPAY06", 2),  charField("DPAY07", 6),  charField("DPAY08", 6),
            charField("DPAY11", 2),  charField("DPAY12", 26), charField("DPAY13", 4)};
}

xb::FieldList docMemFields()
{
    return {charField("DMEM01", 10), charField("DMEM02", 11), charField("DMEM03", 30), numField("DMEM04", 6),
            numField("DMEM05", 7),   charField("DMEM07", 20), charField("DMEM08", 20), charField("DMEM09", 20),
            charField("DMEM10", 14), charField("DMEM11", 2),  charField("DMEM12", 26), charField("DMEM13", 1),
            charField("DMEM14", 4)};
}

xb::FieldList docAutFields()
{
    return {charField("DAUT01", 5),  charField("DAUT02", 16), charField("DAUT03", 12), charField("DAUT04", 32),
            numField("DAUT05", 10),  charField("DAUT06", 16), charField("DAUT07", 4),  charField("DAUT11", 10),
            charField("DAUT12", 14), charField("DAUT13", 10), charField("DAUT21", 4),  charField("DAUT22", 10)};
}

} // namespace nq

namespace nq {

namespace {

bool createPeriodTable(QtTable& table, const QString& dbfPath, const xb::FieldList& fields)
{
    // The data set is closed before the file is made, whatever the outcome of the create.
    table.close();
    // The path is resolved before the engine sees it. Only ok() of the engine's status is kept, so
    // the reason for a failure does not reach the caller here.
    return xb::Table::create(resolvePath(dbfPath).toStdString(), fields).ok();
}

// Makes the kind's folder and the period's table when missing, then opens it.
xb::Status openPeriodTable(const char* kindFolder, const QString& folder, QtTable& table, bool fullCommit,
                           bool rebuild, const QString& period)
{
    // The lookup's result is dereferenced unchecked, so kindFolder must name a kind the registry
    // lists; each opener below passes a fixed name.
    const PeriodTableDef& kind = *findPeriodTable(kindFolder);
    table.close();
    const QString periodFolder = joinPath(folder, QString::fromStdString(kind.folder));
    // The kind's folder is made under the data folder before the file check, so the first period
    // of a kind also creates its folder.
    makeFolder(periodFolder);
    // The file name is the kind's prefix, the period text exactly as given, then ".DBF"; the
    // period is neither padded nor checked here.
    const QString file = QString::fromStdString(kind.prefix) + period + QStringLiteral(".DBF");
    const QString path = joinPath(periodFolder, file);
    if (!fileExists(path))
        createPeriodTable(table, path, kind.fields);   // a failure shows in the open below
    // The table is opened by its period folder and bare file name with the kind's tags. A rebuild
    // is passed on only when the caller asks for one and the kind is marked Rebuild::Honoured.
    return OpenIndexedTable(periodFolder, file, kind.tags, 1, table, fullCommit,
                            rebuild && kind.rebuild == Rebuild::Honoured);
}

} // namespace

// Each creator pairs createPeriodTable with one layout and takes the path whole, so unlike the
// openers it makes no folder.
bool CreateCoinMonthTable(QtTable& table, const QString& dbfPath)
{
    return createPeriodTable(table, dbfPath, coinMonthFields());
}

bool CreateScheduleYearTable(QtTable& table, const QString& dbfPath)
{
    return createPeriodTable(table, dbfPath, scheduleYearFields());
}

bool CreateBillTable(QtTable& table, const QString& dbfPath)
{
    return createPeriodTable(table, dbfPath, billFields());
}

bool CreateDocPayTable(QtTable& table, const QString& dbfPath)
{
    return createPeriodTable(table, dbfPath, docPayFields());
}

bool CreateDocMemTable(QtTable& table, const QString& dbfPath)
{
    return createPeriodTable(table, dbfPath, docMemFields());
}

bool CreateDocAutTable(QtTable& table, const QString& dbfPath)
{
    return createPeriodTable(table, dbfPath, docAutFields());
}

xb::Status OpenTableCoinMonth(const QString& folder, QtTable& table, bool fullCommit, bool rebuild,
                              const QString& yearMonth)
{
    return openPeriodTable("COIN", folder, table, fullCommit, rebuild, yearMonth);
}

xb::Status OpenTableScheduleYear(const QString& folder, QtTable& table, bool fullCommit, bool rebuild, int year)
{
    // The year becomes plain decimal text, so the schedule's file name carries the year's digits
    // as written.
    return openPeriodTable("TIME", folder, table, fullCommit, rebuild, QString::number(year));
}

xb::Status OpenTableBillMonth(const QString& folder, QtTable& table, bool fullCommit, bool rebuild,
                              const QString& period)
{
    return openPeriodTable("BILL", folder, table, fullCommit, rebuild, period);
}

xb::Status OpenTableDocPay(const QString& folder, QtTable& table, bool fullCommit, bool rebuild,
                           const QString& period)
{
    return openPeriodTable("DOCPAY", folder, table, fullCommit, rebuild, period);
}

xb::Status OpenTableDocMem(const QString& folder, QtTable& table, bool fullCommit, bool rebuild,
                           const QString& period)
{
    return openPeriodTable("DOCMEM", folder, table, fullCommit, rebuild, period);
}

xb::Status OpenTableDocAut(const QString& folder, QtTable& table, bool fullCommit, bool rebuild,
                           const QString& period)
{
    return openPeriodTable("DOCAUT", folder, table, fullCommit, rebuild, period);
}

} // namespace nq
