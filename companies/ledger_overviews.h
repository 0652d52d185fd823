// The two company-wide views of the ledger window, as lists without a screen: the
// companies that still owe a balance (their last ledger row's balance is not 0),
// and the dealings between two dates with their companies' details. Each reads
// the tables through data sets of its own and changes nothing.
//
// A list stops at 1,000 rows; `cut` then says that more rows were there, for the
// window to say so under its grid. The receivables reach each company's last row
// through the KVLST01 tag (one seek a company, not a filter over the whole ledger).
//
//     const xb::Result<OverviewList> owing = ListCompanyBalances(GetDataFolder(), "C");
//     if (!SaveOverviewWorkbook(*owing, path, error)) ...
#pragma once

#include "xbase/result.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace nq {

inline constexpr int kOverviewRowLimit = 1000;

struct OverviewList {
    QStringList headers;
    QVector<int> numericColumns;     // right-aligned, written to a workbook as numbers (sequence,
                                     // company number, amounts, record number)
    QVector<QStringList> rows;
    bool cut = false;                // more rows than the limit were found
};

// The receivables grid's 18 columns, one row per company (KVM05 order) whose last
// ledger row of this kind has a balance other than 0.
[[nodiscard]] xb::Result<OverviewList> ListCompanyBalances(const QString& dataFolder, const QString& kind);

// The period grid's 26 columns: the rows of kind "C" dated from `from` to `to`
// (texts compared; a start without rows begins at the next date), each with its
// company's details when the company is found by the first ten characters of
// KVLST01.
[[nodiscard]] xb::Result<OverviewList> ListPeriodDealings(const QString& dataFolder, const QString& from,
                                                         const QString& to);

// What is said under a grid whose list stopped at the limit (empty when it did not).
QString OverviewCutNotice(const OverviewList& list);

// "<program>/DOC/ZENTUQ-<topic>-YY-MM-DD-HH.xlsx".
QString OverviewWorkbookProposal(const QString& topic, const QDateTime& now);

// Writes the list (a heading row, then the rows; the numeric columns as number
// cells) as one sheet; false with the reason when no whole workbook could be written.
bool SaveOverviewWorkbook(const OverviewList& list, const QString& path, QString& error);

} // namespace nq
