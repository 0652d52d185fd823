/*
 * The shared run of the issued-lines reports. Print loads the layout's template, sets up a
 * TxDBReport over the lines and hooks its start, page head, detail and page foot to the subclass's
 * virtual steps. Each row is a template line filled with items, and the foot depends on whether
 * the lines are at their end. The report, the party lookup and the walk that restores the lines'
 * place live only for one Print.
 */
#include "invoices/issued_report.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "invoices/invoice_amounts.h"
#include "invoices/issued_lines.h"
#include "platform/clock.h"
#include "print/tx_db_report.h"

namespace nq {
namespace {

// Room kept at the foot of a page: a line with the subtotal before it (five template
// lines at most) and, after the last line, the subtotal, the totals and the page foot
// (six) must all fit on the page.
constexpr int kFooterLines = 11;

} // namespace

IssuedLinesReport::IssuedLinesReport(const Layout& layout) : layout_(layout) {}

IssuedLinesReport::~IssuedLinesReport() = default;

TemplateItem IssuedLinesReport::item(const char* token, const QString& value, const char* caption)
{
    // Tokens are read as Latin-1 and captions as UTF-8, so Korean captions keep their text.
    return {QString::fromLatin1(token), value, QString::fromUtf8(caption)};
}

QString IssuedLinesReport::amount(long long value, const char* mask)
{
    return FormatNumberMask(QString::number(value), QString::fromLatin1(mask));
}

QList<TemplateItem> IssuedLinesReport::lineItems(const LineSplit& split, const char* totalMask)
{
    // The date item joins LST10, LST11 and LST12 as stored, with "." between them.
    const QtTable& t = *LineSet;
    return {
        item(".LST10",
             t.text(QStringLiteral("LST10")) + QLatin1Char('.') + t.text(QStringLiteral("LST11")) + QLatin1Char('.') +
                 t.text(QStringLiteral("LST12")),
             "년월일"),
        item(".LST13", t.text(QStringLiteral("LST13")), "품목"),
        item(".LST14", t.text(QStringLiteral("LST14")), "규격"),
        item(".LST15", amount(split.unitPrice), "단가"),
        item(".LST16", amount(split.quantity, "99,999,999"), "수량"),
        item(".LST17", amount(split.supply), "공급가액"),
        item(".LST19", amount(split.tax), "부가세액"),
        item(".LSTALL", amount(split.total(), totalMask), "합계금액"),
    };
}

void IssuedLinesReport::printNext(int line, const QList<TemplateItem>& items)
{
    // Printed in column 1 on the row after the job's current one; a template line past what was
    // loaded is empty and prints a blank row.
    report_->Job->PrintText(report_->Job->GetLine() + 1, 1, FillTemplateLine(template_.value(line), items));
}

void IssuedLinesReport::writeExcelRow(const QList<TemplateItem>& items)
{
    report_->Job->WriteExcelRow(items);
}

void IssuedLinesReport::pageFooter(bool last)
{
    // The sums are taken once for all foot lines of this page.
    const QList<TemplateItem> items = sums();
    if (last) {
        if (subtotalAtEnd()) {
            printNext(8, items);
            printNext(9, items);
        }
        printNext(10, items);
        printNext(11, items);
    }
    printNext(12, items);
    printNext(13, items);
}

void IssuedLinesReport::Print(const QString& title)
{
    // Without both tables open, nothing happens and nothing is shown.
    if (!LineSet || !LineSet->isOpen() || !HeaderSet || !HeaderSet->isOpen())
        return;
    if (!LoadPrintForm(TemplateFileName(QString::fromLatin1(layout_.file)), template_, layout_.lastLine))
        return;
    QtTable& t = *LineSet;
    // The lookup exists only during the run, for the subclass's steps through parties().
    parties_ = std::make_unique<PartyLookup>(*HeaderSet);

    TxDBReport report;
    // report_ points at the local report for printNext and writeExcelRow and is set back to null
    // before that report goes.
    report_ = &report;
    report.UseTable(t.engine());
    report.Title = title;
    report.ReportId = QString::fromLatin1(layout_.reportId);
    report.FooterLines = kFooterLines;
    report.RangeSelectable = RangeSelectable;

    const int titleWidth = TextLength(template_.value(3)) - layout_.titleShrink;
    int page = 1;
    // OnStart sets the page number back to 1, so each start of the run numbers its pages from 1.
    report.OnStart = [&] {
        page = 1;
        startReport();
    };
    report.OnPageHeader = [&] {
        const QList<TemplateItem> items = {{QStringLiteral(".TITLE"), CenterText(report.Title, titleWidth), {}},
                                           {QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
                                           {QStringLiteral(".PG"), QString::number(page).rightJustified(3), {}}};
        // The header template lines go to rows 1 to headerLines of the page, whatever row the job
        // is on.
        for (int line = 0; line < layout_.headerLines; ++line)
            report.Job->PrintText(line + 1, 1, FillTemplateLine(template_.value(line), items));
        ++page;
        pageHeaderPrinted();
    };
    report.OnDetail = [&] { printLine(); };
    // The end of the lines marks the last foot, which adds the totals.
    report.OnPageFooter = [&] { pageFooter(t.eof()); };
    // The run walks the lines: their views stay still, and the line shown comes back.
    TableWalk walk(t);
    // The walk exists before the run and is ended after it; its end status is shown.
    report.RunReport();
    ShowTableError(walk.end());
    report_ = nullptr;
    parties_.reset();
}

} // namespace nq
