// The login users: up to 30 users of KVPASS21.DBF in the data folder (record n is
// slot n) with their rights, how a password is kept, and what a login leaves for the
// rights routines (section PASS of the per-PC KVSTRING.INI, common/settings/rights.h).
// Slot 1 is the administrator, who always has every right.
//
// A password is never stored in clear: UserPass holds a salted PBKDF2-SHA256 hash of
// the upper-cased password (case does not matter at the login). A value that is no
// such hash (an old table's clear text) still matches, case ignored, and is hashed at
// the next save. No password is written to a log, a message or a settings file.
// Never here: windows, message boxes.
//
//     QtTable table;
//     xb::Result<LoginSlots> users = ReadLoginUsers(table);
//     LoginCheck check = CheckLogin(*users, id, password);
//     if (check.outcome == LoginOutcome::LoggedIn) WriteCurrentUser(*users, check.slot);
#pragma once

#include "xbase/result.h"
#include "xbase/schema.h"

#include <QString>

#include <array>

namespace nq {

class QtTable;

inline constexpr const char* kLoginUsersFile = "KVPASS21.DBF";
inline constexpr int kLoginSlots = 30;

// The texts of the flags.
inline constexpr const char16_t* kGranted = u"가능";
inline constexpr const char16_t* kDenied = u"불가";
inline constexpr const char16_t* kActive = u"사용";
inline constexpr const char16_t* kStopped = u"중지";

// One slot, the table's eleven fields in order.
struct UserRec {
    QString UserName, UserID, UserPass;
    QString UserAdd, UserRep, UserDel, UserPrt, UserCos, UserCMS, UserSup;
    QString UserEna;
    friend bool operator==(const UserRec&, const UserRec&) = default;
};
using LoginSlots = std::array<UserRec, kLoginSlots>;

xb::FieldList loginUserFields();

// Opens KVPASS21.DBF of the data folder shared.
xb::Status OpenLoginUsers(QtTable& table);

// The 30 users as the editor shows them: the table's records trimmed (an empty add,
// change, delete, print, money-book or transfer right reads "가능", an empty
// administrator right "불가"); users past the records empty, every right "불가",
// stopped; slot 1 named "전산관리자" with every right and active. Opens the table
// when it is not open.
xb::Result<LoginSlots> ReadLoginUsers(QtTable& table);

// Writes the users into records 1 to 30 (appending what is missing), each locked,
// written and committed on its own; a slot without an ID is stopped. UserPass is
// written as the slot holds it: hash typed passwords first (HashPassword). Given
// `start` (the users as the editor read them), a record there already takes only the
// fields that differ from it, so that what another seat saved meanwhile stays; a
// user typed into a slot another seat filled meanwhile goes to a slot empty now, and
// one another seat emptied meanwhile that was changed here is written whole. Refused
// before anything is written (BadInput, naming the slot) when no empty slot is left
// for it, or when the users so merged would break the login (LoginSaveProblem, with
// `loginOn` as the login will be).
xb::Status WriteLoginUsers(QtTable& table, const LoginSlots& users, const LoginSlots* start = nullptr,
                           bool loginOn = false);

// What makes a save break the login (empty when nothing), naming the slot: with the
// login on, slot 1 without an ID or password; two users with one ID, case ignored.
QString LoginSaveProblem(const LoginSlots& users, bool loginOn);

// A new salted hash of the upper-cased password.
QString HashPassword(const QString& password);
bool IsPasswordHash(const QString& stored);
// The typed password against the stored value: a hash, or an old clear text compared
// without regard to case. An empty stored or typed password never matches.
bool PasswordMatches(const QString& stored, const QString& typed);

enum class LoginOutcome { LoggedIn, Refused, NobodyCanLogIn };
struct LoginCheck {
    LoginOutcome outcome = LoginOutcome::Refused;
    int slot = 0;   // 1..30 when logged in
};

// True when some slot is active with an ID and a password.
bool AnyoneCanLogIn(const LoginSlots& users);

// The active slot whose ID (case ignored) and password match.
LoginCheck CheckLogin(const LoginSlots& users, const QString& id, const QString& password);

// Section PASS of KVSTRING.INI for the user of slot n (1..30): NAME, ID and the six
// rights "Y" or "N" ("가능" grants); slot 1 gets every right. The rights are read from
// there, so a write that fails leaves the previous user's: the log-in must not go on.
[[nodiscard]] xb::Status WriteCurrentUser(const LoginSlots& users, int slot);

} // namespace nq
