// The side records that customer and company windows share: related persons
// KVREL.DBF, attached documents KVDOC.DBF, the call log KVCIDT.DBF with its archive
// KVCID.DBF, and the pending number moves KVMOVE.DBF. Their field layouts and the
// field names code uses; the openers are in common/data/table_open.h.
#pragma once

#include "xbase/schema.h"

namespace nq {

namespace docs {
inline constexpr int Slots = 9;
inline constexpr int DescriptionWidth = 20;
// Owner-name prefix, "_", and the file's own name: room for a long Korean name.
inline constexpr int FileNameWidth = 120;
} // namespace docs

namespace moves {
inline constexpr const char* Kind = "KVMOVE01";       // "P" customer, "C" company
inline constexpr const char* OldNumber = "KVMOVE02";  // ten characters
inline constexpr const char* NewNumber = "KVMOVE03";  // ten characters
inline constexpr const char* Started = "KVMOVE04";    // "YYYY.MM.DD HH:MM:SS"
} // namespace moves

xb::FieldList relatedPersonFields();
xb::FieldList documentFields();
// The live log has the memo field CIDMEMO; the archive has none.
xb::FieldList callLogFields(bool withMemo);
xb::FieldList numberMoveFields();

} // namespace nq
