#include "customers/nq_prt40.h"

#include "customers/report_numbers.h"
#include "customers/stock_ledger.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "print/print_form.h"
#include "print/tx_db_report.h"

#include <tuple>

namespace nq {

namespace {

// Template lines (counted from 0): 0-5 page head, 6 ledger row, 7-8 page foot.
constexpr int kLastLine = 8;

} // namespace

void NQPrt40::Print(const QString& title, const QString& product)
{
    QStringList lines;
    // kLastLine is passed because the callbacks below index template lines up to 8 directly. When
    // the load fails, the method returns before any report is set up.
    if (!LoadPrintForm(TemplateFileName(QStringLiteral("NQprt#40.txt")), lines, kLastLine))
        return;

    TxDBReport report;
    report.UseTable(ledger_.engine());
    // The product is trimmed, so "  A01 " under title T gives "T ( A01 )".
    report.Title = title + QStringLiteral(" ( ") + product.trimmed() + QStringLiteral(" )");
    report.ReportId = QStringLiteral("NQPRT#40");
    report.FooterLines = 7;
    report.RangeSelectable = true;

    // The counter is shared by reference with the callbacks, and the lambdas capture everything by
    // reference, so these locals must outlive RunReport.
    int seq = 0;
    const int titleWidth = TextLength(lines[3]);
    const QString quantityMask = QStringLiteral("99,999,999");

    report.OnStart = [&] { seq = 0; };
    report.OnPageHeader = [&] {
        const QList<TemplateItem> items = PageHeadItems(report.Title, titleWidth, report.Job->PageNo);
        for (int line = 0; line < 6; ++line)
            report.Job->PrintText(line + 1, 1, FillTemplateLine(lines[line], items));
    };
    report.OnDetail = [&] {
        const QString kind = ledger_.trimmed(QStringLiteral("NQS08"));
        const std::int64_t quantity = ledger_.integer(QStringLiteral("NQS11"));
        // Goods-in rows fill only the in column. Stock-take rows fill neither column. Every other
        // kind, such as point rows handing the product out, fills the out column.
        const bool in = kind == QString::fromUtf8(kGoodsIn);
        const bool out = !in && kind != QString::fromUtf8(kStockTake);
        const QList<TemplateItem> items = {
            {QStringLiteral(".SEQ"), QString::number(++seq).rightJustified(4), QStringLiteral("순번")},
            {QStringLiteral(".S01"), ledger_.trimmed(QStringLiteral("NQS01")), QStringLiteral("거래일자")},
            {QStringLiteral(".S02"), ledger_.trimmed(QStringLiteral("NQS02")), QStringLiteral("거래시간")},
            {QStringLiteral(".S04"), ledger_.trimmed(QStringLiteral("NQS04")), QStringLiteral("거래구분")},
            {QStringLiteral(".S05"), FormatWholeNumber(ledger_.integer(QStringLiteral("NQS05")), quantityMask),
             QStringLiteral("포 인 트")},
            {QStringLiteral(".S06"), ledger_.trimmed(QStringLiteral("NQS06")), QStringLiteral("제 품 명")},
            {QStringLiteral(".S08"), kind, QStringLiteral("자료구분")},
            {QStringLiteral(".S111"), in ? FormatWholeNumber(quantity, quantityMask) : QString(), QStringLiteral("입고량")},
            {QStringLiteral(".S112"), out ? FormatWholeNumber(quantity, quantityMask) : QString(), QStringLiteral("출고량")},
            {QStringLiteral(".S07"), FormatWholeNumber(ledger_.integer(QStringLiteral("NQS07")), QStringLiteral("9,999,999")),
             QStringLiteral("현재고")},
            {QStringLiteral(".S03"), ledger_.trimmed(QStringLiteral("NQS03")), QStringLiteral("고객번호")},
            {QStringLiteral(".S12"), ledger_.trimmed(QStringLiteral("NQS12")), QStringLiteral("고객명")}};
        // Each row is printed on the line after the job's current one.
        report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines[6], items));
        report.Job->WriteExcelRow(items);
    };
    report.OnPageFooter = [&] {
        // The two foot lines follow the last printed line.
        for (int line = 7; line <= 8; ++line)
            report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines[line], {}));
    };
    // The run walks the table: its views stay still, and the record shown comes back.
    TableWalk walk(ledger_);
    report.RunReport();
    ShowTableError(walk.end());
}

} // namespace nq
