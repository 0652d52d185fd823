/*
 * Builds the search setup for the yearly-event list and hands it, with the list's own table, to
 * the shared find dialog.
 */
#include "books/form_year_found.h"

#include "common/data/qt_table.h"

namespace nq {

FindSetup YearFoundSetup()
{
    FindSetup s;
    s.placeKey = QStringLiteral("YearFound");
    s.top = 350;
    s.left = 290;
    s.fields = {QStringLiteral("KVMS02M"), QStringLiteral("KVMS04"), QStringLiteral("KVMS06"), QStringLiteral("KVMS08")};
    s.hint = QStringLiteral("행사일자,기념내용,비고,참고사항중 한가지로 검색할 수 있습니다");
    // A found row reads as its month-day, then its text in parentheses, both trimmed.
    s.result = [](const QtTable& t) {
        return t.trimmed(QStringLiteral("KVMS02M")) + QStringLiteral(" (") + t.trimmed(QStringLiteral("KVMS04")) +
               QStringLiteral(")");
    };
    return s;
}

FormYearFound::FormYearFound(QtTable& table, QWidget* parent) : FindDialog(table, YearFoundSetup(), parent) {}

} // namespace nq
