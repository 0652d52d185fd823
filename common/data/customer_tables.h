// The customer table NQM.DBF, the point and stock ledger NQS.DBF and the product
// table NQG.DBF: their field layouts, index tags and openers.
//
// Numeric fields hold whole numbers. Their widths leave room for a sign and, for
// the running totals of points, for sums beyond what one entry can hold.
#pragma once

#include "xbase/result.h"
#include "xbase/schema.h"

#include <QString>

namespace nq {

class QtTable;

xb::FieldList nqmFields();
xb::FieldList nqsFields();
xb::FieldList nqgFields();
xb::TagList nqmTags();
xb::TagList nqsTags();
xb::TagList nqgTags();

// The customer openers always open in the data folder of the settings (the folder
// argument is kept for the common opener signature) and build the tags only when
// the index file is missing: a rebuild request is not honoured.
xb::Status OpenTableNQM(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableNQS(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableNQG(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);

} // namespace nq
