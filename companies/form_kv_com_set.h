// The labels of the equipment sheet's twenty parts (" 환경설정"), one set for every
// PC: "저장[F12]" writes them to KVCOM.INI in the data folder's LOG and closes with
// OK; "취소[Esc]" closes and writes nothing.
#pragma once

#include "common/data/equipment_tables.h"
#include "common/widgets/placed_dialog.h"

#include <array>

namespace nq {

class TxEdit;

class FormKVComSet : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVComSet(QWidget* parent = nullptr);

protected:
    void confirm() override;

private:
    std::array<TxEdit*, equipment::Parts> labels_{};
};

} // namespace nq
