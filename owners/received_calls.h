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

// After the owner's record was saved for a call: the call's row of KVCIDT.DBF (its
// CIDSNUM is `callKey`) is given to the owner: CIDSERI the ten-character number,
// CIDNAME the name, CIDMODE the owner's kind letter ("C" or "P"), CIDADDR the
// address; locked, written, unlocked and committed, under the owner's record lock.
// An owner pinned to the record just saved (Owner::row) that another seat renumbered
// meanwhile gives the call its new number; one deleted meanwhile, a blank key, a row
// that is missing or deleted, or a call log that is not installed leave everything
// alone (ok): the record stays saved either way.
xb::Status AssignCallToOwner(const QString& callKey, const Owner& owner, const QString& name, const QString& address);

} // namespace nq
