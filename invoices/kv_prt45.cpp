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

} // namespace

KVPrt45::KVPrt45() : PaperFormPrinter({"KVPRT#45", "12", 6, 0, 4, kSupplyCells, kTaxCells}) {}

void KVPrt45::drawDocument(FormSink& sink)
{
    const SGSet& s = Settings;
    FormRows rows = {
        {1, 68, 0, 0.2, s.SGS_SEQOK == u"Y" ? QString() : DocNumber},
        {3, 18, 0, 0, spacedNumber(s.SGS_FRNO)},
        {3, 54, 0, 0, spacedNumber(buyer.regNo)},
        {5, 15, 0, 0, s.SGS_FRCOMP},
        {5, 35, 0, 0, s.SGS_FRNAME},
        {5, 51, 0, 0, buyer.name},
        {5, 74, 0, 0, buyer.representative},
        {9, 15, 0, 0, s.SGS_FRUP},
        {9, 31, 0, 0, s.SGS_FRJONG},
        {9, 51, 0, 0, buyer.type},
        {9, 67, 0, 0, buyer.item},
        {13, 8, 0.7, 0, year()},
        {13, 13, 0.4, 0, month()},
        {13, 17, 0.4, 0, day()},
        {25, 77, 0, -0.3, DocKind},
        {28, 9, 0, 0, s.SGS_SLINEOK == u"Y" ? s.SGS_SLINE : QString()},
    };
    rows += addressRows(kAddress, 15, s.SGS_FRADDR1, s.SGS_FRADDR2);
    rows += addressRows(kAddress, 51, buyer.address1, buyer.address2);
    if (!(s.SGS_ZEROBUGA == u"Y" && totals.grand == 0)) {
        const DigitCells supply = digitCells(totals.supply, kSupplyCells);
        rows.append({13, 22, 0, 0, QString::number(supply.blanks)});
        rows += cellsAt(13, columnsFrom(25, 2, kSupplyCells), supply.cells);
        rows += cellsAt(13, columnsFrom(45, 2, kTaxCells), digitCells(totals.tax, kTaxCells).cells);
        rows.append(amountCell(25, 9, 0, 0.2, totals.grand, QStringLiteral("99,999,999,999")));
    }
    const ItemRules rules = itemRules();
    for (int r = 0; r < 4 && r < lines.size(); ++r) {
        if (r > 0 && IsBlank(lines[r].month + lines[r].item))
            continue;
        rows += itemRow(kItemLines[r], 0, lines[r], kItems, rules, r == 0);
    }
    DrawCopy(sink, rows, {1, 0.5, 0.5, Placing::Fraction, 28});
    DrawCopy(sink, rows, {5, 0.5, 0.4, Placing::Fraction, 28});
}

} // namespace nq
