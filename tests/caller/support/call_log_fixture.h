// What the call log tests share: a call as a device delivers it, and the keys the
// live log holds, read back with a handle of their own.
#pragma once

#include "caller/call_log.h"

#include <QString>

#include <map>

namespace nq::test {

// A call on port 1, line 1.
IncomingCall deviceCall(const QString& number, const QString& dateTime = QStringLiteral("2024.05.01 10:00"),
                        const QString& key = {});

// Every record's key of KVCIDT.DBF in the data folder, counted.
std::map<QString, int> loggedCallKeys();

} // namespace nq::test
