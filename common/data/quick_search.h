// The search step of every quick-search dialog: a typed text turned into a filter
// on a data set of the dialog's own, or into a seek on one of its tags, and the
// outcome counted as none, one or many. Typed text and the caller's base filter
// enter the expression only as quoted literals and in parentheses; a filter that
// does not compile comes back as a failing status, never as "every record".
//
// Shows nothing and owns no table: the dialog (common/windows/quick_search_dialog.h)
// puts the message on its line; a module's own search (customers/customer_search.h)
// builds its modes from these pieces.
//
//     QString f = WithBaseFilter(ContainsFilter("KVM66", words), base);
//     SearchOutcome r = FilterAndCount(table, f);   // table on the first match
#pragma once

#include "xbase/result.h"

#include <QString>
#include <QStringList>

namespace nq {

class QtTable;

inline constexpr const char* kSearchNoMatch = "해당자료가 없습니다. 찾을 자료를 다시 입력하세요";
inline constexpr const char* kSearchManyFormat = "해당자료가 %1개 존재합니다.";

struct SearchOutcome {
    enum Outcome { None, One, Many } outcome = None;
    int count = 0;
    QString message;      // for the message line; empty when exactly one was found
    xb::Status status;    // a failing table or filter
};

// `text` contained in `field`, without regard to the case of Latin letters (a name
// typed in small letters finds one stored in capitals, and the other way round).
QString ContainsFilter(const QString& field, const QString& text);

// The expression and the caller's base filter, which is parenthesised; either may
// be empty.
QString WithBaseFilter(const QString& expression, const QString& baseFilter);

// Filters the table on the expression (none when empty), counts the matches and
// stands on the first. `noMatch` is the message of none. For the search data sets,
// which have no scope: counting switches the order, which drops a scope.
SearchOutcome FilterAndCount(QtTable& table, const QString& expression,
                             const QString& noMatch = QString::fromUtf8(kSearchNoMatch));

// Seeks the keys in turn on the tag inside the base filter: the first found is the
// one outcome; none gives `missing` as the message.
SearchOutcome SeekOne(QtTable& table, const QString& tag, const QStringList& keys, const QString& baseFilter,
                      const QString& missing = QString::fromUtf8(kSearchNoMatch));

// A failing status as an outcome (its message on the line).
SearchOutcome SearchFailed(xb::Status status);

} // namespace nq
