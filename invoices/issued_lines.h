// The issued lines of all parties, without a screen: the party name of a line for the
// list's calculated columns (cached per number, so only rows shown cost a seek), and
// the tidy that brings every document number to one width so that they sort as text.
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

// The party columns of a line: name and representative of the party row of the
// line's number (empty when there is none), looked up once per number.
class PartyLookup {
public:
    struct Party {
        QString number, name, representative, registration;
    };
    explicit PartyLookup(const QString& folder) : folder_(folder) {}
    const Party& of(const QString& number);
    void forget() { cache_.clear(); }

private:
    QString folder_;
    QtTable parties_;
    QHash<QString, Party> cache_;
};

inline constexpr int kMaxDocWidth = 10;

// The number padded to the width (a number as long or longer stays as it is).
QString TidiedNumber(const QString& number, int width);

// "관리번호 / 문서번호 -> 새 문서번호" lines for every collision; empty when none.
xb::Result<QStringList> TidyCollisions(QtTable& lines, int width);

// Rewrites the current line as the tidy does (locked, written, let go); false in the
// result when it needed no change.
xb::Result<bool> TidyLine(QtTable& lines, int width);

} // namespace nq
