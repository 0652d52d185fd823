// The caller lookup: a phone number to the customer or company it belongs to, as
// the call log stores it and the panes show it. The search key KVM65 holds every
// phone of a record with names beside them, so "contains" only finds candidates: a
// record is taken when one of its phones answers the number, best first:
//   1. a phone that is the number (031-555-7788 for 0315557788);
//   2. a phone kept without its area code that is the number without it (555-7788).
// Among candidates of one rank customers go before companies, and within a table
// the first in the table's order wins. So 031-5557-7881, which contains the digits
// of 0315557788, is never taken for it, nor 02-555-7788 for 031-555-7788.
//
// Never here: the tables' opening (the tray window opens them) or any window.
#pragma once

#include "xbase/result.h"

#include <QString>

#include <cstdint>

namespace nq {

class QtTable;

// How well a record's phone answers a number (0: not at all).
inline constexpr int kPhoneWithoutAreaCode = 1;
inline constexpr int kExactPhone = 2;

// The result of a lookup; every field text.
struct CallerData {
    QString Seri;    // KVM05 as stored (ten characters); empty when nobody matched
    QString Name;    // customer: KVM01 "/" KVM02 trimmed; company: KVM01 as stored
    QString Addr1, Addr2;
    QString Memo;    // the info lines (CR LF between them); empty when nobody matched
    QString Mode = QStringLiteral("P");   // "P" customer (or nobody), "C" company
    std::uint32_t Row = 0;   // the record found (a write for it pins it: Owner::row); 0 nobody
};

// The number without its area code: "02" + rest -> rest; "01..." unchanged; any
// other "0" -> without three characters; anything else unchanged.
QString ShortCallerKey(const QString& number);

// Looks the number up in the customers and then the companies (either table may be
// closed: it is skipped). Both tables keep their order; their filter is cleared.
// A failing read is the status; the data then holds what was found before it.
xb::Status LookupCaller(QtTable& customers, QtTable& companies, const QString& number, CallerData& out);

} // namespace nq
