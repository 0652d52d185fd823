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

// Another PC gives a logged call an owner: this test program runs again as a second
// process (the test `seatTest`, which calls GiveCallAnOwnerAsSeat) and has finished
// when this returns. `table` is KVCIDT.DBF or KVCID.DBF of the data folder beside
// `programDir`; the call is found by its key.
void OtherPCGivesCallAnOwner(const QString& seatTest, const QString& programDir, const QString& table,
                             const QString& key, const QString& seri, const QString& name);
// The second process's part; skipped when the test runs on its own.
void GiveCallAnOwnerAsSeat();

} // namespace nq::test
