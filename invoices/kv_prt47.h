// KVPrt47: the tax invoice on another vendor's single sheet of 182 x 128 mm (SGS_SFORM
// "3"): two copies, placed by fractions.
#pragma once

#include "invoices/paper_form_printer.h"

namespace nq {

class KVPrt47 final : public PaperFormPrinter {
public:
    KVPrt47();

protected:
    void drawDocument(FormSink& sink) override;
};

} // namespace nq
