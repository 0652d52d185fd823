// The filters and titles of the tax-invoice register list, without a screen: the
// scope of the list (F11) and the two issue lists (F9 by period, F10 by company).
// Every date, name and number enters a filter only as a quoted literal, so a
// company called 가"나'다 finds itself and nothing else; a name or number is padded
// to its field's width first, so that it matches the whole stored value.
//
// Documents of issue kind "제외" (issued without a tax invoice) are never in a scope.
// A document counts as issued electronically when its state KVTAX29 is "연동완료" or
// "발행완료".
//
//     const QString filter = RegisterScopeFilter({ScopeMonth, "2024.02", {}, 1});
//     const IssueListCall call = BuildIssueList(answers);   // title, filter, list 51/52/53
#pragma once

#include <QString>

namespace nq {

// The date kinds of the scope dialogs.
enum RegisterScopeKind { ScopeCancelled = 0, ScopeDay = 1, ScopeMonth = 2, ScopePeriod = 3, ScopeNoDate = 4 };

inline constexpr const char* kStateLinked = "연동완료";
inline constexpr const char* kStateIssued = "발행완료";
inline constexpr const char* kStateCancelled = "연동취소";

struct RegisterScope {
    int kind = ScopeNoDate;
    QString from;       // the day, the month "YYYY.MM" or the first day of the period
    QString to;         // the last day of the period
    int issueOption = 1;   // 1 all, 2 not issued electronically, 3 issued electronically
};

QString RegisterScopeFilter(const RegisterScope& scope);

// The answers of the issue-list dialog.
struct IssueListAnswers {
    bool forPeriodList = true;
    int kind = ScopeDay;      // 1 day, 2 month, 3 period
    QString from;
    QString to;
    int companyMode = 1;      // 1 all, 2 by name, 3 by business number
    QString companyValue;
    int issueOption = 1;      // 1 all, 2 without tax invoice ("제외"), 3 with tax invoice
    int printDetail = 1;      // 1 without item lines, 2 with them
};

struct IssueListCall {
    int list = 51;     // 51, 52 or 53
    QString title;
    QString filter;
};

IssueListCall BuildIssueList(const IssueListAnswers& answers);

// A text as the quoted literal of a filter (xb::quoteLiteral).
QString FilterLiteral(const QString& text);

} // namespace nq
