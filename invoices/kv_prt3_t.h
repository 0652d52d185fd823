// KVPrt3T: the register's transaction statements on the form SGS_GFORM names: "1" the
// maker's A4 form (two copies a page, 14 rows a page, two pages at most), "2" the
// two-part continuous paper (one copy, 18 rows), "3" and "4" the standard form on
// blank A4 from the templates KVPRT#T4.TXT (landscape, two on a sheet) and
// KVPRT#T5.TXT (15 rows a page). Another value runs the job and draws nothing.
//
// The item rows are the document's lines, up to 20, and a marker line after them
// when SGS_GSPCOK is "Y" and the lines do not end a page of 14. The totals are the
// whole document's.
#pragma once

#include "invoices/register_form_printer.h"
#include "print/print_form.h"

namespace nq {

// The token table of one template page of a statement (page of pages, its rows from
// the 0-based slot `first`): the header's, the supplier's, the totals (".FS", ".HS"
// on the last page only) and 16 rows ".B1".. ".HG". The e-invoice attachment fills
// the same template with it.
QList<TemplateItem> StatementPageTokens(const RegisterHeader& header, const SGSet& settings, const FormTotals& totals,
                                        const QList<RegisterSlot>& rows, int page, int pages, int first);

// Template lines 1 to 60 filled with the tokens, up to the first line holding ".EOF":
// (line number, text) in order.
QList<QPair<int, QString>> FillStatementTemplate(const QStringList& templateLines, const QList<TemplateItem>& tokens);

class KVPrt3T final : public RegisterFormPrinter {
protected:
    PaperFormSpec form() const override;
    bool prepare() override;
    void drawDocument(FormSink& sink) override;

private:
    QList<RegisterSlot> statementSlots() const;
    void drawT2Page(FormSink& sink, const QList<RegisterSlot>& rows, int page, int pages);
    void drawT3(FormSink& sink, const QList<RegisterSlot>& rows);

    QStringList template_;
};

} // namespace nq
