#include "customers/received_calls.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "platform/path_resolver.h"

#include <deque>

namespace nq {
namespace {

using Opener = xb::Status (*)(const QString&, QtTable&, bool, bool);

// Appends the owner's calls of one table, keeping no more than `limit` of the latest.
xb::Status readCalls(const char* file, Opener opener, const Owner& owner, int limit, std::deque<ReceivedCall>& calls)
{
    if (!fileExists(joinPath(GetDataFolder(), QString::fromLatin1(file))))
        return {};
    QtTable t;
    if (xb::Status s = opener(GetDataFolder(), t, false, false); !s)
        return s;
    if (xb::Status s = t.setOrder(QStringLiteral("CIDSERI")); !s)
        return s;
    const QString number = owner.paddedNumber();
    const QString kind = owner.receivedCallsKind();
    const xb::Result<bool> hit = t.seek(number);
    if (!hit)
        return hit.status();
    xb::Status s;
    for (; s && !t.eof() && t.text(QStringLiteral("CIDSERI")) == number; s = t.skip()) {
        if (t.trimmed(QStringLiteral("CIDMODE")) != kind)
            continue;
        calls.push_back({t.text(QStringLiteral("CIDDATE")), t.text(QStringLiteral("CIDTIME")),
                         t.trimmed(QStringLiteral("CIDTELE")), t.trimmed(QStringLiteral("CIDLINE")),
                         t.trimmed(QStringLiteral("CIDNAME")), t.trimmed(QStringLiteral("CIDADDR")),
                         t.trimmed(QStringLiteral("CIDBUFF")) == QLatin1String("B")});
        if (static_cast<int>(calls.size()) > limit)
            calls.pop_front();
    }
    return s;
}

} // namespace

xb::Result<std::vector<ReceivedCall>> LoadReceivedCalls(const Owner& owner, int limit)
{
    std::deque<ReceivedCall> calls;
    if (xb::Status s = readCalls("KVCID.DBF", OpenTableKVCID, owner, limit, calls); !s)
        return s;
    if (xb::Status s = readCalls("KVCIDT.DBF", OpenTableKVCIDT, owner, limit, calls); !s)
        return s;
    return std::vector<ReceivedCall>(calls.begin(), calls.end());
}

} // namespace nq
