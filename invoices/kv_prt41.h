// KVPrt41: the tax invoice on the continuous two-part form (SGS_SFORM "1"): one copy,
// no supplier block and no document number.
#pragma once

#include "invoices/paper_form_printer.h"

namespace nq {

class KVPrt41 final : public PaperFormPrinter {
public:
    KVPrt41();

protected:
    void drawDocument(FormSink& sink) override;
};

} // namespace nq
