// The field-label settings of the shipment window (" 환경설정"): per field (model,
// product details, importer) whether its own label is used, the label (8 characters)
// and whether it is typed in Latin letters. "저장[F12]" writes KVMODEL.INI and closes
// with OK; "취소[Esc]" closes and writes nothing.
#pragma once

#include "common/widgets/placed_dialog.h"

#include <array>

class QCheckBox;

namespace nq {

class TxEdit;

class FormKVModelSet : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVModelSet(QWidget* parent = nullptr);

protected:
    void confirm() override;

private:
    std::array<QCheckBox*, 3> own_{};
    std::array<TxEdit*, 3> label_{};
    std::array<QCheckBox*, 3> latin_{};
};

} // namespace nq
