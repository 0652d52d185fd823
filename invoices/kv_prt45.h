// KVPrt45: the tax invoice on the maker's A4 single sheet (SGS_SFORM "0"): two copies
// a sheet, placed by fractions of a column and a line.
#pragma once

#include "invoices/paper_form_printer.h"

namespace nq {

class KVPrt45 final : public PaperFormPrinter {
public:
    KVPrt45();

protected:
    void drawDocument(FormSink& sink) override;
};

} // namespace nq
