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

// Runs the check; the failure texts, empty when every table was packed and indexed.
// After the first failure the remaining tables are not packed: each still loses its
// index file (to be rebuilt when next opened) if it can be held exclusively.
QStringList runSystemCheck(const std::vector<SystemCheckItem>& items, const CheckStep& step);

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
