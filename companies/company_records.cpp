/*
 * Saves and deletes company rows. SaveRecord tests a new number against a table of its own opened
 * in number order (numberInUse), asks the side-record and duplicate questions, then gives the
 * EntryGroup a check that runs again at save time and a writer. The writer calls
 * WriteCompanyFields, which writes only what differs from entry.since, rewrites address pairs
 * through WriteAddressPair and ends with WriteCompanyKeys; the memo file follows. After a save the
 * call row and the remembered mailing choice are written. DeleteCompany re-checks under the record
 * lock, marks the row, logs it and repositions the table.
 */
#include "companies/company_records.h"

#include "owners/received_calls.h"
#include "owners/side_records.h"

#include "common/data/event_log.h"
#include "common/data/locked_write.h"
#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/entry_group.h"
#include "platform/path_resolver.h"

namespace nq {
namespace {

// The fields the save writes straight from the window, in the order it writes them.
constexpr const char* kPlainFields[] = {
    "KVC06", "KVC08", "KVC09", "KVC18", "KVC19", "KVC12", "KVC13", "KVC41", "KVC42", "KVC43", "KVC44",
    "KVC20", "KVC14", "KVC15", "KVM01", "KVM04", "KVM07",
};
constexpr const char* kContactFields[] = {"KVM12", "KVM13", "KVM18", "KVM27", "KVM28", "KVM29",
                                          "KVM34", "KVM35", "KVM36"};

// Turns the Latin-1 field names of the tables above into the QString that QtTable calls take.
QString field(const char* name)
{
    return QString::fromLatin1(name);
}

// A number is free for a new company when no company has it and no renumbering
// still moves side records away from it.
xb::Result<bool> numberInUse(QtTable& numbers, const QString& number)
{
    // An error or a hit returns at once, so NumberAwaitsMove is asked only about a number no live
    // company holds.
    const xb::Result<bool> taken = CompanyNumberTaken(numbers, number);
    if (!taken || *taken)
        return taken;
    return NumberAwaitsMove(OwnerKind::Company, number);
}

xb::Status openNumbers(QtTable& numbers)
{
    // Ordered by the number so that the seek in CompanyNumberTaken looks the padded number up by
    // key.
    if (xb::Status s = OpenTableKVC(GetDataFolder(), numbers, false, false); !s)
        return s;
    return numbers.setOrder(person::Number);
}

} // namespace

// Stored in person::LabelChoice; WriteCompanyKeys later reads it, e.g. site only gives "1" and
// takes the site's post code, both boxes give "3" and take the head office's.
QString MailingChoice(bool siteMail, bool officeMail)
{
    if (siteMail && officeMail)
        return QStringLiteral("3");
    if (siteMail)
        return QStringLiteral("1");
    if (officeMail)
        return QStringLiteral("2");
    return QStringLiteral("0");
}

xb::Result<bool> CompanyNumberTaken(QtTable& companies, const QString& number)
{
    const QString padded = ManagementNumber(number);
    const xb::Result<bool> hit = companies.seek(padded);
    if (!hit)
        return hit;
    return *hit && !companies.eof() && !companies.deleted() && companies.text(person::Number) == padded;
}

xb::Status WriteAddressPair(QtTable& t, const AddressPair& pair, bool roadName, const CompanyEntry& entry)
{
    // Only a trimmed "Y" counts as road name; blank or any other stored value counts as the other
    // form.
    const bool storedRoad = t.trimmed(field(pair.flag)) == QLatin1String("Y");
    // Example: stored "N" and the box now checked: the three shown fields' stored texts are copied
    // into the other fields before the entry's values overwrite them; the reverse order would lose
    // the stored address.
    if (storedRoad != roadName) {
        // The form changes: what was stored is kept as the other form.
        for (int i = 0; i < 3; ++i)
            if (xb::Status s = t.setText(field(pair.other[i]), t.text(field(pair.shown[i]))); !s)
                return s;
    }
    if (xb::Status s = t.setText(field(pair.flag), roadName ? QStringLiteral("Y") : QStringLiteral("N")); !s)
        return s;
    for (const char* name : pair.shown)
        if (xb::Status s = t.setText(field(name), entry.value(name)); !s)
            return s;
    return {};
}

xb::Status WriteCompanyFields(QtTable& t, const CompanyEntry& e)
{
    // With no since every field counts as changed, so the whole entry is written.
    const CompanyEntry* since = e.since;
    auto changed = [&](const char* name) { return !since || since->value(name) != e.value(name); };
    for (const char* name : kPlainFields)
        if (changed(name))
            if (xb::Status s = t.setText(field(name), e.value(name)); !s)
                return s;
    for (const char* name : kContactFields)
        if (changed(name))
            if (xb::Status s = t.setText(field(name), e.value(name)); !s)
                return s;
    if (changed("KVM40"))
        if (xb::Status s = t.setText(QStringLiteral("KVM40"), e.value("KVM40")); !s)
            return s;
    // Compared as the derived code, not box by box, so the choice is written as one unit.
    const QString mailing = MailingChoice(e.siteMail, e.officeMail);
    if (!since || MailingChoice(since->siteMail, since->officeMail) != mailing)
        if (xb::Status s = t.setText(person::LabelChoice, mailing); !s)
            return s;
    if (!since || since->smsAllowed != e.smsAllowed)
        if (xb::Status s = t.setText(person::SmsAllowed, e.smsAllowed ? QStringLiteral("1") : QStringLiteral("0")); !s)
            return s;
    // Site pair first, then head office; with no since roadBefore is false, but pairChanged is
    // true anyway.
    const struct {
        const AddressPair& pair;
        bool road;
        bool roadBefore;
    } pairs[] = {{kSiteAddress, e.siteRoad, since && since->siteRoad},
                 {kOfficeAddress, e.officeRoad, since && since->officeRoad}};
    for (const auto& p : pairs) {
        // The whole pair is rewritten when the flag or any of its three shown fields changed,
        // since WriteAddressPair may move stored text into the other form.
        const bool pairChanged = !since || p.road != p.roadBefore || changed(p.pair.shown[0]) ||
                                 changed(p.pair.shown[1]) || changed(p.pair.shown[2]);
        if (pairChanged)
            if (xb::Status s = WriteAddressPair(t, p.pair, p.road, e); !s)
                return s;
    }
    // The mailing post code and the search keys follow the record as it now is,
    // with what another seat saved in the fields this one left alone.
    return WriteCompanyKeys(t);
}

xb::Status WriteCompanyKeys(QtTable& t)
{
    // Reads the held record, so the keys include fields another seat saved that this save left
    // alone.
    const FieldValues values = [&t](const char* name) { return t.text(field(name)); };
    // Example: LabelChoice "1" takes KVM21; "0", "2" and "3" take KVM31. Must run after the
    // mailing choice has been written.
    const char* mailingZip = t.trimmed(person::LabelChoice) == QLatin1String("1") ? "KVM21" : "KVM31";
    if (xb::Status s = t.setText(QStringLiteral("KVM17"), t.text(field(mailingZip))); !s)
        return s;
    if (xb::Status s = t.setText(QStringLiteral("KVM64"), CompanyKVM64(values)); !s)
        return s;
    if (xb::Status s = t.setText(person::NamesSearchKey, CompanyKVM65(values)); !s)
        return s;
    return t.setText(person::AddressSearchKey, CompanyKVM66(values));
}

bool SaveRecord(EntryGroup& group, QtTable& companies, QtTable& eventLog, CompanyEntry& entry)
{
    // Only in the new or change state; otherwise nothing is saved.
    if (!group.editing())
        return false;
    const bool adding = group.state() == EntryGroup::State::New;
    QtTable numbers;
    // The numbers table is opened only for a new company; every later use of it is on the adding
    // path.
    if (adding && !ShowTableError(openNumbers(numbers)))
        return false;
    const QString numberField = field(person::Number);
    const bool memoChanged = entry.since && entry.since->memo != entry.memo;
    // New: asked before the save, outside any hold; the check below only tests again.
    bool numberTakenMeanwhile = false;
    // Each pass pads the number and writes it back into the entry; a taken number leads to the
    // duplicate question and a proposal, which the next pass tests again.
    for (;;) {
        const QString number = ManagementNumber(entry.fields.value(numberField));
        entry.fields[numberField] = number;
        bool ask = false;
        if (adding) {
            // Example: "12" already taken: ask is true, the side-record question is skipped and
            // the duplicate question follows.
            const xb::Result<bool> used = numberInUse(numbers, number);
            if (!ShowTableError(used.status()))
                return false;
            ask = *used;
            // After the check under the lock found the number taken, the next pass does not ask
            // the side-record question about the proposed number.
            if (!ask && !numberTakenMeanwhile) {
                const xb::Result<bool> inherited = HasDependants(Owner{OwnerKind::Company, number});
                if (!ShowTableError(inherited.status()))
                    return false;
                if (*inherited && !AskYesNo(QString::fromUtf8(kInheritSideRecordsQuestion)))
                    return false;
            }
        }
        if (!ask) {
            numberTakenMeanwhile = false;
            group.setCheck([&](QtTable& t) -> xb::Status {
                if (adding) {
                    // Another seat may have stored the number since; none can now.
                    QtTable again;
                    if (xb::Status s = openNumbers(again); !s)
                        return s;
                    const xb::Result<bool> used = numberInUse(again, number);
                    if (!used)
                        return used.status();
                    numberTakenMeanwhile = *used;
                    // An empty BadInput; numberTakenMeanwhile is what tells the loop this refusal
                    // is a duplicate rather than another failure.
                    return *used ? xb::Status::failure(xb::ErrorKind::BadInput, {}) : xb::Status();
                }
                // In a change the held row must still carry the number shown, else the save is
                // refused with kOwnerGone.
                if (t.text(person::Number) != number)
                    return xb::Status::failure(xb::ErrorKind::NotFound, kOwnerGone);
                return {};
            });
            const EventRecord audit{&eventLog, kEventCompany, numberField};
            bool saved = false;
            {
                // The hourglass covers only the save, not the questions that follow.
                WaitCursor hourglass;
                saved = group.saveWith(
                    companies,
                    [&](QtTable& t) -> xb::Status {
                        // The number is written only for a new company; WriteCompanyFields never
                        // writes KVM05.
                        if (adding)
                            if (xb::Status s = t.setText(person::Number, number); !s)
                                return s;
                        if (xb::Status s = WriteCompanyFields(t, entry); !s)
                            return s;
                        // The memo file last, while the company's lock is held: a memo
                        // changed here is laid onto the memo another PC may have saved
                        // meanwhile (the same lines changed there refuse the save), and
                        // no other PC's save comes between. A change writes it only when
                        // it was changed here: another seat's memo stays.
                        const QString path = joinPath(GetDataFolder(), Owner{OwnerKind::Company, number}.memoFile());
                        // New: a fresh memo; change without since: the whole memo; unchanged memo:
                        // nothing; otherwise merged onto the since memo.
                        if (adding)
                            return SaveNewRecordMemo(entry.memo, path);
                        if (!entry.since)
                            return SaveMemoFile(entry.memo, path);
                        if (!memoChanged)
                            return xb::Status();
                        return SaveMergedMemo(path, {entry.since->memo, OpenedLine::None}, entry.memo,
                                              QStringLiteral("메모"));
                    },
                    &audit);
            }
            group.setCheck({});
            if (saved)
                break;
            // Any refusal other than a number taken meanwhile ends the save, leaving the group in
            // its state.
            if (!numberTakenMeanwhile)
                return false;
        }
        if (!AskYesNo(QString::fromUtf8(kDuplicateCompanyNumberQuestion)))
            return false;
        // Reached only for a new company (ask and numberTakenMeanwhile are only set there), so
        // numbers is open.
        const xb::Result<NumberProposal> next = SuggestOwnerNumber(numbers, OwnerKind::Company);
        if (!ShowTableError(next.status()))
            return false;
        entry.fields[numberField] = next->number;
    }
    const QString number = entry.fields.value(numberField);
    // The table stands on the record just saved, so recNo identifies it.
    const Owner owner{OwnerKind::Company, number, companies.recNo()};   // the record saved
    // The call's row names the company as stored: a name another PC saved meanwhile,
    // which this save left, is the one it shows.
    const QString address = companies.trimmed("KVM22") + QLatin1Char(' ') + companies.trimmed("KVM23");
    ShowTableError(AssignCallToOwner(entry.callKey, owner, companies.trimmed("KVM01"), address));
    // Only the proposal for the next new company: a failed write costs nothing more.
    std::ignore = WriteFoundChoice(kEventCompany, int(ValInt(MailingChoice(entry.siteMail, entry.officeMail))));
    return true;
}

bool DeleteCompany(QtTable& companies, QtTable& eventLog, const QString& question, CompanyAfterDelete after)
{
    // A closed, empty or past-the-end table gets the message and no question.
    if (!companies.isOpen() || (companies.eof() && companies.bof()) || companies.recordCount() == 0 ||
        companies.eof()) {
        ShowMessageOK(QString::fromUtf8(kNothingToDelete));
        return false;
    }
    // When RecordStillThere fails, no question is asked and nothing is deleted.
    if (!RecordStillThere(companies) || !AskYesNo(question))
        return false;
    QString number;
    {
        WaitCursor hourglass;
        if (!ShowTableError(companies.lockRecord()))
            return false;
        number = companies.text(person::Number);
        // Read under the lock; an already deleted row is released with success instead of being
        // deleted again.
        const bool gone = companies.deleted();
        if (!ShowTableError(ReleaseRecord(companies, gone ? xb::Status() : companies.deleteRecord())))
            return false;
        if (gone) {   // deleted elsewhere since the question
            ShowTableError(companies.goNearest());
            ShowMessageOK(QString::fromUtf8(kDeletedElsewhere));
            return false;
        }
    }
    // A failed audit row is shown, but the company stays deleted and the call still returns true.
    if (xb::Status logged = WriteEvent(kEventCompany, QStringLiteral("삭제"), number, {}, eventLog); !logged)
        ShowMessageOK(QStringLiteral("작업이력을 기록하지 못했습니다.\r") + messageOf(logged));
    if (after == CompanyAfterDelete::Next) {
        ShowTableError(companies.goNearest());
        return true;
    }
    // Example: deleting the first company: skip(-1) reaches bof, so the table goes to the top.
    xb::Status moved = companies.skip(-1);
    if (moved && companies.bof())
        moved = companies.goTop();
    ShowTableError(moved);
    return true;
}

} // namespace nq
