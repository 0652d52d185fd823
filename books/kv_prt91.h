// KVPrt91: the cash book over a period, from KVPRT#91.txt: the month tables of the
// period (COIN\DB<YYYYMM>.DBF) one after another in day order, a month without a
// table skipped and never made. A page head of six lines (.TITLE centred, .HEAD the
// period); one line per row inside the period that passes the summary, note and VAT
// choices (line 7 separates, line 8 holds it; an Excel row each); after the last row
// the lists by summary and by note (each as chosen) and the totals, with the VAT sums
// unless only rows without VAT are printed. Line 9 closes every page. A print from
// the current record starts at the row the cash window stands on and goes on through
// the period.
//
// Sums are 64-bit and print whole; the group lists have no cap. A period without a
// single month table prints its page head and zero totals.
//
//     KVPrt91 report;
//     report.FromDate = "2024.01.01"; report.ToDate = "2024.03.31"; report.VatMode = "2";
//     report.Print("기간별 금전관리");
#pragma once

#include <QString>

#include <cstdint>

namespace nq {

class KVPrt91 {
public:
    bool AllowRange = true;
    QString FromDate;             // "YYYY.MM.DD"
    QString ToDate;
    QString VatMode = "3";        // "1" only VAT rows, "2" only the others, else all
    QString NoSummaryTotals = "N";
    QString NoNoteTotals = "N";
    QString NoBalance = "N";
    QString SummaryFilter;        // blank: every summary
    QString NoteFilter;           // blank: every note
    // The row the window stands on: its month "YYYY.MM" and record number (0: none).
    // A print from the current record starts there; a row the period or the choices
    // leave out is outside the print's range.
    QString CurrentMonth;
    std::uint32_t CurrentRecord = 0;

    // A missing template stops the report with a message before anything is asked.
    void Print(const QString& title);
};

} // namespace nq
