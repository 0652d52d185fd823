#include "customers/received_calls.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "platform/path_resolver.h"

#include <deque>

namespace nq {
namespace {

using Opener = xb::Status (*)(const QString&, QtTable&, bool, bool);

// The table in its CIDSERI order. The calls are only read here, so an index that
// already holds the tag is used as it stands: the full check that the first seat's
// opening makes reads every page of an archive of hundreds of thousands of calls,
// on every record shown. Without such an index the standard opener builds it.
xb::Status openForReading(const char* file, Opener opener, QtTable& t)
{
    t.setFolder(GetDataFolder());
    t.setTableName(QString::fromLatin1(file));
    t.setExclusive(false);
    if (t.open() && t.setOrder(QStringLiteral("CIDSERI")))
        return {};
    t.close();
    if (xb::Status s = opener(GetDataFolder(), t, false, false); !s)
        return s;
    return t.setOrder(QStringLiteral("CIDSERI"));
}

// Appends the owner's calls of one table, keeping no more than `limit` of the latest.
// The rows are read straight from the engine by field position: an archive holds
// hundreds of thousands of calls and a busy caller thousands of them.
xb::Status readCalls(const char* file, Opener opener, const Owner& owner, int limit, std::deque<ReceivedCall>& calls)
{
    if (!fileExists(joinPath(GetDataFolder(), QString::fromLatin1(file))))
        return {};
    QtTable t;
    if (xb::Status s = openForReading(file, opener, t); !s)
        return s;
    const QString number = owner.paddedNumber();
    // The tag's key is the whole field: the scope holds this owner's calls only.
    if (xb::Status s = t.setScope(number, number); !s)
        return s;
    xb::Table& e = t.engine();
    const std::string kind = owner.receivedCallsKind().toStdString();
    const int mode = e.fieldIndex("CIDMODE");
    const int date = e.fieldIndex("CIDDATE");
    const int time = e.fieldIndex("CIDTIME");
    const int phone = e.fieldIndex("CIDTELE");
    const int line = e.fieldIndex("CIDLINE");
    const int name = e.fieldIndex("CIDNAME");
    const int address = e.fieldIndex("CIDADDR");
    const int buffered = e.fieldIndex("CIDBUFF");
    auto text = [&](int field) { return QString::fromStdString(e.getString(field)); };
    auto trimmed = [&](int field) { return text(field).trimmed(); };
    xb::Status s;
    for (s = e.goTop(); s && !e.eof(); s = e.skip()) {
        std::string m = e.getString(mode);
        while (!m.empty() && m.back() == ' ')
            m.pop_back();
        if (m != kind)
            continue;
        calls.push_back({text(date), text(time), trimmed(phone), trimmed(line), trimmed(name), trimmed(address),
                         trimmed(buffered) == QLatin1String("B")});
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
