/*
 * Builds the field layouts of the paper-document tables: the party table as seventeen character
 * fields and a memo, and the item-line table as thirteen fields whose money and count columns,
 * LST15 to LST19, are numeric and the rest character.
 */
#include "common/data/invoice_tables.h"

#include "common/data/table_registry.h"

namespace nq {

// JHDOC35 is one character wide because it holds only the kind letter ("C" for a company), and
// JHDOC01 is ten wide, the same as LST01 that points back to it.
xb::FieldList invoicePartyFields()
{
    return {
        charField("JHDOC01", 10), charField("JHDOC02", 10), charField("JHDOC03", 32), charField("JHDOC04", 16),
        charField("JHDOC05", 50), charField("JHDOC06", 50), charField("JHDOC07", 32), charField("JHDOC09", 32),
        charField("JHDOC12", 12), charField("JHDOC24", 30), charField("JHDOC25", 20), charField("JHDOC26", 40),
        charField("JHDOC31", 4),  charField("JHDOC32", 20), charField("JHDOC34", 12), charField("JHDOC35", 1),
        charField("JHDOC65", 54), memoField("JHDOC88"),
    };
}

xb::FieldList invoiceLineFields()
{
    // LST15, LST16, LST17 and LST19 are 11 wide (ten digits and a sign); LST18, the rate, needs
    // only 3.
    return {
        charField("LST01", 10), charField("LST02", 10), charField("LST10", 4), charField("LST11", 2),
        charField("LST12", 2),  charField("LST13", 20), charField("LST14", 12), numField("LST15", 11),
        numField("LST16", 11),  numField("LST17", 11),  numField("LST18", 3),  numField("LST19", 11),
        charField("LST20", 1),
    };
}

} // namespace nq
