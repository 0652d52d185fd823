#include "invoices/kv_prt44.h"

#include "common/data/qt_table.h"
#include "invoices/invoice_amounts.h"
#include "invoices/issued_lines.h"

namespace nq {
namespace {

// Marks that no line has been read yet, so the first line never triggers a subtotal.
const QString kNoDocumentYet = QStringLiteral("xxxxxx");

} // namespace

KVPrt44::KVPrt44() : IssuedLinesReport({"KVPRT#44.txt", "KVPRT#44", 13, 6, 4}) {}

void KVPrt44::startReport()
{
    doc17_ = doc19_ = tot17_ = tot19_ = 0;
    previousDoc_ = kNoDocumentYet;
    seq_ = 0;
    afterSubtotal_ = false;
}

void KVPrt44::pageHeaderPrinted()
{
    firstOfPage_ = true;
}

QList<TemplateItem> KVPrt44::sums() const
{
    return {item(".SUM17", amount(doc17_)), item(".SUM19", amount(doc19_)), item(".SUMALL", amount(doc17_ + doc19_)),
            item(".TOT17", amount(tot17_)), item(".TOT19", amount(tot19_)), item(".TOTALL", amount(tot17_ + tot19_))};
}

void KVPrt44::printLine()
{
    QtTable& t = lines();
    ++seq_;
    const LineSplit split = splitLine(t);
    const QString doc = t.text(QStringLiteral("LST02"));
    // The subtotal of the previous document is printed before the new line's amounts are added.
    if (subtotals() && previousDoc_ != kNoDocumentYet && previousDoc_ != doc) {
        printNext(8, sums());
        printNext(9, sums());
        doc17_ = doc19_ = 0;
        afterSubtotal_ = true;
    }
    doc17_ += split.supply;
    doc19_ += split.tax;
    previousDoc_ = doc;
    const PartyLookup::Party& party = parties().of(t.text(QStringLiteral("LST01")));
    if (!firstOfPage_)
        printNext(afterSubtotal_ && subtotals() ? 10 : 6);
    afterSubtotal_ = false;
    QList<TemplateItem> items = {item(".SEQ", QString::asprintf("%4d", seq_), "순번"), item(".LST02", doc, "문서번호")};
    items << lineItems(split, "99,999,999,999") << item(".DOC03", party.name, "상호")
          << item(".DOC04", party.representative, "성명");
    printNext(7, items);
    writeExcelRow(items);
    // Grand totals are added after printing; they feed ".TOT17" to ".TOTALL" through sums().
    tot17_ += split.supply;
    tot19_ += split.tax;
    firstOfPage_ = false;
}

} // namespace nq
