// The rules of a company row (KVC.DBF) behind the company window's buttons: the
// proposal of the next number, the uniqueness of a new number, the save of what
// the window shows (mailing choice and its post code, SMS permission, the three
// search keys, the two address pairs, the call of the caller-ID companion that led
// here, the memo file, the remembered mailing choice) and the delete.
//
// Writes go through the window's EntryGroup (common/widgets/entry_group.h), whose
// captions are the company window's: "조회", "입력", "수정" (the audit row's action).
// A new number is tested again as the group's check, under the append lock, so two
// seats saving new companies at once never store one number twice. The audit row
// follows the record; a refused save writes none.
//
// A deleted company keeps its employees, dealings, equipment sheets, shipments,
// documents, memo and picture (the delete question says so): unlike a customer,
// whose delete removes them. So that a later company does not inherit them, the
// number proposal passes over a number that still has side records, and a typed
// one is taken only after a question.
//
//     CompanyEntry e = window's texts and boxes;
//     if (SaveRecord(*group_, table_, log_, e)) showRecord();
#pragma once

#include "owners/owner_numbers.h"
#include "xbase/result.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace nq {

class EntryGroup;
class QtTable;

inline constexpr const char* kDuplicateCompanyNumberQuestion =
    "관리번호는\r중복되어서는 안됩니다.!\r\r새로운 관리번호를 자동으로 부여한 후\r저장하겠습니까 ?";
inline constexpr const char* kInheritSideRecordsQuestion =
    "이 관리번호에는 전에 삭제된 업체의 사원정보, 거래내역, 출고내역, 수신전화 등\r관련된 자료가 남아 있습니다."
    "\r\r이 번호로 저장하면 그 자료는 모두 이 업체의 자료가 됩니다.\r\r이 관리번호로 저장하겠습니까 ?";
inline constexpr const char* kNothingToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
inline constexpr const char* kDeleteCompanyQuestion =
    "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 업체자료만 삭제되고 사원정보,거래내역등의\r"
    "관련된 정보는 삭제되지 않는점에 유의하십시오.\r\r";

// What the company window shows when it saves.
struct CompanyEntry {
    // The field texts as shown, by field name: KVM01, KVM04, KVM05, KVM07, KVM12,
    // KVM13, KVM18, KVM21..KVM23, KVM27..KVM29, KVM31..KVM33, KVM34..KVM36, KVM40,
    // KVC06, KVC08, KVC09, KVC12..KVC15, KVC18..KVC20, KVC41..KVC44. A missing one
    // is blank.
    QHash<QString, QString> fields;
    bool siteMail = false;     // "D.M 발송" of the business site
    bool officeMail = false;   // "D.M 발송" of the head office
    bool smsAllowed = true;    // "문자발송"
    bool siteRoad = false;     // "도로명" of the business site (CheckBoxKVM80)
    bool officeRoad = false;   // "도로명" of the head office (CheckBoxKVM90)
    QStringList memo;          // the memo box's lines
    QString callKey;           // CIDSNUM of the call that led here, or empty
    // A change: the entry as it was when the change began. Only what differs from
    // it is written (with the address pair, the mailing choice and the memo as
    // units), so what another seat saved meanwhile in the other fields stays. Null:
    // everything is written.
    const CompanyEntry* since = nullptr;

    QString value(const char* field) const { return fields.value(QString::fromLatin1(field)); }
};

// KVM39: "3" both boxes, "1" the site only, "2" the head office only, "0" none.
QString MailingChoice(bool siteMail, bool officeMail);

// Whether a live company row has the number (ten characters).
xb::Result<bool> CompanyNumberTaken(QtTable& companies, const QString& number);

// One address of a company row with its other form: the flag ("Y" road name), the
// three fields shown and the three the other form is kept in.
struct AddressPair {
    const char* flag;
    const char* shown[3];
    const char* other[3];
};
inline constexpr AddressPair kSiteAddress{"KVM80", {"KVM21", "KVM22", "KVM23"}, {"KVM81", "KVM82", "KVM83"}};
inline constexpr AddressPair kOfficeAddress{"KVM90", {"KVM31", "KVM32", "KVM33"}, {"KVM91", "KVM92", "KVM93"}};

// Writes the address as shown into the current (held) record; when the form
// changes (the stored flag against the "도로명" box), the stored address moves into
// the other fields first.
xb::Status WriteAddressPair(QtTable& companies, const AddressPair& pair, bool roadName, const CompanyEntry& entry);

// Writes the company fields of the entry (not KVM05; with `since`, those changed)
// into the current (held) record: mailing choice and post code, SMS permission,
// both address pairs, and the search keys rebuilt from the record as it now is.
xb::Status WriteCompanyFields(QtTable& companies, const CompanyEntry& entry);

// The mailing post code KVM17 (the site's when KVM39 is "1", else the head
// office's) and the search keys KVM64 to KVM66, from the current (held) record as
// it stands.
xb::Status WriteCompanyKeys(QtTable& companies);

// "저장[F12]" in the new or change state of the group. New: the uniqueness loop
// (a taken number: the duplicate question, on yes the next proposal goes into
// entry.fields["KVM05"]; a number with side records: their question); then the
// save through the group with the number tested again under the append lock.
// Change: the record must still be there with its number. The memo file is written
// in the save, while the record is held (a change: only a memo changed here, laid
// onto the memo as stored then, refused by name where both changed the same lines).
// After the save: the call's row (AssignCallToOwner), the remembered mailing choice.
// False when nothing was saved (declined, or after the message): the group then
// stays in its state.
bool SaveRecord(EntryGroup& group, QtTable& companies, QtTable& eventLog, CompanyEntry& entry);

// "삭제[F4]": on an empty table a message; a company another seat deleted meanwhile
// is told (RecordStillThere: no question, the table on the nearest company left);
// otherwise the question, then under the record's lock the delete mark, then the audit row ("삭제"); the table then stands
// one record back (the company window) or on the next one (the company list).
// Side records stay. True when a company was deleted.
enum class CompanyAfterDelete { Previous, Next };
bool DeleteCompany(QtTable& companies, QtTable& eventLog,
                   const QString& question = QString::fromUtf8(kDeleteCompanyQuestion),
                   CompanyAfterDelete after = CompanyAfterDelete::Previous);

} // namespace nq
