// The caller lookup: a phone number to the customer or company it belongs to, as
// the call log stores it and the panes show it. Customers are searched first with
// the whole number, then with the number without its area code; companies with the
// number without its area code. A record found by the short number counts only when
// one of its phones is the whole number or the short one, so that 031-555-7788
// never names the customer of 02-555-7788.
//
// Never here: the tables' opening (the tray window opens them) or any window.
#pragma once

#include "xbase/result.h"

#include <QString>

namespace nq {

class QtTable;

// The result of a lookup; every field text.
struct CallerData {
    QString Seri;    // KVM05 as stored (ten characters); empty when nobody matched
    QString Name;    // customer: KVM01 "/" KVM02 trimmed; company: KVM01 as stored
    QString Addr1, Addr2;
    QString Memo;    // the info lines (CR LF between them); empty when nobody matched
    QString Mode = QStringLiteral("P");   // "P" customer (or nobody), "C" company
};

// The number without its area code: "02" + rest -> rest; "01..." unchanged; any
// other "0" -> without three characters; anything else unchanged.
QString ShortCallerKey(const QString& number);

// Looks the number up in the customers and then the companies (either table may be
// closed: it is skipped). Both tables keep their order; their filter is cleared.
// A failing read is the status; the data then holds what was found before it.
xb::Status LookupCaller(QtTable& customers, QtTable& companies, const QString& number, CallerData& out);

} // namespace nq
