// The current user of this PC and the user's rights.
//
// The user's name, id and six rights live in section PASS of the per-PC KVSTRING.INI
// (written by the login); PassNoUse in the data folder's LOG/KVUSER.INI turns the whole
// login off, and then every right is granted. Nothing is cached: every call reads
// the files again, so a change takes effect at the next check. Missing files or keys
// give a user "사용자" with id "ZENTUQ" and every right.
//
// Windows enable their buttons by these tests when they enter their viewing state
// (add by CanAdd, change by CanChange, delete by CanDelete, reports by CanPrint,
// settings by CanAdmin); guarded menu entries show ShowNoAdminRight or
// ShowNoMoneyRight when the test fails.
#pragma once

#include <QString>

namespace nq {

// True when the data folder's PassNoUse is exactly "Y" (the default).
bool IsLoginOff();

// The current user's name (NAME, default "사용자") and id (ID, default "ZENTUQ"),
// upper-cased as all option strings are read.
QString GetUserName();
QString GetUserID();
// The id of the user logged in on this PC, for the audit log: GetUserID, or none
// (empty) while the login is off, whoever logged in before it was turned off.
QString LoggedInUserID();

// A right is granted when the login is off, or its key is anything but "N" (after
// upper-casing, so "n" denies too).
bool CanAdd();           // ADD
bool CanChange();        // REP
bool CanDelete();        // DEL
bool CanPrint();         // PRT
bool CanAdmin();         // SUP: users, server settings, system check, backup, restore
bool CanUseMoneyBooks(); // COS: cash, bank, loan and card books

// The refusal messages (information box); always true.
bool ShowNoAdminRight();
bool ShowNoMoneyRight();

// The rights a write needs, checked where the record is written, whichever window,
// key or program began it: a new record CanAdd, a change CanChange, a delete
// CanDelete.
enum class WriteRight { Add, Change, Delete };
// "자료입력 권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오." (수정, 삭제).
QString NoWriteRightMessage(WriteRight right);
bool HasWriteRight(WriteRight right);
// True when granted; otherwise shows NoWriteRightMessage and false.
bool CheckWriteRight(WriteRight right);

} // namespace nq
