// The entry group of a data window and the unit that writes its record.
//
// The group shows the window's state in its caption: viewing ("자료조회"), new
// ("신규입력") or change ("자료수정"); some windows use other texts ("조회", "입력",
// "수정"). The state decides what can be used: the list buttons (new, change,
// delete, search, ...) only while viewing, and those that need a right of the user
// (rights.h) only while it is granted; the save and cancel buttons and the value
// fields only while a record is being entered or changed.
//
// The group holds the window's field bindings (field_bindings.h): their widgets are
// its value fields, show() fills them from the current record, saveBound() writes
// them. It is the one way a record window saves; no window appends, locks, writes
// and commits a record of its own.
//
// A save is one unit: a date box that holds no day refuses it before anything
// happens (checkDates); then in the new state a blank record is appended, otherwise the
// current record is locked (which reads it again, waiting up to the engine's
// time-out; a record another seat holds is a message and nothing is written); then
// the window's check runs (a name or number that must stay unique, a record deleted
// meanwhile: tested here, where no other seat can slip in between); then the bound
// fields are written (in the change state only those this seat changed) and
// whatever the window computes (search keys); the record is unlocked and
// committed, the audit row written when asked, and the group returns to viewing.
// Whatever fails is a message worded by its kind; nothing of a failed save is
// committed (the fields written before the failure are dropped, an appended record
// is gone and the table back on the record it stood on) and the group stays in its
// state, so the user can try again.
//
// A change is saved to the record it began on, or not at all. The group learns the
// data set it edits from show() (or beginChange) and holds it while a record is
// entered or changed (QtTable::hold): the grids and navigators over it turn
// themselves off, so nothing the user does moves it. A change begins with
// beginChange, which reads the record again and refuses one another seat deleted
// meanwhile; its save writes only that record: one deleted meanwhile is told
// (kDeletedNotSaved), nothing is written anywhere, and the group goes back to
// viewing on the nearest record left. The same holds for a cancel (cancelEntry) and a
// delete (stillThere) that meet such a record. Where another seat's insert or delete
// moves entries between records (a pick list), a save also refuses a record that
// holds another entry now (setRefusesMovedEntry). Whenever the group itself moves the
// table it shows the bindings and emits moved(), for the rest of the window.
// Closing the window while a record is entered or changed asks first
// (kCancelEntryQuestion); "no" keeps the window open with the entry.
//
// A new entry begins with suggestions: what the boxes hold as the group enters the
// new state, and whatever the window puts into them before the shop's first key or
// click into one of them (today's date, "0", "1" in a quantity, the last counsellor),
// is a value the shop keeps or replaces whole with the first key typed or the first
// paste, wherever the box was clicked (tx_edit.h: suggest). What the window puts in
// later (a pick, an address found) answers the shop and is a plain value.
//
// Never here: opening tables, moving the record (but to leave one deleted
// elsewhere), the window's own questions.
//
//     group_ = new EntryGroup(box);
//     group_->addListButton(newButton_, CanAdd);
//     group_->addListButtons({searchButton_, closeButton_});
//     group_->addEntryButtons({saveButton_, cancelButton_});
//     group_->setBindings(FieldBindings::attach(this, kFields));
//     group_->setCheck([this](QtTable& t) { return nameStillFree(t); });
//     ...
//     connect(group_, &EntryGroup::moved, this, &MyWindow::showRecord);
//     ShowTableError(group_->show(table_));                // on every record move
//     if (group_->beginChange(table_)) { showRecord(); group_->setState(EntryGroup::State::Change); }
//     EventRecord audit{&log_, kEventCustomer, "KVM05"};
//     group_->saveBound(table_, &audit, [this](QtTable& t) { return writeSearchKeys(t); });
#pragma once

#include "common/data/locked_write.h"
#include "common/widgets/field_bindings.h"
#include "xbase/result.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QGroupBox;
class QWidget;

namespace nq {

class QtTable;
class WriteUnit;

// The question of a cancel while a record is entered or changed (also on closing the window).
inline constexpr const char* kCancelEntryQuestion = "확실히 저장을 취소하시겠습니까 ?\r\r\"예\"를 선택하면 저장이 취소됩니다";

// The audit row a save writes: into the open log, of this kind, with the number
// read from this field of the saved record (action: the group's caption).
struct EventRecord {
    QtTable* log = nullptr;
    QString kind;
    QString numberField;
};

class EntryGroup : public QObject {
    Q_OBJECT
public:
    enum class State { Viewing, New, Change };

    // The group box whose caption shows the state (may be null).
    explicit EntryGroup(QGroupBox* box, QObject* parent = nullptr);
    ~EntryGroup() override;

    void setCaptions(const QString& viewing, const QString& adding, const QString& changing);
    QString caption(State state) const;
    QString caption() const { return caption(state_); }

    void addListButtons(const QVector<QAbstractButton*>& buttons);
    // A list button that needs a right as well (CanAdd, CanChange, CanDelete,
    // CanPrint, CanAdmin): usable while viewing and the right is granted. The right
    // is asked again at every change of state.
    void addListButton(QAbstractButton* button, std::function<bool()> right);
    void addEntryButtons(const QVector<QAbstractButton*>& buttons);
    // Line and text edits become read-only while viewing; other fields disabled.
    void addValueFields(const QVector<QWidget*>& fields);

    // Saving in the new state appends a blank record, unless the window made the new
    // record itself beforehand (the pick-list editor inserts its blank entry in place):
    // then saving locks the current record in both states.
    void setAppendsOnNew(bool appends) { appendsOnNew_ = appends; }

    State state() const { return state_; }
    bool editing() const { return state_ != State::Viewing; }
    // Entering the change state takes what the bound widgets show as the ground of
    // "changed here" (see setWritesChangedOnly), and the record the data set stands
    // on as the one the change is saved to: show the record again first (beginChange).
    // Entering or changing holds the data set, viewing lets it go.
    void setState(State state);

    // The start of every change (F3): remembers the data set and reads its record
    // again, so what another seat saved since comes into the boxes. False when there
    // is no record, and when another seat deleted it meanwhile (then after saying so,
    // on the nearest record left, see stillThere). On true the window shows the
    // record and enters the change state.
    bool beginChange(QtTable& table);
    // RecordStillThere for the group's window: the group goes back to viewing on the
    // record left, the bindings show it and moved() is emitted.
    bool stillThere(QtTable& table);
    // Back to viewing without saving (the window asked its question, if any). A
    // change whose record another seat deleted meanwhile says so and stands on the
    // nearest record left (stillThere).
    void cancelEntry();
    // A sheet that is always being entered and whose cancel closes it (no list to go
    // back to) closes by its title bar without the question: setAsksOnClose(false).
    void setAsksOnClose(bool asks) { asksOnClose_ = asks; }
    // Asks kCancelEntryQuestion while a record is entered or changed: "yes" cancels
    // (cancelEntry) and gives true, "no" false with the entry as it was. True at once
    // while viewing. Closing the window asks it by itself.
    bool askCancel();
    // A save found the record it was to change deleted elsewhere (the group's own
    // saves find it by themselves; a window that saves on a path of its own calls
    // it): says so (kDeletedNotSaved), back to viewing on the nearest record left.
    void leaveDeleted(QtTable& table);

    // The window's bindings; their widgets join the value fields.
    void setBindings(FieldBindings bindings);
    const FieldBindings& bindings() const { return bindings_; }

    // The data set the group edits, for a window that may enter a record before it
    // ever showed one (show() and beginChange() tell it as well).
    void setTable(QtTable& table) { learn(table); }

    // Fills the bound widgets from the table's current record; while a record is
    // being entered or changed it leaves them alone. The table is the data set the
    // group edits from then on.
    xb::Status show(QtTable& table);

    // A change writes only the bound fields whose widgets differ from what they
    // showed when the change began, so that what another seat saved meanwhile in
    // the other fields stays (a field changed on both seats takes this seat's
    // value). A new record writes every field. On by default: any record may be
    // open on two seats at once. A window that turns it off says why beside the call.
    void setWritesChangedOnly(bool on) { changedOnly_ = on; }

    // For a data set whose entries move between records (a pick list: an insert or a
    // delete on another seat shifts every entry below it by one record): a save writes
    // the entry it began on, or nothing. Under the hold the bound fields are compared
    // with what the record held as the entry began (the change's record read again by
    // beginChange, or the blank entry the window made for a new one); when another
    // entry has come into the record meanwhile, `refusal` is said, nothing is written,
    // and the group is back to viewing on the record as it is now (moved() is
    // emitted). Off (empty) by default.
    void setRefusesMovedEntry(const QString& refusal) { movedRefusal_ = refusal; }

    // Runs on the appended or locked record before anything is written. A failure
    // stops the save: its message is shown (none when it has no text: the window
    // then speaks itself, once the table is let go) and the group stays in its state.
    using Check = std::function<xb::Status(QtTable& table)>;
    void setCheck(Check check) { check_ = std::move(check); }

    // For a window whose records belong to an owner (a customer, a company): every
    // save runs inside the hold, which takes the owner's lock, checks the owner is
    // still the one the window was opened for and runs the save
    // (owners/side_records.h: OwnerSaveHold). A hold that refuses is said by its
    // message (a busy owner as a busy record), nothing written, and the group stays
    // in its state.
    using SaveHold = std::function<xb::Status(const std::function<xb::Status()>& save)>;
    void setSaveHold(SaveHold hold) { saveHold_ = std::move(hold); }

    // No save stores a date that is no day: true when every bound date box is empty
    // or holds a whole date (masked_value.h: CheckBox); otherwise the first that does not is
    // named by its caption in a message, the caret goes on it, and false. Every save
    // runs it before anything else; a window that asks its questions before the save
    // (a new number, a deleted customer's records) or saves on a path of its own runs
    // it first itself.
    bool checkDates() const;
    // What every save checks before anything else: checkDates, then every other bound
    // box hands on a value by the routine that leaving it asks, also with the caret
    // still in it (masked_value.h: CheckBox: a time padded and judged, a phone laid
    // out, a number's typed commas; a refusal by caption, the caret on it, false). A
    // window that asks its questions before its save runs it first itself.
    bool checkBoxes() const;
    // The user's right to write what the group holds, asked again at the save: a new
    // record CanAdd, a change CanChange (settings/rights.h: CheckWriteRight). Without
    // it the refusal is said by name, nothing written, and false. Every save of the
    // group asks it before anything else; a window that saves on a path of its own
    // asks it first itself, so that no window, key or caller (a request of the
    // caller-ID companion) writes what the user may not.
    bool checkRight() const;

    // Saves the record as described above through the bindings, then `more` for
    // the fields the window computes. False (after a message) when nothing was
    // saved; the group then stays in its state so the user can try again.
    using FieldWriter = std::function<xb::Status(QtTable& table)>;
    bool saveBound(QtTable& table, const EventRecord* event = nullptr, const FieldWriter& more = {});
    // The same for a window without bindings, or whose save writes more than its
    // record: `write` puts the values into the table's current record. A change
    // writes only what this seat changed there: the bound fields through writeBound,
    // fields of its own through WriteChangedFields (common/data/changed_fields.h).
    bool saveWith(QtTable& table, const FieldWriter& write, const EventRecord* event = nullptr);
    // What saveBound writes of the bindings into the locked or appended record: in a
    // change only the fields this seat changed since it began (setWritesChangedOnly),
    // else every field. For a `saveWith` writer that writes the bound record in a unit
    // of its own (a rename that takes rows along).
    xb::Status writeBound(QtTable& table) const;
    // For a sheet that is always open for typing (no F3 begins its change): what the
    // bound widgets show now is the ground of "changed here" for its next save in the
    // change state, taken where the sheet has shown the record it will change.
    void markEditStart();
    // The same as saveBound for a record whose save changes other records too (the
    // balances after a ledger row): the record is appended or locked and written
    // through one write unit (write_unit.h), then `rest` goes on in that unit, which
    // commits only when all of it was written. Any failure puts every record back
    // and is told as saveBound tells it; the group stays in its state.
    using UnitWriter = std::function<xb::Status(WriteUnit& unit, QtTable& table)>;
    bool saveBoundInUnit(QtTable& table, const FieldWriter& more, const UnitWriter& rest,
                         const EventRecord* event = nullptr);

signals:
    void stateChanged(nq::EntryGroup::State state);
    // The group moved the table to another record (it left one another seat deleted):
    // the window shows the record now current.
    void moved();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void apply();
    void learn(QtTable& table);
    bool saveRecord(QtTable& table, const FieldWriter& write, const EventRecord* event);
    bool saveRecordHeld(QtTable& table, const FieldWriter& write, const EventRecord* event);
    bool saveInUnitHeld(QtTable& table, const FieldWriter& more, const UnitWriter& rest, const EventRecord* event);
    // Runs a save inside the save hold, if any (setSaveHold).
    bool held(const std::function<bool()>& save);
    void saved(QtTable& table, const EventRecord* event);
    // Before a save of the change state: the table back on the record the change
    // began on, should the window's own code have left it. False after a message.
    bool onEditedRecord(QtTable& table);
    // The table stands on the record left for one deleted elsewhere: viewing, shown.
    void leftDeleted(QtTable& table);
    // Under the hold of a save: another entry came into the record since the entry
    // began (setRefusesMovedEntry).
    bool entryMoved(const QtTable& table) const;
    // After such a save let the record go: viewing on it as it is now, and the refusal said.
    void leaveMoved(QtTable& table);
    // The boxes' values are suggestions from now on, or no more (keep: those held stay).
    void setSuggesting(bool on, bool keep);

    QGroupBox* box_;
    State state_ = State::Viewing;
    bool appendsOnNew_ = true;
    bool changedOnly_ = true;
    bool asksOnClose_ = true;
    bool suggesting_ = false;            // a new entry the shop has not touched yet
    QString captions_[3];
    struct ListButton {
        QAbstractButton* button;
        std::function<bool()> right;
    };
    QVector<ListButton> listButtons_;
    QVector<QAbstractButton*> entryButtons_;
    QVector<QWidget*> fields_;
    FieldBindings bindings_;
    FieldBindings::Values editStart_;   // the bound values as the change began
    bool startMarked_ = false;           // editStart_ taken by markEditStart
    QString movedRefusal_;
    FieldBindings::Values startStored_;  // the record as the entry began (setRefusesMovedEntry)
    Check check_;
    SaveHold saveHold_;
    QtTable* table_ = nullptr;           // the data set edited (learnt by show)
    int listenerId_ = 0;
    bool holding_ = false;               // table_ is held by this group
    std::uint32_t editRecord_ = 0;       // the record the change began on
};

// The record the table stands on read again: true while it is there. One another
// seat deleted meanwhile is told (kDeletedElsewhere) once the table stands on the
// nearest record left (QtTable::goNearest) and `left` has run (the window shows that
// record); false. False without a word on no record. F4 asks it before its question.
bool RecordStillThere(QtTable& table, const std::function<void()>& left = {});

// A change made in an editor dialog over a list's data set, as the entry group makes
// one: the record is read again first (one another seat deleted is told, the table on
// the nearest record left, `left` run, and no editor opened); then `edit` runs the
// editor (true when it saved), and an editor given up on a record deleted meanwhile
// is told the same way. The editor refuses a save into such a record itself
// (LockToChange, LeaveDeletedRecord).
void ChangeInEditor(QtTable& table, const std::function<void()>& left, const std::function<bool()>& edit);

// A save on a path of its own found its record deleted by another seat (nothing
// written): the table stands on the nearest record left, `left` runs (the window shows
// that record), then kDeletedNotSaved is said. EntryGroup::leaveDeleted for a window
// without a group (an editor dialog over its list's data set).
void LeaveDeletedRecord(QtTable& table, const std::function<void()>& left = {});

// Asks kCancelEntryQuestion: true when the user gives up what was typed. The entry
// group asks it; a window that is one entry without a group (an editor dialog) asks
// it as its title bar closes it.
bool AskCancelEntry();

// EntryGroup::checkDates and checkBoxes for bindings that no group holds (a window
// that attaches them only to write).
bool CheckBoundDates(const FieldBindings& bindings);
bool CheckBoundBoxes(const FieldBindings& bindings);

// The message when the record to save is held by another seat, with the engine's
// words on what was waited for (which record or table) after it.
QString lockedRecordMessage(const xb::Status& why = {});

} // namespace nq
