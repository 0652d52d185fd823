/*
 * Draws a quick tax-invoice form in which each page holds two copies of one invoice: the upper
 * copy is navy and reads as the buyer's, and the lower copy sits 522 pixels further down in red
 * and reads as the supplier's. Each copy is drawn on a 96-dpi pixel grid that is scaled to the
 * device: first the form's artwork, then the document's values. Invoices collects either the
 * current document or, when FromFirst is set, every header walked from the first. Render paints
 * one invoice per page on any paged device. Preview and RenderPdf set an A4 portrait layout with
 * 10 mm margins and then call Render.
 */
#include "invoices/form_kv_prt3_s_quick.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_text.h"
#include "print/print_canvas.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace nq {
namespace {

// Item rows per copy. The row grid draws kRows + 1 lines, drawValues shows at most kRows slots,
// and Invoices asks invoiceSlots for this many.
constexpr int kRows = 4;
constexpr double kCopyGap = 522;   // the lower copy, in pixels below the upper
constexpr double kBoxHeight = 14;

// Copy 0 is drawn in navy (0, 0, 128) and every other copy in red; only the artwork uses this
// colour.
QColor copyColour(int copy)
{
    return copy == 0 ? QColor(0, 0, 128) : QColor(Qt::red);
}

// A text in a box of the band (pixels at 96 dpi).
void text(QPainter& p, double left, double top, double width, const QString& value,
          Qt::Alignment align = Qt::AlignLeft)
{
    // A blank value draws nothing. Every box is kBoxHeight high and its text is centred
    // vertically, whatever horizontal alignment is asked.
    if (!IsBlank(value))
        p.drawText(QRectF(left, top, width, kBoxHeight), align | Qt::AlignVCenter, value);
}

void heading(QPainter& p, double left, double top, double width, double height, const QString& value)
{
    p.drawText(QRectF(left, top, width, height), Qt::AlignCenter, value);
}

// The artwork of one copy: boxes and headings of the standard form.
void drawArtwork(QPainter& p, int copy)
{
    // The artwork's pen and font changes carry into drawValues, which sets its own pen and font
    // size before drawing.
    p.setPen(QPen(copyColour(copy), 1));
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    heading(p, 180, 18, 260, 26, QStringLiteral("세 금 계 산 서"));
    f.setPixelSize(9);
    f.setBold(false);
    p.setFont(f);
    heading(p, 375, 20, 110, 14, copy == 0 ? QStringLiteral("공급받는자 보  관  용") : QStringLiteral("공  급  자 보  관  용"));
    heading(p, 375, 34, 110, 12, copy == 0 ? QStringLiteral("( 청색 )") : QStringLiteral("( 적색 )"));
    heading(p, 8, 4, 120, 12, QStringLiteral("( 별지 제11호 서식)"));
    heading(p, 500, 27, 58, 14, QStringLiteral("페  이  지"));
    heading(p, 500, 47, 48, 14, QStringLiteral("일련번호"));
    p.drawRect(QRectF(4, 62, 710, 420));
    // The two parties, side by side.
    p.drawLine(QPointF(359, 62), QPointF(359, 200));
    heading(p, 4, 62, 16, 138, QStringLiteral("공\n급\n자"));
    heading(p, 344, 62, 16, 138, QStringLiteral("공\n급\n받\n는\n자"));
    for (double y : {96.0, 128.0, 164.0, 200.0})
        p.drawLine(QPointF(4, y), QPointF(714, y));
    // The supplier's headings; the buyer's are narrower, its values start further left.
    heading(p, 20, 66, 50, 26, QStringLiteral("등   록\n번   호"));
    heading(p, 222, 66, 26, 26, QStringLiteral("종사\n업장"));
    heading(p, 20, 100, 50, 26, QStringLiteral("상   호\n(법인명)"));
    heading(p, 224, 100, 16, 26, QStringLiteral("성\n명"));
    heading(p, 20, 132, 50, 28, QStringLiteral("사업장\n주   소"));
    heading(p, 20, 168, 50, 28, QStringLiteral("업   태"));
    heading(p, 200, 168, 16, 28, QStringLiteral("종\n목"));
    // The buyer's headings use an 8-pixel font to fit their narrower columns. The 9-pixel font in
    // `f` is restored afterwards for the headings that follow.
    QFont narrow = p.font();
    narrow.setPixelSize(8);
    p.setFont(narrow);
    heading(p, 361, 66, 23, 26, QStringLiteral("등록\n번호"));
    heading(p, 532, 66, 24, 26, QStringLiteral("종사\n업장"));
    heading(p, 361, 100, 23, 26, QStringLiteral("상호"));
    heading(p, 534, 100, 16, 26, QStringLiteral("성\n명"));
    heading(p, 361, 132, 23, 28, QStringLiteral("주소"));
    heading(p, 361, 168, 23, 28, QStringLiteral("업태"));
    heading(p, 511, 168, 16, 28, QStringLiteral("종\n목"));
    p.setFont(f);
    // Date, blank cells and the digit headings.
    p.drawLine(QPointF(4, 228), QPointF(714, 228));
    p.drawLine(QPointF(4, 262), QPointF(714, 262));
    heading(p, 10, 214, 100, 14, QStringLiteral("작성일자"));
    heading(p, 40, 230, 20, 14, QStringLiteral("년"));
    heading(p, 78, 230, 20, 14, QStringLiteral("월"));
    heading(p, 103, 230, 20, 14, QStringLiteral("일"));
    heading(p, 122, 230, 29, 14, QStringLiteral("공란수"));
    heading(p, 158, 214, 156, 14, QStringLiteral("공  급  가  액"));
    heading(p, 318, 214, 140, 14, QStringLiteral("세        액"));
    heading(p, 470, 214, 240, 14, QStringLiteral("비           고"));
    // The supply amount has 10 digit cells from x 158 and the tax 9 from x 318, all 16 pixels
    // apart. The last supply cell therefore starts at 158 + 16 × 9 = 302, inside the column that
    // the line at 314 closes.
    const QStringList supplyDigits = {"십", "억", "천", "백", "십", "만", "천", "백", "십", "일"};
    const QStringList taxDigits = {"억", "천", "백", "십", "만", "천", "백", "십", "일"};
    for (int i = 0; i < supplyDigits.size(); ++i)
        heading(p, 158 + 16 * i, 230, 12, 14, supplyDigits[i]);
    for (int i = 0; i < taxDigits.size(); ++i)
        heading(p, 318 + 16 * i, 230, 12, 14, taxDigits[i]);
    for (double x : {118.0, 154.0, 314.0, 462.0})
        p.drawLine(QPointF(x, 228), QPointF(x, 262));
    // The item rows.
    heading(p, 15, 266, 44, 16, QStringLiteral("월   일"));
    heading(p, 61, 266, 203, 16, QStringLiteral("품                       목"));
    heading(p, 272, 266, 62, 16, QStringLiteral("단   위"));
    heading(p, 349, 266, 44, 16, QStringLiteral("수   량"));
    heading(p, 409, 266, 63, 16, QStringLiteral("단   가"));
    heading(p, 486, 266, 63, 16, QStringLiteral("공급가액"));
    heading(p, 570, 266, 56, 16, QStringLiteral("세  액"));
    // With kRows = 4, k runs from 0 to 4 and draws lines at 284, 315, 346, 377 and 408, bounding
    // four rows of 31 pixels each; the line at 410 closes the grid.
    for (int k = 0; k <= kRows; ++k)
        p.drawLine(QPointF(4, 284 + 31 * k), QPointF(714, 284 + 31 * k));
    p.drawLine(QPointF(4, 410), QPointF(714, 410));
    // The payment row; its boxes stay empty.
    const QStringList payments = {"합 계 금 액", "현       금", "수       표", "어       음", "외상미수금"};
    for (int i = 0; i < payments.size(); ++i)
        heading(p, 10 + 105 * i, 412, 100, 16, payments[i]);
    heading(p, 530, 421, 45, 14, QStringLiteral("이 금액을"));
    heading(p, 600, 421, 20, 14, QStringLiteral("함"));
}

// The values of one copy.
void drawValues(QPainter& p, const QuickInvoice& inv, const SGSet& s)
{
    // Values are black on both copies, so only the artwork tells the copies apart.
    p.setPen(Qt::black);
    QFont f = p.font();
    f.setPixelSize(10);
    p.setFont(f);
    const RegisterHeader& h = inv.header;
    // When SGS_SEQOK is "Y", the serial number box is left empty.
    text(p, 548, 47, 73, s.SGS_SEQOK == u"Y" ? QString() : h.number);
    text(p, 83, 73, 118, spacedNumber(s.SGS_FRNO));
    text(p, 249, 75, 73, s.SGS_FRNOJONG);
    text(p, 393, 73, 118, spacedNumber(h.regNo));
    text(p, 558, 75, 72, h.subPlace);
    text(p, 75, 108, 135, s.SGS_FRCOMP);
    text(p, 242, 108, 81, s.SGS_FRNAME);
    text(p, 385, 108, 135, h.name);
    text(p, 551, 108, 82, h.representative);
    text(p, 75, 135, 233, s.SGS_FRADDR1);
    text(p, 75, 149, 233, s.SGS_FRADDR2);
    text(p, 385, 135, 233, h.address1);
    text(p, 385, 149, 233, h.address2);
    // Each business type and item is split at 20 bytes: the first part goes on the upper line and
    // the rest 14 pixels below it.
    const QList<QPair<double, QString>> kinds = {{74, s.SGS_FRUP}, {218, s.SGS_FRJONG}, {384, h.type}, {528, h.item}};
    for (const auto& [left, value] : kinds) {
        const TextSplit split = splitAtBytes(value, 20);
        text(p, left, 169, 107, split.part);
        text(p, left, 183, 107, split.rest);
    }
    text(p, 22, 245, 36, h.year());
    text(p, 62, 245, 20, h.month());
    text(p, 93, 245, 20, h.day());
    // When SGS_ZEROBUGA is "Y" and the grand total is 0, the blank count, the digit cells and the
    // grand total are all left empty.
    const bool hideTotals = s.SGS_ZEROBUGA == u"Y" && inv.totals.grand == 0;
    if (!hideTotals) {
        const DigitCells supply = digitCells(inv.totals.supply, 10);
        // The blank count is centred in the 공란수 box. The cells that follow use the same 16-pixel
        // pitch as the digit headings so that each figure sits under its heading.
        text(p, 122, 245, 29, QString::number(supply.blanks), Qt::AlignHCenter);
        for (int i = 0; i < supply.cells.size(); ++i)
            text(p, 158 + 16 * i, 245, 12, supply.cells[i], Qt::AlignHCenter);
        // The tax digits are shown only when SGS_BUGAOK is "Y".
        if (s.SGS_BUGAOK == u"Y") {
            const DigitCells tax = digitCells(inv.totals.tax, 9);
            for (int i = 0; i < tax.cells.size(); ++i)
                text(p, 318 + 16 * i, 245, 12, tax.cells[i], Qt::AlignHCenter);
        }
        text(p, 26, 432, 75, formatAmount(inv.totals.grand, QStringLiteral("99,999,999,999")).trimmed());
    }
    // The slots are drawn up to kRows and no further. Row k's text starts at 288 + 31 × k, 4
    // pixels below its grid line; for example, row 2 starts at 350.
    for (int k = 0; k < kRows && k < inv.rows.size(); ++k) {
        const RegisterSlot& slot = inv.rows[k];
        const double top = 288 + 31 * k;
        // A marker slot writes kRegisterMarker across the item column and nothing else. An empty
        // slot leaves the whole row blank.
        if (slot.kind == RegisterSlot::Marker) {
            text(p, 61, top, 203, QString::fromUtf8(kRegisterMarker));
            continue;
        }
        if (slot.kind == RegisterSlot::Empty)
            continue;
        const PrintedLine& l = slot.line;
        text(p, 21, top, 18, slot.month);
        text(p, 41, top, 18, slot.day);
        // A line with neither an item nor a spec shows only its month and day.
        if (IsBlank(l.item + l.spec))
            continue;
        const bool withSpec = s.SGS_DANOK == u"Y" && !IsBlank(l.spec);
        text(p, 61, top, 203, withSpec ? l.item.trimmed() + u' ' + l.spec.trimmed() : l.item.trimmed());
        text(p, 272, top, 62, l.unit.trimmed());
        // Quantity and unit price are hidden when SGS_NODANS is "Y". They are also hidden when
        // SGS_DETOK is "N" and the item contains " 외". With SGS_ZEROHIDE set to "Y", a zero
        // quantity or zero price is hidden as well.
        const bool counted = (s.SGS_DETOK != u"N" || !l.item.contains(QStringLiteral(" 외"))) && s.SGS_NODANS != u"Y";
        const bool zeroHide = s.SGS_ZEROHIDE == u"Y";
        const bool zeroBuga = s.SGS_ZEROBUGA == u"Y";
        if (counted && (!zeroHide || l.quantity != 0))
            text(p, 349, top, 44, formatAmount(l.quantity, QStringLiteral("999,999")).trimmed(), Qt::AlignRight);
        if (counted && (!zeroHide || l.unitPrice != 0))
            text(p, 409, top, 63, formatAmount(l.unitPrice, QStringLiteral("999,999,999")).trimmed(), Qt::AlignRight);
        // Under SGS_ZEROBUGA "Y", a zero supply or zero VAT stays empty. The VAT also needs
        // SGS_BUGAOK to be "Y".
        if (!zeroBuga || l.supply != 0)
            text(p, 486, top, 63, formatAmount(l.supply, QStringLiteral("9,999,999,999")).trimmed(), Qt::AlignRight);
        if (s.SGS_BUGAOK == u"Y" && (!zeroBuga || l.vat != 0))
            text(p, 570, top, 56, formatAmount(l.vat, QStringLiteral("999,999,999")).trimmed(), Qt::AlignRight);
    }
    text(p, 575, 421, 25, h.kind);
    // The footer line is printed only when SGS_SLINEOK is "Y".
    text(p, 17, 461, 620, s.SGS_SLINEOK == u"Y" ? s.SGS_SLINE : QString());
}

} // namespace

void PaintQuickInvoicePage(QPainter& p, const QuickInvoice& invoice, const SGSet& settings)
{
    p.save();
    // The 96-dpi grid is scaled to the device's dpi. For example, the 300-dpi PDF writer gives 300
    // / 96 = 3.125, so one grid pixel becomes 3.125 device units.
    const double scale = p.device()->logicalDpiX() / 96.0;
    p.scale(scale, scale);
    p.setFont(QFont(PrintFontFamily(QStringLiteral("굴림체"))));
    // The inner save and restore undo each copy's translation, so copy 1 lands exactly kCopyGap
    // below the origin. They also undo the pen and font changes made by drawArtwork and
    // drawValues.
    for (int copy = 0; copy < 2; ++copy) {
        p.save();
        p.translate(0, copy * kCopyGap);
        drawArtwork(p, copy);
        drawValues(p, invoice, settings);
        p.restore();
    }
    p.restore();
}

QList<QuickInvoice> FormKVPrt3SQuick::Invoices()
{
    QList<QuickInvoice> out;
    // Without open sets the list is empty, and Render paints nothing.
    if (!setsOpen())
        return out;
    // A document that fails to read shows its message and is left out. When walking from the
    // first, the walk then goes on to the next header.
    const auto take = [&] {
        if (const xb::Status s = readCurrent(); !s) {
            ShowMessageOK(messageOf(s));
            return;
        }
        out.append({header, totals, invoiceSlots(kRows)});
    };
    // Without FromFirst, only the current record is taken.
    if (!FromFirst) {
        take();
        return out;
    }
    TableWalk walk(*HeaderSet);
    xb::Status walked = walk.forEach([&](QtTable&) {
        take();
        return true;
    });
    // The walk is always ended. The end's status replaces the walk's only when the walk itself
    // succeeded, so the first failure is the one shown.
    if (xb::Status back = walk.end(); walked)
        walked = back;
    if (!walked)
        ShowMessageOK(messageOf(walked));
    return out;
}

void FormKVPrt3SQuick::Render(QPagedPaintDevice& device)
{
    const QList<QuickInvoice> invoices = Invoices();
    QPainter painter(&device);
    // A new page is started before every invoice after the first, so the device never ends with a
    // trailing empty page.
    for (int i = 0; i < invoices.size(); ++i) {
        if (i > 0)
            device.newPage();
        PaintQuickInvoicePage(painter, invoices[i], Settings);
    }
}

namespace {

void a4WithMargins(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                     QPageLayout::Millimeter));
}

} // namespace

void FormKVPrt3SQuick::Preview(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    a4WithMargins(printer);
    printer.setDocName(QStringLiteral(" 세금계산서"));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.resize(1024, 768);
    // As large as the work area allows, from its top: the task bar takes part of the screen.
    xReadPosition(&dialog, QStringLiteral("KVPrt3SQuickPreview"), 0, 0);
    // The dialog asks for a repaint whenever the preview needs one, and each request reads the
    // invoices again through Render.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [this](QPrinter* target) { Render(*target); });
    dialog.exec();
}

bool FormKVPrt3SQuick::RenderPdf(const QString& fileName)
{
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    a4WithMargins(writer);
    writer.setTitle(QStringLiteral(" 세금계산서"));
    Render(writer);
    return true;
}

} // namespace nq
