/*
 * Lists the fourteen ledger fields in stored order: the 11-wide owner (ten-digit number plus kind
 * letter), date, 52-wide content, four 14-wide amounts, time, note, price, quantity, VAT, kind and
 * memo.
 */
#include "common/data/ledger_tables.h"

#include "common/data/table_registry.h"

namespace nq {

xb::FieldList kvlstFields()
{
    return {charField("KVLST01", 11), charField("KVLST02", 10), charField("KVLST03", 52),
            numField("KVLST04", 14),  numField("KVLST05", 14),  numField("KVLST06", 14),
            numField("KVLST07", 14),  charField("KVLST08", 5),  charField("KVLST09", 52),
            numField("KVLST10", 10),  numField("KVLST11", 7),   numField("KVLST12", 9),
            charField("KVLST13", 1),  memoField("KVLST88")};
}

} // namespace nq
