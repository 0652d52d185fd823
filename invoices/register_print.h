// The register list's print commands: the tax invoice on the form SGS_SFORM names.
// The header set is the list's, already restricted to what is to be printed (the
// marked records within the scope, or the scope); the printer runs over exactly those
// records and leaves the set where it stood.
//
//     const xb::Status s = PrintRegisterInvoice(headers, lines, settings, marked > 0, this);
//     if (!s) ShowMessageOK(messageOf(s));
#pragma once

#include "invoices/sg_set.h"
#include "xbase/result.h"

class QWidget;

namespace nq {

class QtTable;

// SGS_SFORM "1" to "4": the pre-printed forms; any other value: a failure naming the
// setting. `marked`: the set holds the marked records, and the run offers them all
// first. Ok also when the user declined or cancelled.
xb::Status PrintRegisterInvoice(QtTable& headers, QtTable& lines, const SGSet& settings, bool marked,
                                QWidget* parent = nullptr);

} // namespace nq
