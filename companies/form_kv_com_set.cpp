/*
 * Shows one box per equipment part, filled with the stored labels and captioned with its running
 * number and default label. Saving gathers every box into a new EquipmentLabels and writes it, and
 * the dialog closes with OK only when the write succeeds.
 */
#include "companies/form_kv_com_set.h"

#include "common/data/qt_table.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_parts.h"
#include "companies/equipment_labels.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace nq {

FormKVComSet::FormKVComSet(QWidget* parent) : PlacedDialog(QStringLiteral("KVComSet"), 280, 300, parent)
{
    setObjectName(QStringLiteral("FormKVComSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto* box = new QGroupBox(QStringLiteral(" 항목명을 다음과 같이 변경하여 표시합니다 "), this);
    auto* rows = new QGridLayout(box);
    const EquipmentLabels labels = ReadEquipmentLabels();
    for (int part = equipment::FirstPart; part <= equipment::LastPart; ++part) {
        // Worked layout: row 13 goes to grid row 3, with its caption in column 2 and its box in
        // column 3.
        const int row = part - equipment::FirstPart;
        // Ten rows a column: "1. Computer" .. "20. ETC(10)".
        auto* caption = new QLabel(QStringLiteral("%1. %2").arg(row + 1).arg(DefaultEquipmentLabel(part)), box);
        TxEdit* edit = labels_[std::size_t(row)] = new TxEdit(box);
        // The part number is zero-padded to two digits, so part 5 becomes "xEditFLD05".
        edit->setObjectName(QStringLiteral("xEditFLD%1").arg(part, 2, 10, QLatin1Char('0')));
        // Typing stops at kEquipmentLabelLength characters, while the box is drawn three
        // characters wider.
        edit->setMaxLength(kEquipmentLabelLength);
        edit->setText(labels.of(part));
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (kEquipmentLabelLength + 3));
        rows->addWidget(caption, row % 10, row / 10 * 2);
        rows->addWidget(edit, row % 10, row / 10 * 2 + 1);
    }
    auto* keys = new KeyMap(this, commandButton);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("저장[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons.row);
}

void FormKVComSet::confirm()
{
    // Every part takes its box's text, blanks included, so all labels are written together.
    EquipmentLabels labels;
    for (int part = equipment::FirstPart; part <= equipment::LastPart; ++part)
        labels.of(part) = labels_[std::size_t(part - equipment::FirstPart)]->text();
    // On a failed write the error is shown and the dialog stays open with the entries kept.
    if (!ShowTableError(WriteEquipmentLabels(labels)))
        return;
    accept();
}

} // namespace nq
