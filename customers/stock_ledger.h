// The running stock of a product: the rows of the ledger NQS.DBF that name the
// product (stock rows of goods in, goods out and stock-takes, and point rows that
// hand the product out), in date and time order, each carrying the stock after it
// (NQS07), and the product's current stock (NQG04 of NQG.DBF).
//
// A change that makes the running stocks wrong from some row on marks that row
// (NQS77); a recalculation rewrites from the first marked row to the last and
// nothing before it. It never holds a lock across rows: every row is locked,
// written and committed on its own.
//
// Never touches a customer's point totals.
//
//     ledger scoped with ScopeLedgerToProduct(ledger, name);
//     xb::Status s = RecalcStock(products, ledger);   // products stands on the product
#pragma once

#include "xbase/result.h"

#include <QString>

#include <cstdint>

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

// RecalcStock after a row of the product was cancelled or moved away: when no row
// of the product is left, its stock is 0, the run over no rows (RecalcStock alone
// keeps the stock of a product without rows, which a product never booked relies
// on). Whether a row is left is judged under the product's lock, which every booking
// of a row for it holds.
xb::Status RecalcStockAfterCancel(QtTable& products, QtTable& ledger);

// Marks the row at which a change at (date, time) of the product begins to matter:
// the last row before that moment, or the first row of the product when none is
// before it; nothing when the product has no rows. Used after a row was cancelled
// or moved away, so the recalculation passes over the place it left.
xb::Status MarkStockFrom(QtTable& ledger, const QString& product, const QString& date, const QString& time);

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

// The refusal of a booking for a product deleted elsewhere, by its name; `notSaved`
// says what was not saved ("입출고를").
QString ProductDeletedMessage(const QString& shownName, const QString& notSaved = QStringLiteral("입출고를"));

// Cancels the row the ledger stands on (any row of the product, point rows too; a
// customer's totals are not touched): deletes it and marks the row before it, or
// the new first row, for the recalculation, both or neither (a mark that cannot be
// written brings the row back). The row's product is the name the row holds as read
// under its lock (a rename elsewhere took it along); `product` only where it holds
// none. The ledger then stands on the row after
// the cancelled one (the last row when it was the last). Nothing when it stands on
// no row. A row another seat cancelled meanwhile (read again under the lock) is not
// cancelled again: NotFound (kDeletedElsewhere), nothing written, the ledger on the
// nearest row left.
xb::Status CancelStockRow(QtTable& ledger, const QString& product);

// Deletes the ledger row `record` (a point row naming a product, or any other) with
// the running stocks of the product it names, one unit: the product is locked, then
// the ledger whole, the row deleted, the place it left marked and the stocks run
// again (no row of the product left: stock 0), all stored or none. A row another seat
// deleted meanwhile is NotFound (kDeletedElsewhere); a ledger or product another seat
// holds past the time-out deletes nothing, and the failure names it.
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

// The same as RecalcProduct after marking the place a row at (date, time) left, as
// RecalcStockAfterCancel does (no row left: stock 0).
xb::Status MarkAndRecalcProduct(const QString& product, const QString& date, const QString& time);

} // namespace nq
