// The company ledger KVLST.DBF: its field layout (tags and opener are in the
// registry and table_open.h), and the names the ledger's code uses more than once.
//
// Widths: the amounts KVLST04 to KVLST07 N 14 (13 digits and a sign: a balance
// may be negative after an overpayment), the unit price KVLST10 N 10, the quantity
// KVLST11 N 7 and the VAT per unit KVLST12 N 9: each the digits of its entry mask
// ("999,999,999", "999,999", "99,999,999") and a sign.
#pragma once

#include "xbase/schema.h"

namespace nq {

namespace ledger {
inline constexpr const char* Owner = "KVLST01";       // number (10) + kind letter
inline constexpr const char* Date = "KVLST02";
inline constexpr const char* Content = "KVLST03";
inline constexpr const char* Amount = "KVLST04";
inline constexpr const char* Receivable = "KVLST05";
inline constexpr const char* Paid = "KVLST06";
inline constexpr const char* Balance = "KVLST07";
inline constexpr const char* Time = "KVLST08";
inline constexpr const char* Note = "KVLST09";
inline constexpr const char* Price = "KVLST10";
inline constexpr const char* Quantity = "KVLST11";
inline constexpr const char* Vat = "KVLST12";
inline constexpr const char* Kind = "KVLST13";
inline constexpr const char* Memo = "KVLST88";
inline constexpr int ContentWidth = 52;
} // namespace ledger

xb::FieldList kvlstFields();

} // namespace nq
