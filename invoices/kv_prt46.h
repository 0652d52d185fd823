// KVPrt46: the transaction statement on the A4 single sheet (SGS_GFORM "0" or "2"): two
// copies a page, 15 items a page, as many pages as the document needs.
#pragma once

#include "invoices/paper_form_printer.h"

namespace nq {

class KVPrt46 final : public PaperFormPrinter {
public:
    KVPrt46();

protected:
    void drawDocument(FormSink& sink) override;

private:
    // One copy of one page: the header, the page's 15 items and the whole statement's totals.
    FormRows pageRows(int page, int pages) const;
};

} // namespace nq
