/*
 * Draws the transaction statement on the continuous form as one copy placed by text lines. It
 * prints the buyer's block, the totals, a receipt mark and up to 18 item rows from lines.
 */
#include "invoices/kv_prt42.h"

#include "common/text/routines_text.h"

namespace nq {
namespace {

constexpr int kRows = 18;

const ItemColumns kItems = {
    {1}, {}, {4}, {7}, {26}, {35, 0, "99,999,999"}, {46, 0, "999,999"}, {55, 0, "9,999,999,999"},
    {69, 0, "999,999,999"}};

} // namespace

KVPrt42::KVPrt42() : PaperFormPrinter({"KVPRT#42", {}, 0, 0, kRows, 0, 0}) {}

void KVPrt42::drawDocument(FormSink& sink)
{
    FormRows rows = {
        {3, 46, 0, 0, buyer.regNo},
        {6, 46, 0, 0, buyer.name},
        {6, 62, 0, 0, buyer.representative},
        {9, 46, 0, 0, buyer.address1},
        {9, 75, 0, 0, DocKind == u"영수" ? QStringLiteral("   ===") : QStringLiteral("===")},
        {10, 46, 0, 0, buyer.address2},
        {12, 46, 0, 0, buyer.type},
        {12, 61, 0, 0, buyer.item},
        amountCell(12, 74, 0, 0, totals.grand, QStringLiteral("99,999,999,999")),
        amountCell(37, 54, 0, 0, totals.supply, QStringLiteral("99,999,999,999")),
        amountCell(37, 67, 0, 0, totals.tax, QStringLiteral("9,999,999,999")),
    };
    for (int r = 0; r < kRows && r < lines.size(); ++r) {
        if (!IsBlank(lines[r].month))
            rows += itemRow(17 + r, 0, lines[r], kItems, {}, r == 0);
    }
    DrawCopy(sink, rows, {0, 0, 0, Placing::Text, 44});
}

} // namespace nq
