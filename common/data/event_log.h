// The audit log KVEVENT.DBF: one appended row per logged save, deletion or
// renumbering of a main record and per clearing of all data. Writers open the log
// into a data set of their own, call WriteEvent once per change and close it.
// Rows are never changed afterwards, except the restore mark the viewer writes.
#pragma once

#include "xbase/result.h"

#include <QString>

namespace nq {

class QtTable;

inline constexpr const char* kEventLogFile = "KVEVENT.DBF";

// The fields of a row.
namespace eventlog {
inline const QString Date = QStringLiteral("KVEVENT01");       // "YYYY.MM.DD"
inline const QString Time = QStringLiteral("KVEVENT02");       // "HH:MM"
inline const QString Kind = QStringLiteral("KVEVENT03");       // below
inline const QString Action = QStringLiteral("KVEVENT04");     // "입력", "수정", "삭제", "변경", ...
inline const QString Number = QStringLiteral("KVEVENT05");     // the record's number (before a change)
inline const QString NewNumber = QStringLiteral("KVEVENT06");  // a renumbering's new number; the restore mark
inline const QString User = QStringLiteral("KVEVENT07");       // the current user's id
} // namespace eventlog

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
