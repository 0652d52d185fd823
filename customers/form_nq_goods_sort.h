// FormNQGoodsSort: the order of the products (caption " 정렬순서"), the shared sort
// dialog with its one item "1.제품명순" (tag NQG01); the product register and the
// stock window use it on their own data sets.
//
//     FormNQGoodsSort sort(products, this);
//     sort.exec();
#pragma once

#include "common/windows/sort_dialog.h"

namespace nq {

class FormNQGoodsSort : public SortDialog {
public:
    explicit FormNQGoodsSort(QtTable& products, QWidget* parent = nullptr);
};

} // namespace nq
