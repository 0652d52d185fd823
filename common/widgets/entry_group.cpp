#include "common/widgets/entry_group.h"

#include "common/data/event_log.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/data/qt_table.h"
#include "common/data/write_unit.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextEdit>

#include <tuple>

namespace nq {

QString lockedRecordMessage(const xb::Status& why)
{
    const QString message = QStringLiteral("다른 곳에서 이 자료를 사용하고 있어 저장하지 못했습니다.\r잠시 후 다시 저장하십시오.");
    if (why.message().empty())
        return message;
    return message + QStringLiteral("\r\r") + QString::fromStdString(why.message());
}

EntryGroup::EntryGroup(QGroupBox* box, QObject* parent)
    : QObject(parent ? parent : box), box_(box),
      captions_{QStringLiteral("자료조회"), QStringLiteral("신규입력"), QStringLiteral("자료수정")}
{
    apply();
    // Closing the window (its title bar's ✕) while a record is entered asks first.
    QWidget* window = qobject_cast<QWidget*>(parent);
    if (!window)
        window = box;
    if (window)
        window->window()->installEventFilter(this);
}

EntryGroup::~EntryGroup()
{
    if (!table_)
        return;
    if (holding_)
        table_->release();
    if (listenerId_)
        table_->removeListener(listenerId_);
}

bool EntryGroup::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && asksOnClose_ && editing() && !askCancel()) {
        event->ignore();
        return true;
    }
    // The shop's first key or click into a box of a new entry: what the window puts
    // in from now on answers it, and is no suggestion.
    if (suggesting_ && qobject_cast<TxEdit*>(watched)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::InputMethod))
        setSuggesting(false, true);
    return QObject::eventFilter(watched, event);
}

void EntryGroup::setSuggesting(bool on, bool keep)
{
    suggesting_ = on;
    for (QWidget* field : fields_)
        if (auto* box = qobject_cast<TxEdit*>(field)) {
            if (!keep)
                box->dropSuggestion();
            box->setSuggesting(on);
        }
}

void EntryGroup::learn(QtTable& table)
{
    if (table_ == &table)
        return;
    if (table_) {
        if (holding_)
            table_->release();
        if (listenerId_)
            table_->removeListener(listenerId_);
    }
    table_ = &table;
    holding_ = false;
    // The window's data set goes before the group does (a member of the window, the
    // group one of its children).
    listenerId_ = table.addListener([this](QtTable::Change change) {
        if (change == QtTable::Change::Gone) {
            table_ = nullptr;
            listenerId_ = 0;
            holding_ = false;
        }
    });
    if (editing()) {
        table.hold();
        holding_ = true;
    }
}

void EntryGroup::setCaptions(const QString& viewing, const QString& adding, const QString& changing)
{
    captions_[0] = viewing;
    captions_[1] = adding;
    captions_[2] = changing;
    apply();
}

QString EntryGroup::caption(State state) const
{
    return captions_[int(state)];
}

void EntryGroup::addListButtons(const QVector<QAbstractButton*>& buttons)
{
    for (QAbstractButton* button : buttons)
        listButtons_.push_back({button, {}});
    apply();
}

void EntryGroup::addListButton(QAbstractButton* button, std::function<bool()> right)
{
    listButtons_.push_back({button, std::move(right)});
    apply();
}

void EntryGroup::addEntryButtons(const QVector<QAbstractButton*>& buttons)
{
    entryButtons_ += buttons;
    for (QAbstractButton* button : buttons)
        if (!abandonsEntry(button))
            MarkSavesEntry(button);
    apply();
}

void EntryGroup::addValueFields(const QVector<QWidget*>& fields)
{
    fields_ += fields;
    for (QWidget* field : fields)
        if (qobject_cast<TxEdit*>(field))
            field->installEventFilter(this);
    apply();
}

void EntryGroup::setState(State state)
{
    const bool changed = state != state_;
    // What the boxes hold as a new entry begins, and what the window puts in before
    // the shop touches them, are suggestions (tx_edit.h); no other state has any.
    if (changed)
        setSuggesting(state == State::New, false);
    if (changed && state == State::Change) {
        if (!startMarked_)
            editStart_ = bindings_.values();
        editRecord_ = table_ && !table_->eof() ? table_->recNo() : 0;
    } else if (state == State::Viewing) {
        editStart_.clear();
        startMarked_ = false;
        editRecord_ = 0;
        startStored_.clear();
    }
    // The entry a save must still find in its record: the one changed, or the blank
    // entry the window made in place for a new one.
    if (changed && !movedRefusal_.isEmpty() && (state == State::Change || (state == State::New && !appendsOnNew_)))
        startStored_ = table_ && table_->isOpen() && !table_->eof() ? bindings_.stored(*table_) : FieldBindings::Values{};
    state_ = state;
    if (table_ && editing() != holding_) {
        holding_ = editing();
        if (holding_)
            table_->hold();
        else
            table_->release();
    }
    apply();
    if (changed)
        emit stateChanged(state);
}

bool EntryGroup::beginChange(QtTable& table)
{
    learn(table);
    return stillThere(table);
}

bool RecordStillThere(QtTable& table, const std::function<void()>& left)
{
    if (!table.isOpen() || table.eof())
        return false;
    if (!ShowTableError(table.reread()) || table.eof())
        return false;
    if (!table.deleted())
        return true;
    ShowTableError(table.goNearest());
    if (left)
        left();
    ShowMessageOK(QString::fromUtf8(kDeletedElsewhere));
    return false;
}

void ChangeInEditor(QtTable& table, const std::function<void()>& left, const std::function<bool()>& edit)
{
    if (!RecordStillThere(table, left))
        return;
    if (!edit())
        std::ignore = RecordStillThere(table, left);
}

bool EntryGroup::stillThere(QtTable& table)
{
    return RecordStillThere(table, [&] { leftDeleted(table); });
}

void EntryGroup::leftDeleted(QtTable& table)
{
    setState(State::Viewing);
    ShowTableError(bindings_.show(table));
    emit moved();
}

void EntryGroup::cancelEntry()
{
    const bool changing = state_ == State::Change;
    setState(State::Viewing);
    if (changing && table_)
        std::ignore = stillThere(*table_);
}

bool AskCancelEntry()
{
    return AskYesNo(QString::fromUtf8(kCancelEntryQuestion));
}

bool EntryGroup::askCancel()
{
    if (!editing())
        return true;
    if (!AskCancelEntry())
        return false;
    cancelEntry();
    return true;
}

void EntryGroup::apply()
{
    const bool editing = this->editing();
    if (box_)
        box_->setTitle(caption());
    for (const ListButton& list : listButtons_)
        list.button->setEnabled(!editing && (!list.right || list.right()));
    for (QAbstractButton* button : entryButtons_)
        button->setEnabled(editing);
    for (QWidget* field : fields_) {
        // A value stays readable (and can be copied) while it cannot be changed.
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->setReadOnly(!editing);
        else if (auto* text = qobject_cast<QTextEdit*>(field))
            text->setReadOnly(!editing);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
            plain->setReadOnly(!editing);
        else
            field->setEnabled(editing);
    }
}

void EntryGroup::setBindings(FieldBindings bindings)
{
    bindings_ = std::move(bindings);
    addValueFields(bindings_.widgets());
}

xb::Status EntryGroup::show(QtTable& table)
{
    learn(table);
    return editing() ? xb::Status() : bindings_.show(table);
}

xb::Status EntryGroup::writeBound(QtTable& table) const
{
    const bool changedOnly = changedOnly_ && state_ == State::Change;
    return changedOnly ? bindings_.writeChanged(table, editStart_) : bindings_.write(table);
}

void EntryGroup::markEditStart()
{
    editStart_ = bindings_.values();
    startMarked_ = true;
}

bool EntryGroup::saveBound(QtTable& table, const EventRecord* event, const FieldWriter& more)
{
    return saveRecord(
        table,
        [&](QtTable& t) {
            xb::Status written = writeBound(t);
            if (!written)
                return written;
            return more ? more(t) : xb::Status();
        },
        event);
}

bool EntryGroup::saveWith(QtTable& table, const FieldWriter& write, const EventRecord* event)
{
    return saveRecord(table, write, event);
}

bool CheckBoundDates(const FieldBindings& bindings)
{
    for (const FieldBindings::DateBox& bound : bindings.boxes())
        if (bound.box->isDateBox() && !CheckBox(*bound.box, bound.caption))
            return false;
    return true;
}

bool CheckBoundBoxes(const FieldBindings& bindings)
{
    // Every box hands on what leaving it would: the dates first, as ever, then the rest
    // in the window's order.
    if (!CheckBoundDates(bindings))
        return false;
    for (const FieldBindings::DateBox& bound : bindings.boxes())
        if (!bound.box->isDateBox() && !CheckBox(*bound.box, bound.caption))
            return false;
    return true;
}

bool EntryGroup::checkDates() const
{
    return CheckBoundDates(bindings_);
}

bool EntryGroup::checkBoxes() const
{
    return CheckBoundBoxes(bindings_);
}

bool EntryGroup::held(const std::function<bool()>& save)
{
    if (!saveHold_)
        return save();
    bool saved = false;
    const xb::Status hold = saveHold_([&] {
        saved = save();
        return xb::Status();
    });
    // Refused before the save ran (the save told its own failures), or let go badly.
    if (!hold)
        ShowMessageOK(hold.kind() == xb::ErrorKind::Busy ? lockedRecordMessage(hold) : messageOf(hold));
    return saved && hold.ok();
}

bool EntryGroup::checkRight() const
{
    return CheckWriteRight(state_ == State::New ? WriteRight::Add : WriteRight::Change);
}

bool EntryGroup::saveRecord(QtTable& table, const FieldWriter& write, const EventRecord* event)
{
    if (!editing() || !checkRight() || !checkBoxes())
        return false;
    return held([&] { return saveRecordHeld(table, write, event); });
}

bool EntryGroup::saveRecordHeld(QtTable& table, const FieldWriter& write, const EventRecord* event)
{
    const bool adding = state_ == State::New && appendsOnNew_;
    if (!adding && !onEditedRecord(table))
        return false;
    const std::uint32_t stoodOn = table.recNo();
    if (xb::Status placed = adding ? table.append() : table.lockRecord(); !placed) {
        // Only another seat's hold is "in use elsewhere"; a failing file says what failed.
        ShowMessageOK(placed.kind() == xb::ErrorKind::Busy ? lockedRecordMessage(placed) : messageOf(placed));
        return false;
    }
    // The lock read the record again: one another seat deleted meanwhile is no
    // record to write, and the edit belongs to no other.
    if (!adding && (table.eof() || table.deleted())) {
        std::ignore = table.unlockRecord();   // nothing was written under it
        leaveDeleted(table);
        return false;
    }
    // An insert or delete on another seat may have moved another entry into it.
    if (!adding && entryMoved(table)) {
        std::ignore = table.unlockRecord();   // nothing was written under it
        leaveMoved(table);
        return false;
    }
    // The check sees the record as it is now, under this seat's hold.
    const xb::Status checked = check_ ? check_(table) : xb::Status();
    xb::Status written;
    if (checked)
        written = write ? write(table) : xb::Status();
    // A refused or failed write leaves nothing: the fields written before the failure
    // are dropped, and a record appended for it is gone (the table goes back to the
    // record it stood on).
    xb::Status removed;
    if (!checked || !written) {
        removed = table.discardChange();
        if (removed && adding && table.eof() && stoodOn != 0)
            removed = table.go(stoodOn);
    }
    const xb::Status unlocked = table.unlockRecord();
    const xb::Status committed = table.commit();
    // Every failure is told once, the first one first: a failed unlock or removal
    // must neither hide the write's error nor be hidden by it (a commit that failed
    // in the unlock fails the same way again). A check that failed without words
    // leaves the telling to the window.
    QStringList failures;
    for (const xb::Status& status : {checked, written, removed, unlocked, committed})
        if (!status && !messageOf(status).isEmpty() && !failures.contains(messageOf(status)))
            failures << messageOf(status);
    if (!checked && failures.isEmpty())
        return false;
    if (!failures.isEmpty()) {
        ShowMessageOK(failures.join(QStringLiteral("\r\r")));
        return false;
    }
    saved(table, event);
    return true;
}

bool EntryGroup::onEditedRecord(QtTable& table)
{
    if (state_ != State::Change || &table != table_ || editRecord_ == 0 || table.recNo() == editRecord_)
        return true;
    return ShowTableError(table.go(editRecord_));
}

void LeaveDeletedRecord(QtTable& table, const std::function<void()>& left)
{
    ShowTableError(table.goNearest());
    if (left)
        left();
    ShowMessageOK(QString::fromUtf8(kDeletedNotSaved));
}

void EntryGroup::leaveDeleted(QtTable& table)
{
    LeaveDeletedRecord(table, [&] { leftDeleted(table); });
}

bool EntryGroup::entryMoved(const QtTable& table) const
{
    return !movedRefusal_.isEmpty() && !table.eof() && bindings_.stored(table) != startStored_;
}

void EntryGroup::leaveMoved(QtTable& table)
{
    leftDeleted(table);
    ShowMessageOK(movedRefusal_);
}

void EntryGroup::saved(QtTable& table, const EventRecord* event)
{
    if (event && event->log) {
        const QString number = table.text(event->numberField);
        if (xb::Status logged = WriteEvent(event->kind, caption(), number, {}, *event->log); !logged)
            ShowMessageOK(QStringLiteral("작업이력을 기록하지 못했습니다.\r") + messageOf(logged));
    }
    setState(State::Viewing);
}

bool EntryGroup::saveBoundInUnit(QtTable& table, const FieldWriter& more, const UnitWriter& rest,
                                 const EventRecord* event)
{
    if (!editing() || !checkRight() || !checkBoxes())
        return false;
    return held([&] { return saveInUnitHeld(table, more, rest, event); });
}

bool EntryGroup::saveInUnitHeld(QtTable& table, const FieldWriter& more, const UnitWriter& rest,
                                const EventRecord* event)
{
    const bool adding = state_ == State::New && appendsOnNew_;
    if (!adding && !onEditedRecord(table))
        return false;
    const std::uint32_t stoodOn = table.recNo();
    WriteUnit unit;
    if (xb::Status placed = adding ? unit.append(table) : unit.lock(table); !placed) {
        ShowMessageOK(placed.kind() == xb::ErrorKind::Busy ? lockedRecordMessage(placed) : messageOf(placed));
        return false;
    }
    // As in saveRecord: a record deleted meanwhile, or holding another entry now, is
    // left, nothing written.
    if (!adding && (table.eof() || table.deleted())) {
        std::ignore = unit.undo();
        leaveDeleted(table);
        return false;
    }
    if (!adding && entryMoved(table)) {
        std::ignore = unit.undo();
        leaveMoved(table);
        return false;
    }
    xb::Status status = check_ ? unit.check([&] { return check_(table); }) : xb::Status();
    const bool checked = status.ok();
    if (status)
        status = unit.write(table, [&](QtTable& t) {
            xb::Status written = writeBound(t);
            if (written && more)
                written = more(t);
            return written;
        });
    if (status && rest)
        status = rest(unit, table);
    if (status)
        status = unit.commit();
    else if (unit.active())
        status = unit.undo(status);
    if (!status) {
        // An appended record that is gone leaves the table where it stood.
        if (adding && table.eof() && stoodOn != 0)
            std::ignore = table.go(stoodOn);
        if (checked || !messageOf(status).isEmpty())
            ShowMessageOK(messageOf(status));
        return false;
    }
    saved(table, event);
    return true;
}

} // namespace nq
