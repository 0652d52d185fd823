// The calls the caller-ID companion logged for one customer or company: the archive
// KVCID.DBF first, then the live log KVCIDT.DBF, each through its CIDSERI tag (the
// number, then date and time), and of all of them the latest 3,000, oldest first.
// Reads only; no window.
#pragma once

#include "common/data/person_keys.h"
#include "xbase/result.h"

#include <QString>

#include <vector>

namespace nq {

inline constexpr int kReceivedCallsShown = 3000;

struct ReceivedCall {
    QString date;       // CIDDATE
    QString time;       // CIDTIME
    QString phone;      // CIDTELE
    QString line;       // CIDLINE
    QString name;       // CIDNAME
    QString address;    // CIDADDR
    bool buffered = false;   // CIDBUFF "B": taken from a missed-call buffer
};

xb::Result<std::vector<ReceivedCall>> LoadReceivedCalls(const Owner& owner, int limit = kReceivedCallsShown);

} // namespace nq
