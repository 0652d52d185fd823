// KVPrt44: the issued lines of a period (" 기간별 발행내역"), printed from the template
// KVPRT#44.txt of the data folder's sys: lines 0-5 head every page (.TITLE, .DATE,
// .PG), line 6 separates two lines of a page, line 7 is one line (sequence,
// document number, date, item, product details, unit price, quantity, supply, tax,
// total, party name and representative), lines 8-9 the subtotal of a document
// (.SUM17, .SUM19, .SUMALL) when SubtotalMode is "1", line 10 separates after such
// a subtotal, lines 10-11 the totals after the last line (.TOT17, .TOT19, .TOTALL),
// lines 12-13 close every page. The Excel target gets one row per line.
//
//     KVPrt44 report;
//     report.HeaderSet = &parties; report.LineSet = &lines;   // filtered, in LST02 order
//     report.SubtotalMode = "1";
//     report.Print("월별 발행내역 ( 2024.05 )");
#pragma once

#include "invoices/issued_report.h"

namespace nq {

class KVPrt44 : public IssuedLinesReport {
public:
    KVPrt44();

    QString SubtotalMode = QStringLiteral("2");   // "1": a subtotal per document number

protected:
    void startReport() override;
    void pageHeaderPrinted() override;
    void printLine() override;
    QList<TemplateItem> sums() const override;
    bool subtotalAtEnd() const override { return subtotals(); }

private:
    bool subtotals() const { return SubtotalMode == u"1"; }

    long long doc17_ = 0, doc19_ = 0, tot17_ = 0, tot19_ = 0;
    QString previousDoc_;
    int seq_ = 0;
    bool firstOfPage_ = true;
    bool afterSubtotal_ = false;
};

} // namespace nq
