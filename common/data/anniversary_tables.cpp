#include "common/data/anniversary_tables.h"

#include "common/data/table_registry.h"

namespace nq {

xb::FieldList kvmsFields()
{
    return {
        charField("KVMS00", 10), charField("KVMS01", 11), charField("KVMS02", 10), charField("KVMS02M", 5),
        charField("KVMS03", 2), charField("KVMS04", kAnniversaryTextWidth), charField("KVMS05", 1),
        charField("KVMS06", 30), charField("KVMS07", 1), charField("KVMS08", 16),
        // The owner's contact details as they were when the row was saved. KVDM01, 03,
        // 07 and 10 are only read (by the anniversary list); rows from older data may
        // carry them.
        charField("KVDM01", 14), charField("KVDM02", 2), charField("KVDM03", 16), charField("KVDM04", 3),
        charField("KVDM05", 10), charField("KVDM06", 10), charField("KVDM07", 2), charField("KVDM08", 14),
        charField("KVDM09", 14), charField("KVDM10", 10), charField("KVDM11", 14), charField("KVDM12", 10),
        charField("KVDM13", 1), charField("KVDM21", 7), charField("KVDM22", 40), charField("KVDM23", 50),
        charField("KVDM24", 30), charField("KVDM25", 14), charField("KVDM26", 14), charField("KVDM31", 7),
        charField("KVDM32", 40), charField("KVDM33", 50), charField("KVDM39", 1), charField("KVDM49", 1),
        charField("KVDM99", 4),
    };
}

xb::FieldList kvfamFields()
{
    // Owner key ("M" or "C" + ten-character number), slot character, relation,
    // birthday, solar/lunar mark, note, name. The relation holds what its pick list
    // (QT032) holds, "배우자" whole; a table made before keeps its four bytes and
    // refuses a wider relation (owners/family.h).
    return {charField("KVFAM01", 11), charField("KVFAM02", 1), charField("KVFAM03", kFamilyRelationWidth),
            charField("KVFAM04", 10),
            charField("KVFAM05", 2),  charField("KVFAM06", 14), charField("KVFAM07", 30)};
}

} // namespace nq
