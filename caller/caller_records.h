// What the call window asks of records: the lookup, and the record windows of
// NQRun (through the caller link: this program never shows a record window of its
// own), whether a record exists, and the memo files. The tray window binds these to
// the call window's hooks.
//
// Never here: any window; the tables are the tray window's.
#pragma once

#include "caller/caller_lookup.h"
#include "common/data/caller_link.h"
#include "common/settings/routines_files.h"

#include <QString>

class QPlainTextEdit;

namespace nq {

class QtTable;

// Asks NQRun to carry the request out. When no NQRun of this user and program folder
// answers, starts NQRun from the program folder with the request as arguments. A
// reply other than "OK", or a start that fails, is shown. True when it was handed on.
bool AskRecordWindow(const CallerRequest& request);

bool OpenCallerRecord(const QString& phone, const QString& seri, const QString& mode, const QString& callKey);
bool NewCustomerFromCall(const QString& phone, const QString& callKey);
bool NewCompanyFromCall(const QString& phone, const QString& callKey);
bool NewConsultationFromCall(const QString& seri, const QString& name, const QString& phone, const QString& mode);

// Whether the customer (mode other than "C") or company numbered seri exists, in the
// program's own data set; its order and record come back.
bool CallerRecordExists(QtTable& customers, QtTable& companies, const QString& seri, const QString& mode);

void LoadCallerMemo(QPlainTextEdit& memo, const QString& seri, const QString& mode);
// Saves the memo changed in the box (read into it as `read`) onto the memo file as
// another PC may have saved it meanwhile, under the owner's record lock, as the memo
// window does (common/settings/routines_files.h: SaveMergedMemo). Saved, the box
// shows the memo as stored and true comes back; refused (the same lines changed
// elsewhere, the owner deleted), a message says why, the box keeps what was typed,
// and false.
bool SaveCallerMemo(QPlainTextEdit& memo, const MemoAsRead& read, const QString& seri, const QString& mode);

} // namespace nq
