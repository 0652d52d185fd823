// The anniversary table KVMS.DBF and the family table KVFAM.DBF: their field
// layouts. Their tags and openers are the registry's; nothing here opens a table.
//
// KVMS.DBF holds a customer's anniversaries, the family birthdays kept as yearly
// anniversaries, and the schedule's general yearly events; its KVDM fields are a
// copy of the owner's contact details taken when a row is saved. KVFAM.DBF holds up
// to twenty family members per owner, one row per occupied slot.
#pragma once

#include "xbase/schema.h"

namespace nq {

xb::FieldList kvmsFields();
xb::FieldList kvfamFields();

// Widths other code cuts or pads to.
inline constexpr int kAnniversaryTextWidth = 20;   // KVMS04, part of the family birthday key
// KVFAM03, the relation: the width of its pick list QT032 (a table made before
// this width holds 4 bytes).
inline constexpr int kFamilyRelationWidth = 6;

} // namespace nq
