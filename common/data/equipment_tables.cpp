/*
 * Derives the equipment sheet's and pick-list table's column names from part numbers, so names and
 * layouts agree.
 */
#include "common/data/equipment_tables.h"

#include "common/data/table_registry.h"

namespace nq::equipment {

QString partField(int part)
{
    // Zero-padded to two digits: part 2 gives "KVCOM02", part 21 gives "KVCOM21". The range is not
    // checked here.
    return QStringLiteral("KVCOM%1").arg(part, 2, 10, QLatin1Char('0'));
}

QString listColumn(int part)
{
    // Parts outside 2 to 13 have no list column and get an empty name.
    if (part < FirstPart || part > LastListPart)
        return {};
    return QStringLiteral("KVCOMT%1").arg(part, 2, 10, QLatin1Char('0'));
}

xb::FieldList sheetFields()
{
    xb::FieldList fields{charField(OwnerKey, 11)};
    // Adds one 20-wide column per part, parts 2 to 21, after the owner key.
    for (int part = FirstPart; part <= LastPart; ++part)
        fields.push_back(charField(partField(part).toStdString(), PartWidth));
    return fields;
}

xb::FieldList listFields()
{
    xb::FieldList fields;
    for (int part = FirstPart; part <= LastListPart; ++part)
        fields.push_back(charField(listColumn(part).toStdString(), PartWidth));
    return fields;
}

} // namespace nq::equipment
