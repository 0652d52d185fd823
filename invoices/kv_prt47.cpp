/*
 * Lays out one tax invoice on a two-copy form: the supplier's and buyer's fields, the document and
 * buyer registration numbers one character per cell, the totals digit by digit, the receipt or
 * claim mark and up to four item rows. Every row goes into one list, which is then drawn twice at
 * different placements, so the two copies always carry the same content. When SGS_ZEROBUGA is "Y"
 * and the grand total is 0, every total cell and both marks are left out.
 */
#include "invoices/kv_prt47.h"

#include "common/text/routines_text.h"

namespace nq {
namespace {

// These cell counts go into the base spec and also into the digit layout below, so changing one
// here changes both.
constexpr int kSupplyCells = 11;
constexpr int kTaxCells = 10;

// The form line of each of the four item rows; the loop below stops at four because only these
// lines exist.
constexpr int kItemLines[] = {15, 17, 19, 21};

constexpr AddressRule kAddress = {6, -0.4, 6, 0.3, 6, 0};

// The document number in seven cells, right-aligned (a longer one cut to its first seven).
QString sevenCells(const QString& number)
{
    // For example, "12" becomes five spaces then "12", and "12345678" becomes "1234567".
    return number.size() > 7 ? number.left(7) : number.rightJustified(7, u' ');
}

} // namespace

KVPrt47::KVPrt47() : PaperFormPrinter({"KVPRT#47", "12", 6, 8, 4, kSupplyCells, kTaxCells}) {}

void KVPrt47::drawDocument(FormSink& sink)
{
    const SGSet& s = Settings;
    // For example, with SGS_ZEROBUGA "Y", a document whose lines total 0 prints no amounts and no
    // circle.
    const bool hideTotals = s.SGS_ZEROBUGA == u"Y" && totals.grand == 0;
    const QString circle = QStringLiteral("○");
    FormRows rows = {
        {2, 18, 0, 0, spacedNumber(s.SGS_FRNO)},
        {4, 16, 0, 0, s.SGS_FRCOMP},
        {4, 33, 0, 0, s.SGS_FRNAME},
        {4, 51, 0, 0, buyer.name},
        {4, 69, 0, 0, buyer.representative},
        {8, 16, 0, 0, s.SGS_FRUP},
        {8, 31, 0, 0, s.SGS_FRJONG},
        {8, 51, 0, 0, buyer.type},
        {8, 67, 0, 0, buyer.item},
        {12, 8, 0, 0, DocDate.mid(2, 2)},
        {12, 11, 0, 0, month()},
        {12, 14, 0, 0, day()},
    };
    rows += cellsAt(0, {60, 63, 69, 72, 75, 78}, charactersAt(sevenCells(DocNumber), {1, 2, 4, 5, 6, 7}),
                    {{0, 0.2}, {0, 0.2}, {0, 0.2}, {0, 0.2}, {0, 0.2}, {0, 0.2}});
    rows += cellsAt(2, {51, 53, 55, 61, 63, 70, 72, 74, 76, 78},
                    charactersAt(buyer.regNo, {1, 2, 3, 5, 6, 8, 9, 10, 11, 12}));
    rows += addressRows(kAddress, 16, s.SGS_FRADDR1, s.SGS_FRADDR2);
    rows += addressRows(kAddress, 51, buyer.address1, buyer.address2);
    if (!hideTotals) {
        const DigitCells supply = digitCells(totals.supply, kSupplyCells);
        rows.append({12, 17, 0.2, 0, QString::number(supply.blanks)});
        rows += cellsAt(12, columnsFrom(20, 2, kSupplyCells), supply.cells);
        rows += cellsAt(12, columnsFrom(42, 2, kTaxCells), digitCells(totals.tax, kTaxCells).cells);
        rows.append({23, 73, 0, -0.4, DocKind == u"영수" ? circle : QString()});
        rows.append(amountCell(24, 7, 0, -0.4, totals.grand, QStringLiteral("99,999,999,999")));
        rows.append({24, 73, 0, 0, DocKind == u"청구" ? circle : QString()});
    }
    // The second slot is empty, so its column is 0, and itemRow skips the dot on this form; the
    // item column moves to 31 when SGS_DANOK is "Y".
    const ItemColumns items = {
        {8}, {}, {11}, {14}, {s.SGS_DANOK == u"Y" ? 31 : 26}, {36, 0, "999,999"}, {42, 0, "99,999,999"},
        {51, 0, "99,999,999,999"}, {64, 0, "9,999,999,999"}};
    // specInItem is fixed to false here instead of following itemRules(), so item and product
    // details always keep separate columns.
    const ItemRules rules = {s.SGS_ZEROHIDE == u"Y", s.SGS_ZEROBUGA == u"Y", false};
    // Row 0 always prints; a later row prints only when its month is not blank.
    for (int r = 0; r < 4 && r < lines.size(); ++r) {
        if (r > 0 && IsBlank(lines[r].month))
            continue;
        // Only the first row gets firstRow true, which changes how zero hiding treats its quantity
        // and price.
        rows += itemRow(kItemLines[r], 0, lines[r], items, rules, r == 0);
    }
    // Both copies use the same rows; only the placement values differ (0 and 0.3 for the first
    // copy, 6 and 0.2 for the second).
    DrawCopy(sink, rows, {0, 0, 0.3, Placing::Fraction, 24});
    DrawCopy(sink, rows, {6, 0, 0.2, Placing::Fraction, 24});
}

} // namespace nq
