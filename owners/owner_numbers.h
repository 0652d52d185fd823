// New management numbers of customers and companies: the proposal for a new owner
// (F2 of the customer and company windows, an import row without a number) and the
// test of a number that a new owner is to take as it stands (an import row's own).
//
// A deleted owner may leave side records under its number: a company always (its
// delete keeps them), a customer when another program, an older data folder or a
// stopped delete left them. A new owner given that number would take them over as
// its own (points, family, documents, calls, memo, picture), so the proposal passes
// over such a number and over one a renumbering still moves records away from, and
// a number that comes as it stands is refused while side records lie under it.
// The owners' table keeps its order and record.
//
//     const xb::Result<NumberProposal> next = SuggestOwnerNumber(customers, OwnerKind::Customer);
//     if (xb::Status s = MayTakeNumber(Owner{OwnerKind::Customer, number}); !s) refuse(s);
#pragma once

#include "common/data/person_keys.h"
#include "xbase/result.h"

#include <QString>

namespace nq {

class QtTable;

// The number proposal and the last number it follows (the label "LastNo" and the
// number beside the number field).
struct NumberProposal {
    QString lastNumber;   // nine blanks and "0" on an empty table
    QString number;       // ten characters, right-aligned
};

// The last number of the owners' table (NQM.DBF or KVC.DBF) in KVM05 order plus one,
// passing over numbers that still have side records or await a renumbering's move.
xb::Result<NumberProposal> SuggestOwnerNumber(QtTable& owners, OwnerKind kind);

// Refused (BadInput, naming the number and what lies under it) while side records
// of a deleted owner lie under the number; a failed look a failure of its own.
xb::Status MayTakeNumber(const Owner& owner);

// The question before a new owner is saved under a number typed by the user under
// which side records still lie (naming them); empty when none lie there.
xb::Result<QString> InheritingQuestion(const Owner& owner);

} // namespace nq
