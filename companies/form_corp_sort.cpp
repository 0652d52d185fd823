/*
 * Passes the shared sort dialog nine captioned orders numbered 1 to 9, with its place key and
 * position. The dialog applies the chosen order to the data set it is given.
 */
#include "companies/form_corp_sort.h"

namespace nq {

FormCorpSort::FormCorpSort(QtTable& DataSet, QWidget* parent)
    : SortDialog(DataSet,
                 {{QStringLiteral("1.업체명순"), 1},
                  {QStringLiteral("2.고객분류순"), 2},
                  {QStringLiteral("3.관리번호순"), 3},
                  {QStringLiteral("4.구분코드순"), 4},
                  {QStringLiteral("5.구분일자순"), 5},
                  {QStringLiteral("6.D.M 우편순"), 6},
                  {QStringLiteral("7.사업부주소순"), 7},
                  {QStringLiteral("8.본사주소순"), 8},
                  {QStringLiteral("9.기타사항순"), 9}},
                 QStringLiteral("KVCorpSort"), 320, 370, parent)
{
    setObjectName(QStringLiteral("FormCorpSort"));
}

} // namespace nq
