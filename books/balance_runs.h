// The running balances of the cash and bank books, as plain runs over a book's
// table. A run walks the rows in date order (tag KVB01; a date's rows in the
// tag's order) over every row of the table, whatever order, filter or row the
// window shows, and gives the window back its order, filter and row when it ends.
// It writes only the balances that change, inside one bulk commit (one flush at the
// end), and holds the table's file lock from its first read to its last write, so
// that two seats' runs never interleave and each reads the rows as stored; a seat
// saving a row meanwhile waits for it.
//
// Balances are 64-bit. A balance that does not fit its field stops the run at that
// row with a message naming the book and the date; a table another seat holds longer
// than the time-out stops it before any row with the busy message. Either way the rows before it are right, and the next run
// finishes the work. Given the write unit of the save or delete that moved them, a
// run writes its balances through it instead: the caller holds the file lock over
// both, and a run that stops puts back the row with every balance (both or neither).
//
// Never here: messages, the grid, which run a window's save calls for.
//
//     ShowTableError(RecalcCashMonth(month, "2024.06"));
//     ShowTableError(RecalcBankBalances(bank, true, "2024.06.05", {"국민은행"}));
#pragma once

#include "xbase/result.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace nq {

class QtTable;
class WriteUnit;

inline constexpr const char* kBalanceReset = "잔액실사";

// The cash book's month: every row's KVB13 is the income minus the expense of the
// month's rows up to it; a month starts at 0. `yearMonth` ("YYYY.MM") names the
// month in messages; a row's date there is the month and its day.
[[nodiscard]] xb::Status RecalcCashMonth(QtTable& month, const QString& yearMonth, WriteUnit* unit = nullptr);

// The bank book from `fromDate` on ("YYYY.MM.DD"; empty: from the first row, every
// balance starting at 0). Per bank: only the rows of `banks` (compared without
// trailing blanks; empty: every bank), each bank's balance carried from its last row
// before the date. Overall: every row from the date on, carried from the last row
// before it. A row whose trimmed summary is "잔액실사" restarts its balance at its own
// deposit minus withdrawal.
[[nodiscard]] xb::Status RecalcBankBalances(QtTable& bank, bool perBank, const QString& fromDate,
                                            const QStringList& banks = {}, WriteUnit* unit = nullptr);

// Whether a whole number fits a numeric field of this width (no decimals), a sign
// taking one place.
bool FitsNumericWidth(std::int64_t value, int width);

// The one-name filter of the books and their reports: the field's trimmed value
// equals the trimmed name, whole (neither a longer name nor a shorter one passes),
// the name put in as a literal.
QString OneNameFilter(const QString& field, const QString& name);

} // namespace nq
