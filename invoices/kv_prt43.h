// KVPrt43: the tax invoice on another vendor's single sheet of 183 x 133 mm (SGS_SFORM
// "2"): two copies, fine offsets in printer pixels.
#pragma once

#include "invoices/paper_form_printer.h"

namespace nq {

class KVPrt43 final : public PaperFormPrinter {
public:
    KVPrt43();

protected:
    void drawDocument(FormSink& sink) override;
};

} // namespace nq
