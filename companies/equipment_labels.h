// The labels of the twenty parts of an equipment sheet, one set for the whole
// installation: KVCOM.INI in the data folder's LOG, section FORM, keys FLD02 to
// FLD21 (the parts of a personal computer and ten free items when missing). Each
// reader opens the file, reads and closes it, so a label changed on one PC shows on
// the next sheet any PC opens.
#pragma once

#include "common/data/equipment_tables.h"
#include "xbase/result.h"

#include <QString>

#include <array>

namespace nq {

struct EquipmentLabels {
    std::array<QString, equipment::Parts> text;   // part 2 first
    QString& of(int part) { return text[static_cast<std::size_t>(part - equipment::FirstPart)]; }
    const QString& of(int part) const { return text[static_cast<std::size_t>(part - equipment::FirstPart)]; }
};

inline constexpr int kEquipmentLabelLength = 12;

QString DefaultEquipmentLabel(int part);
EquipmentLabels ReadEquipmentLabels();
// Writes the twenty keys; the folder is made when missing.
[[nodiscard]] xb::Status WriteEquipmentLabels(const EquipmentLabels& labels);

// The caption beside a part's box on the sheet: "*" and the label for a part with
// a pick list (a click opens it), a blank and the label for the others.
QString EquipmentCaption(int part, const QString& label);

} // namespace nq
