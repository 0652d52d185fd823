#include "invoices/register_print.h"

#include "invoices/kv_prt3_s.h"

namespace nq {

xb::Status PrintRegisterInvoice(QtTable& headers, QtTable& lines, const SGSet& settings, bool marked, QWidget*)
{
    const QString& form = settings.SGS_SFORM;
    if (form != u"1" && form != u"2" && form != u"3" && form != u"4")
        return xb::Status::failure(xb::ErrorKind::BadInput, unknownInvoiceFormMessage(form).toStdString());
    KVPrt3S printer;
    printer.HeaderSet = &headers;
    printer.LineSet = &lines;
    printer.RangeSelectable = true;
    printer.FromFirst = marked;
    printer.Settings = settings;
    return printer.Print(QStringLiteral("세금계산서 인쇄"));
}

} // namespace nq
