/*
 * Writes the changed fields of a FieldEdits list into the current record, and beforehand lays memo
 * edits onto what another seat stored; each stops at the first failure.
 */
#include "common/data/changed_fields.h"

#include "common/data/qt_table.h"
#include "common/text/line_merge.h"

namespace nq {

xb::Status WriteChangedFields(QtTable& table, const FieldEdits& edits, bool whole)
{
    for (const FieldEdit& e : edits) {
        if (!whole && !e.changed())
            continue;   // untouched here: what the record holds now stays
        const xb::Status s = e.kind == FieldEdit::Memo ? table.setMemo(e.field, e.now) : table.setText(e.field, e.now);
        if (!s)
            return s;
    }
    return {};
}

xb::Status MergeChangedTexts(const QtTable& table, FieldEdits& edits, const QString& what)
{
    for (FieldEdit& e : edits) {
        if (e.kind != FieldEdit::Memo || !e.changed())
            continue;
        // Nothing back means both seats changed the same lines; memos merged before that failure
        // keep their new now.
        const std::optional<QString> merged = MergeText(e.start, e.now, table.memo(e.field));
        if (!merged)
            return xb::Status::failure(xb::ErrorKind::BadInput, MemoChangedElsewhere(what).toStdString());
        e.now = *merged;
    }
    return {};
}

} // namespace nq
