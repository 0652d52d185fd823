// What the call window asks of records: the lookup, and the record windows of
// NQRun (through the caller link: this program never shows a record window of its
// own), whether a record exists, and the memo files. The tray window binds these to
// the call window's hooks.
//
// Never here: any window; the tables are the tray window's.
#pragma once

#include "caller/caller_lookup.h"
#include "common/data/caller_link.h"
#include "common/data/person_keys.h"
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

// The owner a call names: a company for mode "C", else a customer (not pinned).
Owner CallerOwner(const QString& seri, const QString& mode);

// Whether the pinned owner's record still holds its number (not renumbered, deleted,
// or deleted with its number given to another since it was pinned). An owner never
// pinned holds whatever its number names.
bool OwnerStillHolds(const Owner& owner);

// Reads the owner's memo into the box. An owner not pinned yet (the caller just
// shown) is pinned to the record that holds its number now (PinOwner); a pinned one
// whose record no longer holds its number shows an empty box: another owner's memo
// never shows under this caller.
void LoadCallerMemo(QPlainTextEdit& memo, Owner& owner);
// Saves the memo changed in the box (read into it as `read`) onto the memo file as
// another PC may have saved it meanwhile, under the owner's record lock, as the memo
// window does (common/settings/routines_files.h: SaveMergedMemo), and only while the
// pinned record still holds the owner's number (owners/side_records.h:
// WriteForOwner). Saved, the box shows the memo as stored and true comes back;
// refused (no right to change, the same lines changed elsewhere, the owner
// renumbered, deleted, or its number given to another), a message says why, the box
// keeps what was typed, and false.
bool SaveCallerMemo(QPlainTextEdit& memo, const MemoAsRead& read, const Owner& owner);

} // namespace nq
