// The amount rules of an invoice line, in one place: what the line entry works out
// while the user types (unit price, quantity, supply amount, VAT), and how a stored
// line reads as net amounts and tax on every printed form and report. The line
// window, the paper printers, the issued-lines reports and the register's editor
// call these; none keeps a copy of the rules.
//
// Amounts and quantities are whole numbers held in 64 bits. Computed tax is rounded
// to the nearest integer, halves to the even neighbour (12,345 at 10 % -> 1,234;
// 12,355 -> 1,236). The VAT part of a VAT-included amount is VatOfGross
// (routines_numbers.h), whatever the rate.
//
// A VAT-included line (LST20 "Y") stores the gross unit price and the gross supply
// amount with the VAT part in its tax field, as the entry worked it out. It reads
// everywhere as:   tax = the stored tax,   net supply = stored supply - tax,
//                  unit price = price - VatOfGross(price),   quantity as stored.
// So 1,000 x 3 (gross 3,000, tax 272) reads 910 / 2,728 / 272 on the screen, on
// every form and in every report. A line without the mark reads as stored.
//
//     LineEntry in{priceBox->text(), quantityBox->text(), supplyBox->text(), "10", included};
//     const LineAmounts out = computeLineAmounts(in);
//     for (const QString& m : out.messages) ShowMessageOK(m);
//     const LineSplit shown = splitLine(table);   // a stored line as forms print it
//     if (auto again = reworkMergedLine(start, mine, lineInputs(table))) write *again;
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace nq {

class QtTable;

// The limits of the line entry.
inline constexpr long long kMaxUnitPrice = 2'140'000'000;
inline constexpr long long kMaxQuantity = 9'999'999;
inline constexpr long long kMaxSupply = 2'140'000'000;

inline constexpr const char* kPriceTooLarge = "단가의 최대범위(21억)를 넘어섰습니다.";
inline constexpr const char* kQuantityTooLarge = "수량의 최대범위(9,999,999)를 넘어섰습니다.";
inline constexpr const char* kSupplyTooLarge = "공급가액의 최대범위(21억)를 넘어섰습니다.";

// (value x rate / 100) rounded to the nearest integer, halves to the even neighbour;
// exact for every value and rate a line can hold.
long long vatAtRate(long long supply, long long rate);

// What the entry boxes hold when the amounts are worked out.
struct LineEntry {
    QString price;          // unit price box, grouped digits as typed
    QString quantity;
    QString supply;         // what the user typed; kept when price or quantity is 0
    QString rate;           // the rate box ("10" on new lines)
    bool vatIncluded = false;
};

// What the boxes show afterwards, and the messages to show first, in order.
struct LineAmounts {
    long long price = 0;
    long long quantity = 0;
    long long supply = 0;
    long long vat = 0;
    QStringList messages;
};

// The entry steps:
//  1. a unit price beyond 2,140,000,000 (either sign): its message, price 0;
//  2. a quantity beyond 9,999,999 (either sign): its message, quantity 0;
//  3. supply = quantity x price; beyond 2,140,000,000: its message, price and
//     quantity 1, supply 1;
//  4. a supply of 0 (price or quantity 0) keeps the typed supply: a lump sum;
//  5. VAT: VAT-included, VatOfGross(supply); otherwise vatAtRate(supply, rate).
LineAmounts computeLineAmounts(const LineEntry& entry);

// What a line's supply and VAT are worked out from, as a paper line (JHDOCLST.DBF)
// holds it: the supply counts as well, since a lump sum typed with no price stands.
struct LineInputs {
    long long price = 0;      // LST15
    long long quantity = 0;   // LST16
    long long supply = 0;     // LST17
    long long rate = 0;       // LST18
    bool vatIncluded = false; // LST20 "Y"
    friend bool operator==(const LineInputs&, const LineInputs&) = default;
};
LineInputs lineInputs(const QtTable& lines);

// A line changed on this seat (from `start` to `mine`) and written field by field
// onto the line as another seat saved it meanwhile (`merged`, as stored now). When
// this seat changed some inputs and the merged ones are not all this seat's (the
// other seat changed others: a price here, a quantity there), the supply and VAT are
// worked out again from the merged inputs by the entry's rule, with its messages on
// a limit passed; otherwise nothing (none): the supply and VAT stored belong to the
// inputs stored, this seat's or the other's.
std::optional<LineAmounts> reworkMergedLine(const LineInputs& start, const LineInputs& mine, const LineInputs& merged);

// A stored line as forms and reports show it (see the top of this file).
struct LineSplit {
    long long unitPrice = 0;
    long long quantity = 0;
    long long supply = 0;   // net
    long long tax = 0;
    long long total() const { return supply + tax; }
};
LineSplit splitLine(long long price, long long quantity, long long supply, long long tax, bool vatIncluded);

// The same for the current record of JHDOCLST.DBF (LST15, LST16, LST17, LST19, LST20).
LineSplit splitLine(const QtTable& lines);

} // namespace nq
