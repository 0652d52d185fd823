// KVPrt42: the transaction statement on the continuous form (SGS_GFORM "1"): one copy
// of up to 18 items.
#pragma once

#include "invoices/paper_form_printer.h"

namespace nq {

class KVPrt42 final : public PaperFormPrinter {
public:
    KVPrt42();

protected:
    void drawDocument(FormSink& sink) override;
};

} // namespace nq
