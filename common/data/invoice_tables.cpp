#include "common/data/invoice_tables.h"

#include "common/data/table_registry.h"

namespace nq {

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

} // namespace nq
