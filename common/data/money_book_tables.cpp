/*
 * Gives the field layouts of the money books' six installed tables, each a fixed list in record
 * order built from the registry's field helpers. Amounts share the widths below, and nothing here
 * opens or writes a table.
 */
#include "common/data/money_book_tables.h"

#include "common/data/table_registry.h"

namespace nq {
namespace {

constexpr int kAmount = 10;    // nine digits and a sign
// Twelve places, because a balance sums many rows and can outgrow the ten of a single amount.
constexpr int kBalance = 12;

} // namespace

xb::FieldList bankBookFields()
{
    return {charField("KVB01", 10), charField("KVB02", 12), charField("KVB03", 20), charField("KVB04", 26),
            charField("KVB05", 26), memoField("KVB09"),     numField("KVB11", kAmount), numField("KVB12", kAmount),
            numField("KVB13", kBalance)};
}

xb::FieldList bankAccountFields()
{
    return {charField("KVG01", 20), charField("KVG02", 20), charField("KVG03", 20), charField("KVG04", 20),
            charField("KVG05", 10), charField("KVG06", 20), charField("KVG07", 20)};
}

xb::FieldList loanBookFields()
{
    return {charField("KVB01", 10), charField("KVB02", 7), charField("KVB03", 18), memoField("KVB09"),
            numField("KVB11", kAmount), numField("KVB12", kAmount)};
}

xb::FieldList loanFields()
{
    // KVL05 is the only eleven-place number here; KVL06 keeps nine.
    return {charField("KVL01", 12), charField("KVL02", 10), charField("KVL03", 10), charField("KVL04", 4),
            numField("KVL05", 11), numField("KVL06", 9)};
}

xb::FieldList cardBookFields()
{
    // All four numbers of the card book are kAmount wide; none has the bank book's twelve-place
    // balance.
    return {charField("KVB01", 10), charField("KVB02", 7), charField("KVB03", 14), charField("KVB04", 26),
            charField("KVB05", 26), memoField("KVB09"),     numField("KVB11", kAmount), numField("KVB12", kAmount),
            numField("KVB13", kAmount), numField("KVB14", kAmount)};
}

xb::FieldList cardFields()
{
    return {charField("KVD01", 14), charField("KVD02", 20), charField("KVD03", 20), charField("KVD04", 20),
            charField("KVD05", 20), charField("KVD06", 10), charField("KVD07", 10)};
}

} // namespace nq
