/*
 * Edits the three shipment field labels. The constructor reads the stored ShipmentLabels and
 * builds one row per field: an own-label check box, a label box and a Latin-letters check box.
 * confirm gathers the rows back into a ShipmentLabels, writes it, and closes only when the write
 * succeeds.
 */
#include "companies/form_kv_model_set.h"

#include "companies/shipments.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_parts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {

FormKVModelSet::FormKVModelSet(QWidget* parent) : PlacedDialog(QStringLiteral("KVModelSet"), 120, 100, parent)
{
    setObjectName(QStringLiteral("FormKVModelSet"));
    setWindowTitle(QStringLiteral(" 환경설정"));
    auto* box = new QGroupBox(QStringLiteral(" 화면에 표시되는 내용을 변경합니다 "), this);
    auto* rows = new QGridLayout(box);
    const char* const names[] = {"1.모 델 명", "2.제품사양 ", "3.수 입 원 "};
    const ShipmentLabels labels = ReadShipmentLabels();
    for (std::size_t i = 0; i < 3; ++i) {
        own_[i] = new QCheckBox(QString::fromUtf8(names[i]), box);
        own_[i]->setChecked(labels.own[i]);
        label_[i] = new TxEdit(box);
        // Names run xEditFLD04 to 06 and CheckBoxENG04 to 06; adding 4 to i lines the rows up with
        // the shipment fields KVMODEL04 to 06 (model, product details, importer).
        label_[i]->setObjectName(QStringLiteral("xEditFLD0%1").arg(4 + i));
        // The limit is set before the text, so a stored label longer than 8 characters is cut to 8
        // when it is shown.
        label_[i]->setMaxLength(8);
        label_[i]->setText(labels.label[i]);
        latin_[i] = new QCheckBox(QStringLiteral("영문으로 입력합니다."), box);
        latin_[i]->setObjectName(QStringLiteral("CheckBoxENG0%1").arg(4 + i));
        latin_[i]->setChecked(labels.latin[i]);
        rows->addWidget(own_[i], int(i), 0);
        rows->addWidget(label_[i], int(i), 1);
        rows->addWidget(latin_[i], int(i), 2);
    }
    auto* keys = new KeyMap(this, commandButton);
    // F12 runs confirm, so the key and the button both write the labels; Esc and its button both
    // only reject.
    auto* save = keys->add(Qt::Key_F12, QStringLiteral("저장[F12]"), [this] { confirm(); });
    auto* cancel = keys->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
}

void FormKVModelSet::confirm()
{
    ShipmentLabels labels;
    for (std::size_t i = 0; i < 3; ++i) {
        labels.own[i] = own_[i]->isChecked();
        labels.label[i] = label_[i]->text();
        labels.latin[i] = latin_[i]->isChecked();
    }
    // When ShowTableError returns false, the dialog stays open with the user's edits in place.
    // accept is reached only after a successful write.
    if (!ShowTableError(WriteShipmentLabels(labels)))
        return;
    accept();
}

} // namespace nq
