// The openers: no window opens a table by itself; it hands its data set to the
// opener of that table, which sets folder and table file, builds the index tags when
// the index file is missing (or a rebuild is asked and honoured for that table),
// opens the table shared with the commit level the caller needs and selects the
// first order. Every opener has the same shape:
//     (folder, data set, full commit, rebuild)
// full commit: the caller writes the table; the commit level is "full" when the
// automatic-save setting is on, else "normal".
// Tables are never created here, except the period tables (period_tables.h).
#pragma once

#include "xbase/result.h"
#include "xbase/schema.h"
#include "xbase/table.h"

#include <QString>

namespace nq {

class QtTable;
struct TableDef;

// The table engine's settings for every table of the program, set once at start-up:
// deleted records hidden, soft seek, 60-second record locks, two-digit years from
// 1910, and date() in filters following the program's clock.
void SetUpTableEngine();

// Opens any registered table the standard way; what the named openers and the
// system check use.
xb::Status OpenRegisteredTable(const TableDef& def, const QString& folder, QtTable& table, bool fullCommit,
                               bool rebuild);

// The standard steps for a table file in a folder with these tags; orders count
// from 1. A table without tags is opened shared as it is.
xb::Status OpenIndexedTable(const QString& folder, const QString& file, const xb::TagList& tags, int order,
                            QtTable& table, bool fullCommit, bool rebuild);

// The commit level for a caller's full-commit flag under the automatic-save setting.
xb::CommitLevel CommitLevelFor(bool fullCommit);

xb::Status OpenTableJHDOC(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableJHDOCLST(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVBACK(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVBANK(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCARD(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVC(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCCM(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCID(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCIDT(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCMEM(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCMS(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCMSH(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCMSB(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCMSP(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCMSD(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCMSBK(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVCOM(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVD(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVDOC(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVECASH(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVFAM(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVFRONT(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVG(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVGJ(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVGJS(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVL(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVLENT(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVLST(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVM(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVMAIL(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVMODEL(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVMS(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVREL(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVRASA(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVSMS(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVSONG(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVTAX(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVTAXB(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVTRANS(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
xb::Status OpenTableKVSYNC(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);

// Special openers.
// A table whose file the caller set (the pick lists KVWITH.DBF): commit level,
// folder, open; no index handling, the caller's exclusive flag kept.
xb::Status OpenTableAsNamed(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
// The equipment pick lists KVCOMT.DBF (no index): opened shared.
xb::Status OpenTableKVCOMT(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
// A caller-named table of the data folder (the login users KVPASS21.DBF): commit
// level "full" when automatic saving is on.
xb::Status OpenTableInDataFolder(const QString& folder, QtTable& table, bool rebuild);
// POSTCODE.DBF: the program folder's ZIPCODE copy when ZIPCODE.DBF is there too,
// else the given folder's.
xb::Status OpenTablePOSTCODE(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
// ZIPCODE.DBF in the program folder's ZIPCODE folder (the folder argument is unused).
xb::Status OpenTableZIPCODE(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);
// A regional road-address table whose file the caller set (ZIPSW.DBF, ...), in the
// ZIPCODE folder under the given folder.
xb::Status OpenTableZipRegion(const QString& folder, QtTable& table, bool fullCommit, bool rebuild);

} // namespace nq
