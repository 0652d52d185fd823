// The audit log KVEVENT.DBF: one appended row per logged save, deletion or
// renumbering of a main record and per clearing of all data. Writers open the log
// into a data set of their own, call WriteEvent once per change and close it.
// Rows are never changed afterwards, except the restore mark the viewer writes.
#pragma once

#include "xbase/result.h"

#include <QString>

namespace nq {

class QtTable;

// Kinds of rows (KVEVENT03).
inline const QString kEventCustomer = QStringLiteral("NQM");
inline const QString kEventCompany = QStringLiteral("KVC");
inline const QString kEventOneNumber = QStringLiteral("ONE");
inline const QString kEventBulk = QStringLiteral("ALL");

// Opens the log in the data folder: builds its tags KVEVENT01 (date) and KVEVENT05
// (number) when the index file is missing, opens it shared (full commit when asked
// and automatic saving is on) in date order. The rebuild flag is not honoured.
xb::Status OpenEventLog(const QString& folder, QtTable& log, bool fullCommit, bool rebuild = false);

// Appends one row: today's date, the time "HH:MM", kind, action, number, new number
// and the current user's id; values longer than their field are cut to its width.
xb::Status WriteEvent(const QString& kind, const QString& action, const QString& number,
                      const QString& newNumber, QtTable& log);

} // namespace nq
