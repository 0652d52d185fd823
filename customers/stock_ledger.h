// The running stock of a product: the rows of the ledger NQS.DBF that name the
// product (stock rows of goods in, goods out and stock-takes, and point rows that
// hand the product out), in date and time order, each carrying the stock after it
// (NQS07), and the product's current stock (NQG04 of NQG.DBF).
//
// A change that makes the running stocks wrong from some row on marks that row
// (NQS77); a recalculation rewrites from the first marked row to the last and
// nothing before it, under the ledger's file lock taken after the product's record.
// A write that moves the stocks (a booking, a cancel, a point row booked, changed
// or deleted) is stored with the run in one write unit, or nothing is stored; a
// plain recalculation writes each row on its own.
//
// Never touches a customer's point totals.
//
//     ledger scoped with ScopeLedgerToProduct(ledger, name);
//     xb::Status s = RecalcStock(products, ledger);   // products stands on the product
#pragma once

#include "xbase/result.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace nq {

class QtTable;
class WriteUnit;

// Dirty marks of NQS77.
namespace stockmark {
inline constexpr const char* Added = "A";       // goods in or out added
inline constexpr const char* StockTake = "S";   // a stock-take added
inline constexpr const char* Cancelled = "D";   // the row next to a cancelled one
inline constexpr const char* Recalc = "R";      // a recalculation from here was asked
} // namespace stockmark

// Kinds of stock rows (NQS08). Any other text counts as goods out.
inline constexpr const char* kGoodsIn = "입고";
inline constexpr const char* kGoodsOut = "출고";
inline constexpr const char* kStockTake = "실사";

// The stock after a row, given the stock before it.
std::int64_t StockAfter(std::int64_t before, const QString& stockKind, std::int64_t quantity);

// Orders the ledger by product, date and time and scopes it to one product's rows.
xb::Status ScopeLedgerToProduct(QtTable& ledger, const QString& product);

// Recalculates the product the ledger is scoped to, from its first marked row: the
// base is the running stock of the nearest earlier stock row (0 when there is
// none), so point rows between, which older programs left without a running stock,
// are counted again. Writes each row's NQS07 and clears its mark, then the
// product's NQG04 (the record products stands on). A ledger without a marked row is
// not written at all. The ledger's position is kept. Done under the ledger's file
// lock, so two seats' runs never interleave and each reads the rows as stored.
xb::Status RecalcStock(QtTable& products, QtTable& ledger);

// A goods in/out or stock-take row as its dialog gives it.
struct StockRow {
    QString date;                // NQS01 "YYYY.MM.DD"
    QString time;                // NQS02: its first 8 characters ("HH:MM:SS") are kept
    QString kind;                // NQS08: kGoodsIn, kGoodsOut (or any text: goods out), kStockTake
    std::int64_t quantity = 0;   // NQS11
    QString customer;            // NQS12
};

// Appends the row for the product, marked "S" (a stock-take) or "A" (goods in or
// out) so the next recalculation starts no later than there. A quantity outside 0
// to 9,999,999 is refused and nothing is written; a row that cannot be written
// whole is blanked and deleted. The ledger stands on the new row.
xb::Status AddStockRow(QtTable& ledger, const QString& product, const StockRow& row);

// Books the row for the product `products` stands on as that product is now: its
// record is locked and read again, and the row takes the name it holds then, so a
// rename another seat saved meanwhile is followed (and one saved later waits for the
// lock and takes the row along with the product's others). A product another seat
// deleted meanwhile is refused by `shownName`, the name this seat showed: NotFound,
// nothing written. Otherwise as AddStockRow, and the ledger is then scoped to the
// product's name as stored (`booked`), ready for RecalcStock.
xb::Status BookStockRow(QtTable& products, QtTable& ledger, const QString& shownName, const StockRow& row,
                        QString* booked = nullptr);

// The stock run of a row the unit writes: scopes the ledger to the product and runs
// its stock through the unit, so the running stocks the row moves are stored with it
// or not at all. Called under the ledger's file lock, with products standing on the
// product, locked in the unit before that file lock (the one order of locks).
xb::Status RunStockInUnit(WriteUnit& unit, QtTable& products, QtTable& ledger, const QString& product);

// The products a write of ledger rows moves the stock of (the one a row names before
// a change and the one after it), each on a table of its own. They are locked in the
// unit in the one order every PC takes them, the lowest record first, and before
// the ledger is locked whole: two PCs moving rows the opposite ways between the
// same two products never hold one each while waiting for the other.
class HeldProducts {
public:
    HeldProducts();
    ~HeldProducts();
    HeldProducts(const HeldProducts&) = delete;
    HeldProducts& operator=(const HeldProducts&) = delete;

    // Adds the product of this name: its record, 0 (nothing added) when no product has it.
    xb::Result<std::uint32_t> add(const QString& name);
    // Adds the product at this record (one picked from the table); NotFound past the end.
    xb::Status addRecord(std::uint32_t record);
    // Locks every product added, in record order, each read again.
    xb::Status lock(WriteUnit& unit);
    bool empty() const { return tables_.empty(); }

    // Once locked: the held product at this record, or the one now named so; null
    // when none is held there or it was deleted elsewhere meanwhile.
    QtTable* atRecord(std::uint32_t record);
    QtTable* named(const QString& name);
    // Whether a row naming `name` moves no stock but the held ones': it names no
    // product, a held one, or a name no product has.
    xb::Result<bool> covers(const QString& name);

private:
    std::vector<std::unique_ptr<QtTable>> tables_;
};

// The refusal of a write to a ledger row whose product another PC changed since the
// row was read (its product then was the one held); `notDone`: "저장하지 않았습니다.".
xb::Status RowProductChanged(const QString& notDone);

// The place a row of the product at (date, time) left, marked in the unit (the row
// before that moment, or the first row): false when the product has no row left.
xb::Result<bool> MarkPlaceLeft(WriteUnit& unit, QtTable& ledger, const QString& product, const QString& date,
                               const QString& time);

// MarkPlaceLeft, then the product's stock run in the unit (RunStockInUnit); with no
// row of the product left, its stock is 0, the run over no rows.
xb::Status RunStockAfterLeaving(WriteUnit& unit, QtTable& products, QtTable& ledger, const QString& product,
                                const QString& date, const QString& time);

// The refusal of a booking for a product deleted elsewhere, by its name; `notSaved`
// says what was not saved ("입출고를").
QString ProductDeletedMessage(const QString& shownName, const QString& notSaved = QStringLiteral("입출고를"));

// Deletes the ledger row `record` (a point row naming a product, or any other) with
// the running stocks of the product it names, one unit: the product is locked, then
// the ledger whole, the row deleted, the place it left marked and the stocks run
// again (no row of the product left: stock 0), all stored or none. A row another seat
// deleted meanwhile is NotFound (kDeletedElsewhere); a ledger or product another seat
// holds past the time-out deletes nothing, and the failure names it. The stock
// window's cancel and the point window's delete. The product is the one the row
// names under the ledger's lock (a rename elsewhere took it along); one another seat
// moved the row to since it was read is refused (RowProductChanged), nothing deleted.
xb::Status DeleteRowWithStock(std::uint32_t record);

// Marks the row the ledger stands on (a mark of stockmark) as a step of the unit.
xb::Status MarkStockRow(WriteUnit& unit, QtTable& ledger, const char* mark);

// Asks a recalculation of the whole ledger: marks the first row of the product the
// ledger is scoped to. The ledger's position is kept; nothing when it has no row.
xb::Status MarkFirstStockRow(QtTable& ledger);

// Opens the product table and a ledger of its own, marks nothing, recalculates the
// named product when it exists and closes them again. For the point entries, which
// do not hold the stock window's tables.
xb::Status RecalcProduct(const QString& product);

} // namespace nq
