// What a masked TxEdit holds as a value to store. A box whose mask holds none of the
// user's characters, only its literals, holds nothing: "   -  -     " is no business
// number and "    -         " no telephone. A date mask is the exception: its empty
// form "    .  .  " is the one every date routine reads as an empty date, and the
// stored tables keep it.
//
//     const QString no = holdsOnlyLiterals(*box) ? QString() : box->text();
#pragma once

namespace nq {

class TxEdit;

bool holdsOnlyLiterals(const TxEdit& box);

} // namespace nq
