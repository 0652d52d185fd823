/*
 * Prints the ledger statement over the rows the data set shows, using the layout the statement
 * settings name. The callbacks of one TxDBReport share a page counter, a running number, a header
 * flag, 64-bit running totals and the last printed balance. OnDetail prints and exports each row
 * and adds it to the totals. OnPageFooter prints the totals gathered so far, plus the closing
 * lines when the table has reached its end. The run happens under a TableWalk, which puts the data
 * set's filter, order and row back.
 */
#include "companies/kv_prt_r0.h"

#include "companies/ledger_statement.h"
#include "common/data/ledger_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "print/print_form.h"
#include "print/tx_db_report.h"

#include <cstdint>

namespace nq {
namespace {

// Template line numbers used by print are one-based: 1 to 6 are the head, 7 the separator, 8 the
// detail, 9 and 10 the closing lines, 11 and 12 the footer.
constexpr int kLastTemplateLine = 11;   // 12 lines are read
constexpr int kHeadLast = 6;
constexpr int kSeparator = 7;
constexpr int kDetail = 8;
constexpr const char* kAmountMask = "9,999,999,999,999";

// The value is written as plain decimal text first, and the mask then adds the grouping.
QString masked(std::int64_t value, const char* mask)
{
    return FormatNumberMask(QString::number(value), QString::fromLatin1(mask));
}

// SplitAtBytes cuts from the first character; only the leading part up to the given number of
// bytes is kept, and the rest is dropped.
QString firstBytes(const QString& text, int bytes)
{
    QString part, rest;
    SplitAtBytes(text, 1, bytes, part, rest);
    return part;
}

// These are sums over every detail row printed so far in this run, not per page. The price column
// is summed as well.
struct Totals {
    std::int64_t amount = 0, receivable = 0, paid = 0, quantity = 0, price = 0, vat = 0;
};

} // namespace

void KVPrtR0::PrintStatement(const QString& title)
{
    if (!DataSet || !DataSet->isOpen())
        return;
    // The settings are read once, so the template file, the report id and the bottom line all come
    // from the same values.
    const StatementSettings settings = ReadStatementSettings();
    QStringList lines;
    if (!LoadPrintForm(StatementTemplateFile(settings.form), lines, kLastTemplateLine))
        return;

    TxDBReport report;
    report.UseTable(DataSet->engine());
    report.Title = title;
    report.ReportId = StatementFormName(settings.form);
    report.FooterLines = 8;
    report.RangeSelectable = RangeSelectable;
    report.CurrentOutsideRange = CurrentOutsideRange;

    QtTable& t = *DataSet;
    const auto text = [&](const char* f) { return t.text(QString::fromLatin1(f)); };
    const auto integer = [&](const char* f) { return t.integer(QString::fromLatin1(f)); };
    const QString centredTitle = CenterText(title, TextLength(lines.value(3)));
    int page = 1;
    int seq = 0;
    bool headerJustPrinted = false;
    Totals totals;
    QString lastBalance;
    auto print = [&](int line, const QList<TemplateItem>& items) {
        report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines.value(line - 1), items));
    };
    // The last balance starts as a masked zero, so a run without rows still prints 0 in .SUM07.
    report.OnStart = [&] {
        page = 1;
        seq = 0;
        totals = {};
        lastBalance = masked(0, kAmountMask);
    };
    // The head goes to fixed rows 1 to 6. Setting headerJustPrinted keeps the separator away from
    // each page's first detail line.
    report.OnPageHeader = [&] {
        const QList<TemplateItem> items = {{QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
                                           {QStringLiteral(".TITLE"), centredTitle, {}},
                                           {QStringLiteral(".PG"), QString::number(page).rightJustified(3), {}}};
        for (int n = 1; n <= kHeadLast; ++n)
            report.Job->PrintText(n, 1, FillTemplateLine(lines.value(n - 1), items));
        ++page;
        headerJustPrinted = true;
    };
    report.OnDetail = [&] {
        const QString content = text(ledger::Content);
        const QString note = text(ledger::Note);
        // The content and the note are each offered whole and cut to 20, 30 and 40 bytes, so a
        // layout can pick the placeholder that fits its column.
        const QList<TemplateItem> items = {
            {QStringLiteral(".SEQ"), QString::asprintf("%3d", ++seq), QStringLiteral("순번")},
            {QStringLiteral(".LST02"), text(ledger::Date), QStringLiteral("적요일자")},
            {QStringLiteral(".LST03_20"), firstBytes(content, 20), QStringLiteral("거래내용")},
            {QStringLiteral(".LST03_30"), firstBytes(content, 30), QStringLiteral("거래내용")},
            {QStringLiteral(".LST03_40"), firstBytes(content, 40), QStringLiteral("거래내용")},
            {QStringLiteral(".LST03"), content, QStringLiteral("거래내용")},
            {QStringLiteral(".LST04"), masked(integer(ledger::Amount), kAmountMask), QStringLiteral("거래금액")},
            {QStringLiteral(".LST05"), masked(integer(ledger::Receivable), kAmountMask), QStringLiteral("외상금액")},
            {QStringLiteral(".LST06"), masked(integer(ledger::Paid), kAmountMask), QStringLiteral("입금금액")},
            {QStringLiteral(".LST07"), masked(integer(ledger::Balance), kAmountMask), QStringLiteral("미수잔액")},
            {QStringLiteral(".LST09_20"), firstBytes(note, 20), QStringLiteral("비고1")},
            {QStringLiteral(".LST09_30"), firstBytes(note, 30), QStringLiteral("비고2")},
            {QStringLiteral(".LST09_40"), firstBytes(note, 40), QStringLiteral("비고3")},
            {QStringLiteral(".LST09"), note, QStringLiteral("비고4")},
            {QStringLiteral(".LST10"), masked(integer(ledger::Price), "999,999,999"), QStringLiteral("거래단가")},
            {QStringLiteral(".LST11"), masked(integer(ledger::Quantity), "999,999"), QStringLiteral("거래수량")},
            {QStringLiteral(".LST12"), masked(integer(ledger::Vat), "99,999,999"), QStringLiteral("부 가 세")},
        };
        // The totals add the raw integers, not the masked texts, so grouping characters never
        // enter the sums.
        totals.amount += integer(ledger::Amount);
        totals.receivable += integer(ledger::Receivable);
        totals.paid += integer(ledger::Paid);
        totals.quantity += integer(ledger::Quantity);
        totals.price += integer(ledger::Price);
        totals.vat += integer(ledger::Vat);
        // Index 9 is .LST07, the masked balance of this row, so the footer shows the balance of
        // the last row printed. Reordering the items list changes what this picks up.
        lastBalance = items[9].value;
        if (!headerJustPrinted)
            print(kSeparator, {});
        print(kDetail, items);
        // The full item list goes to the Excel row, the running number included.
        report.Job->WriteExcelRow(items);
        headerJustPrinted = false;
    };
    report.OnPageFooter = [&] {
        const bool last = report.Table->eof();
        const QList<TemplateItem> items = {
            {QStringLiteral(".SUM04"), masked(totals.amount, kAmountMask), {}},
            {QStringLiteral(".SUM05"), masked(totals.receivable, kAmountMask), {}},
            {QStringLiteral(".SUM06"), masked(totals.paid, kAmountMask), {}},
            {QStringLiteral(".SUM07"), lastBalance, {}},
            {QStringLiteral(".SUM11"), masked(totals.quantity, "999,999"), {}},
            {QStringLiteral(".SUM10"), masked(totals.price, "999,999,999"), {}},
            {QStringLiteral(".SUM12"), masked(totals.vat, "99,999,999"), {}},
            {QStringLiteral(".LINE"), last && settings.bottomLineOn ? settings.bottomLine : QString(), {}},
        };
        if (last) {
            print(9, items);
            print(10, items);
        }
        print(11, items);
        print(12, items);
    };
    TableWalk walk(t);
    report.RunReport();
    // walk.end restores the data set's filter, order and row, and any failure is shown after the
    // run.
    ShowTableError(walk.end());
}

} // namespace nq
