// The money books' installed tables: the bank book KVBANK.DBF with its bank
// accounts KVG.DBF, the loan book KVLENT.DBF with its loans KVL.DBF, and the card
// book KVCARD.DBF with its cards KVD.DBF. (The cash book's month tables are period
// tables: period_tables.h.)
//
// Amounts are whole won. An amount that an entry box takes ("999,999,999") gets ten
// places, its nine digits and a sign; the bank balance, which sums many rows, twelve;
// the loan amount ("9,999,999,999") eleven. A value is never cut to fit: one that does
// not fit its field is refused by the engine.
#pragma once

#include "xbase/schema.h"

namespace nq {

xb::FieldList bankBookFields();    // KVBANK.DBF
xb::FieldList bankAccountFields(); // KVG.DBF
xb::FieldList loanBookFields();    // KVLENT.DBF
xb::FieldList loanFields();        // KVL.DBF
xb::FieldList cardBookFields();    // KVCARD.DBF
xb::FieldList cardFields();        // KVD.DBF

} // namespace nq
