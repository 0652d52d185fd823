// The entry group of a data window and the unit that writes its record.
//
// The group shows the window's state in its caption: viewing ("자료조회"), new
// ("신규입력") or change ("자료수정"); some windows use other texts ("조회", "입력",
// "수정"). The state decides what can be used: the list buttons (new, change,
// delete, search, ...) only while viewing; the save and cancel buttons and the
// value fields only while a record is being entered or changed.
//
// The group holds the window's field bindings (field_bindings.h): their widgets are
// its value fields, show() fills them from the current record, save() writes them.
//
// save() writes the record in one unit: in the new state a blank record is appended,
// otherwise the current record is locked (waiting up to the engine's time-out; a
// record another seat holds is a message and nothing is written); then the bound
// fields (and whatever the window computes, such as search keys) are written, the
// record unlocked and committed, the audit row written when asked, and the group
// returns to viewing.
//
//     group_ = new EntryGroup(box);
//     group_->addListButtons({newButton_, changeButton_, deleteButton_});
//     group_->addEntryButtons({saveButton_, cancelButton_});
//     group_->setBindings(FieldBindings::attach(this, kFields));
//     ...
//     ShowTableError(group_->show(table_));          // on every record move
//     EventRecord audit{&log_, kEventCustomer, "KVM05"};
//     group_->save(table_, &audit);
#pragma once

#include "common/widgets/field_bindings.h"
#include "xbase/result.h"

#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class QAbstractButton;
class QGroupBox;
class QWidget;

namespace nq {

class QtTable;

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

    void setCaptions(const QString& viewing, const QString& adding, const QString& changing);
    QString caption(State state) const;
    QString caption() const { return caption(state_); }

    void addListButtons(const QVector<QAbstractButton*>& buttons);
    void addEntryButtons(const QVector<QAbstractButton*>& buttons);
    // Line and text edits become read-only while viewing; other fields disabled.
    void addValueFields(const QVector<QWidget*>& fields);

    // Saving in the new state appends a blank record, unless the window made the new
    // record itself beforehand (the pick-list editor inserts its blank entry in place):
    // then saving locks the current record in both states.
    void setAppendsOnNew(bool appends) { appendsOnNew_ = appends; }

    State state() const { return state_; }
    bool editing() const { return state_ != State::Viewing; }
    void setState(State state);

    // The window's bindings; their widgets join the value fields.
    void setBindings(FieldBindings bindings);
    const FieldBindings& bindings() const { return bindings_; }

    // Fills the bound widgets from the table's current record; while a record is
    // being entered or changed it leaves them alone.
    xb::Status show(const QtTable& table) const;

    // Writes the record as described above; `write` puts the window's values into
    // the table's current record. False (after a message) when nothing was saved;
    // the group then stays in its state so the user can try again.
    using FieldWriter = std::function<xb::Status(QtTable& table)>;
    bool save(QtTable& table, const FieldWriter& write, const EventRecord* event = nullptr);
    // The same through the bindings, then `more` for the fields the window computes.
    bool save(QtTable& table, const EventRecord* event = nullptr, const FieldWriter& more = {});

signals:
    void stateChanged(nq::EntryGroup::State state);

private:
    void apply();

    QGroupBox* box_;
    State state_ = State::Viewing;
    bool appendsOnNew_ = true;
    QString captions_[3];
    QVector<QAbstractButton*> listButtons_;
    QVector<QAbstractButton*> entryButtons_;
    QVector<QWidget*> fields_;
    FieldBindings bindings_;
};

// The message when the record to save is held by another seat.
QString lockedRecordMessage();

} // namespace nq
