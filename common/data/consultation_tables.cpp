/*
 * Gives the consultation journal's column layout and builds the search key for KVFRONT65 from four
 * other columns of the current record.
 */
#include "common/data/consultation_tables.h"

#include "common/data/qt_table.h"
#include "common/data/table_registry.h"

namespace nq {

xb::FieldList consultationFields()
{
    // KVFRONT88 is the only memo column. KVFRONT65, 99 wide, is the column meant for the key built
    // below.
    return {charField("KVFRONT01", 10), charField("KVFRONT02", 5),  charField("KVFRONT03", 10),
            charField("KVFRONT04", 30), charField("KVFRONT05", 14), charField("KVFRONT06", 40),
            charField("KVFRONT07", 10), charField("KVFRONT08", 5),  charField("KVFRONT09", 10),
            charField("KVFRONT10", 10), charField("KVFRONT11", 40), charField("KVFRONT12", 14),
            charField("KVFRONT13", 40), charField("KVFRONT14", 40), charField("KVFRONT15", 40),
            charField("KVFRONT16", 40), charField("KVFRONT65", 99), charField("KVFRONT77", 4),
            memoField("KVFRONT88"),     charField("KVFRONT99", 4)};
}

QString ConsultationSearchKey(const QtTable& table)
{
    // Customer, title and phone run together with no separator, and only the mobile number is set
    // off by a comma. Customer "A B", title "X", phone "02-123" and mobile "010-1" give
    // "ABX02123,0101".
    QString key = table.text(consult::Customer) + table.text(consult::Title) + table.text(consult::Phone) +
                  QLatin1Char(',') + table.text(consult::Mobile);
    // Blanks are removed only after joining, so column padding and blanks inside a value both
    // vanish. Dashes go as well, so a phone number keys the same with or without them.
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char('-'));
    return key;
}

} // namespace nq
