/*
 * Opens the program's tables along one path. Named openers look a file up in the registry, and
 * OpenRegisteredTable decides whether a rebuild request counts. OpenIndexedTable then closes the
 * data set, sets its folder, file, shared mode and commit level, and opens it with the registered
 * tags and first order. The index open is retried briefly while another seat holds the table.
 * SetUpTableEngine writes the engine's shared environment once at start-up, before the openers are
 * used.
 */
#include "common/data/table_open.h"

#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "platform/clock.h"
#include "platform/path_resolver.h"
#include "xbase/environment.h"
#include "xbase/expr_environment.h"
#include "xbase/lock_wait.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace nq {
namespace {

// Another seat may be building the index of the same table at this moment (two
// seats opening a new period, or a table whose index was deleted, at once); it
// holds the table exclusively for that short while. Wait for it this long before
// giving up with the engine's error.
constexpr int kIndexBuildWaitMs = 3000;
// With a 3000 ms patience this gives up to about 150 attempts.
constexpr int kRetryPauseMs = 20;

// Every macro-generated opener goes through here. A file missing from the registry fails with
// NotFound naming the file, and nothing is opened.
xb::Status openNamed(const char* file, const QString& folder, QtTable& table, bool fullCommit, bool rebuild)
{
    const TableDef* def = findTable(file);
    if (!def)
        return xb::Status::failure(xb::ErrorKind::NotFound, std::string("등록되지 않은 테이블입니다: ") + file);
    return OpenRegisteredTable(*def, folder, table, fullCommit, rebuild);
}

QString programZipcodeFolder()
{
    // The program folder's ZIPCODE subfolder, used by both the ZIPCODE and POSTCODE openers.
    return joinPath(programFolder(), QStringLiteral("ZIPCODE"));
}

const xb::TagList& zipcodeTags()
{
    // POSTCODE.DBF and ZIPCODE.DBF open with these tags; the lookup relies on the ZIPCODE.DBF
    // entry that buildRegistry includes.
    return findTable("ZIPCODE.DBF")->tags;
}

} // namespace

void SetUpTableEngine()
{
    xb::Environment& env = xb::environment();
    env.deletedHidden = true;
    env.softSeek = true;
    env.lockTimeoutMs = 60000;
    xb::setDateEpoch(1910);
    // Returns the program clock's date as an eight-digit yyyyMMdd string.
    xb::setTodayHook([] { return currentDate().toString(QStringLiteral("yyyyMMdd")).toStdString(); });
}

xb::CommitLevel CommitLevelFor(bool fullCommit)
{
    // The level is Full only for a writer while automatic saving is on; readers, and writers with
    // auto-save off, get Normal.
    return fullCommit && IsAutoSave() ? xb::CommitLevel::Full : xb::CommitLevel::Normal;
}

xb::Status OpenIndexedTable(const QString& folder, const QString& file, const xb::TagList& tags, int order,
                            QtTable& table, bool fullCommit, bool rebuild)
{
    // Closing first lets the same data set be reused for another file or folder, and every setting
    // below is applied before opening.
    table.close();
    table.setFolder(folder);
    table.setTableName(file);
    // The open is always shared, even if the caller set exclusive earlier; OpenTableAsNamed
    // differs here.
    table.setExclusive(false);
    table.setCommitLevel(CommitLevelFor(fullCommit));
    // A table without tags opens once, with no retry loop.
    if (tags.empty())
        return table.open();

    xb::Status status = table.openIndexed(tags, rebuild, order);
    // Never longer than a lock of this thread may wait (a window that must not stall).
    const int patience = std::min(kIndexBuildWaitMs, xb::defaultLockWait());
    QElapsedTimer waited;
    waited.start();
    // The loop retries only while the open keeps failing, time remains and the table file still
    // exists. A missing file returns at once instead of waiting out the period.
    while (!status && waited.elapsed() < patience && fileExists(table.path())) {
        QThread::msleep(kRetryPauseMs);
        status = table.openIndexed(tags, rebuild, order);
    }
    return status;
}

xb::Status OpenRegisteredTable(const TableDef& def, const QString& folder, QtTable& table, bool fullCommit,
                               bool rebuild)
{
    // A rebuild request passes through only for tables registered as Honoured; Ignored tables open
    // their index without a forced rebuild.
    const bool honoured = def.rebuild == Rebuild::Honoured && rebuild;
    return OpenIndexedTable(folder, QString::fromStdString(def.file), def.tags, def.firstOrder, table, fullCommit,
                            honoured);
}

// OpenTableX looks up "X.DBF" by the stringised name, so each invocation below must name a
// registered file or that opener fails at run time with NotFound.
#define NQ_REGISTERED_OPENER(NAME)                                                                  \
    xb::Status OpenTable##NAME(const QString& folder, QtTable& table, bool fullCommit, bool rebuild) \
    {                                                                                               \
        return openNamed(#NAME ".DBF", folder, table, fullCommit, rebuild);                          \
    }

NQ_REGISTERED_OPENER(JHDOC)
NQ_REGISTERED_OPENER(JHDOCLST)
NQ_REGISTERED_OPENER(KVBACK)
NQ_REGISTERED_OPENER(KVBANK)
NQ_REGISTERED_OPENER(KVCARD)
NQ_REGISTERED_OPENER(KVC)
NQ_REGISTERED_OPENER(KVCCM)
NQ_REGISTERED_OPENER(KVCID)
NQ_REGISTERED_OPENER(KVCIDT)
NQ_REGISTERED_OPENER(KVCMEM)
NQ_REGISTERED_OPENER(KVCMS)
NQ_REGISTERED_OPENER(KVCMSH)
NQ_REGISTERED_OPENER(KVCMSB)
NQ_REGISTERED_OPENER(KVCMSP)
NQ_REGISTERED_OPENER(KVCMSD)
NQ_REGISTERED_OPENER(KVCMSBK)
NQ_REGISTERED_OPENER(KVCOM)
NQ_REGISTERED_OPENER(KVD)
NQ_REGISTERED_OPENER(KVDOC)
NQ_REGISTERED_OPENER(KVECASH)
NQ_REGISTERED_OPENER(KVFAM)
NQ_REGISTERED_OPENER(KVFRONT)
NQ_REGISTERED_OPENER(KVG)
NQ_REGISTERED_OPENER(KVGJ)
NQ_REGISTERED_OPENER(KVGJS)
NQ_REGISTERED_OPENER(KVL)
NQ_REGISTERED_OPENER(KVLENT)
NQ_REGISTERED_OPENER(KVLST)
NQ_REGISTERED_OPENER(KVM)
NQ_REGISTERED_OPENER(KVMAIL)
NQ_REGISTERED_OPENER(KVMODEL)
NQ_REGISTERED_OPENER(KVMS)
NQ_REGISTERED_OPENER(KVREL)
NQ_REGISTERED_OPENER(KVRASA)
NQ_REGISTERED_OPENER(KVSMS)
NQ_REGISTERED_OPENER(KVSONG)
NQ_REGISTERED_OPENER(KVTAX)
NQ_REGISTERED_OPENER(KVTAXB)
NQ_REGISTERED_OPENER(KVTRANS)
NQ_REGISTERED_OPENER(KVSYNC)

#undef NQ_REGISTERED_OPENER

xb::Status OpenTableAsNamed(const QString& folder, QtTable& table, bool fullCommit, bool /*rebuild*/)
{
    // This keeps the caller's file name and exclusive flag and does no index handling; the rebuild
    // flag has no effect.
    table.close();
    table.setCommitLevel(CommitLevelFor(fullCommit));
    table.setFolder(folder);
    return table.open();
}

xb::Status OpenTableKVCOMT(const QString& folder, QtTable& table, bool fullCommit, bool /*rebuild*/)
{
    // The tag list is empty, so OpenIndexedTable opens the table shared without an index, and
    // order 0 is never selected.
    return OpenIndexedTable(folder, QStringLiteral("KVCOMT.DBF"), {}, 0, table, fullCommit, false);
}

xb::Status OpenTableInDataFolder(const QString& folder, QtTable& table, bool /*rebuild*/)
{
    // Passes fullCommit as true, so the level is Full whenever automatic saving is on.
    return OpenTableAsNamed(folder, table, true, false);
}

xb::Status OpenTablePOSTCODE(const QString& folder, QtTable& table, bool fullCommit, bool /*rebuild*/)
{
    const QString programCopy = programZipcodeFolder();
    // The program folder is chosen only when ZIPCODE.DBF exists there; POSTCODE.DBF is then opened
    // from that folder, else from the given one.
    const bool useProgramCopy = fileExists(joinPath(programCopy, QStringLiteral("ZIPCODE.DBF")));
    return OpenIndexedTable(useProgramCopy ? programCopy : folder, QStringLiteral("POSTCODE.DBF"), zipcodeTags(), 1,
                            table, fullCommit, false);
}

xb::Status OpenTableZIPCODE(const QString& /*folder*/, QtTable& table, bool fullCommit, bool /*rebuild*/)
{
    return OpenIndexedTable(programZipcodeFolder(), QStringLiteral("ZIPCODE.DBF"), zipcodeTags(), 1, table,
                            fullCommit, false);
}

xb::Status OpenTableZipRegion(const QString& folder, QtTable& table, bool fullCommit, bool /*rebuild*/)
{
    // The caller must set the table name first, since the file is read back from the data set and
    // opened in folder/ZIPCODE with the single ETC tag.
    return OpenIndexedTable(joinPath(folder, QStringLiteral("ZIPCODE")), table.tableName(), zipRegionTable().tags, 1,
                            table, fullCommit, false);
}

} // namespace nq
