// FormKVTaxSet (" 세금계산서/거래명세서 환경설정"): the print, VAT and supplier
// settings of the tax-invoice register, section SGS of KVTYPE.INI in the settings
// folder, on four pages. The register reads the same file (LoadKVTypeSettings,
// sg_set.h); the dialog shows what the register prints with: a missing key shows the
// reader's default, so saving unchanged changes nothing that prints. A form value
// that names no item of its list is written back as it was. "저장[F12]" writes the
// 37 keys and closes with OK (a write that fails is a message, the dialog stays);
// "취소[Esc]" writes nothing.
//
//     FormKVTaxSet settings(this);
//     if (settings.exec() == QDialog::Accepted) LoadSettings();
#pragma once

#include "common/widgets/placed_dialog.h"

#include <QMap>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;

namespace nq {

class TxEdit;

class FormKVTaxSet : public PlacedDialog {
public:
    explicit FormKVTaxSet(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    QTabWidget* tabs_;
    QComboBox* sform_;
    QComboBox* gform_;
    QButtonGroup* detail_;
    QButtonGroup* misMode_;
    QLabel* frNoError_;
    QLabel* frNoJongError_;
    QString storedSForm_;
    QString storedGForm_;
    QMap<QString, TxEdit*> edits_;       // by key
    QMap<QString, QCheckBox*> checks_;   // by key
};

} // namespace nq
