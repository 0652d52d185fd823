// The system check's work without its window: packing every table of the data folder
// and building its index tags again, deleting the index files after a restore, and
// the deletion of all data.
//
// Owns: the walk over the registry's check entries and the period folders, and the
// rule that an index file is touched only while its table is held exclusively (so a
// table another seat has open keeps its index and is reported). Never here: message
// boxes, the seat test, progress display (the caller's step callback), or what runs
// afterwards.
//
//     const auto items = systemCheckItems(folder);
//     QStringList failures = runSystemCheck(folder, items, [&](int i, const QString& shown) { ... });
#pragma once

#include "xbase/result.h"
#include "xbase/schema.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace nq {

struct TableDef;
struct PeriodTableDef;

// One table the check walks.
struct SystemCheckItem {
    QString label;         // "NQM.DBF/SMT" for a registry table; "/COIN/DB201403.DBF" for a period file
    QString folder;        // the table's folder
    QString file;          // its DBF file name
    xb::TagList tags;      // the tags built after packing
    bool repack = true;    // false: the name fails its folder's test, only its index is deleted
};

// The registry's check entries in order, then the files of the period folders COIN,
// TIME, MONTH, GOON, DATA, BILL, DocPay, DocMem and DocAut (empty files left out).
std::vector<SystemCheckItem> systemCheckItems(const QString& dataFolder);

// Called before each item with its index and the text to show.
using CheckStep = std::function<void(int index, const QString& shown)>;

struct SystemCheckResult {
    QStringList failures;   // tables that could not be held alone or packed or indexed
    QStringList missing;    // labels of the tables the data folder lacks: passed over
};

// Runs the check; no failure when every table there was packed and indexed. A table
// the data folder lacks is noted and passed over (a folder holds only the tables its
// programs installed). After the first failure the remaining tables are not packed,
// but each that can be held exclusively gets its index built again (or, without tags
// known, loses it, to be rebuilt when next opened).
SystemCheckResult runSystemCheck(const std::vector<SystemCheckItem>& items, const CheckStep& step);

// After a restore: the index files of the data folder and its COIN, TIME and DATA
// folders are deleted, each while its table is held exclusively. The tables that
// could not be held (their index stays), as file names.
QStringList DeleteIndexFiles(const QString& dataFolder);

// The deletion of all data (the caller checked the seat): the audit log is emptied
// and then gets its one "ALLCLEAR" row; every other table of the data folder but
// POSTCODE.DBF, KVCMSBK.DBF, KVWITH.DBF, KVSONG.DBF and KVPASS21.DBF is emptied; the
// cash-book months of COIN, the planner years of TIME and the long-named tables of
// DATA are deleted. The names that failed (in use by another seat, or not writable).
QStringList DeleteAllData(const QString& dataFolder, const std::function<void(const QString& file)>& step);

} // namespace nq
