// Booking a customer's point accruals and deductions: the ledger row in NQS.DBF and
// the customer's totals in NQM.DBF (NQM02 points ever accrued, NQM03 balance, NQM04
// deductions made) kept in step, and the stock of a product the row names.
//
// The customer record is locked for the whole booking and its totals are read
// under that lock, so two seats booking on one customer at once both count. Nothing
// is written when the lock cannot be had or when a value does not fit its field.
// Never shows a message or touches a widget: the window words what comes back.
//
//     PointEntry e{date, time, "적립", 500};
//     xb::Result<PointBooking> b = SavePointEntry(customers, ledger, number, e, PointSave::New);
#pragma once

#include "xbase/result.h"

#include <QString>

#include <cstdint>

namespace nq {

class QtTable;

inline constexpr const char* kAccrual = "적립";     // any other kind is a deduction
inline constexpr const char* kDeduction = "공제";

struct PointEntry {
    QString date;             // NQS01 "YYYY.MM.DD"
    QString time;             // NQS02 "HH:MM:SS"
    QString kind;             // NQS04
    std::int64_t points = 0;  // NQS05
    QString product;          // NQS06, blank when none
    std::int64_t quantity = 0; // NQS11
    // The product's record in NQG.DBF where it was picked from the product table (0:
    // typed, found by its name): followed through a rename another seat saved since.
    std::uint32_t productRecord = 0;
};

struct PointTotals {
    std::int64_t total = 0;       // NQM02
    std::int64_t balance = 0;     // NQM03
    std::int64_t deductions = 0;  // NQM04
    friend bool operator==(const PointTotals&, const PointTotals&) = default;
};

// The totals with an entry booked (sign +1) or taken back out (sign -1).
PointTotals ApplyPointEntry(PointTotals totals, const QString& kind, std::int64_t points, int sign);

// The points of a priced entry: quantity x points per unit; refused (BadInput, with
// a message) when the product does not fit the points field.
xb::Result<std::int64_t> PriceEntry(std::int64_t quantity, std::int64_t pointsPerUnit);

enum class PointSave { New, Change };

struct PointBooking {
    PointTotals totals;       // as written to the customer
    xb::Status stock;         // ok: the running stocks are stored with the row or not at all
};

// Books the entry for the customer the customer table stands on (its KVM05 is
// `number`; when another seat has renumbered or deleted it since, NotFound with a
// message saying so, and nothing is written). Change: the ledger stands on the row being changed, whose old values
// are taken back out of the totals first; a row another seat deleted meanwhile is
// NotFound (kDeletedNotSaved) and nothing is written. The row and the totals are written as
// one unit: when either cannot be written, both stay as they were. A new row naming
// a product that exists is one unit with the running stocks it moves too (the
// ledger locked whole after the customer and the product): a ledger another seat
// holds past the time-out stores nothing, and the failure names it. A change of a
// row naming a product (before or after) is one unit with the running stocks too:
// the customer, then both products (the lower record first, so two seats moving rows
// the opposite ways between two products never wait on each other), then the ledger
// whole, under it the row read again; one another seat moved meanwhile to a product
// not held is refused (RowProductChanged), nothing written. A change given `start` (the row
// as this seat read it when the change began) takes of `entry` only what differs from
// it; the rest stays as the row now holds it, and the totals follow the row so merged.
// A product chosen here (a new row's, or one changed here) is named as it is when the
// row is written: its record is locked with the customer's and read again, so a rename
// another seat saved meanwhile is the name booked (and one saved later waits and takes
// the row along); one picked here and deleted meanwhile is refused by the name shown
// (NotFound, nothing written). A typed name no product has is booked as typed.
xb::Result<PointBooking> SavePointEntry(QtTable& customers, QtTable& ledger, const QString& number,
                                        const PointEntry& entry, PointSave mode, const PointEntry* start = nullptr);

// Deletes the ledger row the ledger stands on; the totals stay as they are. The
// stock of the product it named is run again from the place it left, stored with
// the delete or not at all (DeleteRowWithStock). A row another seat deleted
// meanwhile is NotFound (kDeletedElsewhere).
xb::Status DeletePointEntry(QtTable& ledger);

} // namespace nq
