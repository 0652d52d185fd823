#include "invoices/kv_prt46.h"

#include "common/text/routines_text.h"

namespace nq {
namespace {

constexpr int kRowsPerPage = 15;

// The party boxes: each value keeps to the columns up to its neighbour's, and to the
// end of its side (the supplier's at column 46, the buyer's at 85, the same width).
constexpr int kNameColumns = 17, kRepresentativeColumns = 13, kTypeColumns = 13, kItemColumns = 17;
constexpr int kAddressColumns = 31;

ItemColumns itemColumns()
{
    return {{}, {}, {}, {6}, {28}, {38, 0, "99,999"}, {47, 0, "9,999,999,999"}, {62, 0, "99,999,999,999"},
            {72, 0, "9,999,999,999"}};
}

// The addresses of both sides on B+7 and B+8. A side with a second line puts it on
// B+8 under its first; a side without one sits on B+8 when neither has a second line,
// and otherwise as the form has it: the supplier's on B+7, the buyer's on B+8.
FormRows addressRows46(const QString& fr1, const QString& fr2, const QString& to1, const QString& to2)
{
    const bool frTwo = !IsBlank(fr2);
    const bool toTwo = !IsBlank(to2);
    if (!frTwo && !toTwo)
        return {partyCell(8, 16, kAddressColumns, fr1), partyCell(8, 55, kAddressColumns, to1)};
    FormRows rows = {partyCell(frTwo || toTwo ? 7 : 8, 16, kAddressColumns, fr1, 0.5),
                     partyCell(toTwo ? 7 : 8, 55, kAddressColumns, to1, 0.5)};
    if (frTwo)
        rows.append(partyCell(8, 16, kAddressColumns, fr2, 0.5));
    if (toTwo)
        rows.append(partyCell(8, 55, kAddressColumns, to2, 0.5));
    return rows;
}

} // namespace

KVPrt46::KVPrt46() : PaperFormPrinter({"KVPRT#46", "12", 8, 9, 0, 0, 0}) {}

void KVPrt46::drawDocument(FormSink& sink)
{
    const int n = static_cast<int>(lines.size());
    const int pages = (n + kRowsPerPage - 1) / kRowsPerPage;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            sink.NewPage();
        const FormRows rows = pageRows(page, pages);
        DrawCopy(sink, rows, {2, 0, -0.3, Placing::Fraction, 39});
        DrawCopy(sink, rows, {5, 0, 0.44, Placing::Fraction, 39});
    }
}

FormRows KVPrt46::pageRows(int page, int pages) const
{
    const SGSet& s = Settings;
    FormRows rows = {
        {0, 74, 0, 0, pages >= 2 ? QStringLiteral("%1 / %2").arg(page).arg(pages) : QString()},
        {2, 6, 0, 0, year()},
        {2, 14, 0, 0, month()},
        {2, 21, 0, 0, day()},
        {4, 18, 0, 0, spacedNumber(s.SGS_FRNO)},
        {4, 58, 0, 0, spacedNumber(buyer.regNo)},
        partyCell(6, 16, kNameColumns, s.SGS_FRCOMP),
        partyCell(6, 34, kRepresentativeColumns, s.SGS_FRNAME),
        partyCell(6, 55, kNameColumns, buyer.name),
        partyCell(6, 73, kRepresentativeColumns, buyer.representative),
        partyCell(10, 16, kTypeColumns, s.SGS_FRUP),
        partyCell(10, 30, kItemColumns, s.SGS_FRJONG),
        partyCell(10, 55, kTypeColumns, buyer.type),
        partyCell(10, 69, kItemColumns, buyer.item),
        amountCell(36, 12, 0, 0.2, totals.supply, QStringLiteral("99,999,999,999")),
        amountCell(36, 31, 0, 0.2, totals.tax, QStringLiteral("99,999,999,999")),
        amountCell(36, 52, 0, 0.2, totals.grand, QStringLiteral("99,999,999,999")),
        {39, 4, 0, -0.5, s.SGS_GLINEOK == u"Y" ? s.SGS_GLINE : QString()},
    };
    rows += addressRows46(s.SGS_FRADDR1, s.SGS_FRADDR2, buyer.address1, buyer.address2);
    const bool withDate = s.SGS_GDATE == u"Y";
    const int first = (page - 1) * kRowsPerPage;
    for (int r = 1; r <= kRowsPerPage && first + r - 1 < lines.size(); ++r) {
        FormLine line = lines[first + r - 1];
        if (withDate) {
            line.item = line.month + u'.' + line.day + u' ' + line.item + u' ' + line.spec;
            line.spec.clear();
        }
        // Every line prints on its row, a line without an item name too: its amounts are in the totals.
        rows += itemRow(12 + r, 0.3 + 0.46 * r, line, itemColumns(), {}, r == 1);
    }
    return rows;
}

} // namespace nq
