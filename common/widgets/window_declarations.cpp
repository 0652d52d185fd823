/*
 * Keeps every window's field and column declarations for the life of the program and checks them
 * all against the registry. declareFields and declareColumns move a declaration into a
 * function-local deque and record its address in a parallel list. declaredFields and
 * declaredColumns hand those lists out in declaration order. declarationProblems walks both lists,
 * asks bindingProblem of each binding and columnProblem of each column, and prefixes every problem
 * with its window's name.
 */
#include "common/widgets/window_declarations.h"

#include "common/data/table_registry.h"

#include <deque>

namespace nq {
namespace {

// Deques: a declaration never moves once made, so the references handed out stay good.
std::deque<WindowFields>& fieldStore()
{
    static std::deque<WindowFields> store;
    return store;
}

std::deque<WindowColumns>& columnStore()
{
    static std::deque<WindowColumns> store;
    return store;
}

// The pointers here stay valid because push_back on a deque never moves the elements already in
// it.
std::vector<const WindowFields*>& fieldList()
{
    static std::vector<const WindowFields*> list;
    return list;
}

std::vector<const WindowColumns*>& columnList()
{
    static std::vector<const WindowColumns*> list;
    return list;
}

} // namespace

const WindowFields& declareFields(WindowFields fields)
{
    // The declaration is moved in first and its address taken from back(), so the list and the
    // store always grow together.
    fieldStore().push_back(std::move(fields));
    fieldList().push_back(&fieldStore().back());
    return fieldStore().back();
}

const WindowColumns& declareColumns(WindowColumns columns)
{
    columnStore().push_back(std::move(columns));
    columnList().push_back(&columnStore().back());
    return columnStore().back();
}

const std::vector<const WindowFields*>& declaredFields()
{
    return fieldList();
}

const std::vector<const WindowColumns*>& declaredColumns()
{
    return columnList();
}

QString columnProblem(const QString& table, const GridColumnDef& column)
{
    // A computed column has no field to look up, so it never reports a problem.
    if (column.computed)
        return {};
    // A column shows what the field holds: any field will do, as long as it is there.
    return fieldProblem(table, column.field);
}

QStringList declarationProblems()
{
    QStringList problems;
    for (const WindowFields* fields : declaredFields())
        for (const BindingDef& binding : fields->bindings)
            if (const QString problem = bindingProblem(fields->table, binding); !problem.isEmpty())
                problems << fields->window + QStringLiteral(": ") + problem;
    for (const WindowColumns* columns : declaredColumns())
        for (const GridColumnDef& column : columns->columns)
            if (const QString problem = columnProblem(columns->table, column); !problem.isEmpty())
                problems << columns->window + QStringLiteral(": column ") + problem;
    return problems;
}

} // namespace nq
