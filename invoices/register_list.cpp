/*
 * Builds the filter expressions and titles of the register list from dialog answers.
 * RegisterScopeFilter turns a scope into one filter over KVTAX.DBF. BuildIssueList turns the
 * issue-list answers into a title, a filter and the number of the list to run. Every value passes
 * through FilterLiteral before it is joined into a filter text.
 */
#include "invoices/register_list.h"

#include "common/text/routines_text.h"
#include "xbase/expr.h"

namespace nq {
namespace {

// The stored widths of the company name KVTAX05 and the business number KVTAX04.
constexpr int kCompanyWidth = 26;
constexpr int kBizNoWidth = 12;

// Matches either electronic state of KVTAX29; the outer parentheses let it follow ".not." as one
// term.
QString issuedElectronically()
{
    return QStringLiteral("( KVTAX29 = %1 .or. KVTAX29 = %2 )")
        .arg(FilterLiteral(QString::fromUtf8(kStateLinked)), FilterLiteral(QString::fromUtf8(kStateIssued)));
}

} // namespace

QString FilterLiteral(const QString& text)
{
    // The text reaches xb::quoteLiteral as the std::string from toStdString and comes back through
    // fromStdString.
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

QString RegisterScopeFilter(const RegisterScope& scope)
{
    // Every scope starts by leaving out issue kind "제외", so the date and issue clauses only narrow
    // it further.
    QString f = QStringLiteral("( KVTAX21 <> %1 )").arg(FilterLiteral(QStringLiteral("제외")));
    switch (scope.kind) {
    case ScopeDay: f += QStringLiteral(" .and. ( KVTAX02 = %1 )").arg(FilterLiteral(scope.from)); break;
    case ScopeMonth:
        // substr(KVTAX02,1,7) takes "YYYY.MM" from a stored date, so "2024.02.15" matches from
        // "2024.02".
        f += QStringLiteral(" .and. ( substr(KVTAX02,1,7) = %1 )").arg(FilterLiteral(scope.from));
        break;
    case ScopePeriod:
        // Both ends are inclusive; text comparison orders the dates because they are stored as
        // "YYYY.MM.DD".
        f += QStringLiteral(" .and. ( KVTAX02 >= %1 .and. KVTAX02 <= %2 )")
                 .arg(FilterLiteral(scope.from), FilterLiteral(scope.to));
        break;
    // ScopeNoDate, ScopeCancelled and any other kind add no date clause.
    default: break;
    }
    // Option 1, or any other value, adds no issue clause.
    if (scope.issueOption == 2)
        f += QStringLiteral(" .and. .not. ") + issuedElectronically();
    else if (scope.issueOption == 3)
        f += QStringLiteral(" .and. ") + issuedElectronically();
    return f;
}

IssueListCall BuildIssueList(const IssueListAnswers& a)
{
    IssueListCall call;
    const QString head = a.forPeriodList ? QStringLiteral("기간별 발행내역서 ( ")
                                         : QStringLiteral("업체별 세금계산서 발행내역 ( ");
    switch (a.kind) {
    case ScopeDay:
        call.title = head + QStringLiteral("일별: ") + a.from + QStringLiteral(" )");
        call.filter = QStringLiteral("KVTAX02 = %1").arg(FilterLiteral(a.from));
        break;
    case ScopeMonth:
        call.title = head + QStringLiteral("월별: ") + a.from + QStringLiteral(" )");
        // The exclusive bounds ".00" and ".32" take every day of the month: from "2024.02" keeps
        // "2024.02.01" through "2024.02.31".
        call.filter = QStringLiteral("( KVTAX02 > %1 ) .and. ( KVTAX02 < %2 )")
                          .arg(FilterLiteral(a.from + QStringLiteral(".00")), FilterLiteral(a.from + QStringLiteral(".32")));
        break;
    // Covers ScopePeriod and any kind not matched above.
    default:
        call.title = head + QStringLiteral("기간: ") + a.from + QStringLiteral(" ~ ") + a.to + QStringLiteral(" )");
        call.filter = QStringLiteral("( KVTAX02 >= %1 ) .and. ( KVTAX02 <= %2 )")
                          .arg(FilterLiteral(a.from), FilterLiteral(a.to));
        break;
    }
    const QString value = a.companyValue.trimmed();
    // A value that is empty after trimming adds no company clause.
    if (a.companyMode == 2 && !value.isEmpty())
        call.filter += QStringLiteral(" .and. ( KVTAX05 = %1 )").arg(FilterLiteral(PadRight(value, kCompanyWidth)));
    else if (a.companyMode == 3 && !value.isEmpty())
        call.filter += QStringLiteral(" .and. ( KVTAX04 = %1 )").arg(FilterLiteral(PadRight(value, kBizNoWidth)));
    // The per-company list takes the issue option as well: the dialog offers it there.
    if (a.issueOption == 2)
        call.filter += QStringLiteral(" .and. ( KVTAX21 = %1 )").arg(FilterLiteral(QStringLiteral("제외")));
    else if (a.issueOption == 3)
        call.filter += QStringLiteral(" .and. ( KVTAX21 <> %1 )").arg(FilterLiteral(QStringLiteral("제외")));
    // The company list is always 52; the period list is 53 with item lines (printDetail 2) and 51
    // otherwise.
    call.list = !a.forPeriodList ? 52 : a.printDetail == 2 ? 53 : 51;
    return call;
}

} // namespace nq
