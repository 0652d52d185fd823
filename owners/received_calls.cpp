#include "owners/received_calls.h"

#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/person_fields.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "owners/side_records.h"
#include "platform/path_resolver.h"
#include "platform/text.h"
#include "xbase/table.h"

#include <algorithm>
#include <deque>

namespace nq {
namespace {

using Opener = xb::Status (*)(const QString&, QtTable&, bool, bool);

// The table in its CIDSERI order. The calls are only read here, so an index that
// already holds the tag is used as it stands (checked): the full check that the
// first seat's opening makes reads every page of an archive of hundreds of thousands
// of calls, on every record shown. Without such an index, or when the index is
// found out of step while reading, the standard opener checks and builds it.
xb::Status openForReading(const char* file, Opener opener, bool standard, QtTable& t)
{
    if (!standard) {
        t.setFolder(GetDataFolder());
        t.setTableName(QString::fromLatin1(file));
        t.setExclusive(false);
        if (t.open() && t.setOrder(QStringLiteral("CIDSERI")))
            return {};
        t.close();
    }
    if (xb::Status s = opener(GetDataFolder(), t, false, false); !s)
        return s;
    return t.setOrder(QStringLiteral("CIDSERI"));
}

// Appends the owner's calls of one table, keeping no more than `limit` of the latest.
// The rows are read straight from the raw record: an archive holds hundreds of
// thousands of calls and a busy caller thousands of them.
xb::Status readCalls(const char* file, Opener opener, bool standard, const Owner& owner, int limit,
                     std::deque<ReceivedCall>& calls)
{
    QtTable t;
    if (xb::Status s = openForReading(file, opener, standard, t); !s)
        return s;
    const QString number = owner.paddedNumber();
    // The tag's key is the whole field: the scope holds this owner's calls only.
    if (xb::Status s = t.setScope(number, number); !s)
        return s;
    xb::Table& e = t.engine();
    // Where a field lies in the raw record (after the deletion flag); a field the
    // table lacks reads as empty.
    using Place = std::pair<std::size_t, std::size_t>;
    auto place = [&](std::string_view name) {
        std::size_t at = 1;
        for (const xb::FieldDef& f : e.fields()) {
            if (f.name == name)
                return Place{at, std::size_t(f.width)};
            at += std::size_t(f.width);
        }
        return Place{0, 0};
    };
    // A field's text; plain ASCII (dates, times, numbers, marks) needs no conversion.
    auto field = [](std::string_view record, Place p) {
        const std::string_view bytes = record.substr(std::min(p.first, record.size()), p.second);
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
        return ascii ? QString::fromLatin1(bytes.data(), qsizetype(bytes.size()))
                     : fromCp949(bytes.data(), qsizetype(bytes.size()));
    };
    const Place mode = place("CIDMODE"), date = place("CIDDATE"), time = place("CIDTIME"), phone = place("CIDTELE"),
                line = place("CIDLINE"), name = place("CIDNAME"), address = place("CIDADDR"),
                buffered = place("CIDBUFF");
    const QString kind = owner.receivedCallsKind();
    xb::Status s;
    for (s = e.goTop(); s && !e.eof(); s = e.skip()) {
        const std::string_view record = e.recordBytes();
        if (field(record, mode).trimmed() != kind)
            continue;
        calls.push_back({field(record, date), field(record, time), field(record, phone).trimmed(),
                         field(record, line).trimmed(), field(record, name).trimmed(), field(record, address).trimmed(),
                         field(record, buffered).trimmed() == QLatin1String("B")});
        if (static_cast<int>(calls.size()) > limit)
            calls.pop_front();
    }
    return s;
}

} // namespace

xb::Result<std::vector<ReceivedCall>> LoadReceivedCalls(const Owner& owner, int limit)
{
    std::deque<ReceivedCall> calls;
    const struct {
        const char* file;
        Opener opener;
    } tables[] = {{"KVCID.DBF", OpenTableKVCID}, {"KVCIDT.DBF", OpenTableKVCIDT}};
    for (const auto& table : tables) {
        if (!fileExists(joinPath(GetDataFolder(), QString::fromLatin1(table.file))))
            continue;
        std::deque<ReceivedCall> read = calls;
        xb::Status s = readCalls(table.file, table.opener, false, owner, limit, read);
        if (!s && s.kind() == xb::ErrorKind::Damaged) {
            read = calls;
            s = readCalls(table.file, table.opener, true, owner, limit, read);
        }
        if (!s)
            return s;
        calls = std::move(read);
    }
    return std::vector<ReceivedCall>(calls.begin(), calls.end());
}

xb::Status AssignCallToOwner(const QString& callKey, const Owner& owner, const QString& name, const QString& address)
{
    if (callKey.trimmed().isEmpty() || !fileExists(joinPath(GetDataFolder(), QStringLiteral("KVCIDT.DBF"))))
        return {};
    QtTable calls;
    if (xb::Status s = OpenTableKVCIDT(GetDataFolder(), calls, true, false); !s)
        return s;
    if (xb::Status s = calls.setOrder(QStringLiteral("CIDSNUM")); !s)
        return s;
    const xb::Result<bool> hit = calls.seek(callKey);
    if (!hit)
        return hit.status();
    if (!*hit || calls.eof() || calls.trimmed(QStringLiteral("CIDSNUM")) != callKey.trimmed() || calls.deleted())
        return {};
    // Under the owner's lock: another seat renumbering the record just saved gives
    // the call its new number (it moves the owner's calls under the same lock); one
    // that deleted it meanwhile leaves the call alone.
    Owner now = owner;
    for (int tries = 0; tries < 3; ++tries) {
        const xb::Status s = WriteForOwner(now, [&] {
            return WriteLocked(calls, {{QStringLiteral("CIDSERI"), now.paddedNumber()},
                                       {QStringLiteral("CIDNAME"), name},
                                       {QStringLiteral("CIDMODE"), now.receivedCallsKind()},
                                       {QStringLiteral("CIDADDR"), address}});
        });
        if (s || s.kind() != xb::ErrorKind::NotFound || owner.row == 0)
            return s.kind() == xb::ErrorKind::NotFound ? xb::Status() : s;
        QtTable owners;
        if (xb::Status o = owner.kind == OwnerKind::Customer ? OpenTableNQM(GetDataFolder(), owners, true, false)
                                                             : OpenTableKVC(GetDataFolder(), owners, true, false);
            !o)
            return o;
        if (xb::Status at = owners.go(owner.row); !at || owners.eof() || owners.deleted())
            return {};   // deleted meanwhile: its calls belong to nobody
        now.number = owners.text(person::Number);
    }
    return {};
}

} // namespace nq
