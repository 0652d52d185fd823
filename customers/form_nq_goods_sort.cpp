/*
 * Builds the product order dialog on the shared sort dialog, offering one order, numbered 1.
 */
#include "customers/form_nq_goods_sort.h"

namespace nq {

FormNQGoodsSort::FormNQGoodsSort(QtTable& products, QWidget* parent)
    : SortDialog(products, {{QStringLiteral("1.제품명순"), 1}}, QStringLiteral("NQGoodsSort"), 360, 400, parent)
{
}

} // namespace nq
