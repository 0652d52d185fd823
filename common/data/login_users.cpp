/*
 * Keeps the login users, one table record per slot, and checks logins against them. ReadLoginUsers
 * starts every slot with denied rights and a stopped state, lays the records over them in order
 * and forces slot 1 to be the administrator. WriteLoginUsers either writes every slot whole or,
 * when given the slots as this seat first read them, reads the stored slots again, places and
 * merges only this seat's changes, checks the merged result with LoginSaveProblem, and writes
 * record by record through ReleaseRecord. Passwords are stored as a salted PBKDF2-SHA256 hash of
 * the upper-cased text, and a stored plain password still matches. WriteCurrentUser copies the
 * logged-in slot's rights into the settings as Y or N.
 */
#include "common/data/login_users.h"

#include "common/data/changed_fields.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>

namespace nq {
namespace {

// "$P2$" + salt + "$" + key, both base64: 4 + 24 + 1 + 44 bytes.
const QString kHashMark = QStringLiteral("$P2$");
// With a 16-byte salt and a 32-byte key, base64 gives 24 and 44 characters, so a hash is 4 + 24 +
// 1 + 44 = 73 characters, which fits the 80-wide USERPASS field.
constexpr int kRounds = 100000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt)
{
    // The password is upper-cased before hashing, so hashed passwords match without regard to
    // case, just as plain stored ones do.
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUpper().toUtf8(), salt,
                                              kRounds, kKeyBytes);
}

// Compares without stopping at the first difference.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Every byte is ORed into `diff`, so the time taken does not reveal where the first differing
    // byte lies.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QString orGranted(const QString& value)
{
    // An empty right field reads as granted; ReadLoginUsers applies this to every right except
    // UserSup.
    return value.isEmpty() ? QString::fromUtf16(kGranted) : value;
}

// The field names must stay in the same order as the members in fieldsOf, because both are indexed
// by the same 0..10.
const QString kFields[] = {"UserName", "UserID", "UserPass", "UserAdd", "UserRep", "UserDel",
                           "UserPrt",  "UserCos", "UserCMS", "UserSup", "UserEna"};

QString* fieldsOf(UserRec& u, int i)
{
    QString* all[] = {&u.UserName, &u.UserID,  &u.UserPass, &u.UserAdd, &u.UserRep, &u.UserDel,
                      &u.UserPrt,  &u.UserCos, &u.UserCMS,  &u.UserSup, &u.UserEna};
    // `i` must be in 0..10; every caller loops exactly that range.
    return all[i];
}

// Takes the slot by value and keeps its ID and password, changing only the name, the rights and
// the active state.
UserRec administrator(UserRec slot)
{
    const QString granted = QString::fromUtf16(kGranted);
    slot.UserName = QStringLiteral("전산관리자");
    slot.UserAdd = slot.UserRep = slot.UserDel = slot.UserPrt = slot.UserCos = slot.UserCMS = slot.UserSup = granted;
    slot.UserEna = QString::fromUtf16(kActive);
    return slot;
}

} // namespace

xb::FieldList loginUserFields()
{
    return {charField("USERNAME", 10), charField("USERID", 14),  charField("USERPASS", 80),
            charField("USERADD", 4),   charField("USERREP", 4),  charField("USERDEL", 4),
            charField("USERPRT", 4),   charField("USERCOS", 4),  charField("USERCMS", 4),
            charField("USERSUP", 4),   charField("USERENA", 4)};
}

xb::Status OpenLoginUsers(QtTable& table)
{
    table.setTableName(QString::fromLatin1(kLoginUsersFile));
    return OpenTableInDataFolder(GetDataFolder(), table, false);
}

xb::Result<LoginSlots> ReadLoginUsers(QtTable& table)
{
    if (!table.isOpen())
        if (xb::Status opened = OpenLoginUsers(table); !opened)
            return opened;
    LoginSlots users;
    // Slots past the last record keep these defaults: denied rights, stopped, and empty name, ID
    // and password.
    for (UserRec& slot : users) {
        slot.UserAdd = slot.UserRep = slot.UserDel = slot.UserPrt = slot.UserCos = slot.UserCMS = slot.UserSup =
            QString::fromUtf16(kDenied);
        slot.UserEna = QString::fromUtf16(kStopped);
    }
    int n = 0;
    xb::Status s = table.goTop();
    // Reads records in order until the end of the table or until every slot is filled; extra
    // records are ignored. A failed skip or goTop ends the loop and is returned below.
    for (; s && !table.eof() && n < kLoginSlots; s = table.skip()) {
        UserRec& slot = users[std::size_t(n++)];
        for (int i = 0; i < 11; ++i)
            *fieldsOf(slot, i) = table.trimmed(kFields[i]);
        slot.UserAdd = orGranted(slot.UserAdd);
        slot.UserRep = orGranted(slot.UserRep);
        slot.UserDel = orGranted(slot.UserDel);
        slot.UserPrt = orGranted(slot.UserPrt);
        slot.UserCos = orGranted(slot.UserCos);
        slot.UserCMS = orGranted(slot.UserCMS);
        // Unlike the other rights, an empty UserSup means denied.
        if (slot.UserSup.isEmpty())
            slot.UserSup = QString::fromUtf16(kDenied);
    }
    if (!s)
        return s;
    // Slot 1 always comes back as the administrator, whatever its record holds.
    users[0] = administrator(users[0]);
    return users;
}

namespace {

// A slot as it is stored: the administrator with every right, a slot without an ID
// stopped.
UserRec storedForm(const LoginSlots& held, int n)
{
    // Slot numbers here are 1-based; slot 1 is compared in its administrator form, so a change to
    // its name or rights does not count as an edit.
    UserRec slot = n == 1 ? administrator(held[0]) : held[std::size_t(n - 1)];
    if (slot.UserID.trimmed().isEmpty())
        slot.UserEna = QString::fromUtf16(kStopped);
    return slot;
}

bool isEmptySlot(const UserRec& user)
{
    return user.UserName.trimmed().isEmpty() && user.UserID.trimmed().isEmpty();
}

// Where a slot this seat changed is written, and whether whole (a user put into a
// slot that holds nothing of another seat's) or only the fields changed here.
struct UserPlace {
    int at = 0;   // 0: no slot left
    bool whole = false;
};
using UserPlaces = std::array<UserPlace, kLoginSlots>;

// A user added here goes to its slot while that is still empty, else to the first
// slot empty now that this seat neither writes nor gave away; a user another seat
// removed meanwhile that this seat changed is kept, whole, in its slot.
UserPlaces placesOf(const LoginSlots& start, const LoginSlots& users, const LoginSlots& stored)
{
    UserPlaces places;
    std::array<bool, kLoginSlots> taken{};
    for (int n = 1; n <= kLoginSlots; ++n) {
        const std::size_t i = std::size_t(n - 1);
        // A slot is unavailable for a moved user if it is slot 1, holds something stored now, or
        // is one this seat is writing itself.
        taken[i] = n == 1 || !isEmptySlot(stored[i]) || storedForm(start, n) != storedForm(users, n);
        // A slot that this seat filled and that is still empty in the table is written whole.
        places[i] = {n, !isEmptySlot(users[i]) && isEmptySlot(stored[i])};
    }
    for (int n = 2; n <= kLoginSlots; ++n) {
        const std::size_t i = std::size_t(n - 1);
        // Only a user typed into a slot that was empty when read, whose slot another seat has
        // filled meanwhile, is moved.
        if (!isEmptySlot(start[i]) || isEmptySlot(users[i]) || isEmptySlot(stored[i]))
            continue;
        // The search starts at slot 2. For example, with taken = [true, false, true, ...] the
        // first free index is 1, which is slot 2; 0 means no slot is left.
        const auto free = std::find(taken.begin() + 1, taken.end(), false);
        places[i] = {free == taken.end() ? 0 : int(free - taken.begin()) + 1, true};
        if (free != taken.end())
            *free = true;
    }
    return places;
}

// The users as stored once this seat's changes are laid onto those stored now.
LoginSlots mergedUsers(const LoginSlots& start, const LoginSlots& users, const LoginSlots& stored,
                       const UserPlaces& places)
{
    LoginSlots merged = stored;
    for (int n = 1; n <= kLoginSlots; ++n) {
        const std::size_t i = std::size_t(n - 1);
        const UserPlace& place = places[i];
        // Slots this seat left as read, and users that found no slot, leave the stored slot as it
        // is.
        if (storedForm(start, n) == storedForm(users, n) || place.at == 0)
            continue;
        UserRec& into = merged[std::size_t(place.at - 1)];
        if (place.whole) {
            into = users[i];
            continue;
        }
        // In a slot that is not written whole, each of the 11 fields is combined from what this
        // seat read, what it holds now and what is stored, through MergedValue.
        UserRec from = start[i], now = users[i];
        for (int f = 0; f < 11; ++f)
            *fieldsOf(into, f) = MergedValue(*fieldsOf(from, f), *fieldsOf(now, f), *fieldsOf(into, f));
    }
    return merged;
}

} // namespace

xb::Status WriteLoginUsers(QtTable& table, const LoginSlots& users, const LoginSlots* start, bool loginOn)
{
    UserPlaces places;
    // Without `start` every slot is written whole into its own place.
    for (int n = 1; n <= kLoginSlots; ++n)
        places[std::size_t(n - 1)] = {n, !start};
    if (start) {
        const xb::Result<LoginSlots> stored = ReadLoginUsers(table);
        if (!stored)
            return stored.status();
        places = placesOf(*start, users, *stored);
        // Nothing is written if even one moved user has no slot.
        for (int n = 1; n <= kLoginSlots; ++n)
            if (places[std::size_t(n - 1)].at == 0)
                return xb::Status::failure(
                    xb::ErrorKind::BadInput,
                    QStringLiteral("다른 PC에서 사용자를 등록하는 사이에 빈 칸이 모두 차서 %1번 칸에 입력한 사용자 "
                                   "\"%2\"을(를) 넣을 칸이 없습니다. 아무것도 저장하지 않았습니다.\r\r창을 닫고 다시 "
                                   "열어 쓰지 않는 사용자를 지운 뒤 등록하십시오.")
                        .arg(n)
                        .arg(users[std::size_t(n - 1)].UserName)
                        .toStdString());
        // Judged on the users as they will be stored; said as coming from the other PC
        // only where this PC's own entries are not at fault.
        const QString problem = LoginSaveProblem(mergedUsers(*start, users, *stored, places), loginOn);
        // The problem is blamed on the other PC only when this seat's own slots pass the same
        // check.
        if (!problem.isEmpty())
            return xb::Status::failure(
                xb::ErrorKind::BadInput,
                (LoginSaveProblem(users, loginOn).isEmpty()
                     ? QStringLiteral("다른 PC에서 사용자를 고쳐 저장한 것과 합치면 로그인이 맞지 않아 아무것도 "
                                      "저장하지 않았습니다.\r\r") + problem
                     : problem)
                    .toStdString());
    }
    for (int n = 1; n <= kLoginSlots; ++n) {
        const UserPlace& place = places[std::size_t(n - 1)];
        // A slot this seat left as it read it writes nothing: where the records are
        // there already, what another seat stored in them stays.
        if (start && storedForm(*start, n) == storedForm(users, n) && n <= int(table.recordCount()))
            continue;
        // The slots before a place past the records, made empty and stopped.
        while (int(table.recordCount()) < place.at - 1) {
            xb::Status s = table.append();
            if (s)
                s = table.setText(QStringLiteral("UserEna"), QString::fromUtf16(kStopped));
            if (xb::Status made = ReleaseRecord(table, s); !made)
                return made;
        }
        const bool made = place.at > int(table.recordCount());
        xb::Status placed = made ? table.append() : table.go(std::uint32_t(place.at));
        // An appended record is not locked here, while an existing one is locked before writing;
        // both are released by ReleaseRecord.
        if (placed && !made)
            placed = table.lockRecord();
        if (!placed)
            return placed;
        UserRec now = storedForm(users, n);
        UserRec from = start ? storedForm(*start, n) : UserRec{};
        FieldEdits edits;
        for (int i = 0; i < 11; ++i)
            edits.push_back({kFields[i], *fieldsOf(from, i), *fieldsOf(now, i)});
        // `made || place.whole` tells WriteChangedFields whether the record is new or taken whole.
        // A failed write is dropped and the record unlocked before the error is returned.
        if (xb::Status written = ReleaseRecord(table, WriteChangedFields(table, edits, made || place.whole)); !written)
            return written;
    }
    return {};
}

QString LoginSaveProblem(const LoginSlots& users, bool loginOn)
{
    const UserRec& admin = users[0];
    // With login on, slot 1 must have both an ID and a password.
    if (loginOn && (admin.UserID.trimmed().isEmpty() || admin.UserPass.trimmed().isEmpty()))
        return QStringLiteral("1번 전산관리자의 아이디와 패스워드를 입력하십시오.\r"
                              "전산관리자 없이 로그인을 사용하면 관리자 기능을 쓸 수 없습니다.");
    for (int i = 0; i < kLoginSlots; ++i) {
        // IDs are compared trimmed and upper-cased, and only the first duplicate pair found is
        // reported, with 1-based slot numbers.
        const QString id = users[std::size_t(i)].UserID.trimmed().toUpper();
        if (id.isEmpty())
            continue;
        for (int j = i + 1; j < kLoginSlots; ++j)
            if (users[std::size_t(j)].UserID.trimmed().toUpper() == id)
                return QStringLiteral("%1번과 %2번 사용자의 아이디가 같습니다.\r"
                                      "아이디는 사용자마다 달라야 합니다 ( 대소문자 구분 없음 ).")
                    .arg(i + 1)
                    .arg(j + 1);
    }
    return {};
}

QString HashPassword(const QString& password)
{
    QByteArray salt(kSaltBytes, '\0');
    // Fills kSaltBytes / 4 = 4 32-bit words, which is exactly the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return kHashMark + QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(derive(password, salt).toBase64());
}

bool IsPasswordHash(const QString& stored)
{
    // A stored hash has exactly three '$': two in the mark and one between the salt and the key.
    return stored.startsWith(kHashMark) && stored.count(QLatin1Char('$')) == 3;
}

bool PasswordMatches(const QString& stored, const QString& typed)
{
    const QString value = stored.trimmed();
    if (value.isEmpty() || typed.isEmpty())
        return false;
    // A value that is not a hash is compared as a plain password, ignoring case.
    if (!IsPasswordHash(value))
        return value.compare(typed, Qt::CaseInsensitive) == 0;
    // After the mark, parts[0] is the salt and parts[1] the key; missing parts come back empty
    // through value().
    const QStringList parts = value.mid(kHashMark.size()).split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts.value(0).toLatin1());
    const QByteArray key = QByteArray::fromBase64(parts.value(1).toLatin1());
    return sameBytes(derive(typed, salt), key);
}

bool AnyoneCanLogIn(const LoginSlots& users)
{
    for (const UserRec& slot : users)
        if (slot.UserEna == QString::fromUtf16(kActive) && !slot.UserID.trimmed().isEmpty() &&
            !slot.UserPass.trimmed().isEmpty())
            return true;
    return false;
}

LoginCheck CheckLogin(const LoginSlots& users, const QString& id, const QString& password)
{
    // When no slot is active with both an ID and a password, login is not refused; the outcome is
    // NobodyCanLogIn.
    if (!AnyoneCanLogIn(users))
        return {LoginOutcome::NobodyCanLogIn, 0};
    const QString wanted = id.trimmed();
    for (int n = 0; n < kLoginSlots; ++n) {
        const UserRec& slot = users[std::size_t(n)];
        // An empty ID matches no slot. IDs compare without regard to case, and a stopped slot is
        // passed over even if its password matches.
        if (wanted.isEmpty() || slot.UserEna != QString::fromUtf16(kActive) ||
            slot.UserID.trimmed().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (PasswordMatches(slot.UserPass, password))
            return {LoginOutcome::LoggedIn, n + 1};
    }
    return {LoginOutcome::Refused, 0};
}

xb::Status WriteCurrentUser(const LoginSlots& users, int slot)
{
    // `slot` is 1-based; slot 1 is written with the administrator's name and rights.
    const UserRec user = slot == 1 ? administrator(users[0]) : users[std::size_t(slot - 1)];
    const auto right = [](const QString& flag) {
        // Only the exact granted value becomes "Y"; anything else, an empty value included,
        // becomes "N".
        return flag == QString::fromUtf16(kGranted) ? QStringLiteral("Y") : QStringLiteral("N");
    };
    const QString section = QString::fromLatin1(kPassSection);
    const std::pair<const char*, QString> values[] = {
        {"NAME", user.UserName},   {"ID", user.UserID},       {"ADD", right(user.UserAdd)}, {"REP", right(user.UserRep)},
        {"DEL", right(user.UserDel)}, {"PRT", right(user.UserPrt)}, {"SUP", right(user.UserSup)},
        {"COS", right(user.UserCos)}};
    for (const auto& [key, value] : values)
        if (xb::Status s = WriteStringSetting(section, QString::fromLatin1(key), value); !s)
            return s;
    return {};
}

} // namespace nq
