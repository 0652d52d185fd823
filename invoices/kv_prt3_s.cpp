/*
 * Draws the paper tax invoice in one of four layouts chosen by SGS_SFORM: "1" and "2" share
 * drawS2, "3" is drawS4 and "4" is drawS5. Each draw builds one list of FormRows: the seller from
 * the settings, the buyer from header, the totals as digit cells and four item rows. It then hands
 * that list to DrawCopy once or twice with different placing. form() gives the matching paper
 * spec, whose last value is non-zero only when SGS_BUGAOK is "Y"; any other SGS_SFORM gets a
 * default spec and draws nothing.
 */
#include "invoices/kv_prt3_s.h"

#include "common/text/routines_text.h"

namespace nq {
namespace {

const QString kGrandMask = QStringLiteral("99,999,999,999");
// Each form has four item rows: lines and down hold one entry per row, and itemRows reads four
// slots.
constexpr int kRows = 4;

// How the item rows of a form read: where each value goes (the unit of measure
// takes the details' place on the forms that have no details column).
struct ItemForm {
    // A column of 0 marks an absent dot column; slotRows prints a dot only where that column is
    // above 0.
    ItemColumns columns;
    int lines[kRows];
    double down[kRows];      // the vertical extra of each row (pixel forms)
    bool continuousNames;    // S2/S3: name (+ " " + product details), unit, and nothing without a name
};

const ItemForm kS2Items = {
    {{8, 0.7}, {}, {11, 0.3}, {14}, {39}, {44, 0, "999,999"}, {51, -0.4, "999,999,999"}, {61, 0, "9,999,999,999"},
     {74, 0, "999,999,999"}},
    {16, 18, 20, 22}, {0, 0, 0, 0}, true};

const ItemForm kS4Items = {
    {{6}, {8}, {9}, {12}, {33}, {44, 0, "999"}, {48, 0, "99,999,999"}, {59, 0, "99,999,999,999"},
     {74, 0, "9,999,999,999"}},
    {15, 17, 19, 21}, {20, 0, -20, -40}, false};

// With SGS_DANOK "Y" the S5 spec column moves from 26 to 31.
ItemForm s5Items(bool specWithName)
{
    return {{{8}, {}, {11}, {14}, {specWithName ? 31 : 26}, {36, -0.2, "999,999"}, {42, -0.4, "99,999,999"},
             {51, 0, "99,999,999,999"}, {64, 0, "9,999,999,999"}},
            {15, 17, 19, 21}, {0, 0, 0, 0}, false};
}

} // namespace

PaperFormSpec KVPrt3S::form() const
{
    const QString& f = Settings.SGS_SFORM;
    // Forms "1" and "2" get the same spec; only drawS2's continuous flag tells them apart.
    if (f == u"1")
        return {"KVPRT#S2.TXT", "12", 6, 0, kRows, 10, Settings.SGS_BUGAOK == u"Y" ? 9 : 0};
    if (f == u"2")
        return {"KVPRT#S3.TXT", "12", 6, 0, kRows, 10, Settings.SGS_BUGAOK == u"Y" ? 9 : 0};
    if (f == u"3")
        return {"KVPRT#S4.TXT", "15", 6, 0, kRows, 11, Settings.SGS_BUGAOK == u"Y" ? 10 : 0};
    if (f == u"4")
        return {"KVPRT#S5.TXT", "12", 6, 8, kRows, 11, Settings.SGS_BUGAOK == u"Y" ? 10 : 0};
    return {};
}

namespace {

// The rows of one item slot by the rules every form shares: quantity and unit price
// hidden by SGS_ZEROHIDE (a 0), by a summary line under SGS_DETOK "N" and, on the
// continuous-name forms, by SGS_NODANS; each amount blank only when it is 0 itself
// under SGS_ZEROBUGA; the tax only with SGS_BUGAOK.
FormRows slotRows(const RegisterSlot& slot, int row, const ItemForm& form, const SGSet& s)
{
    const ItemColumns& c = form.columns;
    const int line = form.lines[row];
    const double v = form.down[row];
    FormRows rows;
    // A marker slot prints only kRegisterMarker, at the month column.
    if (slot.kind == RegisterSlot::Marker)
        return {{line, c.month.column, c.month.h, v, kRegisterMarker}};
    // An empty slot prints only the dot, and nothing at all on a form without a dot column.
    if (slot.kind == RegisterSlot::Empty) {
        if (c.dot.column > 0)
            rows.append({line, c.dot.column, c.dot.h, v, QStringLiteral(".")});
        return rows;
    }
    const PrintedLine& l = slot.line;
    const auto text = [&](const ItemSlot& at, const QString& value) { rows.append({line, at.column, at.h, v, value}); };
    const auto amount = [&](const ItemSlot& at, long long value, bool shown) {
        if (shown)
            rows.append(amountCell(line, at.column, at.h, v, value, at.mask));
    };
    text(c.month, slot.month);
    if (c.dot.column > 0)
        text(c.dot, QStringLiteral("."));
    text(c.day, slot.day);
    // On the continuous-name forms, a line with blank item and spec keeps only its date; none of
    // its amounts are printed.
    if (form.continuousNames) {
        if (IsBlank(l.item + l.spec))
            return rows;
        // Example: item "A" and spec "B" with SGS_DANOK "Y" print "A B"; the spec column then
        // shows the unit, centred in six.
        const bool withSpec = s.SGS_DANOK == u"Y" && !IsBlank(l.spec);
        text(c.item, withSpec ? l.item.trimmed() + u' ' + l.spec.trimmed() : l.item.trimmed());
        text(c.spec, CenterText(l.unit.trimmed(), 6));
    } else {
        text(c.item, l.item);
        text(c.spec, l.spec);
    }
    // A line whose item contains " 외" counts as a summary and, under SGS_DETOK "N", shows no
    // quantity or unit price; on the continuous-name forms SGS_NODANS "Y" hides both on every
    // line.
    const bool counted = (s.SGS_DETOK != u"N" || !l.item.contains(QStringLiteral(" 외")))
                         && !(form.continuousNames && s.SGS_NODANS == u"Y");
    const bool zeroHide = s.SGS_ZEROHIDE == u"Y";
    const bool zeroBuga = s.SGS_ZEROBUGA == u"Y";
    // Example under SGS_ZEROHIDE "Y": quantity 0 and unit price 500 print only the price; supply
    // and tax follow SGS_ZEROBUGA instead.
    amount(c.quantity, l.quantity, counted && (!zeroHide || l.quantity != 0));
    amount(c.unitPrice, l.unitPrice, counted && (!zeroHide || l.unitPrice != 0));
    amount(c.supply, l.supply, !zeroBuga || l.supply != 0);
    amount(c.tax, l.vat, s.SGS_BUGAOK == u"Y" && (!zeroBuga || l.vat != 0));
    return rows;
}

FormRows itemRows(const QList<RegisterSlot>& filled, const ItemForm& form, const SGSet& s)
{
    FormRows rows;
    // filled is indexed without a check, so it needs at least four slots.
    for (int r = 0; r < kRows; ++r)
        rows += slotRows(filled[r], r, form, s);
    return rows;
}

} // namespace

void KVPrt3S::drawDocument(FormSink& sink)
{
    const QString& f = Settings.SGS_SFORM;
    if (f == u"1" || f == u"2")
        drawS2(sink, f == u"2");
    else if (f == u"3")
        drawS4(sink);
    else if (f == u"4")
        drawS5(sink);
}

void KVPrt3S::drawS2(FormSink& sink, bool continuous)
{
    const SGSet& s = Settings;
    const AddressRule address = {7, -0.3, 7, 0.5, 7, 0};
    // The document number is left blank when SGS_SEQOK is "Y".
    FormRows rows = {
        {1, 68, 0, 0.3, s.SGS_SEQOK == u"Y" ? QString() : header.number},
        {3, 18, 0, 0, spacedNumber(s.SGS_FRNO)},
        {3, 54, 0, 0, spacedNumber(header.regNo)},
        {5, 15, 0, 0, s.SGS_FRCOMP},
        {5, 35, 0, 0, s.SGS_FRNAME},
        {5, 51, 0, 0, header.name},
        {5, 74, 0, 0, header.representative},
        {13, 8, 0.7, 0, header.year()},
        {13, 13, 0.4, 0, header.month()},
        {13, 17, 0.4, 0, header.day()},
        {25, 77, 0, -0.4, header.kind},
        {27, 9, 0, 0.5, s.SGS_SLINEOK == u"Y" ? s.SGS_SLINE : QString()},
    };
    rows += addressRows(address, 15, s.SGS_FRADDR1, s.SGS_FRADDR2);
    rows += addressRows(address, 51, header.address1, header.address2);
    const QStringList kinds = {s.SGS_FRUP, s.SGS_FRJONG, header.type, header.item};
    const QList<int> kindColumns = {15, 31, 51, 67};
    for (int i = 0; i < kinds.size(); ++i) {
        if (continuous) {
            rows.append({9, kindColumns[i], 0, 0, kinds[i]});
            continue;
        }
        // Small print, in two lines of 16 bytes; "#F09" .. "#L" switch the font.
        const TextSplit split = splitAtBytes(kinds[i], 16);
        // A blank part gets no font switches, so nothing is printed for it.
        const auto small = [](const QString& t) { return IsBlank(t) ? QString() : "#F09" + t + "#L"; };
        rows.append({9, kindColumns[i], 0, 0, small(split.part)});
        rows.append({10, kindColumns[i], 0, -0.2, small(split.rest)});
    }
    // With SGS_ZEROBUGA "Y" and a grand total of 0, the supply cells, the tax cells and the grand
    // total are all left out.
    if (!(s.SGS_ZEROBUGA == u"Y" && totals.grand == 0)) {
        // The supply goes into ten digit cells, and the count of blank cells is printed before
        // them at column 22.
        const DigitCells supply = digitCells(totals.supply, 10);
        rows.append({13, 22, 0, 0, QString::number(supply.blanks)});
        rows += cellsAt(13, columnsFrom(25, 2, 10), supply.cells);
        if (s.SGS_BUGAOK == u"Y")
            rows += cellsAt(13, columnsFrom(45, 2, 9), digitCells(totals.tax, 9).cells);
        rows.append(amountCell(25, 8, 0, 0.2, totals.grand, kGrandMask));
    }
    rows += itemRows(invoiceSlots(kRows), kS2Items, s);
    // The continuous form prints one copy; the sheet form prints the same rows twice, placed
    // apart.
    if (continuous) {
        DrawCopy(sink, rows, {1, 0.9, 0.5, Placing::Fraction, 27});
        return;
    }
    DrawCopy(sink, rows, {2, 0.9, 0.5, Placing::Fraction, 27});
    DrawCopy(sink, rows, {6, 0.9, 0.4, Placing::Fraction, 27});
}

namespace {

// A company name over 14 bytes starts a line higher and goes on below.
FormRows s4NameRows(int column, const QString& name)
{
    if (TextLength(name) <= 14)
        return {{4, column, 0, 0, name}};
    const TextSplit split = splitAtBytes(name, 14);
    return {{3, column, 0, 50, split.part}, {4, column, 0, 40, split.rest}};
}

} // namespace

void KVPrt3S::drawS4(FormSink& sink)
{
    const SGSet& s = Settings;
    const AddressRule address = {5, 50, 6, 50, 6, 0};
    // Unlike S2 and S5, S4 prints its totals even when they are 0.
    const DigitCells supply = digitCells(totals.supply, 11);
    FormRows rows = {
        {2, 22, 0, 0, spacedNumber(s.SGS_FRNO)},
        {2, 66, 0, 0, spacedNumber(header.regNo)},
        {4, 39, 0, 0, s.SGS_FRNAME},
        {4, 83, 0, 0, header.representative},
        {8, 18, 0, 0, s.SGS_FRUP},
        {8, 35, 0, 0, s.SGS_FRJONG},
        {8, 62, 0, 0, header.type},
        {8, 79, 0, 0, header.item},
        {12, 6, 0, 0, header.date},
        {12, 17, 40, 0, QString::number(supply.blanks)},
        {23, 87, 0, 0, header.kind},
        amountCell(23, 5, 0, 40, totals.grand, kGrandMask),
    };
    rows += cellsAt(0, {72, 75, 82, 86, 90, 93}, charactersAt(header.storedNumber, {1, 2, 4, 5, 6, 7}),
                    {{0, 30}, {0, 30}, {20, 30}, {0, 30}, {0, 30}, {20, 30}});
    rows += s4NameRows(18, s.SGS_FRCOMP);
    rows += s4NameRows(62, header.name);
    rows += addressRows(address, 18, s.SGS_FRADDR1, s.SGS_FRADDR2);
    rows += addressRows(address, 62, header.address1, header.address2);
    // Eleven supply cells, each with its own offset.
    rows += cellsAt(12, {22, 24, 27, 29, 32, 34, 37, 39, 42, 44, 46}, supply.cells,
                    {{10, 0}, {0, 0}, {0, 0}, {20, 0}, {0, 0}, {20, 0}, {-10, 0}, {4, 0}, {-10, 0}, {0, 0}, {10, 0}});
    if (s.SGS_BUGAOK == u"Y")
        rows += cellsAt(12, {52, 54, 55, 58, 60, 63, 65, 68, 70, 72}, digitCells(totals.tax, 10).cells,
                        {{0, 0}, {0, 0}, {30, 0}, {0, 0}, {30, 0}, {0, 0}, {10, 0}, {0, 0}, {10, 0}, {30, 0}});
    rows += itemRows(invoiceSlots(kRows), kS4Items, s);
    // S4 places its copies in pixels, as the pixel extras of kS4Items expect.
    DrawCopy(sink, rows, {2, 0, 0, Placing::Pixels, 23});
    DrawCopy(sink, rows, {8, 0, 0, Placing::Pixels, 23});
}

void KVPrt3S::drawS5(FormSink& sink)
{
    const SGSet& s = Settings;
    const AddressRule address = {6, -0.4, 6, 0.3, 6, 0};
    const QString circle = QStringLiteral("○");
    // The year cell takes the two characters from position 2 of header.date.
    FormRows rows = {
        {2, 18, 0, 0, spacedNumber(s.SGS_FRNO)},
        {4, 16, 0, 0, s.SGS_FRCOMP},
        {4, 33, 0, 0, s.SGS_FRNAME},
        {4, 51, 0, 0, header.name},
        {4, 69, 0, 0, header.representative},
        {8, 16, 0, 0, s.SGS_FRUP},
        {8, 31, 0, 0, s.SGS_FRJONG},
        {8, 51, 0, 0, header.type},
        {8, 67, 0, 0, header.item},
        {12, 8, 0, 0, header.date.mid(2, 2)},
        {12, 11, 0, 0, header.month()},
        {12, 14, 0, 0, header.day()},
    };
    rows += cellsAt(0, {60, 63, 69, 72, 75, 78}, charactersAt(header.storedNumber, {1, 2, 4, 5, 6, 7}),
                    {{0, 0.2}, {0, 0.2}, {0, 0.2}, {0, 0.2}, {0, 0.2}, {0, 0.2}});
    rows += cellsAt(2, {51, 53, 55, 61, 63, 70, 72, 74, 76, 78},
                    charactersAt(header.regNo, {1, 2, 3, 5, 6, 8, 9, 10, 11, 12}));
    rows += addressRows(address, 16, s.SGS_FRADDR1, s.SGS_FRADDR2);
    rows += addressRows(address, 51, header.address1, header.address2);
    if (!(s.SGS_ZEROBUGA == u"Y" && totals.grand == 0)) {
        const DigitCells supply = digitCells(totals.supply, 11);
        rows.append({12, 17, 0.2, 0, QString::number(supply.blanks)});
        rows += cellsAt(12, columnsFrom(20, 2, 11), supply.cells);
        if (s.SGS_BUGAOK == u"Y")
            rows += cellsAt(12, columnsFrom(42, 2, 10), digitCells(totals.tax, 10).cells);
        rows.append({23, 73, 0, -0.4, header.kind == u"영수" ? circle : QString()});
        rows.append(amountCell(24, 7, 0, -0.4, totals.grand, kGrandMask));
        rows.append({24, 73, 0, 0, header.kind == u"청구" ? circle : QString()});
    }
    rows += itemRows(invoiceSlots(kRows), s5Items(s.SGS_DANOK == u"Y"), s);
    // Both copies are placed by fraction.
    DrawCopy(sink, rows, {0, 0, 0.3, Placing::Fraction, 24});
    DrawCopy(sink, rows, {6, 0, 0.2, Placing::Fraction, 24});
}

} // namespace nq
