// The parties of the paper tax invoices and their item lines, without a screen: the
// party number as stored, the duplicate test, the save that carries a changed number
// into the party's lines, and the delete of a party with its lines.
//
// JHDOC.DBF also keeps the business details of customers and companies (the owner's
// number in JHDOC01 and its kind letter in JHDOC35). A party is a row with a blank
// JHDOC35; every routine here sees only such rows and seeks the whole key (number
// and blank kind letter), so a business-details row of the same number is neither
// found, nor changed, nor deleted here.
//
//     group_->setCheck([this](QtTable& t) { return CheckPartyNumber(number, t); });
//     group_->saveWith(parties, [&](QtTable& t) { return WritePartyWithLines(t, writeBoxes); });
#pragma once

#include "common/data/locked_write.h"
#include "xbase/result.h"

#include <QString>

#include <functional>

namespace nq {

class QtTable;

inline constexpr const char* kPartyNumberBlank =
    "관리번호를 공백으로 입력하면 안됩니다.\r관리번호를 부여한 후 저장버튼을 누르시면 됩니다.";
inline constexpr const char* kPartyNumberTaken = "이미 존재하는 관리번호입니다.\r관리번호는 중복해서 입력이 불가능합니다.\r"
                                                 "관리번호를 변경한 후 저장버튼을 누르면 됩니다.";

inline constexpr const char* kPartyGone = "이 업체는 다른 곳에서 삭제되어 품목을 저장하지 않았습니다.";

// The filter of the party rows of JHDOC.DBF.
QString partyRowsFilter();

// A typed number as stored: trimmed, right-aligned in ten characters (a longer one
// keeps its first ten).
QString PartyNumber(const QString& typed);

// The key of a party in the tag JHDOC01 ("JHDOC01+JHDOC35"): number and blank kind.
QString PartyKey(const QString& number);

// Seeks the party of this number (as stored) in a table ordered by JHDOC01: true
// when a live party row of exactly this number is current.
xb::Result<bool> SeekParty(QtTable& parties, const QString& number);

// The duplicate test of a save, run on the record being saved (`saving`, appended
// or locked): fails with kPartyNumberTaken when another party row holds the number,
// without moving `saving`.
xb::Status CheckPartyNumber(const QString& number, const QtTable& saving);

// Writes the party `parties` stands on (locked by the caller) with `write`; when that
// changes its number, the party's lines in JHDOCLST.DBF take the new number in the
// same unit: a line that cannot be locked undoes the whole save.
xb::Status WritePartyWithLines(QtTable& parties, const std::function<xb::Status(QtTable&)>& write);

// Holds the party `parties` stands on for a write of its lines (its lock, which reads
// it again) and gives its number as now stored. A renumbering on another seat holds
// the party first and then its lines, so it has either ended (its number is given)
// or waits for the caller's unlock and then carries the lines written meanwhile
// along. A party another seat deleted is let go and refused (NotFound, kPartyGone).
// The caller unlocks the party once its lines are written.
xb::Result<QString> HoldPartyNumber(QtTable& parties);

// Deletes the party `parties` stands on with its lines, all or nothing: a party or
// line another seat holds deletes none of them.
OwnerDelete DeletePartyWithLines(QtTable& parties);

} // namespace nq
