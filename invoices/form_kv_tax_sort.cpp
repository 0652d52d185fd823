/*
 * Builds the tax-invoice register's sort dialog on SortDialog, with five captioned orders numbered
 * 1 to 5, the placement key KVTaxSort and a size of 220 by 330.
 */
#include "invoices/form_kv_tax_sort.h"

namespace nq {

FormKVTaxSort::FormKVTaxSort(QtTable& Table, QWidget* parent)
    : SortDialog(Table,
                 {{QStringLiteral("1.문서번호순"), 1},
                  {QStringLiteral("2.발행일자순"), 2},
                  {QStringLiteral("3.업체번호순"), 3},
                  {QStringLiteral("4.사업자번호"), 4},
                  {QStringLiteral("5.업체상호순"), 5}},
                 QStringLiteral("KVTaxSort"), 220, 330, parent)
{
    setObjectName(QStringLiteral("FormKVTaxSort"));
}

} // namespace nq
