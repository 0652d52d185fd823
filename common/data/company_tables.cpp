/*
 * Builds the column layouts of the company table and of the post-code table. Each call returns a
 * new list in the tables' stored column order, and nothing here opens a file.
 */
#include "common/data/company_tables.h"

#include "common/data/table_registry.h"

namespace nq {

// The order of this list is the column order of KVC.DBF. The person fields come first in ascending
// KVM order, then the KVC fields. Some names shared with the customer table have other widths
// here: KVM33 is 50 and KVM65 is 170, against 40 and 80 in NQM.DBF. So a value copied from this
// table to that one can be longer than its column there.
xb::FieldList kvcFields()
{
    return {
        charField("KVM01", 30), charField("KVM04", 10), charField("KVM05", 10), charField("KVM07", 10),
        charField("KVM12", 14), charField("KVM13", 14), charField("KVM17", 7),  charField("KVM18", 34),
        charField("KVM21", 7),  charField("KVM22", 40), charField("KVM23", 50), charField("KVM24", 1),
        charField("KVM25", 1),  charField("KVM26", 1),  charField("KVM27", 14), charField("KVM28", 14),
        charField("KVM29", 14), charField("KVM31", 7),  charField("KVM32", 40), charField("KVM33", 50),
        charField("KVM34", 14), charField("KVM35", 14), charField("KVM36", 14), charField("KVM39", 1),
        charField("KVM40", 34), charField("KVM49", 1),  charField("KVM51", 10), charField("KVM52", 10),
        numField("KVM53", 10),  charField("KVM54", 1),  numField("KVM55", 10),  numField("KVM56", 10),
        charField("KVM64", 100), charField("KVM65", 170), charField("KVM66", 100),
        charField("KVM80", 1),  charField("KVM81", 7),  charField("KVM82", 40), charField("KVM83", 50),
        charField("KVM90", 1),  charField("KVM91", 7),  charField("KVM92", 40), charField("KVM93", 50),
        charField("KVM99", 4),
        // The company's own fields.
        charField("KVC06", 2),  charField("KVC08", 18), charField("KVC09", 10), charField("KVC12", 18),
        charField("KVC13", 18), charField("KVC14", 40), charField("KVC15", 40), charField("KVC16", 30),
        charField("KVC17", 20), charField("KVC18", 18), charField("KVC19", 10), charField("KVC20", 40),
        charField("KVC41", 30), charField("KVC42", 30), charField("KVC43", 30), charField("KVC44", 30),
    };
}

// All seven columns are character fields, so a code such as a ZIPCODE keeps any leading zero as
// text rather than becoming a number.
xb::FieldList postcodeFields()
{
    return {charField("ZIPCODE", 7), charField("SIDO", 4), charField("GUGUN", 17), charField("DONG", 52),
            charField("BUNJI", 17),  charField("DDD", 3),  charField("ETC", 70)};
}

} // namespace nq
