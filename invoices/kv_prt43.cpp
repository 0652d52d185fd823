/*
 * Draws the tax invoice on another vendor's single sheet as two copies placed in printer pixels.
 * The supply and tax totals are spread digit by digit over 11 and 10 cells. The document number is
 * scattered over six boxes, and long company names take two lines. At most four item rows are
 * drawn.
 */
#include "invoices/kv_prt43.h"

#include "common/text/routines_text.h"

namespace nq {
namespace {

constexpr int kSupplyCells = 11;
constexpr int kTaxCells = 10;

// Offsets in printer pixels (right, down).
const ItemColumns kItems = {
    {6}, {8}, {9}, {12}, {33}, {44, 0, "999"}, {48, 0, "99,999,999"}, {59, 0, "99,999,999,999"},
    {74, 0, "9,999,999,999"}};

constexpr int kItemLines[] = {15, 17, 19, 21};
// Per-row pixel shift: the first row moves 20 down, and the fourth moves 40 up.
constexpr double kItemDown[] = {20, 0, -20, -40};

constexpr AddressRule kAddress = {5, 50, 6, 50, 6, 0};

// A company name over 14 bytes starts a line higher and goes on below.
constexpr int kNameBytes = 14;

FormRows nameRows(int column, const QString& name)
{
    if (TextLength(name) <= kNameBytes)
        return {{4, column, 0, 0, name}};
    const TextSplit split = splitAtBytes(name, kNameBytes);
    return {{3, column, 0, 50, split.part}, {4, column, 0, 40, split.rest}};
}

} // namespace

KVPrt43::KVPrt43() : PaperFormPrinter({"KVPRT#43", "15", 6, 0, 4, kSupplyCells, kTaxCells}) {}

void KVPrt43::drawDocument(FormSink& sink)
{
    const SGSet& s = Settings;
    // The supply's blank-cell count is printed next to the date, beside the digit cells.
    const DigitCells supply = digitCells(totals.supply, kSupplyCells);
    FormRows rows = {
        {2, 22, 0, 0, spacedNumber(s.SGS_FRNO)},
        {2, 66, 0, 0, spacedNumber(buyer.regNo)},
        {4, 39, 0, 0, s.SGS_FRNAME},
        {4, 83, 0, 0, buyer.representative},
        {8, 18, 0, 0, s.SGS_FRUP},
        {8, 35, 0, 0, s.SGS_FRJONG},
        {8, 62, 0, 0, buyer.type},
        {8, 79, 0, 0, buyer.item},
        {12, 6, 0, 0, DocDate},
        {12, 17, 40, 0, QString::number(supply.blanks)},
        {23, 87, 0, 0, DocKind},
        amountCell(23, 5, 0, 40, totals.grand, QStringLiteral("99,999,999,999")),
    };
    // Characters 1, 2 and 4 to 7 of DocNumber fill the six boxes; characters 0 and 3 are not
    // printed.
    rows += cellsAt(0, {72, 75, 82, 86, 90, 93}, charactersAt(DocNumber, {1, 2, 4, 5, 6, 7}),
                    {{0, 30}, {0, 30}, {20, 30}, {0, 30}, {0, 30}, {20, 30}});
    rows += nameRows(18, s.SGS_FRCOMP);
    rows += nameRows(62, buyer.name);
    rows += addressRows(kAddress, 18, s.SGS_FRADDR1, s.SGS_FRADDR2);
    rows += addressRows(kAddress, 62, buyer.address1, buyer.address2);
    rows += cellsAt(12, {22, 24, 27, 29, 32, 34, 37, 39, 42, 44, 46}, supply.cells,
                    {{10, 0}, {0, 0}, {0, 0}, {20, 0}, {0, 0}, {20, 0}, {-10, 0}, {4, 0}, {-10, 0}, {0, 0}, {10, 0}});
    rows += cellsAt(12, {52, 54, 55, 58, 60, 63, 65, 68, 70, 72}, digitCells(totals.tax, kTaxCells).cells,
                    {{0, 0}, {0, 0}, {30, 0}, {0, 0}, {30, 0}, {0, 0}, {10, 0}, {0, 0}, {10, 0}, {30, 0}});
    const ItemRules rules = {s.SGS_ZEROHIDE == u"Y", s.SGS_ZEROBUGA == u"Y", false};
    for (int r = 0; r < 4 && r < lines.size(); ++r) {
        // The first item row always prints; later rows with a blank month are skipped.
        if (r > 0 && IsBlank(lines[r].month))
            continue;
        rows += itemRow(kItemLines[r], kItemDown[r], lines[r], kItems, rules, r == 0);
    }
    DrawCopy(sink, rows, {2, 0, 0, Placing::Pixels, 23});
    DrawCopy(sink, rows, {8, 0, 0, Placing::Pixels, 23});
}

} // namespace nq
