/*
 * Routes the register list's print commands to a form printer. The tax invoice picks its path from
 * SGS_SFORM, while the statement always goes to one printer. Apart from the quick preview form,
 * each printer is set up by one shared helper that points it at the caller's header and line
 * tables and starts the run.
 */
#include "invoices/register_print.h"

#include "invoices/kv_prt3_s.h"
#include "invoices/kv_prt3_t.h"
#include "invoices/form_kv_prt3_s_quick.h"

namespace nq {
namespace {

// Stores pointers to the caller's tables in the printer, so both tables must outlive the Print
// call. Range selection is always offered, and `marked` becomes FromFirst.
xb::Status runRegisterPrinter(RegisterFormPrinter& printer, QtTable& headers, QtTable& lines, const SGSet& settings,
                              bool marked, const QString& title)
{
    printer.HeaderSet = &headers;
    printer.LineSet = &lines;
    printer.RangeSelectable = true;
    printer.FromFirst = marked;
    printer.Settings = settings;
    return printer.Print(title);
}

} // namespace

xb::Status PrintRegisterInvoice(QtTable& headers, QtTable& lines, const SGSet& settings, bool marked, QWidget* parent)
{
    const QString& form = settings.SGS_SFORM;
    // Form "5" opens a preview over `parent` instead of a print run. It is handled before the
    // range check, which passes only "1" to "4".
    if (form == u"5") {
        FormKVPrt3SQuick quick;
        quick.HeaderSet = &headers;
        quick.LineSet = &lines;
        quick.FromFirst = marked;
        quick.Settings = settings;
        return quick.Preview(parent);
    }
    if (form != u"1" && form != u"2" && form != u"3" && form != u"4")
        return xb::Status::failure(xb::ErrorKind::BadInput, unknownInvoiceFormMessage(form).toStdString());
    KVPrt3S printer;
    return runRegisterPrinter(printer, headers, lines, settings, marked, QStringLiteral("세금계산서 인쇄"));
}

xb::Status PrintRegisterStatement(QtTable& headers, QtTable& lines, const SGSet& settings, bool marked, QWidget*)
{
    KVPrt3T printer;
    return runRegisterPrinter(printer, headers, lines, settings, marked, QStringLiteral("거래명세서 인쇄"));
}

} // namespace nq
