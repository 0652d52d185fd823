// KVPrt3S: the register's tax invoices on the four pre-printed forms that SGS_SFORM
// names: "1" the maker's A4 sheet (two copies), "2" the two-part continuous paper (one
// copy), "3" and "4" other makers' single sheets (two copies each; "3" placed by
// printer pixels). Each form is its rows as data on the form kit; another value of
// SGS_SFORM runs the job without a form name and draws nothing.
//
// The item area holds four rows: the document's first four lines, a marker line
// "       --- 이하여백 ---" after the last of one to three lines when SGS_SSPCOK is
// "Y", or (SGS_DETOK not "Y") one summary line "<item> 외<n>건". The totals are
// always the whole document's.
#pragma once

#include "invoices/register_form_printer.h"

namespace nq {

class KVPrt3S final : public RegisterFormPrinter {
protected:
    PaperFormSpec form() const override;
    bool summaryOnly() const override { return Settings.SGS_DETOK != u"Y"; }
    void drawDocument(FormSink& sink) override;

private:
    void drawS2(FormSink& sink, bool continuous);
    void drawS4(FormSink& sink);
    void drawS5(FormSink& sink);
};

} // namespace nq
