/*
 * Draws the tax invoice on the maker's A4 sheet as two copies placed by fractions of a column and
 * a line. It prints the number, both parties' boxes, each kept to its column width, both
 * addresses, the date, the supply and tax amounts digit by digit, the grand total and up to four
 * item rows.
 */
#include "invoices/kv_prt45.h"

#include "common/text/routines_text.h"

namespace nq {
namespace {

constexpr int kSupplyCells = 10;
constexpr int kTaxCells = 9;

const ItemColumns kItems = {
    {8, 0.7}, {}, {11, 0.3}, {14}, {35}, {40, -0.2, "999,999"}, {47, -0.4, "999,999,999"},
    {56, 0, "9,999,999,999"}, {68, 0, "9,999,999,999"}};

// Both sides' addresses on B+7: two lines pulled apart, or one line as it is.
constexpr AddressRule kAddress = {7, -0.3, 7, 0.5, 7, 0};

constexpr int kItemLines[] = {16, 18, 20, 22};

// The party boxes: each value keeps to the columns up to its neighbour's, and to the
// end of its side (the supplier's at column 46, the buyer's at 82, the same width).
constexpr int kSupplierName = 19, kSupplierRepresentative = 12, kSupplierType = 15, kSupplierItem = 16;
constexpr int kBuyerName = 22, kBuyerRepresentative = 9, kBuyerType = 15, kBuyerItem = 16;
constexpr int kAddressColumns = 32;

} // namespace

KVPrt45::KVPrt45() : PaperFormPrinter({"KVPRT#45", "12", 6, 0, 4, kSupplyCells, kTaxCells}) {}

void KVPrt45::drawDocument(FormSink& sink)
{
    const SGSet& s = Settings;
    FormRows rows = {
        {1, 68, 0, 0.2, s.SGS_SEQOK == u"Y" ? QString() : DocNumber},
        {3, 18, 0, 0, spacedNumber(s.SGS_FRNO)},
        {3, 54, 0, 0, spacedNumber(buyer.regNo)},
        partyCell(5, 15, kSupplierName, s.SGS_FRCOMP),
        partyCell(5, 35, kSupplierRepresentative, s.SGS_FRNAME),
        partyCell(5, 51, kBuyerName, buyer.name),
        partyCell(5, 74, kBuyerRepresentative, buyer.representative),
        partyCell(9, 15, kSupplierType, s.SGS_FRUP),
        partyCell(9, 31, kSupplierItem, s.SGS_FRJONG),
        partyCell(9, 51, kBuyerType, buyer.type),
        partyCell(9, 67, kBuyerItem, buyer.item),
        {13, 8, 0.7, 0, year()},
        {13, 13, 0.4, 0, month()},
        {13, 17, 0.4, 0, day()},
        {25, 77, 0, -0.3, DocKind},
        {28, 9, 0, 0, s.SGS_SLINEOK == u"Y" ? s.SGS_SLINE : QString()},
    };
    rows += addressRows(kAddress, 15, s.SGS_FRADDR1, s.SGS_FRADDR2, kAddressColumns);
    rows += addressRows(kAddress, 51, buyer.address1, buyer.address2, kAddressColumns);
    // With SGS_ZEROBUGA "Y" and a grand total of zero, no amounts print: no blank count, no digit
    // cells and no total.
    if (!(s.SGS_ZEROBUGA == u"Y" && totals.grand == 0)) {
        const DigitCells supply = digitCells(totals.supply, kSupplyCells);
        rows.append({13, 22, 0, 0, QString::number(supply.blanks)});
        rows += cellsAt(13, columnsFrom(25, 2, kSupplyCells), supply.cells);
        rows += cellsAt(13, columnsFrom(45, 2, kTaxCells), digitCells(totals.tax, kTaxCells).cells);
        rows.append(amountCell(25, 9, 0, 0.2, totals.grand, QStringLiteral("99,999,999,999")));
    }
    const ItemRules rules = itemRules();
    for (int r = 0; r < 4 && r < lines.size(); ++r) {
        // Later rows print only if the month or the item is non-blank; the first row always
        // prints.
        if (r > 0 && IsBlank(lines[r].month + lines[r].item))
            continue;
        rows += itemRow(kItemLines[r], 0, lines[r], kItems, rules, r == 0);
    }
    DrawCopy(sink, rows, {1, 0.5, 0.5, Placing::Fraction, 28});
    DrawCopy(sink, rows, {5, 0.5, 0.4, Placing::Fraction, 28});
}

} // namespace nq
