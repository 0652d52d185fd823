// The company table KVC.DBF and the lot-number post-code table POSTCODE.DBF: their
// field layouts (their tags and openers are in the registry and table_open.h).
//
// KVC.DBF carries the company's share of the person fields in their order, then
// the company-only fields. Widths left open elsewhere: KVM53, KVM55 and KVM56 N 10.
// KVM93 (head office, line 2 in the other address form) is 50 wide like KVM23,
// KVM33 and KVM83, so a switch of the address form keeps the whole line; a table
// made with 40 still works, its value cut at a character.
#pragma once

#include "xbase/schema.h"

namespace nq {

xb::FieldList kvcFields();
xb::FieldList postcodeFields();

} // namespace nq
