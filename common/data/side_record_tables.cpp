/*
 * Builds the field layouts of the side tables declared in side_record_tables.h with the registry's
 * field builders. The registry's entries for KVREL, KVDOC, KVCID, KVCIDT and KVMOVE call these
 * functions, so the installer and the openers share one layout.
 */
#include "common/data/side_record_tables.h"

#include "common/data/table_registry.h"

#include <string>

namespace nq {

// The names and widths form the exact layout the installer creates, so they must keep matching
// existing files.
xb::FieldList relatedPersonFields()
{
    return {charField("KVREL01", 11), charField("KVREL02", 10), charField("KVREL03", 22), charField("KVREL04", 22),
            charField("KVREL05", 14), charField("KVREL06", 14), charField("KVREL07", 14), charField("KVREL12", 14),
            charField("KVREL22", 40), charField("KVREL23", 40), charField("KVREL24", 30), charField("KVREL25", 14),
            charField("KVREL26", 14), charField("KVREL27", 14), charField("KVREL29", 14), charField("KVREL32", 40),
            charField("KVREL33", 40), charField("KVREL34", 14), charField("KVREL36", 14)};
}

xb::FieldList documentFields()
{
    xb::FieldList fields{charField("KVDOC01", 11), numField("KVDOC02", 2)};
    for (int slot = 1; slot <= docs::Slots; ++slot) {
        // Slot 3 gives the stem "KVDOC3", so it adds KVDOC31 (20 wide) and KVDOC32 (120 wide);
        // nine slots add 18 fields, 20 in all.
        const std::string stem = "KVDOC" + std::to_string(slot);
        fields.push_back(charField(stem + "1", docs::DescriptionWidth));
        fields.push_back(charField(stem + "2", docs::FileNameWidth));
    }
    return fields;
}

xb::FieldList callLogFields(bool withMemo)
{
    xb::FieldList fields{charField("CIDDATE", 10), charField("CIDTIME", 5),  charField("CIDTELE", 20),
                         charField("CIDSERI", 10), charField("CIDNAME", 30), charField("CIDADDR", 100),
                         charField("CIDMODE", 1),  charField("CIDLINE", 12), charField("CIDDATA", 20)};
    // The memo sits between CIDDATA and CIDBUFF, so the live log and the archive differ only by
    // this field.
    if (withMemo)
        fields.push_back(memoField("CIDMEMO"));
    fields.push_back(charField("CIDBUFF", 1));
    fields.push_back(charField("CIDSTAT", 1));
    fields.push_back(charField("CIDSNUM", 23));
    return fields;
}

xb::FieldList numberMoveFields()
{
    return {charField(moves::Kind, 1), charField(moves::OldNumber, 10), charField(moves::NewNumber, 10),
            charField(moves::Started, 19)};
}

} // namespace nq
