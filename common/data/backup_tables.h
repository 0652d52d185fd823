// The backup history KVBACK.DBF: one row per finished backup, newest first by its
// tag KVBACK01 (date and time, descending). Written by the backup, listed by its window.
#pragma once

#include "xbase/schema.h"

#include <QString>

namespace nq {

inline constexpr const char* kBackupHistoryFile = "KVBACK.DBF";

namespace backuplog {
inline const QString Date = QStringLiteral("KVBACK01");      // "YYYY.MM.DD"
inline const QString Time = QStringLiteral("KVBACK02");      // "HH:MM"
inline const QString Computer = QStringLiteral("KVBACK03");  // the PC's name
inline const QString Place = QStringLiteral("KVBACK04");     // the archive's full name, or "웹" + its name
inline const QString Size = QStringLiteral("KVBACK05");      // megabytes, at most one decimal
inline const QString Count = QStringLiteral("KVBACK11");     // the master record count
} // namespace backuplog

xb::FieldList backupHistoryFields();

} // namespace nq
