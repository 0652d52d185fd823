/*
 * Builds the shipment search key by joining six record fields and removing their blanks, and
 * builds the filter for one dealer's shipments as a quoted equality on KVMODEL07. It also reads
 * and writes the three field-label settings in section FORM of KVMODEL.INI. Both directions name
 * their keys through key(), so a reader finds exactly what a writer stored.
 */
#include "companies/shipments.h"

#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "platform/ini_file.h"
#include "xbase/expr.h"

#include <tuple>

namespace nq {
namespace {

const QString kSection = QStringLiteral("FORM");
const char* const kDefaultLabels[] = {"기 기 명", "제조회사", "수 입 상"};
const char* const kBuiltInTitles[] = {"모 델 명", "제품사양", "수 입 원"};

// Turns index 0..2 into a key for fields 04..06: the stem "FLD" with index 1 gives "FLD05", and
// rightJustified keeps two digits.
QString key(const char* stem, int index)
{
    return QString::fromLatin1(stem) + QString::number(4 + index).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString ShipmentSearchKey(const std::array<QString, 6>& values)
{
    QString k;
    for (const QString& value : values)
        k += value;
    // Blanks are stripped after joining, so "A B" and "AB" in any field give the same key.
    k.remove(QLatin1Char(' '));
    return k;
}

QString ShipmentSearchKey(const QtTable& row)
{
    std::array<QString, 6> values;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = row.text(QString::fromLatin1(kShipmentKeyFields[i]));
    return ShipmentSearchKey(values);
}

QString DealerFilter(const QString& dealerNo)
{
    // The number comes from the table; quoted so that whatever it holds stays a value.
    return QStringLiteral("KVMODEL07 = ") + QString::fromStdString(xb::quoteLiteral(dealerNo.toStdString()));
}

QString ShipmentFieldTitle(const ShipmentLabels& labels, int index)
{
    // The index is expected in 0..2, the range of both arrays.
    return labels.own[index] ? labels.label[index] : QString::fromUtf8(kBuiltInTitles[index]);
}

ShipmentLabels ReadShipmentLabels()
{
    // Reading works without the folder; a save says when it cannot be made.
    std::ignore = ensureSettingsFolder();
    const IniFile ini(settingsFile(QStringLiteral("KVMODEL.INI")));
    ShipmentLabels labels;
    for (int i = 0; i < 3; ++i) {
        // The comparison runs after toUpper, so a stored "y" counts as on; a missing key reads as
        // "N".
        labels.own[i] = ini.readString(kSection, key("CHK", i), QStringLiteral("N")).toUpper() == QStringLiteral("Y");
        labels.label[i] = ini.readString(kSection, key("FLD", i), QString::fromUtf8(kDefaultLabels[i]));
        labels.latin[i] = ini.readString(kSection, key("ENG", i), QStringLiteral("N")).toUpper() == QStringLiteral("Y");
    }
    return labels;
}

xb::Status WriteShipmentLabels(const ShipmentLabels& labels)
{
    // Reading carries on without the folder, but writing stops here and hands back the folder's
    // failing status.
    if (xb::Status made = ensureSettingsFolder(); !made)
        return made;
    IniFile ini(settingsFile(QStringLiteral("KVMODEL.INI")));
    QVector<IniFile::Value> values;
    const auto yn = [](bool on) { return on ? QStringLiteral("Y") : QStringLiteral("N"); };
    for (int i = 0; i < 3; ++i) {
        values.push_back({kSection, key("CHK", i), yn(labels.own[i])});
        values.push_back({kSection, key("FLD", i), labels.label[i]});
        values.push_back({kSection, key("ENG", i), yn(labels.latin[i])});
    }
    // All nine values go out in one writeStrings call.
    return ini.writeStrings(values);
}

} // namespace nq
