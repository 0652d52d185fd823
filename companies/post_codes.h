// The rules of the lot-number post-code table POSTCODE.DBF that its maintenance
// window keeps: the search text ETC composed from the address parts, the telephone
// area code of a province and city, and the run that composes both again for every
// row. Plain functions over an open table: no window, no message.
//
// Never here: finding rows (tx_zip_code.h), opening the table (table_open.h).
//
//     table.setText("ETC", ComposePostSearchText(sido, gugun, dong, bunji));
//     AreaCodeFor("경기", "부천시", {});            // "032"
//     RebuildPostCodes(table, [&](std::uint32_t n) { progress.SetPosition(n); });
#pragma once

#include "xbase/result.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace nq {

class QtTable;

// "<시도> <구군> <동> <번지>", each part trimmed and joined by one blank; "세종" is
// written out as "세종시".
QString ComposePostSearchText(const QString& sido, const QString& gugun, const QString& dong,
                              const QString& bunji);

// The area code of a province (its short form, "서울", "경기", ...): "02 " for Seoul
// (two digits and a blank, as the field holds it), "000" for a province it does not
// know. The city tells the exceptions of 경기 (광명시, 과천시: "02"; 부천시: "032")
// and 경북 (경산시: "053"); a blank city is looked for in the address text.
QString AreaCodeFor(const QString& province, const QString& city, const QString& addressText);

// The area code of a stored row: its province and the first six bytes of its city
// (so "부천시오정구" counts as "부천시").
QString AreaCodeOfRow(const QString& sido, const QString& gugun);

// Composes ETC and DDD again for every row of the table in its natural order, each
// row locked, written, unlocked and committed on its own. `onRecord` is told the
// record number of every 99th row (1, 100, 199, ...), for a progress window. The
// table's order comes back afterwards. The first failure stops the run; the rows
// before it stay rebuilt.
xb::Status RebuildPostCodes(QtTable& table, const std::function<void(std::uint32_t record)>& onRecord = {});

} // namespace nq
