#include "common/data/changed_fields.h"

#include "common/data/qt_table.h"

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

} // namespace nq
