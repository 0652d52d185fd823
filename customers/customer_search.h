// The customer quick search behind the search dialog: mode 1 names, information
// and phones (KVM65; "/number" seeks the management number; optionally the
// address KVM66 when nothing matches), mode 2 the address (KVM66), mode 3 the
// member number (NQM01). Texts compare without regard to case, and enter a filter
// only as quoted literals; the caller's base filter is kept, in parentheses.
//
// Works on a data set of its own over NQM.DBF; leaves it on the chosen or first
// matching customer, filtered on the matches. Shows nothing: the outcome carries
// the message the dialog puts on its message line.
//
//     CustomerSearch r = SearchCustomers(table, CustomerSearchMode::Names, "010-2468", base, false);
//     if (r.outcome == CustomerSearch::One) ... table stands on it
#pragma once

#include "common/data/quick_search.h"

#include <QString>

namespace nq {

class QtTable;

enum class CustomerSearchMode { Names = 1, Address = 2, MemberNumber = 3 };

using CustomerSearch = SearchOutcome;

// The filter of a search text in a field: blanks (and, for KVM65, "-") removed.
QString CustomerSearchFilter(const QString& field, const QString& text, const QString& callerFilter);

CustomerSearch SearchCustomers(QtTable& table, CustomerSearchMode mode, const QString& text,
                               const QString& callerFilter, bool continuous);

} // namespace nq
