// FormKVPrt3SQuick: the register's tax invoice on blank A4 (SGS_SFORM "5"): the whole
// standard form drawn twice on a page (the buyer's copy in navy above, the supplier's
// in red 522 px below), each filled with the same invoice, one page per invoice. The
// values and item rules are those of the A4 pre-printed form; the positions are
// pixels at 96 dpi from the top-left corner inside 10 mm margins.
//
// The pages are the records of the header set it is given: all of them from the
// first when records are marked (the set then holds exactly the marked ones), else
// the current record. Every generation (the preview, then printing from it) starts
// again at the first. A record that cannot be read is told and gets no page.
// Like the other forms it refuses a total wider than its cells and asks before
// leaving lines past its four rows out.
//
//     FormKVPrt3SQuick form;
//     form.HeaderSet = &headers;  form.LineSet = &lines;  form.FromFirst = marked > 0;
//     form.Settings = settings;
//     form.Preview(this);                         // or RenderPdf(file) in a test
#pragma once

#include "invoices/register_form_printer.h"

class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace nq {

// One invoice as the banded form shows it.
struct QuickInvoice {
    RegisterHeader header;
    FormTotals totals;
    QList<RegisterSlot> rows;
};

// Draws one page (both copies) on the painter, whose origin is the top-left corner
// inside the margins and whose device gives its resolution.
void PaintQuickInvoicePage(QPainter& painter, const QuickInvoice& invoice, const SGSet& settings);

class FormKVPrt3SQuick final : public RegisterFormPrinter {
public:
    QString Mode = QStringLiteral("TAX");

    // The invoices of one generation, in the order of the set; the set is put back.
    QList<QuickInvoice> Invoices();
    // Paints every invoice of a new generation on the device, a page each.
    void Render(QPagedPaintDevice& device);
    // The preview (on top, 1024 x 768) from which the user prints or saves a PDF,
    // after the invoices are looked at as every form looks at them: a total wider than
    // its cells is the failure returned, and nothing is shown; more lines than the
    // form's four rows asks first.
    xb::Status Preview(QWidget* parent);
    // Writes a new generation to a PDF file (A4, 10 mm margins).
    bool RenderPdf(const QString& fileName);

protected:
    // Ten supply cells and nine tax cells; the tax only with the VAT on.
    PaperFormSpec form() const override;
    bool summaryOnly() const override { return Settings.SGS_DETOK != u"Y"; }
    // The form is drawn by PaintQuickInvoicePage, never through the text print engine.
    void drawDocument(FormSink&) override {}
};

} // namespace nq
