// The company table KVC.DBF, the lot-number post-code table POSTCODE.DBF and the
// serial-number shipments KVMODEL.DBF: their field layouts (their tags and openers
// are in the registry and table_open.h).
//
// KVC.DBF carries the company's share of the person fields in their order, then
// the company-only fields. Widths left open elsewhere: KVM53, KVM55 and KVM56 N 10.
// KVM93 (head office, line 2 in the other address form) is 50 wide like KVM23,
// KVM33 and KVM83, so a switch of the address form keeps the whole line; a table
// made with 40 still works, its value cut at a character.
//
// KVCMEM.DBF holds a company's employees; KVM.DBF the persons an employee is
// registered as. KVM.DBF is laid out here for what is copied into it (company name
// 30 as KVC.DBF's KVM01, department and title 14 as the employee's, the work address
// and phones as a company's) and for the fields its tags name (KVM00, KVM06, KVM08,
// KVM09, KVM19, KVM20, KVM67: C 10), with a memo KVM88 as the customers have.
#pragma once

#include "xbase/schema.h"

namespace nq {

xb::FieldList kvcFields();
xb::FieldList kvcmemFields();
xb::FieldList kvmFields();
xb::FieldList postcodeFields();
xb::FieldList shipmentFields();

} // namespace nq
