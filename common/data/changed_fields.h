// What a change of a record writes when it is saved on a path of its own (no entry
// group and bindings to do it): only the fields this seat changed since it read the
// record, so that what another seat saved meanwhile in the other fields stays. Where
// both seats changed one field, the later save stands.
//
// The caller remembers each field as its change began (the text it would have
// written then) and hands it with the text it would write now; under its lock (which
// read the record again) only the fields that differ are written, the rest stay as
// the record now holds them. Whatever the caller computes from the record (a summary,
// totals, a search key) it computes after this write, from the record as it then
// stands, never from its own copy of the untouched fields.
//
// Owns: nothing; it never locks, appends, commits or shows a message.
//
//     FieldEdits edits = {{"MAILGRP", start.group, now.group},
//                         {"MAILTXT", start.body, now.body, FieldEdit::Memo}};
//     if (xb::Status s = LockToChange(t); !s) return s;
//     return ReleaseRecord(t, WriteChangedFields(t, edits));
#pragma once

#include "xbase/result.h"

#include <QList>
#include <QString>

namespace nq {

class QtTable;

// One field as this seat read it when its change began and as it would write it now.
struct FieldEdit {
    enum Kind { Text, Memo };
    QString field;
    QString start;
    QString now;
    Kind kind = Text;

    bool changed() const { return start != now; }
};
using FieldEdits = QList<FieldEdit>;

// Writes into the current record (locked or appended by the caller) the fields of
// `edits` that changed here; `whole` writes every one (a record made new, which has
// nothing of another seat's to keep). The first failing write stops and comes back.
[[nodiscard]] xb::Status WriteChangedFields(QtTable& table, const FieldEdits& edits, bool whole = false);

// For the memo fields of `edits` changed here whose stored text another seat changed
// meanwhile (read from the current record, locked by the caller): `now` becomes the
// stored text with the lines changed here laid onto it (common/text/line_merge.h).
// Where both changed the same lines: BadInput with a message naming `what`, and the
// caller writes nothing.
[[nodiscard]] xb::Status MergeChangedTexts(const QtTable& table, FieldEdits& edits, const QString& what);

// The value a field holds once this seat's save is merged into what the record holds
// now: this seat's where it changed the field, else what is stored.
template <typename T>
const T& MergedValue(const T& start, const T& now, const T& stored)
{
    return start == now ? stored : now;
}

} // namespace nq
