// The sort order of the shipment window (" 정렬순서"): the seven orders of the shipment
// table on the shared sort dialog; "확인[F12]", F12, Enter and Esc close it.
#pragma once

#include "common/windows/sort_dialog.h"

namespace nq {

class FormKVModelSort : public SortDialog {
    Q_OBJECT
public:
    explicit FormKVModelSort(QtTable& table, QWidget* parent = nullptr);

protected:
    void confirm() override { accept(); }
};

} // namespace nq
