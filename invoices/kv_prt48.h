// KVPrt48: the issued lines by company (" 업체별 세금계산서 발행내역"), printed from the
// template KVPRT#48.txt of the data folder's sys: lines 0-4 head every page, line 5
// opens a company's block, line 6 separates two documents, line 7 is one line (the
// party's name, registration and number on its first line only, the company's
// document count and the number on a document's first line only, date, item,
// product details and the amounts), lines 8-9 the subtotal of a company (.Sum17,
// .Sum19, .SumAll, .SumSeq documents), lines 10-11 the totals after the last line
// (.Tot17, .Tot19, .TotAll, .TotSeq), lines 12-13 close every page. After the last
// line the last company's subtotal is printed only when the report covers all
// companies. The Excel target gets one row per line.
//
// A document is one party's lines of one number: two parties that use the same
// number count as two documents.
//
//     KVPrt48 report;
//     report.HeaderSet = &parties; report.LineSet = &lines;   // filtered, in LST01 order
//     report.AllCompanies = true;
//     report.Print("업체별 세금계산서 발행내역 ( 월별: 2024.05 )");
#pragma once

#include "invoices/issued_report.h"

namespace nq {

class KVPrt48 : public IssuedLinesReport {
public:
    KVPrt48();

    bool AllCompanies = true;

protected:
    void startReport() override;
    void pageHeaderPrinted() override;
    void printLine() override;
    QList<TemplateItem> sums() const override;
    bool subtotalAtEnd() const override { return AllCompanies; }

private:

    long long sum17_ = 0, sum19_ = 0, tot17_ = 0, tot19_ = 0;
    int companyDocs_ = 0, reportDocs_ = 0;
    QString previousParty_, previousDoc_;
    bool firstLine_ = true;
    bool firstOfPage_ = true;
    bool blockStarts_ = true;
};

} // namespace nq
