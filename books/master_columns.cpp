/*
 * Declares the grid columns of the bank account, loan and card tables once each and hands every
 * caller the same declared set. A file-scope constant makes all three declarations happen at
 * program start.
 */
#include "books/master_columns.h"

#include "common/text/routines_numbers.h"
#include "common/widgets/window_declarations.h"

namespace nq {
namespace {

// Trims the stored text, applies a thousands mask, and trims the mask's padding off the result;
// only the loan amounts use it.
QString amount(const QString& stored)
{
    return FormatNumberMask(stored.trimmed(), QStringLiteral("###,###,###,###")).trimmed();
}

} // namespace

const WindowColumns& BankAccountColumns()
{
    // The function-local static runs declareColumns on the first call only; every later call
    // returns the same reference.
    static const WindowColumns& columns = declareColumns({"FormBankData", "KVG.DBF", {
        {"KVG01", "은  행  명", 130}, {"KVG02", "통장명", 130},   {"KVG03", "계좌번호", 130}, {"KVG04", "개설점", 110},
        {"KVG05", "개설일자", 80},    {"KVG06", "전화번호", 100}, {"KVG07", "기타사항", 130}}});
    return columns;
}

const WindowColumns& LoanColumns()
{
    static const WindowColumns& columns = declareColumns({"FormLentData", "KVL.DBF", {
        {"KVL01", "대출구분", 110}, {"KVL02", "대출일자", 80}, {"KVL03", "만기일자", 80}, {"KVL04", "이율", 50},
        {"KVL05", "대출액", 110, ColumnAlign::Right, amount}, {"KVL06", "월이자액", 90, ColumnAlign::Right, amount}}});
    return columns;
}

const WindowColumns& CardColumns()
{
    static const WindowColumns& columns = declareColumns({"FormCardData", "KVD.DBF", {
        {"KVD01", "카드명", 110},   {"KVD02", "카드번호", 140}, {"KVD03", "개설점", 120}, {"KVD04", "수수료", 90},
        {"KVD05", "전화번호", 100}, {"KVD06", "개설일자", 80},  {"KVD07", "유효일자", 80}}});
    return columns;
}

// Declared with the program, so the registry check sees them whatever window opens.
namespace {
// The comma operator calls the three functions in order and leaves true. As a namespace-scope
// initializer, it runs during static initialization.
[[maybe_unused]] const bool kDeclared = (BankAccountColumns(), LoanColumns(), CardColumns(), true);
}

} // namespace nq
