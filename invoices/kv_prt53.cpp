#include "invoices/kv_prt53.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/text/routines_numbers.h"
#include "invoices/register_document.h"
#include "invoices/register_issue_lists.h"
#include "print/prt_on.h"

namespace nq {
namespace {

// Template lines: 0-5 page head, 6 separator, 7 invoice with its first item line,
// 8 each further item line, 9-10 after each invoice, 11-12 grand totals (end only),
// 13-14 page foot.
constexpr int kLastLine = 14;

// A null line gives every value blank, which is what an invoice without item lines prints.
QList<TemplateItem> itemValues(const RegisterLine* line)
{
    QString b04, b05, b06, b07, b08, b10, b99;
    if (line) {
        // A line with the tax included holds the gross amount.
        const long long net = line->vatIncluded ? line->supply - line->vat : line->supply;
        const long long gross = line->vatIncluded ? line->supply : line->supply + line->vat;
        b04 = line->item;
        b05 = line->spec;
        b06 = IssueAmount(line->price);
        b07 = FormatNumberMask(QString::number(line->quantity), QStringLiteral("9,999,999"));
        b08 = IssueAmount(net);
        b10 = IssueAmount(line->vat);
        b99 = IssueAmount(gross);
    }
    return {{QStringLiteral(".B04"), b04, QStringLiteral("품목")},
            {QStringLiteral(".B05"), b05, QStringLiteral("규격")},
            {QStringLiteral(".B06"), b06, QStringLiteral("단가")},
            {QStringLiteral(".B07"), b07, QStringLiteral("수량")},
            {QStringLiteral(".B08"), b08, QStringLiteral("공급가액")},
            {QStringLiteral(".B10"), b10, QStringLiteral("부가세액")},
            {QStringLiteral(".B99"), b99, QStringLiteral("합계금액")}};
}

} // namespace

void KVPrt53::Print(const QString& title)
{
    IssueReport r;
    if (!r.open(QStringLiteral("KVPRT#53.txt"), kLastLine, dataFolder_, Order, {}, Filter))
        return;
    QtTable itemTable;
    // When opening the line table or ordering it on KVTAXB01 fails, the message shows and nothing
    // prints; the order has to be set before LoadLines seeks on that key.
    if (!ShowTableError(OpenTableKVTAXB(dataFolder_, itemTable, false, false))
        || !ShowTableError(itemTable.setOrder(QStringLiteral("KVTAXB01"))))
        return;
    int row = 0;
    bool firstOfPage = true;
    // The detailed list sums in floating point; whole amounts stay exact far beyond
    // any register.
    double tot13 = 0, tot14 = 0, tot15 = 0;
    r.setUp(QStringLiteral("KVPRT#53"), title, RangeSelectable, firstOfPage);
    r.report.OnStart = [&] {
        row = 0;
        tot13 = tot14 = tot15 = 0;
    };
    r.report.OnDetail = [&] {
        QtTable& t = r.table;
        const QList<TemplateItem> invoice = IssueInvoiceItems(t, QString::number(++row).rightJustified(3));
        tot13 += double(t.integer(QStringLiteral("KVTAX13")));
        tot14 += double(t.integer(QStringLiteral("KVTAX14")));
        tot15 += double(t.integer(QStringLiteral("KVTAX15")));
        // The invoice's lines by seeks on their key: no filter over the line table.
        const xb::Result<QVector<RegisterLine>> items = LoadLines(itemTable, t.text(QStringLiteral("KVTAX01")));
        // A load failure shows its message, and the invoice still prints, with no item lines.
        if (!items)
            ShowTableError(items.status());
        const QVector<RegisterLine> found = items ? *items : QVector<RegisterLine>{};
        QList<TemplateItem> values = invoice + itemValues(nullptr);
        for (int i = 0; i < found.size(); ++i) {
            values = invoice + itemValues(&found[i]);
            if (i == 0 && !firstOfPage)
                r.print(6, values);
            r.print(i == 0 ? 7 : 8, values);
            r.report.Job->WriteExcelRow(values);
        }
        // After the loop, the values hold the last item line's fields, so the closing lines can
        // show them.
        r.print(9, values);
        r.print(10, values);
        firstOfPage = false;
    };
    // The cast to long long truncates toward zero; whole amounts come back unchanged.
    r.setFoot([&] { return AmountItems(QStringLiteral(".Tot"), static_cast<long long>(tot13),
                                       static_cast<long long>(tot14), static_cast<long long>(tot15)); },
              {13, 14}, {11, 12});
    r.report.RunReport();
}

} // namespace nq
