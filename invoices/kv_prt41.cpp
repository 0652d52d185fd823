/*
 * Draws the tax invoice on the continuous two-part form as one copy placed by text lines: the
 * buyer's block, the document date, the supply, tax and grand totals, a receipt mark, and up to
 * four item rows. The constructor passes a spec declaring four rows, and drawDocument fills them
 * from lines.
 */
#include "invoices/kv_prt41.h"

#include "common/text/routines_text.h"

namespace nq {
namespace {

// Column and mask for each item field, in the order itemRow reads them; the second field has no
// column.
const ItemColumns kItems = {
    {1}, {}, {3}, {5}, {18}, {21, 0, "99,999,999"}, {34, 0, "9999"}, {36, 0, "9,999,999,999"}, {48, 0, "999,999,999"}};

constexpr int kItemLines[] = {22, 24, 26, 28};

// A business type over 16 bytes or an item over 15 takes two lines: the first 16
// bytes of each on the upper one, the rest of each below.
constexpr int kTypeBytes = 16;
constexpr int kItemBytes = 15;

} // namespace

KVPrt41::KVPrt41() : PaperFormPrinter({"KVPRT#41", {}, 0, 0, 4, 0, 0}) {}

void KVPrt41::drawDocument(FormSink& sink)
{
    FormRows rows = {
        {3, 46, 0, 0, buyer.regNo},
        {6, 45, 0, 0, buyer.name},
        {6, 67, 0, 0, buyer.representative},
        {8, 45, 0, 0, buyer.address1},
        {9, 45, 0, 0, buyer.address2},
        {16, 2, 0, 0, year()},
        {16, 8, 0, 0, month()},
        {16, 12, 0, 0, day()},
        amountCell(16, 16, 0, 0, totals.supply, QStringLiteral("99999999999")),
        amountCell(16, 25, 0, 0, totals.tax, QStringLiteral("9999999999")),
        amountCell(34, 1, 0, 0, totals.grand, QStringLiteral("99,999,999,999")),
        {35, 54, 0, 0, DocKind == u"영수" ? QStringLiteral("   ===") : QStringLiteral("===")},
    };
    // If either value is too long, both are split, so type and item always share the same line or
    // lines.
    if (TextLength(buyer.type) <= kTypeBytes && TextLength(buyer.item) <= kItemBytes) {
        rows += cellsAt(12, {46, 63}, {buyer.type, buyer.item});
    } else {
        const TextSplit type = splitAtBytes(buyer.type, kTypeBytes);
        const TextSplit item = splitAtBytes(buyer.item, kTypeBytes);
        rows += cellsAt(11, {46, 63}, {type.part, item.part});
        rows += cellsAt(12, {46, 63}, {type.rest, item.rest});
    }
    for (int r = 0; r < 4 && r < lines.size(); ++r)
        rows += itemRow(kItemLines[r], 0, lines[r], kItems, {}, r == 0);
    DrawCopy(sink, rows, {0, 0, 0, Placing::Text, 44});
}

} // namespace nq
