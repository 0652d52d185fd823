/*
 * Hands the anniversary table, the seven labelled orders numbered 1 to 7, the place key DMSort and
 * the dialog's size to the shared sort dialog.
 */
#include "customers/form_dm_sort.h"

namespace nq {

FormDMSort::FormDMSort(QtTable& anniversaries, QWidget* parent)
    : SortDialog(anniversaries,
                 {{QStringLiteral("1.관리번호순"), 1},
                  {QStringLiteral("2.기념일자순"), 2},
                  {QStringLiteral("3.고객성명순"), 3},
                  {QStringLiteral("4.기념내용순"), 4},
                  {QStringLiteral("5.참고사항순"), 5},
                  {QStringLiteral("6.고객분류순"), 6},
                  {QStringLiteral("7.양력일자순"), 7}},
                 QStringLiteral("DMSort"), 290, 360, parent)
{
}

} // namespace nq
