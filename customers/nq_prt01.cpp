/*
 * Prints a customer card for each customer the report walks, from a 33-line template. The head is
 * filled from the customer's fields, an optional memo block comes from the customer's memo file,
 * and there is one line per point-ledger row under the customer's number. CardLines builds a whole
 * card as text. Print opens the ledger once in NQS03 order, and its per-record callback lays
 * CardLines' output onto pages, starting a new page whenever the usable lines run out. The
 * ledger's scope is set again for each customer, and the ledger is closed when the run ends.
 */
#include "customers/nq_prt01.h"

#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/data/table_open.h"
#include "common/data/customer_tables.h"
#include "common/settings/data_folder.h"
#include "common/settings/routines_files.h"
#include "common/text/routines_numbers.h"
#include "platform/path_resolver.h"
#include "print/print_form.h"
#include "print/tx_db_report2.h"

namespace nq {
namespace {

constexpr int kLastTemplateLine = 32;   // 33 lines, counted from 0
constexpr int kHeadLines = 25;
// Memo lines longer than this are cut, not wrapped.
constexpr int kMemoWidth = 76;

const char* const kHeadFields[] = {person::Name, person::Information, person::Category, person::Number,
                                   person::Registered, person::Mobile, person::Email,
                                   person::Phone1, person::PostCode, person::Address, person::AddressDetail,
                                   person::Phone2, "NQM01", "NQM05",
                                   "NQM06", "NQM07", "NQM08", "NQM09"};

// Any padding from the mask is trimmed away, so the amount prints starting where its placeholder
// starts.
QString amount(std::int64_t value, const char* mask)
{
    return FormatNumberMask(QString::number(value), QString::fromLatin1(mask)).trimmed();
}

// Each of the 18 listed fields fills the placeholder made of a dot and its own name, with the
// value as stored. The three point fields are formatted instead, and NQM04 uses the narrower mask.
QList<TemplateItem> headItems(const QtTable& c)
{
    QList<TemplateItem> items;
    for (const char* field : kHeadFields)
        items.append({QLatin1Char('.') + QString::fromLatin1(field), c.text(QString::fromLatin1(field)), QString()});
    items.append({QStringLiteral(".NQM02"), amount(c.integer(QStringLiteral("NQM02")), "999,999,999"), QString()});
    items.append({QStringLiteral(".NQM03"), amount(c.integer(QStringLiteral("NQM03")), "999,999,999"), QString()});
    items.append({QStringLiteral(".NQM04"), amount(c.integer(QStringLiteral("NQM04")), "9,999,999"), QString()});
    return items;
}

// A memo file that cannot be loaded counts as no memo. Trailing blank lines are dropped, so a file
// holding only blank lines also gives no memo, and the card leaves its memo block out.
QStringList memoLines(const QtTable& c)
{
    const Owner owner{OwnerKind::Customer, c.text(person::Number)};
    QStringList lines;
    if (!LoadListFile(lines, joinPath(GetDataFolder(), owner.memoFile())))
        return {};
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

QStringList NQPrt01::CardLines(const QStringList& t, const QtTable& customers, QtTable& ledger)
{
    QStringList out;
    const QList<TemplateItem> head = headItems(customers);
    for (int i = 0; i < kHeadLines; ++i)
        out << FillTemplateLine(t.value(i), head);
    const QStringList memo = memoLines(customers);
    if (!memo.isEmpty()) {
        out << t.value(25);
        for (const QString& line : memo)
            out << FillTemplateLine(t.value(26), {{QStringLiteral(".MEMO"), line.left(kMemoWidth), QString()}});
    }
    out << t.value(27) << t.value(28) << t.value(29);
    const QString number = customers.text(person::Number);
    int seq = 0;
    // The scope runs from the bare customer number to the number followed by "9999.99.99". It
    // stays set after this card until the next card sets its own.
    xb::Status s = ledger.setScope(number, number + QStringLiteral("9999.99.99"));
    // If setting the scope fails, goTop is skipped and the loop body never runs.
    for (s = s ? ledger.goTop() : s; s && !ledger.eof(); s = ledger.skip()) {
        ++seq;
        out << FillTemplateLine(t.value(30), {
            {QStringLiteral(".SEQ"), QString::number(seq).rightJustified(4), QString()},
            {QStringLiteral(".P01"), ledger.text(QStringLiteral("NQS01")), QString()},
            {QStringLiteral(".P02"), ledger.text(QStringLiteral("NQS02")), QString()},
            {QStringLiteral(".P03"), ledger.text(QStringLiteral("NQS03")), QString()},
            {QStringLiteral(".P04"), ledger.text(QStringLiteral("NQS04")), QString()},
            {QStringLiteral(".P05"), amount(ledger.integer(QStringLiteral("NQS05")), "999,999,999"), QString()},
            {QStringLiteral(".P06"), ledger.text(QStringLiteral("NQS06")), QString()}});
    }
    // A ledger that cannot be read ends the card's list there; the card still closes.
    out << t.value(31) << t.value(32);
    return out;
}

void NQPrt01::Print(const QString& title)
{
    if (!DataSet || !DataSet->isOpen())
        return;
    QStringList templateLines;
    if (!LoadPrintForm(TemplateFileName(QStringLiteral("NQPRT#01.txt")), templateLines, kLastTemplateLine))
        return;
    QtTable ledger;
    // The ledger is opened once for the whole run. If it cannot be opened or its order cannot be
    // set, the error is shown and nothing prints.
    if (!ShowTableError(OpenTableNQS(GetDataFolder(), ledger, false, false)) ||
        !ShowTableError(ledger.setOrder(QStringLiteral("NQS03"))))
        return;
    TxDBReport2 driver;
    driver.Title = title;
    driver.ReportId = QStringLiteral("NQPRT#01");
    driver.RangeSelectable = AllowRange == 1;
    driver.FromFirst = FromFirst;
    driver.UseTable(DataSet->engine());
    driver.OnDocument = [&] {
        int line = 0;
        for (const QString& text : CardLines(templateLines, *DataSet, ledger)) {
            const int usable = driver.Job->UsableLines > 0 ? driver.Job->UsableLines : driver.Job->LinesPerPage;
            if (++line > usable && usable > 0) {
                driver.Job->NewPage();
                line = 1;
            }
            driver.Job->PrintText(line, 1, text);
        }
    };
    // The run walks the customers: their views stay still, and the one shown comes back.
    TableWalk walk(*DataSet);
    driver.RunReport();
    ShowTableError(walk.end());
    // The ledger is closed only after the run, since the callback reads it for every customer.
    ledger.close();
}

} // namespace nq
