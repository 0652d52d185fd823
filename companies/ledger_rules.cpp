/*
 * Holds the ledger's amount rules and balance upkeep. The rules keep every amount within
 * kLedgerAmountLimit; derive the amount, VAT, paid and receivable of an entry; and rework a merged
 * entry whose inputs or money changed. BalanceAfter defines how each row moves the running
 * balance. RecalcBalance walks one owner's rows in key order from a date and writes, through a
 * WriteUnit, only the balances that differ. DeleteLedgerRow and RecalcAllBalances run their writes
 * under UnderFileLock inside a BulkCommit, and they always commit the unit before finishing the
 * bulk write.
 */
#include "companies/ledger_rules.h"

#include "common/data/ledger_tables.h"
#include "common/data/locked_write.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/write_unit.h"
#include "xbase/bulk_commit.h"
#include "xbase/expr.h"

#include <algorithm>
#include <tuple>


namespace nq {
namespace {

QString field(const char* name)
{
    return QString::fromLatin1(name);
}

// The error is BadInput, with the name of the offending value at the start of the message.
xb::Status tooLarge(const QString& what)
{
    return xb::Status::failure(xb::ErrorKind::BadInput,
                               (what + QStringLiteral("이(가) 13자리를 넘어 처리할 수 없습니다.\r\r금액을 확인하십시오."))
                                   .toStdString());
}

// |a x b| within the ledger's limit, without overflowing on the way.
std::optional<std::int64_t> product(std::int64_t a, std::int64_t b)
{
    if (a == 0 || b == 0)
        return 0;
    const std::int64_t absA = a < 0 ? -a : a;
    const std::int64_t absB = b < 0 ? -b : b;
    if (absA > kLedgerAmountLimit || absB > kLedgerAmountLimit / absA)
        return std::nullopt;
    return a * b;
}

} // namespace

bool FitsLedgerAmount(std::int64_t value)
{
    // The range is symmetric and includes both ends.
    return value >= -kLedgerAmountLimit && value <= kLedgerAmountLimit;
}

QString LedgerOwnerKey(const QString& number, const QString& kind)
{
    return ManagementNumber(number) + kind;
}

QString LedgerOwnerFilter(const QString& ownerKey)
{
    // The key is quoted as an xb literal, so the filter compares the owner column against it as
    // text.
    return field(ledger::Owner) + QStringLiteral(" = ") + QString::fromStdString(xb::quoteLiteral(ownerKey.toStdString()));
}

std::int64_t VatOfPrice(std::int64_t price)
{
    // Integer division: 1999 gives 199, and -15 gives -1.
    return price / 10;   // truncation toward zero, as the whole part of price x 0.1
}

xb::Status ApplyAmountRule(LedgerEntry& entry, const LedgerOptions& options)
{
    // Price and VAT are checked on their own first, so their sum cannot overflow before product
    // checks it.
    if (!FitsLedgerAmount(entry.price) || !FitsLedgerAmount(entry.vat))
        return tooLarge(QStringLiteral("거래금액"));
    // Price 1000, VAT 100 and quantity 3 give 3300, and paid becomes 3300 too when paidIsAmount is
    // set. On any failure the entry is left unchanged.
    const std::optional<std::int64_t> amount = product(entry.price + entry.vat, entry.quantity);
    if (!amount || !FitsLedgerAmount(*amount))
        return tooLarge(QStringLiteral("거래금액 ((단가 + 부가세) x 수량)"));
    entry.amount = *amount;
    if (options.paidIsAmount)
        entry.paid = *amount;
    return {};
}

xb::Status ApplyPriceRule(LedgerEntry& entry, const LedgerOptions& options)
{
    // Working on a copy means a failure leaves the entry whole, including a VAT already derived
    // from the price.
    LedgerEntry changed = entry;
    if (options.vatFromPrice)
        changed.vat = VatOfPrice(entry.price);
    if (xb::Status s = ApplyAmountRule(changed, options); !s)
        return s;
    entry = changed;
    return {};
}

xb::Status ApplyReceivableRule(LedgerEntry& entry)
{
    // A zero amount leaves the receivable empty rather than 0. An amount equal to paid gives 0.
    // For example, amount 3300 and paid 1000 give 2300.
    if (entry.amount == 0) {
        entry.receivable.reset();
        return {};
    }
    if (!FitsLedgerAmount(entry.amount) || !FitsLedgerAmount(entry.paid) ||
        !FitsLedgerAmount(entry.amount - entry.paid))
        return tooLarge(QStringLiteral("미수금액"));
    entry.receivable = entry.amount - entry.paid;
    return {};
}

// The amount is recomputed only when mine's price, VAT or quantity differ from start and the
// merged ones differ from mine. The receivable is recomputed only when it was not typed and the
// money differs in the same way. merged is replaced only when every step succeeds, and the result
// says whether anything was recomputed.
xb::Result<bool> ReworkMergedEntry(const LedgerEntry& start, const LedgerEntry& mine, LedgerEntry& merged,
                                   bool receivableTyped, const LedgerOptions& options)
{
    const auto inputs = [](const LedgerEntry& e) { return std::tuple(e.price, e.vat, e.quantity); };
    const auto money = [](const LedgerEntry& e) { return std::pair(e.amount, e.paid); };
    LedgerEntry again = merged;
    bool reworked = false;
    if (inputs(start) != inputs(mine) && inputs(again) != inputs(mine)) {
        // These options are rebuilt from the caller's, with the added condition that mine's paid
        // equals its amount.
        const LedgerOptions follow{false, options.paidIsAmount && mine.paid == mine.amount};
        if (xb::Status s = ApplyAmountRule(again, follow); !s)
            return s;
        reworked = true;
    }
    if (!receivableTyped && money(start) != money(mine) && money(again) != money(mine)) {
        if (xb::Status s = ApplyReceivableRule(again); !s)
            return s;
        reworked = true;
    }
    merged = again;
    return reworked;
}

xb::Status CheckLedgerEntry(const LedgerEntry& entry)
{
    struct Value {
        const char* name;
        std::int64_t value;
    };
    // The values are checked in order: amount, paid, then receivable (empty counts as 0). The
    // first one out of range names the error.
    for (const Value& v : {Value{"거래금액", entry.amount}, Value{"입금금액", entry.paid},
                           Value{"미수금액", entry.receivable.value_or(0)}})
        if (!FitsLedgerAmount(v.value))
            return tooLarge(QString::fromUtf8(v.name));
    return {};
}

std::int64_t BalanceAfter(std::int64_t before, std::int64_t amount, std::int64_t receivable, std::int64_t paid)
{
    // Before 5000, a sale with amount 3300, paid 1000 and receivable 2300 gives 7300. A payment
    // row (amount 0, paid 2000) gives 5300. On a sale the payment is already netted out of the
    // receivable.
    return before + receivable - (amount == 0 ? paid : 0);
}

xb::Status RecalcBalance(QtTable& ledger, const QString& ownerKey, const QString& fromDate, WriteUnit& unit)
{
    const QString owner = field(ledger::Owner);
    const QString balanceField = field(ledger::Balance);
    // An empty fromDate seeks only the owner key, so the walk starts at the owner's first row.
    const xb::Result<bool> sought = ledger.seek(ownerKey + fromDate);
    if (!sought)
        return unit.undo(sought.status());
    // When no row of this owner lies at or after the date, there is nothing to update.
    if (ledger.eof() || ledger.text(owner) != ownerKey)
        return {};
    // The balance carried into the first row: the one of the row before it, when
    // that row is the same company's.
    const std::uint32_t first = ledger.recNo();
    std::int64_t balance = 0;
    // The table steps back one row to read the carried balance. That balance counts only when the
    // row is a real row, is a different record and belongs to the same owner; otherwise the walk
    // starts from 0.
    if (xb::Status s = ledger.skip(-1); !s)
        return unit.undo(s);
    if (!ledger.bof() && !ledger.eof() && ledger.recNo() != first && ledger.text(owner) == ownerKey)
        balance = ledger.integer(balanceField);
    if (xb::Status s = ledger.go(first); !s)
        return unit.undo(s);

    while (!ledger.eof() && ledger.text(owner) == ownerKey) {
        const std::int64_t receivable = ledger.integer(field(ledger::Receivable));
        const std::int64_t paid = ledger.integer(field(ledger::Paid));
        const std::int64_t amount = ledger.integer(field(ledger::Amount));
        // The row's date goes into the error, so the message points at the row whose values or
        // balance do not fit.
        if (!FitsLedgerAmount(receivable) || !FitsLedgerAmount(paid))
            return unit.undo(tooLarge(QStringLiteral("미수잔액 (") + ledger.text(field(ledger::Date)).trimmed() +
                                      QStringLiteral(")")));
        balance = BalanceAfter(balance, amount, receivable, paid);
        if (!FitsLedgerAmount(balance))
            return unit.undo(tooLarge(QStringLiteral("미수잔액 (") + ledger.text(field(ledger::Date)).trimmed() +
                                      QStringLiteral(")")));
        // Only rows whose stored balance differs are locked and written, so rows already right are
        // left alone.
        if (ledger.text(balanceField).trimmed() != QString::number(balance)) {
            if (xb::Status s = unit.lock(ledger); !s)
                return s;
            if (xb::Status s = unit.write(ledger, [&](QtTable& t) { return t.setInteger(balanceField, balance); }); !s)
                return s;
        }
        if (xb::Status s = ledger.skip(1); !s)
            return unit.undo(s);
    }
    return {};
}

xb::Status DeleteLedgerRow(QtTable& ledger, const QString& ownerKey)
{
    // A closed table or one at end of file has no current row, so the call fails with NotFound
    // before anything is locked.
    if (!ledger.isOpen() || ledger.eof())
        return xb::Status::failure(xb::ErrorKind::NotFound, "삭제할 자료가 없습니다.");
    const QString date = ledger.text(field(ledger::Date));
    const std::uint32_t row = ledger.recNo();
    // The row that follows it, where the table stands afterwards.
    std::uint32_t next = 0;
    // The next row of the same owner is remembered before the delete. That is where the table is
    // placed afterwards.
    if (xb::Status s = ledger.skip(1); !s)
        return s;
    if (!ledger.eof() && ledger.text(field(ledger::Owner)) == ownerKey)
        next = ledger.recNo();
    if (xb::Status s = ledger.go(row); !s)
        return s;

    // The delete and the run after it under the table's file lock: no other seat's
    // save or run comes between the rows read and the last balance written.
    const xb::Status deleted = UnderFileLock(ledger, [&]() -> xb::Status {
        xb::BulkCommit bulk(ledger.engine());
        WriteUnit unit;
        // Read again under the lock: a row another seat deleted meanwhile is not deleted
        // again, and one it moved leaves the balances from its stored date on too.
        if (xb::Status s = LockToDelete(unit, ledger); !s)
            return s;
        // Taking the earlier of the two dates (compared as text) starts the recalculation early
        // enough when another seat has moved the row.
        const QString from = std::min(date, ledger.text(field(ledger::Date)));
        if (xb::Status s = unit.write(ledger, [](QtTable& t) { return t.deleteRecord(); }); !s)
            return s;
        // The rows after it: from the first of its date on (it is hidden now).
        if (xb::Status s = RecalcBalance(ledger, ownerKey, from, unit); !s)
            return s;
        if (xb::Status s = unit.commit(); !s)
            return s;
        return bulk.finish();
    });
    if (!deleted)
        return deleted;
    // Without a following row of the owner, the table goes to the bottom.
    return next != 0 ? ledger.go(next) : ledger.goBottom();
}

xb::Status RecalcAllBalances(QtTable& ledger, const QString& ownerKey)
{
    return UnderFileLock(ledger, [&]() -> xb::Status {
        xb::BulkCommit bulk(ledger.engine());
        WriteUnit unit;
        // An empty date recalculates every row of the owner from its first one, with the balance
        // starting at 0.
        if (xb::Status s = RecalcBalance(ledger, ownerKey, {}, unit); !s)
            return s;
        if (xb::Status s = unit.commit(); !s)
            return s;
        return bulk.finish();
    });
}

} // namespace nq
