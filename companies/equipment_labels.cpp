/*
 * Reads and writes the twenty equipment part labels, one FLDnn key per part in the FORM section of
 * KVCOM.INI. A key that is missing falls back to that part's built-in default. EquipmentCaption
 * puts a marker before a label according to whether the part has a pick list.
 */
#include "companies/equipment_labels.h"

#include "common/settings/data_folder.h"

namespace nq {
namespace {

const QString kSection = QStringLiteral("FORM");

QString keyOf(int part)
{
    // The part number is zero-padded to two places, so part 2 gives "FLD02" and part 21 gives
    // "FLD21".
    return QStringLiteral("FLD%1").arg(part, 2, 10, QLatin1Char('0'));
}

IniFile equipmentIni()
{
    return dataLogIni(QStringLiteral("KVCOM.INI"));
}

} // namespace

QString DefaultEquipmentLabel(int part)
{
    static const char* const computer[] = {"Computer",  "MainBoard", "HardDisk", "VideoCard", "Monitor",
                                           "I/O Card",  "Modem/Lan", "SoundCard", "CD Drive", "Printer"};
    // The first ten parts index the computer names. From the eleventh part on, part - FirstPart -
    // 9 counts the free items up from 1, right-aligned in two places.
    if (part >= equipment::FirstPart && part < equipment::FirstPart + 10)
        return QString::fromLatin1(computer[part - equipment::FirstPart]);
    // The free items: "ETC( 1)" to "ETC(10)".
    return QStringLiteral("ETC(%1)").arg(part - equipment::FirstPart - 9, 2);
}

EquipmentLabels ReadEquipmentLabels()
{
    // The file is opened fresh on each read, so each call sees the labels as last written.
    const IniFile ini = equipmentIni();
    EquipmentLabels labels;
    for (int part = equipment::FirstPart; part <= equipment::LastPart; ++part)
        labels.of(part) = ini.readString(kSection, keyOf(part), DefaultEquipmentLabel(part));
    return labels;
}

xb::Status WriteEquipmentLabels(const EquipmentLabels& labels)
{
    // The folder is made before any write, so the file has a place to be created. A failure there
    // is returned as it is, and no key is written.
    if (xb::Status s = MakeDataLogFolder(); !s)
        return s;
    QVector<IniFile::Value> values;
    for (int part = equipment::FirstPart; part <= equipment::LastPart; ++part)
        values.push_back({kSection, keyOf(part), labels.of(part)});
    IniFile ini = equipmentIni();
    return ini.writeStrings(values);
}

QString EquipmentCaption(int part, const QString& label)
{
    return (equipment::listColumn(part).isEmpty() ? QStringLiteral(" ") : QStringLiteral("*")) + label;
}

} // namespace nq
