// The one definition of every table the programs keep: file name, field layout,
// index tags in creation order, whether a rebuild request is honoured, the order
// selected after opening, and the name of its opener. The installer creates tables
// from it, the openers build tags from it and the system check walks it, so a table
// is declared once, here.
//
// Adding a table is one entry in registeredTables() (table_registry.cpp); its
// field layout is a function next to the module that owns it (see customer_tables.h).
// A table whose layout no module has declared yet has an empty field list: it is
// opened and checked like every other, but the installer does not create it.
#pragma once

#include "xbase/schema.h"

#include <string>
#include <string_view>
#include <vector>

namespace nq {

enum class Rebuild { Ignored, Honoured };

struct TableDef {
    std::string file;            // relative to its folder, e.g. "NQM.DBF"
    bool memo = false;           // has an SMT memo file
    xb::TagList tags;            // creation order; empty for tables without an index
    Rebuild rebuild = Rebuild::Ignored;
    int firstOrder = 1;          // the order selected after opening
    std::string opener;          // the routine that opens it, e.g. "OpenTableKVM"
    xb::FieldList fields;        // exact layout; empty while no module declares it
    bool systemCheck = true;     // walked by the system check (the data folder's tables)
};

// One kind of period table: a table per month or year in a folder of its own,
// created by its opener the first time that period is opened.
struct PeriodTableDef {
    std::string folder;          // under the data folder, e.g. "COIN"
    std::string prefix;          // file name = prefix + period + ".DBF"
    std::string creator;         // e.g. "CreateCoinMonthTable"
    std::string opener;          // e.g. "OpenTableCoinMonth"
    xb::FieldList fields;
    xb::TagList tags;
    Rebuild rebuild = Rebuild::Ignored;
};

// The data folder's tables in the order the system check walks them, then the
// tables of the data folder that the check leaves alone and the read-only
// reference tables of the program folder's ZIPCODE folder.
const std::vector<TableDef>& registeredTables();

// The entry of a table file (without regard to case), or nullptr.
const TableDef* findTable(std::string_view file);

// The tables whose layout is known, which the installer creates in the data folder.
std::vector<const TableDef*> installedTables();

// The regional road-address tables (ZIPSW.DBF and the others): one tag "ETC".
const TableDef& zipRegionTable();

// The six kinds of period table.
const std::vector<PeriodTableDef>& periodTables();
const PeriodTableDef* findPeriodTable(std::string_view folder);

// Building blocks for entries: a tag on the field of its name, a tag with its own
// expression, a descending tag; fields of type C, N (0 decimals) and M.
xb::TagDef tag(std::string name);
xb::TagDef tag(std::string name, std::string expression);
xb::TagDef descending(xb::TagDef tag);
xb::FieldDef charField(std::string name, int width);
xb::FieldDef numField(std::string name, int width);
xb::FieldDef memoField(std::string name);

} // namespace nq
