// The equipment sheets: KVCOM.DBF, one row per company (its owner key, then the
// texts of parts 2 to 21), and KVCOMT.DBF, the pick lists of parts 2 to 13, one
// character column per part (the n-th value of a list is its column in record n).
// Their field layouts and the names code uses; the openers are in table_open.h.
#pragma once

#include "xbase/schema.h"

#include <QString>

namespace nq::equipment {

inline constexpr const char* SheetFile = "KVCOM.DBF";
inline constexpr const char* ListFile = "KVCOMT.DBF";
inline constexpr const char* OwnerKey = "KVCOM01";   // the company's KVM05 (10 characters) + "C"
inline constexpr int FirstPart = 2;
inline constexpr int LastPart = 21;
inline constexpr int Parts = LastPart - FirstPart + 1;
inline constexpr int LastListPart = 13;               // parts 2 to 13 have a pick list
inline constexpr int PartWidth = 20;                  // bytes of a part's text and of a list value

// "KVCOM02" .. "KVCOM21"
QString partField(int part);
// "KVCOMT02" .. "KVCOMT13"; empty for a part without a list.
QString listColumn(int part);

xb::FieldList sheetFields();
xb::FieldList listFields();

} // namespace nq::equipment
