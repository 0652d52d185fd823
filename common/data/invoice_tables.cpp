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

xb::FieldList invoiceLineFields()
{
    return {
        charField("LST01", 10), charField("LST02", 10), charField("LST10", 4), charField("LST11", 2),
        charField("LST12", 2),  charField("LST13", 20), charField("LST14", 12), numField("LST15", 11),
        numField("LST16", 11),  numField("LST17", 11),  numField("LST18", 3),  numField("LST19", 11),
        charField("LST20", 1),
    };
}

xb::FieldList registerHeaderFields()
{
    return {
        charField("KVTAX01", 10), charField("KVTAX02", 10), charField("KVTAX03", 10), charField("KVTAX04", 12),
        charField("KVTAX05", 26), charField("KVTAX06", 16), charField("KVTAX07", 32), charField("KVTAX08", 32),
        charField("KVTAX09", 32), charField("KVTAX10", 32), numField("KVTAX13", 12),  numField("KVTAX14", 12),
        numField("KVTAX15", 12),  numField("KVTAX16", 12),  numField("KVTAX17", 12),  numField("KVTAX18", 12),
        charField("KVTAX19", 42), charField("KVTAX20", 42), charField("KVTAX21", 4),  charField("KVTAX22", 1),
        charField("KVTAX23", 4),  charField("KVTAX24", 30), charField("KVTAX25", 20), charField("KVTAX26", 40),
        charField("KVTAX27", 100), charField("KVTAX28", 17), charField("KVTAX29", 8), charField("KVTAX34", 12),
        // number, business number and company name with their separators
        charField("KVTAX65", 50), charField("KVTAX99", 4),
    };
}

xb::FieldList registerLineFields()
{
    return {
        charField("KVTAXB01", 10), charField("KVTAXB02", 1), charField("KVTAXB03", 10), charField("KVTAXB04", 20),
        charField("KVTAXB05", 12), numField("KVTAXB06", 11),  numField("KVTAXB07", 11),  numField("KVTAXB08", 11),
        charField("KVTAXB09", 1),  numField("KVTAXB10", 11),  charField("KVTAXB11", 12),
    };
}

} // namespace nq
