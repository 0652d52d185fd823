/*
 * Hands the shared sort dialog the seven shipment orders, each caption paired with the order
 * number 1 to 7. It uses the place key KVModelSort and the confirm caption 확인[F12].
 */
#include "companies/form_kv_model_sort.h"

namespace nq {

FormKVModelSort::FormKVModelSort(QtTable& table, QWidget* parent)
    : SortDialog(table,
                 {{QStringLiteral("1.일련번호순"), 1}, {QStringLiteral("2.출고일자순"), 2},
                  {QStringLiteral("3.모델명순"), 3}, {QStringLiteral("4.제품사양순"), 4},
                  {QStringLiteral("5.수입원순"), 5}, {QStringLiteral("6.맵시리얼순"), 6},
                  {QStringLiteral("7.판매점코드순"), 7}},
                 QStringLiteral("KVModelSort"), 320, 370, parent, QStringLiteral("확인[F12]"))
{
}

} // namespace nq
