/*
 * Prints the company card from a text template. cardItems maps each placeholder to a value from
 * the current company row, and memoLines reads that company's memo file. CardLines puts the filled
 * card lines, an optional memo block and the closing lines in print order. PrintCompanyCard loads
 * the template and sets up a TxDBReport whose OnDocument callback prints CardLines for the company
 * the data set stands on, starting a new page when the card runs past the page. The run happens
 * under a TableWalk, which puts the data set back afterwards.
 */
#include "companies/kv_prt21.h"

#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/data_folder.h"
#include "common/settings/routines_files.h"
#include "platform/path_resolver.h"
#include "platform/text.h"
#include "print/print_form.h"
#include "print/tx_db_report2.h"

namespace nq {
namespace {

constexpr int kLastTemplateLine = 36;   // 37 lines, counted from 0
constexpr int kCardLines = 33;
// These are zero-based template indices. The 33 card lines come first, then the memo heading, then
// the memo line that is repeated for each memo entry. The two lines after it (35 and 36, the last
// ones read) close the card.
constexpr int kMemoHeading = 33;
constexpr int kMemoLine = 34;
constexpr int kOfficeLine2Bytes = 40;
constexpr int kMemoBytes = 76;

// Placeholders filled with the stored text (blank-padded).
const char* const kStoredFields[] = {
    "KVM01", "KVM04", "KVM07", "KVC06", "KVC08", "KVC09", "KVC12", "KVC13", "KVC16", "KVC17", "KVC18",
    "KVC19", "KVC41", "KVC42", "KVC43", "KVC44", "KVM12", "KVM13", "KVM18", "KVM21", "KVM22", "KVM23",
    "KVM27", "KVM28", "KVM29", "KVM31", "KVM32", "KVM34", "KVM35", "KVM36", "KVM40"};

// Each stored field is given untrimmed, so the blanks it carries keep the template's columns in
// line. Only ".KVM05" gets trimmed text, and only ".KVM33" is cut, to kOfficeLine2Bytes.
QList<TemplateItem> cardItems(const QtTable& c)
{
    QList<TemplateItem> items;
    for (const char* field : kStoredFields)
        items.append({QLatin1Char('.') + QString::fromLatin1(field), c.text(QString::fromLatin1(field)), QString()});
    items.append({QStringLiteral(".KVM05"), c.trimmed(person::Number), QString()});
    items.append({QStringLiteral(".KVM33"), cutToBytes(c.text(person::AddressDetail), kOfficeLine2Bytes), QString()});
    return items;
}

QStringList memoLines(const QtTable& c)
{
    const Owner owner{OwnerKind::Company, c.text(person::Number)};
    QStringList lines;
    // A failed load returns an empty list, and CardLines treats that the same as a company without
    // memo: no heading is printed.
    if (!LoadListFile(lines, joinPath(GetDataFolder(), owner.memoFile())))
        return {};
    return lines;
}

} // namespace

QStringList KVPrt21::CardLines(const QStringList& t, const QtTable& companies)
{
    QStringList out;
    const QList<TemplateItem> items = cardItems(companies);
    // t.value returns an empty string for an index the template lacks, so a short template yields
    // blank lines rather than an error.
    for (int i = 0; i < kCardLines; ++i)
        out << FillTemplateLine(t.value(i), items);
    const QStringList memo = memoLines(companies);
    if (!memo.isEmpty()) {
        out << t.value(kMemoHeading);
        for (const QString& line : memo)
            out << FillTemplateLine(t.value(kMemoLine), {{QStringLiteral(".MEMO"), cutToBytes(line, kMemoBytes), QString()}});
    }
    // The two closing lines follow whether or not there was a memo block.
    out << t.value(kMemoLine + 1) << t.value(kMemoLine + 2);
    return out;
}

void KVPrt21::PrintCompanyCard(const QString& title)
{
    if (!DataSet || !DataSet->isOpen())
        return;
    QStringList templateLines;
    if (!LoadPrintForm(TemplateFileName(QStringLiteral("KVPRT#21.txt")), templateLines, kLastTemplateLine))
        return;
    TxDBReport2 driver;
    driver.Title = title;
    driver.ReportId = QStringLiteral("KVPRT#21");
    driver.RangeSelectable = FromList;
    driver.FromFirst = PresetFromTop;
    driver.UseTable(DataSet->engine());
    driver.OnDocument = [&] {
        int line = 0;
        for (const QString& text : CardLines(templateLines, *DataSet)) {
            // A long memo goes on over the following pages of the same card.
            const int usable = driver.Job->UsableLines > 0 ? driver.Job->UsableLines : driver.Job->LinesPerPage;
            if (++line > usable && usable > 0) {
                driver.Job->NewPage();
                line = 1;
            }
            driver.Job->PrintText(line, 1, text);
        }
    };
    // The run walks the companies: their views stay still, and the one shown comes back.
    TableWalk walk(*DataSet);
    driver.RunReport();
    // walk.end() restores the data set's view and row, and any failure it reports is shown after
    // the run.
    ShowTableError(walk.end());
}

} // namespace nq
