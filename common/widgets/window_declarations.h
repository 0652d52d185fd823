// The list into which windows declare their field bindings and grid columns, so
// that one check can hold every declaration against the table registry: a field
// the table's layout does not have, or a field too narrow for what a binding
// writes, fails the check (tests/main/test_declarations.cpp) before any user sees
// an empty column.
//
// A window declares at namespace scope in its .cpp, and uses what it declared:
//
//     const WindowFields& kFields = declareFields({"FormKVEvent", "KVEVENT.DBF", {...}});
//     const WindowColumns& kColumns = declareColumns({"FormKVEvent", "KVEVENT.DBF", {...}});
//     ...
//     grid_ = new TableGridView(log_, kColumns.columns, this);
//     bindings_ = FieldBindings::attach(this, kFields);
//
// Columns whose fields are only known at run time (a pick list's column) cannot be
// declared here; their windows check them when they open the table.
#pragma once

#include "common/widgets/field_bindings.h"
#include "common/widgets/table_grid_model.h"

#include <QStringList>

#include <vector>

namespace nq {

struct WindowColumns {
    QString window;
    QString table;
    QVector<GridColumnDef> columns;
};

// Keep a declaration for the life of the program; the returned reference stays valid.
const WindowFields& declareFields(WindowFields fields);
const WindowColumns& declareColumns(WindowColumns columns);

const std::vector<const WindowFields*>& declaredFields();
const std::vector<const WindowColumns*>& declaredColumns();

// What is wrong with a column against the registry's layout (empty when nothing).
QString columnProblem(const QString& table, const GridColumnDef& column);

// Every problem of every declaration, one line each ("FormX: ...").
QStringList declarationProblems();

} // namespace nq
