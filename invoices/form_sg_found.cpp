/*
 * Sets up the invoice parties' find and sort dialogs. partyFind gives FindDialog its placement
 * key, position, the fields JHDOC01 to JHDOC03 to search, and the prompt and hint; FormSGSort
 * offers orders 1 and 2 on SortDialog.
 */
#include "invoices/form_sg_found.h"

namespace nq {
namespace {

FindSetup partyFind()
{
    FindSetup s;
    s.placeKey = QStringLiteral("SGFound");
    s.top = 250;
    s.left = 320;
    s.fields = {QStringLiteral("JHDOC01"), QStringLiteral("JHDOC02"), QStringLiteral("JHDOC03")};
    s.prompt = QStringLiteral("찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다 ");
    s.hint = QStringLiteral("관리번호,작성일자,업체명중 한가지로 검색할 수 있습니다 ");
    return s;
}

} // namespace

FormSGFound::FormSGFound(QtTable& parties, QWidget* parent) : FindDialog(parties, partyFind(), parent) {}

FormSGSort::FormSGSort(QtTable& parties, QWidget* parent)
    : SortDialog(parties, {{QStringLiteral("1.관리번호순"), 1}, {QStringLiteral("2.업체명순"), 2}},
                 QStringLiteral("SGSort"), 300, 450, parent)
{
}

} // namespace nq
