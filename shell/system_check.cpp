#include "shell/system_check.h"

#include "common/data/event_log.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "platform/path_resolver.h"
#include "shell/data_files.h"
#include "xbase/file_names.h"
#include "xbase/os_file.h"
#include "xbase/table.h"

#include <QDir>
#include <QFileInfo>

namespace nq {
namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

bool digitsAt(const QString& name, int from, int count)
{
    if (name.size() < from + count)
        return false;
    for (int i = from; i < from + count; ++i)
        if (!name.at(i).isDigit())
            return false;
    return true;
}

QStringList listFiles(const QString& folder, const QString& mask)
{
    return listDataFiles(folder, {mask});
}

// One period folder the check scans: its files, which of them are packed and
// indexed again, and with which tags.
struct PeriodFolder {
    const char* folder;
    const char* mask;
    const char* kind;   // the period table kind whose tags are built; null: pack only
    std::function<bool(const QString& name)> passes;
};

const std::vector<PeriodFolder>& periodFolders()
{
    static const std::vector<PeriodFolder> folders{
        {"COIN", "*.DBF", "COIN", [](const QString& n) { return n.size() == 12; }},
        {"TIME", "*.DBF", "TIME", [](const QString& n) { return n.size() == 10 && digitsAt(n, 2, 4); }},
        {"MONTH", "*.DBF", nullptr, [](const QString& n) { return n.size() < 13; }},
        {"GOON", "*.DBF", nullptr, [](const QString& n) { return n.size() < 13; }},
        {"DATA", "*.DBF", nullptr, [](const QString& n) { return n.size() < 13; }},
        {"BILL", "m*.DBF", "BILL", [](const QString& n) { return n.size() == 11 && digitsAt(n, 1, 6); }},
        {"DocPay", "*.DBF", "DOCPAY", [](const QString& n) { return n.size() == 13 && digitsAt(n, 1, 8); }},
        {"DocMem", "*.DBF", "DOCMEM", [](const QString& n) { return n.size() == 13 && digitsAt(n, 1, 8); }},
        // "a" + six digits + ".DBF", as the bill periods.
        {"DocAut", "a*.DBF", "DOCAUT", [](const QString& n) { return n.size() == 11 && digitsAt(n, 1, 6); }},
    };
    return folders;
}

using TablePtr = std::unique_ptr<xb::Table>;

xb::Result<TablePtr> openExclusive(const QString& dbfPath)
{
    return xb::Table::open(utf8(dbfPath), xb::ShareMode::Exclusive);
}

// Deletes the index file of a table; the caller holds the table exclusively (or
// the table is gone, so nobody can have it open).
xb::Status removeIndexFile(const QString& dbfPath)
{
    return xb::removeFile(xb::companionPath(utf8(dbfPath), ".NSX"));
}

} // namespace

std::vector<SystemCheckItem> systemCheckItems(const QString& dataFolder)
{
    std::vector<SystemCheckItem> items;
    for (const TableDef& def : registeredTables()) {
        if (!def.systemCheck)
            continue;
        const QString file = QString::fromStdString(def.file);
        items.push_back({def.memo ? file + QStringLiteral("/SMT") : file, dataFolder, file, def.tags, true});
    }
    for (const PeriodFolder& pf : periodFolders()) {
        const QString folder = joinPath(dataFolder, QString::fromLatin1(pf.folder));
        const PeriodTableDef* kind = pf.kind ? findPeriodTable(pf.kind) : nullptr;
        for (const QString& name : listFiles(folder, QString::fromLatin1(pf.mask))) {
            const QString label = QStringLiteral("/%1/%2").arg(QString::fromLatin1(pf.folder), name);
            items.push_back({label, folder, name, kind ? kind->tags : xb::TagList{}, pf.passes(name)});
        }
    }
    return items;
}

SystemCheckResult runSystemCheck(const std::vector<SystemCheckItem>& items, const CheckStep& step)
{
    const QString prefix = QStringLiteral("인덱스검사 : ");
    SystemCheckResult result;
    QStringList& failures = result.failures;
    for (int i = 0; i < int(items.size()); ++i) {
        const SystemCheckItem& item = items[size_t(i)];
        if (step)
            step(i, item.label.startsWith(QLatin1Char('/')) ? (QStringLiteral("인덱스검사: ") + item.label).left(50)
                                                            : QStringLiteral("인덱스검사: ") + item.label);
        const QString dbf = resolvePath(joinPath(item.folder, item.file));
        if (!QFileInfo(dbf).isFile()) {
            std::ignore = removeIndexFile(dbf); // a leftover of no table: failing leaves it unused
            result.missing << item.label;
            continue;
        }
        // The table is held exclusively before its index is touched: a table another
        // seat has open keeps its index and is reported.
        auto table = openExclusive(dbf);
        if (!table) {
            failures << prefix + item.label;
            continue;
        }
        // Packing stops at the first failure (the user is to close the other seats and
        // run the check again); an index deleted here is built again all the same, so
        // that no table is left without one.
        xb::Status s;
        if (failures.isEmpty() && item.repack)
            s = (*table)->pack();
        if (s)
            s = item.tags.empty() || !item.repack ? removeIndexFile(dbf) : (*table)->createIndex(item.tags);
        if (!s)
            failures << prefix + item.label;
    }
    return result;
}

QStringList DeleteIndexFiles(const QString& dataFolder)
{
    QStringList inUse;
    for (const QString& sub : {QString(), QStringLiteral("COIN"), QStringLiteral("TIME"), QStringLiteral("DATA")}) {
        const QString folder = sub.isEmpty() ? dataFolder : joinPath(dataFolder, sub);
        QDir dir(resolvePath(folder));
        if (!dir.exists())
            continue;
        for (const QFileInfo& nsx : dir.entryInfoList({QStringLiteral("*.NSX")}, QDir::Files, QDir::Name)) {
            const QString dbf = QString::fromStdString(
                xb::findFileNoCase(utf8(dir.filePath(nsx.completeBaseName() + QStringLiteral(".DBF")))));
            if (!QFileInfo(dbf).isFile()) {
                std::ignore = xb::removeFile(utf8(nsx.absoluteFilePath())); // no table: nobody uses it
                continue;
            }
            auto table = openExclusive(dbf);
            if (!table || !removeIndexFile(dbf))
                inUse << (sub.isEmpty() ? QString() : sub + QLatin1Char('/')) + QFileInfo(dbf).fileName();
        }
    }
    return inUse;
}

namespace {

// Tables that survive the deletion of all data: the post codes, the SMS vendor
// table, the pick lists, the other product's table and the login users (emptying
// them would lock every user out).
bool keptByDeleteAll(const QString& name)
{
    for (const char* kept : {"POSTCODE.DBF", "KVCMSBK.DBF", "KVWITH.DBF", "KVSONG.DBF", "KVPASS21.DBF"})
        if (name.compare(QLatin1String(kept), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Deletes a table's files while it is held exclusively; false when it is in use or
// a file cannot go.
bool deleteTableFiles(const QString& dbf)
{
    auto table = openExclusive(dbf);
    if (!table)
        return false;
    const std::string path = utf8(dbf);
    bool ok = true;
    for (const char* ext : {".NSX", ".SMT"})
        ok = xb::removeFile(xb::companionPath(path, ext)).ok() && ok;
    return xb::removeFile(path).ok() && ok;
}

} // namespace

QStringList DeleteAllData(const QString& dataFolder, const std::function<void(const QString& file)>& step)
{
    QStringList failures;
    const QString folder = resolvePath(dataFolder);

    // The audit log first: emptied, then it gets the row that tells of the deletion.
    {
        const QString log = resolvePath(joinPath(folder, QString::fromLatin1(kEventLogFile)));
        auto table = openExclusive(log);
        if (!table || !(*table)->zap() || !removeIndexFile(log))
            failures << QString::fromLatin1(kEventLogFile);
    }
    {
        QtTable log;
        xb::Status s = OpenEventLog(folder, log, true);
        if (s)
            s = WriteEvent(kEventBulk, QStringLiteral("정리"), QStringLiteral("ALLCLEAR"), QString(), log);
        log.close();
        if (!s)
            failures << QString::fromLatin1(kEventLogFile);
    }

    for (const QString& name : listFiles(folder, QStringLiteral("*.DBF"))) {
        if (keptByDeleteAll(name) || name.compare(QLatin1String(kEventLogFile), Qt::CaseInsensitive) == 0)
            continue;
        if (step)
            step(name);
        const QString dbf = resolvePath(joinPath(folder, name));
        auto table = openExclusive(dbf);
        if (!table || !(*table)->zap() || !removeIndexFile(dbf))
            failures << name;
    }
    struct Sweep {
        const char* folder;
        const char* mask;
        std::function<bool(const QString&)> passes;
    };
    const Sweep sweeps[] = {
        {"COIN", "DB*.DBF", [](const QString& n) { return n.size() == 12; }},
        {"TIME", "KV*.DBF", [](const QString& n) { return n.size() == 10 && digitsAt(n, 2, 4); }},
        {"DATA", "*.DBF", [](const QString& n) { return n.size() > 10; }},
    };
    for (const Sweep& sweep : sweeps) {
        const QString sub = joinPath(folder, QString::fromLatin1(sweep.folder));
        for (const QString& name : listFiles(sub, QString::fromLatin1(sweep.mask))) {
            if (!sweep.passes(name))
                continue;
            if (step)
                step(name);
            if (!deleteTableFiles(resolvePath(joinPath(sub, name))))
                failures << QStringLiteral("%1/%2").arg(QString::fromLatin1(sweep.folder), name);
        }
    }
    return failures;
}

} // namespace nq
