/*
 * Prints the issued lines grouped by party, one template line per line. printLine compares each
 * line's party and document number with the previous line's, and on a change it prints the
 * finished party's subtotal and opens a block or a separator. Sums run at two levels: per party
 * (sum17_, sum19_, companyDocs_) and for the whole report (tot17_, tot19_, reportDocs_), and
 * sums() passes both to the template. startReport has to run before the first line, and
 * pageHeaderPrinted sets the block state again after each page head.
 */
#include "invoices/kv_prt48.h"

#include "common/data/qt_table.h"
#include "common/text/routines_text.h"
#include "invoices/invoice_amounts.h"
#include "invoices/issued_lines.h"

namespace nq {

KVPrt48::KVPrt48() : IssuedLinesReport({"KVPRT#48.txt", "KVPRT#48", 20, 5, 0}) {}

void KVPrt48::startReport()
{
    sum17_ = sum19_ = tot17_ = tot19_ = 0;
    companyDocs_ = reportDocs_ = 0;
    // With these placeholders, a first line whose party and document numbers differ from them
    // starts a new party and a new document.
    previousParty_ = QStringLiteral("xxxxxx");
    previousDoc_ = QStringLiteral("zzzzzz");
    firstLine_ = true;
    blockStarts_ = true;
}

void KVPrt48::pageHeaderPrinted()
{
    // A page opens with its block line under the column heads.
    firstOfPage_ = true;
    blockStarts_ = true;
}

QList<TemplateItem> KVPrt48::sums() const
{
    const char* wide = "999,999,999,999";
    return {item(".Sum17", amount(sum17_)),
            item(".Sum19", amount(sum19_)),
            item(".SumAll", amount(sum17_ + sum19_, wide)),
            item(".SumSeq", IntToPadded(companyDocs_, 4, QLatin1Char(' '))),
            item(".Tot17", amount(tot17_, wide)),
            item(".Tot19", amount(tot19_, wide)),
            item(".TotAll", amount(tot17_ + tot19_, wide)),
            item(".TotSeq", IntToPadded(reportDocs_, 4, QLatin1Char(' ')))};
}

void KVPrt48::printLine()
{
    QtTable& t = lines();
    const QString partyNumber = t.text(QStringLiteral("LST01"));
    const QString doc = t.text(QStringLiteral("LST02"));
    QString number, name, registration;
    const bool newParty = partyNumber != previousParty_;
    if (newParty) {
        const PartyLookup::Party& party = parties().of(partyNumber);
        number = partyNumber;
        name = party.name;
        registration = party.registration;
        if (!firstLine_) {
            if (firstOfPage_)
                printNext(5);
            printNext(8, sums());
            printNext(9, sums());
            sum17_ = sum19_ = 0;
            companyDocs_ = 0;
            blockStarts_ = true;
        }
    }
    // A new party always counts as a new document, so two parties using the same number count
    // twice in companyDocs_ and reportDocs_.
    const bool newDoc = newParty || doc != previousDoc_;
    QString seq, docShown;
    if (newDoc) {
        ++companyDocs_;
        ++reportDocs_;
        seq = IntToPadded(companyDocs_, 4, QLatin1Char(' '));
        docShown = doc;
    }
    const LineSplit split = splitLine(t);
    if (blockStarts_)
        printNext(5);
    else if (newDoc)
        printNext(6);
    QList<TemplateItem> items = {item(".SEQ", seq, "순번"), item(".LST02", docShown, "적요일자"),
                                 item(".LST01", number, "고객번호")};
    items << lineItems(split, "999,999,999,999") << item(".JHDOC03", name, "상호")
          << item(".JHDOC12", registration, "등록번호");
    printNext(7, items);
    writeExcelRow(items);
    // The amounts are added after the line has printed, so a subtotal printed above never includes
    // the line that triggered it.
    sum17_ += split.supply;
    sum19_ += split.tax;
    tot17_ += split.supply;
    tot19_ += split.tax;
    previousParty_ = partyNumber;
    previousDoc_ = doc;
    blockStarts_ = false;
    firstLine_ = false;
    firstOfPage_ = false;
}

} // namespace nq
