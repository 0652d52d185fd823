/*
 * Passes the shared SortDialog the customer table, seven captions paired with order numbers 1 to
 * 7, its place key and position, and a confirm caption of 확인[F12].
 */
#include "customers/form_nq_point_sort.h"

namespace nq {

FormNQPointSort::FormNQPointSort(QtTable& customers, QWidget* parent)
    : SortDialog(customers,
                 {{QStringLiteral("1.관리번호순"), 1},
                  {QStringLiteral("2.등록일자순"), 2},
                  {QStringLiteral("3.고객분류순"), 3},
                  {QStringLiteral("4.회원번호순"), 4},
                  {QStringLiteral("5.고객성명순"), 5},
                  {QStringLiteral("6.고객정보순"), 6},
                  {QStringLiteral("7.현재포인트순"), 7}},
                 QStringLiteral("NQPointSort"), 300, 390, parent, QStringLiteral("확인[F12]"))
{
}

} // namespace nq
