/*
 * Builds the column list for the register's header grids, each entry giving a KVTAX field, its
 * title and width; only the first column's title comes from the caller, so each window can name
 * its document number its own way.
 */
#include "invoices/register_columns.h"

#include "invoices/invoice_windows.h"

namespace nq {

QVector<GridColumnDef> registerColumns(const QString& numberTitle)
{
    // Every amount column gets width 90, right alignment and groupedAmount, so the six amount
    // fields differ only by field and title.
    const auto amount = [](const char* field, const char* title) {
        return GridColumnDef{QString::fromLatin1(field), QString::fromUtf8(title), 90, ColumnAlign::Right, groupedAmount};
    };
    // KVTAX03 is the only non-amount column aligned right.
    return {
        {"KVTAX01", numberTitle, 80},       {"KVTAX02", "발행일자", 80},   {"KVTAX03", "업체번호", 70, ColumnAlign::Right},
        {"KVTAX04", "사업자번호", 95},      {"KVTAX05", "업체상호", 150},  {"KVTAX06", "대표자명", 80},
        {"KVTAX07", "주소1", 180},          {"KVTAX08", "주소2", 150},     {"KVTAX09", "업태", 90},
        {"KVTAX10", "종목", 90},            amount("KVTAX13", "공급가"),   amount("KVTAX14", "부가세"),
        amount("KVTAX15", "합계금액"),      amount("KVTAX16", "이전미수"), amount("KVTAX17", "입금금액"),
        amount("KVTAX18", "결제잔액"),      {"KVTAX19", "기타사항1", 150}, {"KVTAX20", "기타사항2", 150},
        {"KVTAX21", " 발행", 40},           {"KVTAX23", "결제", 40},       {"KVTAX24", "담당자명", 80},
        {"KVTAX25", "휴대폰", 100},         {"KVTAX26", "이메일", 150},    {"KVTAX27", "전송결과", 150},
        {"KVTAX28", "연동문서번호", 130},   {"KVTAX29", "발행상태", 70},   {"KVTAX34", "종사업장", 95},
    };
}

} // namespace nq
