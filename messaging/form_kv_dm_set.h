// FormKVDMSet: the sender block printed on strips, envelopes and postcards (section
// DMINFO of LOG/KVDM.INI). Saving closes it with OK, so that the label window reads
// the block again; cancelling saves nothing.
#pragma once

#include "common/widgets/placed_dialog.h"

namespace nq {

class TxEdit;

class FormKVDMSet : public PlacedDialog {
public:
    explicit FormKVDMSet(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    TxEdit* addr1_;
    TxEdit* addr2_;
    TxEdit* addr3_;
    TxEdit* zip_;
    TxEdit* phone_;
};

} // namespace nq
