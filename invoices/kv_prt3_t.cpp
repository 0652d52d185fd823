/*
 * Prints the register's transaction statement on the form chosen by SGS_GFORM. drawDocument first
 * builds the item slots with statementSlots, then picks a path: "2" draws one copy with drawT3;
 * "1" draws one or two pages with drawT2Page, each page twice; "3" and "4" fill a text template,
 * page by page, with StatementPageTokens and FillStatementTemplate and print its non-blank lines.
 * The template is read only in prepare, so prepare must run before drawDocument for forms "3" and
 * "4". Every form prints the whole document's totals, whatever the page.
 */
#include "invoices/kv_prt3_t.h"

#include "common/data/qt_table.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"

namespace nq {
namespace {

// Mask for totals and per-line supply amounts on the T2 and T3 forms.
const QString kTotalMask = QStringLiteral("99,999,999,999");
// Rows per page on T2, and the page size the marker rule in statementSlots counts against.
constexpr int kT2Rows = 14;
// Rows drawn by drawT3; the same count is declared as the row count of form "2" in form().
constexpr int kT3Rows = 18;
// Slots each template page advances by; page 2 starts at slot 15.
constexpr int kTemplateRows = 15;

// Empty for a one-page job, so no page count prints; page 2 of 2 gives "2 / 2".
QString pageText(int page, int pages)
{
    return pages > 1 ? QStringLiteral("%1 / %2").arg(page).arg(pages) : QString();
}

// Wraps non-blank text in the sink's markup codes; blank text gives an empty string, so no codes
// reach the sink.
QString small(const QString& text)
{
    return IsBlank(text) ? QString() : QStringLiteral("#F09") + text + QStringLiteral("#L");
}

} // namespace

// An unknown SGS_GFORM gets a default spec; drawDocument then draws nothing for it.
PaperFormSpec KVPrt3T::form() const
{
    const QString& f = Settings.SGS_GFORM;
    if (f == u"1")
        return {"KVPRT#T2.TXT", "12", 8, 0, 0, 0, 0};
    if (f == u"2")
        return {"KVPRT#T3.TXT", {}, 0, 0, kT3Rows, 0, 0};
    if (f == u"3")
        return {"KVPRT#T4.TXT", "12", 8, 8, 0, 0, 0, true};
    if (f == u"4")
        return {"KVPRT#T5.TXT", {}, 0, 0, 0, 0, 0};
    return {};
}

// Only the template forms read a file; other forms succeed without touching template_. The result
// is LoadPrintForm's, so a failed load is reported to the caller.
bool KVPrt3T::prepare()
{
    const QString& f = Settings.SGS_GFORM;
    if (f != u"3" && f != u"4")
        return true;
    return LoadPrintForm(TemplateFileName(form().jobName), template_, 79);
}

// With 14 lines no marker is added, because the page ends exactly; with 5 lines the marker becomes
// the sixth slot. With no lines, 0 % 14 is 0, so no marker is added either.
QList<RegisterSlot> KVPrt3T::statementSlots() const
{
    QList<RegisterSlot> out = detailSlots(kRegisterLines);
    // The marker follows lines that do not end a page of 14.
    if (Settings.SGS_GSPCOK == u"Y" && out.size() % kT2Rows != 0)
        out.append({RegisterSlot::Marker, {}, {}, {}});
    return out;
}

void KVPrt3T::drawDocument(FormSink& sink)
{
    // The slot count c includes the marker, so it can push the job onto a second page.
    const QList<RegisterSlot> rows = statementSlots();
    const qsizetype c = rows.size();
    const QString& f = Settings.SGS_GFORM;
    // Form "2" is handled before the empty check, so it still prints its header and totals when
    // there are no slots.
    if (f == u"2") {
        drawT3(sink, rows);
        return;
    }
    if (c == 0 || (f != u"1" && f != u"3" && f != u"4"))
        return;
    if (f == u"1") {
        // Up to 14 slots make one page and more make two; slots past 28 are never drawn.
        const int pages = c < kT2Rows + 1 ? 1 : 2;
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                sink.NewPage();
            drawT2Page(sink, rows, p, pages);
        }
        return;
    }
    // 15 slots or fewer make one page. With 21 slots, page 2 starts at index 15.
    const int pages = c < kTemplateRows + 1 ? 1 : 2;
    for (int p = 1; p <= pages; ++p) {
        if (p > 1)
            sink.NewPage();
        const QList<TemplateItem> tokens =
            StatementPageTokens(header, Settings, totals, rows, p, pages, (p - 1) * kTemplateRows);
        // The template's line number is used as the print line, and blank results are skipped.
        for (const auto& [line, text] : FillStatementTemplate(template_, tokens))
            if (!IsBlank(text))
                sink.PrintText(line, 1, text);
    }
}

namespace {

// One row of T2: the name place by SGS_GDATE / SGS_GTrmOK, the amounts by their masks.
FormRows t2Row(int line, double v, const RegisterSlot& slot, const SGSet& s)
{
    // A marker prints alone at column 6; an Empty slot or one with a blank item prints nothing.
    if (slot.kind == RegisterSlot::Marker)
        return {{line, 6, 0, v, kRegisterMarker}};
    const PrintedLine& l = slot.line;
    if (slot.kind == RegisterSlot::Empty || IsBlank(l.item))
        return {};
    FormRows rows;
    // In date mode, "month.day item spec" is one trimmed cell. SGS_GTrmOK also joins item and
    // spec, without the date. Otherwise the spec gets its own cell at column 28.
    if (s.SGS_GDATE == u"Y") {
        rows.append({line, 6, 0, v, (slot.month + u'.' + slot.day + u' ' + l.item.trimmed() + u' ' + l.spec.trimmed()).trimmed()});
    } else if (s.SGS_GTrmOK == u"Y") {
        rows.append({line, 6, 0, v, TrimmedEnd(l.item) + u' ' + l.spec.trimmed()});
    } else {
        rows.append({line, 6, 0, v, l.item.trimmed()});
        rows.append({line, 28, 0, v, l.spec.trimmed()});
    }
    // Quantity and unit price print only when SGS_NODANS is "N". Supply always prints, and VAT
    // only when SGS_BUGAOK is "Y".
    if (s.SGS_NODANS == u"N") {
        rows.append(amountCell(line, 38, 0, v, l.quantity, QStringLiteral("9,999,999")));
        rows.append(amountCell(line, 46, 0, v, l.unitPrice, QStringLiteral("999,999,999")));
    }
    rows.append({line, 56, 0, v, CenterText(l.unit.trimmed(), 6)});
    rows.append(amountCell(line, 61, 0.2, v, l.supply, kTotalMask));
    if (s.SGS_BUGAOK == u"Y")
        rows.append(amountCell(line, 72, 0.4, v, l.vat, QStringLiteral("9,999,999,999")));
    return rows;
}

// The two addresses of T2 by which sides have a second line.
FormRows t2Addresses(const QString& sup1, const QString& sup2, const QString& buy1, const QString& buy2)
{
    const bool supPair = !IsBlank(sup2);
    const bool buyPair = !IsBlank(buy2);
    if (!supPair && !buyPair)
        return {{8, 16, 0, 0, sup1}, {8, 55, 0, 0, buy1}};
    FormRows rows = {{7, 16, 0, 0.7, sup1}};
    if (supPair)
        rows.append({8, 16, 0, 0.7, sup2});
    if (buyPair)
        rows += {{7, 55, 0, 0.7, buy1}, {8, 55, 0, 0.7, buy2}};
    else
        rows.append({8, 55, 0, 0.7, buy1});
    return rows;
}

} // namespace

void KVPrt3T::drawT2Page(FormSink& sink, const QList<RegisterSlot>& slots_, int page, int pages)
{
    const SGSet& s = Settings;
    // In balance mode, the grand-total cell shows the header's balance instead of the document
    // total.
    const bool balanceMode = s.SGS_GMISMODE == u"2";
    FormRows rows = {
        {0, 74, 0, 0.5, pageText(page, pages)},
        {2, 6, 0, -0.1, header.year()},
        {2, 14, 0, -0.1, header.month()},
        {2, 21, 0, -0.1, header.day()},
        {4, 18, 0, -0.1, spacedNumber(s.SGS_FRNO)},
        {4, 58, 0, -0.1, spacedNumber(header.regNo)},
        {6, 16, 0, -0.1, s.SGS_FRCOMP},
        {6, 34, 0, -0.1, s.SGS_FRNAME},
        {6, 55, 0, -0.1, header.name},
        {6, 73, 0, -0.1, header.representative},
        amountCell(36, 12, 0, -0.4, totals.supply, kTotalMask),
        amountCell(36, 52, 0, -0.4, balanceMode ? header.balance : totals.grand, kTotalMask),
    };
    if (s.SGS_BUGAOK == u"Y")
        rows.append(amountCell(36, 31, 0, -0.4, totals.tax, kTotalMask));
    rows += t2Addresses(s.SGS_FRADDR1, s.SGS_FRADDR2, header.address1, header.address2);
    const QList<QPair<QString, int>> kinds = {{s.SGS_FRUP, 14}, {s.SGS_FRJONG, 16}, {header.type, 14}, {header.item, 16}};
    const int kindColumns[] = {16, 31, 55, 70};
    for (int i = 0; i < kinds.size(); ++i) {
        const TextSplit split = splitAtBytes(kinds[i].first, kinds[i].second);
        rows.append({10, kindColumns[i], 0, 0, small(split.part)});
        rows.append({11, kindColumns[i], 0, 0, small(split.rest)});
    }
    for (int k = 1; k <= kT2Rows; ++k) {
        // Row k of page p takes slot (p-1)*14 + k-1, so page 2 row 1 is slot 14. Its line is 13+k,
        // and its vertical offset grows by 0.46 per row.
        const int index = (page - 1) * kT2Rows + k - 1;
        if (index < slots_.size())
            rows += t2Row(13 + k, 0.3 + 0.46 * k, slots_[index], s);
    }
    // The arrears fields and the closing line go only on the last page. Mode "1" shows previous
    // and balance; mode "2" shows previous only, since its balance is already in the total cell.
    if (page == pages) {
        if (s.SGS_GMISMODE == u"1")
            rows += {{38, 5, 0.4, -0.4, QStringLiteral("이전미수")}, amountCell(38, 12, 0, -0.4, header.previous, kTotalMask),
                     {38, 24, 0.2, -0.4, QStringLiteral("결제잔액")}, amountCell(38, 31, 0, -0.4, header.balance, kTotalMask)};
        else if (balanceMode)
            rows += {{38, 5, 0.4, -0.4, QStringLiteral("이전미수")}, amountCell(38, 12, 0, -0.4, header.previous, kTotalMask)};
        rows.append({38, 45, 0, -0.4, s.SGS_GLINEOK == u"Y" ? s.SGS_GLINE : QString()});
    }
    // Both copies draw the same rows; they differ only in the offsets DrawCopy gets.
    DrawCopy(sink, rows, {2, 0, -0.3, Placing::Fraction, 39});
    DrawCopy(sink, rows, {5, 0, 0.44, Placing::Fraction, 39});
}

void KVPrt3T::drawT3(FormSink& sink, const QList<RegisterSlot>& slots_)
{
    const SGSet& s = Settings;
    FormRows rows = {
        {3, 46, 0, 0, spacedNumber(header.regNo)},
        {6, 46, 0, 0, header.name},
        {6, 62, 0, 0, header.representative},
        {9, 46, 0, 0, header.address1},
        {9, 75, 0, 0, header.kind == u"영수" ? QStringLiteral("   ===") : QStringLiteral("===")},
        {10, 46, 0, 0, header.address2},
        {12, 46, 0, 0, header.type},
        {12, 61, 0, 0, header.item},
        amountCell(12, 74, 0, 0, totals.grand, kTotalMask),
        amountCell(37, 54, 0, 0, totals.supply, kTotalMask),
    };
    if (s.SGS_BUGAOK == u"Y")
        rows.append(amountCell(37, 67, 0, 0, totals.tax, QStringLiteral("9,999,999,999")));
    for (int r = 0; r < kT3Rows && r < slots_.size(); ++r) {
        const int line = 17 + r;
        const RegisterSlot& slot = slots_[r];
        if (slot.kind == RegisterSlot::Marker) {
            rows.append({line, 7, 0, 0, kRegisterMarker});
            continue;
        }
        const PrintedLine& l = slot.line;
        // Slots with a blank month print nothing but keep their line, so later rows do not move
        // up.
        if (IsBlank(slot.month))
            continue;
        rows += {{line, 1, 0, 0, slot.month}, {line, 4, 0, 0, slot.day}, {line, 7, 0, 0, l.item},
                 {line, 26, 0, 0, l.spec}, amountCell(line, 35, 0, 0, l.quantity, QStringLiteral("99,999,999")),
                 amountCell(line, 46, 0, 0, l.unitPrice, QStringLiteral("999,999")),
                 amountCell(line, 55, 0, 0, l.supply, QStringLiteral("9,999,999,999"))};
        if (s.SGS_BUGAOK == u"Y")
            rows.append(amountCell(line, 69, 0, 0, l.vat, QStringLiteral("999,999,999")));
    }
    DrawCopy(sink, rows, {0, 0, 0, Placing::Text, 44});
}

QList<TemplateItem> StatementPageTokens(const RegisterHeader& h, const SGSet& s, const FormTotals& totals,
                                        const QList<RegisterSlot>& rows, int page, int pages, int first)
{
    // ".FS" and ".HS" are left empty on every page except the last.
    const bool last = page == pages;
    QList<TemplateItem> t = {
        {".PYYYY", u' ' + h.year()},
        {".PMM", QStringLiteral("  ") + h.month()},
        {".PDD", QStringLiteral("  ") + h.day()},
        {".NAME", h.name},
        {".INFO", h.representative},
        {".BURU", {}},
        {".GHOME", {}},
        {".GMAIL", {}},
        {".SUMMISU", {}},
        {".GLINE", s.SGS_GLINEOK == u"Y" ? s.SGS_GLINE : QString()},
        {".SUMMONEY", formatAmount(totals.grand, QStringLiteral("999,999,999"))},
        {".HANMONEY", AmountInWords(totals.grand) + QStringLiteral(" 원정")},
        {".FRNO", spacedNumber(s.SGS_FRNO)},
        {".FRCOMP", s.SGS_FRCOMP},
        {".FRNAME", s.SGS_FRNAME},
        {".FRADDR1", s.SGS_FRADDR1},
        {".FRADDR2", s.SGS_FRADDR2},
        {".FRUP", s.SGS_FRUP},
        {".FRJONG", s.SGS_FRJONG},
        {".FS", last ? formatAmount(totals.supply, QStringLiteral("9999,999,999")) : QString()},
        {".HS", last ? formatAmount(totals.tax, QStringLiteral("9,999,999")) : QString()},
        {".PAGE", pageText(page, pages)},
    };
    // Sixteen row names, 1 to 9 then A to G, give tokens ".B1" up to ".HG".
    const QString rowNames = QStringLiteral("123456789ABCDEFG");
    for (int r = 0; r < rowNames.size(); ++r) {
        const QString n = rowNames.mid(r, 1);
        const int index = first + r;
        // Past the end of rows, a default slot stands in. Any kind other than Marker or Line
        // leaves all seven values empty, so the template's row tokens are still replaced, with
        // nothing.
        const RegisterSlot slot = index < rows.size() ? rows[index] : RegisterSlot{};
        QString b, c, d, e, f, g, hh;
        if (slot.kind == RegisterSlot::Marker) {
            // The marker is cut to the item column's 19 bytes.
            c = splitAtBytes(QString::fromUtf8(kRegisterMarker), 19).part;
        } else if (slot.kind == RegisterSlot::Line) {
            // A row without an item stays empty, its amounts too.
            const PrintedLine& l = slot.line;
            // Month and day are joined with no separator.
            b = slot.month + slot.day;
            c = splitAtBytes(l.item, 19).part;
            d = splitAtBytes(l.spec, 16).part;
            e = formatAmount(l.quantity, QStringLiteral("9,999"));
            f = formatAmount(l.supply, QStringLiteral("999,999,999"));
            g = formatAmount(l.unitPrice, QStringLiteral("99,999,999"));
            hh = formatAmount(l.vat, QStringLiteral("9,999,999"));
        }
        t += {{".B" + n, b}, {".C" + n, c}, {".D" + n, d}, {".E" + n, e},
              {".F" + n, f}, {".G" + n, g}, {".H" + n, hh}};
    }
    return t;
}

// Index 0 of lines is skipped, and the ".EOF" line itself is not output. Each kept line's index is
// returned as its line number.
QList<QPair<int, QString>> FillStatementTemplate(const QStringList& lines, const QList<TemplateItem>& tokens)
{
    QList<QPair<int, QString>> out;
    for (int i = 1; i <= 60 && i < lines.size(); ++i) {
        if (lines[i].contains(QStringLiteral(".EOF")))
            break;
        out.append({i, FillTemplateLine(lines[i], tokens)});
    }
    return out;
}

} // namespace nq
