// The issued lines of all parties, without a screen: the party name of a line for the
// list's calculated columns and the reports (cached per number, so only rows shown
// cost a seek), the range and company filters of the reports, and the tidy that brings every document number to one width so that they sort as text.
//
// The tidy pads a shorter number on the left with "0" to the width and the month and
// day to two digits; a blank year, month or day stays blank. Numbers of one party that
// would become the same ("9" and "09" at width 4 both "0009") are refused before
// anything is written: the caller lists them and the table stays as it was.
#pragma once

#include "common/data/qt_table.h"
#include "xbase/result.h"

#include <QHash>
#include <QStringList>

namespace nq {

// The party columns of a line: name, representative and registration number of the
// party row of the line's number (empty when there is none), looked up once per
// number in the owner's JHDOC.DBF (which it keeps open in any order: a look-up puts
// the table back on its order and record).
class PartyLookup {
public:
    struct Party {
        QString number, name, representative, registration;
    };
    explicit PartyLookup(QtTable& parties) : parties_(parties) {}
    const Party& of(const QString& number);
    void forget() { cache_.clear(); }

private:
    QtTable& parties_;
    QHash<QString, Party> cache_;
};

// The reports over the issued lines: the period report (all lines, optional
// subtotals per document) and the company report (subtotals per company).
enum class IssuedReport { Period, ByCompany };

// The range the range dialog gives: 1 one day ("YYYY.MM.DD" in from), 2 one month
// ("YYYY.MM"), 3 a period from .. to (both "YYYY.MM.DD", inclusive).
struct IssuedRange {
    int kind = 0;
    QString from;
    QString to;
};

QString IssuedReportTitle(IssuedReport report, const IssuedRange& range);

// The filter of the lines of the range; the typed dates enter it quoted.
QString IssuedRangeFilter(const IssuedRange& range);

inline constexpr const char* kNoSuchCompany = "해당 업체가 없습니다.";

// The condition on LST01 that keeps the lines of the parties named exactly `name`
// (party rows only, every party of that name); fails with kNoSuchCompany when no
// party has the name. `parties` is put back on its order and record.
xb::Result<QString> CompanyLinesCondition(QtTable& parties, const QString& name);

inline constexpr int kMaxDocWidth = 10;

// The number padded to the width (a number as long or longer stays as it is).
QString TidiedNumber(const QString& number, int width);

// "관리번호 / 문서번호 -> 새 문서번호" lines for every collision; empty when none.
xb::Result<QStringList> TidyCollisions(QtTable& lines, int width);

// Rewrites the current line as the tidy does (locked, written, let go); false in the
// result when it needed no change.
xb::Result<bool> TidyLine(QtTable& lines, int width);

} // namespace nq
