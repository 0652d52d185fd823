// FormKVTaxSort (" 정렬순서"): the sort order of the tax-invoice register, on the
// shared SortDialog: the first five tags of KVTAX.DBF. Choosing sets the order of the
// register's data set at once; a key "1" to "5" chooses and closes.
//
//     FormKVTaxSort sort(headers_, this);
//     sort.exec();
#pragma once

#include "common/windows/sort_dialog.h"

namespace nq {

class FormKVTaxSort : public SortDialog {
public:
    explicit FormKVTaxSort(QtTable& Table, QWidget* parent = nullptr);
};

} // namespace nq
