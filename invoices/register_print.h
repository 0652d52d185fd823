// The register list's print commands: the tax invoice on the form SGS_SFORM names,
// the transaction statement on the form SGS_GFORM names.
// The header set is the list's, already restricted to what is to be printed (the
// marked records within the scope, or the scope); the printer runs over exactly those
// records and leaves the set where it stood.
//
//     const xb::Status s = PrintRegisterInvoice(headers, lines, settings, marked > 0, this);
//     if (!s) ShowMessageOK(messageOf(s));
//     PrintRegisterStatement(headers, lines, settings, marked > 0, this);
#pragma once

#include "invoices/sg_set.h"
#include "xbase/result.h"

class QWidget;

namespace nq {

class QtTable;

// SGS_SFORM "1" to "4": the pre-printed forms; "5": the blank-A4 form in its preview
// (over `parent`, until it is closed); any other value: a failure naming the setting. `marked`: the set holds the marked records, and the run offers them all
// first. Ok also when the user declined or cancelled.
xb::Status PrintRegisterInvoice(QtTable& headers, QtTable& lines, const SGSet& settings, bool marked,
                                QWidget* parent = nullptr);

// Every value of SGS_GFORM goes to the statement printer (one it does not know draws
// nothing). A missing template of the blank-paper forms has been told by its loader.
xb::Status PrintRegisterStatement(QtTable& headers, QtTable& lines, const SGSet& settings, bool marked,
                                  QWidget* parent = nullptr);

} // namespace nq
