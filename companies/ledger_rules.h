// The company ledger's arithmetic, without a window: the VAT of a unit price, the
// amount of a dealing, the receivable of a payment, the running balance and the
// run that writes it, and the row deletion that moves the balances after it.
//
// Amounts, balances and totals are 64-bit; the ledger's amount fields hold 13
// digits. A value that does not fit is refused with a message, never cut or
// wrapped: the entry keeps what it had, and a balance run that meets one puts back
// everything it wrote.
//
// The running balance of a row is the balance of the row before it (0 for the
// first row of the company) plus its receivable, minus its paid amount when it has
// no amount: a payment entered first lowers the balance like any other.
//
//     LedgerEntry e{.price = 1000, .quantity = 3};
//     ShowTableError(ApplyPriceRule(e, {true, true}));      // VAT 100, amount 3,300, paid 3,300
//     ShowTableError(ApplyReceivableRule(e));                // receivable 0
//
//     WriteUnit unit;
//     ... write the row through the unit ...
//     if (xb::Status s = RecalcBalance(ledger, ownerKey, "2024.05.01", unit); !s) return s;
//     return unit.commit();
#pragma once

#include "xbase/result.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace nq {

class QtTable;
class WriteUnit;

// The largest amount or balance the ledger keeps: 13 digits, either sign.
inline constexpr std::int64_t kLedgerAmountLimit = 9'999'999'999'999;
bool FitsLedgerAmount(std::int64_t value);

// The ledger rows of a company: its management number padded to ten places and
// the kind letter ("C").
QString LedgerOwnerKey(const QString& number, const QString& kind = QStringLiteral("C"));
// The base filter of the window over one company's rows (the key as a literal).
QString LedgerOwnerFilter(const QString& ownerKey);

// What the entry boxes of a dealing hold, as numbers. An empty receivable box is
// no value.
struct LedgerEntry {
    std::int64_t price = 0;
    std::int64_t vat = 0;
    std::int64_t quantity = 0;
    std::int64_t amount = 0;
    std::int64_t paid = 0;
    std::optional<std::int64_t> receivable;
};

struct LedgerOptions {
    bool vatFromPrice = true;   // "거래금액의 10%를 부가세에 자동으로 할당합니다."
    bool paidIsAmount = true;   // "거래금액을 입금금액에 자동으로 할당합니다."
};

// The VAT per unit: a tenth of the price, truncated toward zero (15 -> 1, -15 -> -1).
std::int64_t VatOfPrice(std::int64_t price);

// Amount = (price + VAT) x quantity; with paidIsAmount the paid amount too. An
// amount beyond 13 digits is refused and the entry stays as it was.
[[nodiscard]] xb::Status ApplyAmountRule(LedgerEntry& entry, const LedgerOptions& options);
// On leaving the price: the VAT from the price when the option is on, then the
// amount rule.
[[nodiscard]] xb::Status ApplyPriceRule(LedgerEntry& entry, const LedgerOptions& options);
// Enter in the paid box: with an amount, receivable = amount - paid; without one
// the receivable is emptied. A difference beyond 13 digits is refused.
[[nodiscard]] xb::Status ApplyReceivableRule(LedgerEntry& entry);

// A row changed on this seat (from `start` to `mine`) and written field by field onto
// the row as another seat saved it meanwhile (`merged`, as stored now), worked out
// again where its amounts no longer belong together:
// - this seat changed the price, VAT or quantity, and the merged three are not all
//   this seat's (a price here, a quantity there): the amount is worked out from the
//   merged three, and the paid amount with it where this seat's followed its amount;
// - this seat's receivable followed (not typed, `receivableTyped` false), this seat
//   changed the amount or the paid amount, and the merged two are not this seat's:
//   the receivable is worked out from them.
// An amount or receivable the shop typed itself, with no input of it changed here,
// stays as typed (the later save stands). True when `merged` was worked out again; a
// value beyond 13 digits is refused, `merged` as it was.
[[nodiscard]] xb::Result<bool> ReworkMergedEntry(const LedgerEntry& start, const LedgerEntry& mine,
                                                 LedgerEntry& merged, bool receivableTyped,
                                                 const LedgerOptions& options);

// The saved values of a row do not fit the ledger (a typed amount beyond 13 digits).
[[nodiscard]] xb::Status CheckLedgerEntry(const LedgerEntry& entry);

// The balance after a row.
std::int64_t BalanceAfter(std::int64_t before, std::int64_t amount, std::int64_t receivable, std::int64_t paid);

// Recomputes the balances (KVLST07) of the company's rows from the first one dated
// on or after fromDate (empty: every row), in KVLST01 order (a date's rows in the
// order they were entered), carried from the row before it. Only balances that
// change are written, each through the unit; a balance beyond 13 digits undoes the
// unit and says at which date. The table must be in its KVLST01 order; it ends on
// no particular row. No rows from that date on: nothing is written. The caller holds
// the table's file lock over the save and the run (UnderFileLock), so that another
// seat's save or run cannot come between the rows read and the balances written.
[[nodiscard]] xb::Status RecalcBalance(QtTable& ledger, const QString& ownerKey, const QString& fromDate,
                                       WriteUnit& unit);

// Deletes the ledger row the table stands on and moves the balances after it, as
// one unit (the row is back when a balance cannot be written), from the earlier of
// its date as read and as stored under the lock (another seat may have moved it).
// The table then stands on the row that followed, or the company's last row. A row
// another seat deleted meanwhile is NotFound (kDeletedElsewhere), nothing written,
// the table on the nearest row left. Done under the table's file lock.
[[nodiscard]] xb::Status DeleteLedgerRow(QtTable& ledger, const QString& ownerKey);

// Every balance of the company again ("잔액계산[F7]"), as one unit under one flush,
// under the table's file lock.
[[nodiscard]] xb::Status RecalcAllBalances(QtTable& ledger, const QString& ownerKey);

} // namespace nq
