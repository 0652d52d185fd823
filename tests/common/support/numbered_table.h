// Small tables for the renumbering and selection tests: records with a management
// number (KVM05, its tag of the same name), a name, a group letter and a mark field.
#pragma once

#include "xbase/schema.h"

#include <QString>
#include <QStringList>

namespace nq {
class QtTable;
}

namespace nq::test {

// The fixture layout and its tag.
xb::FieldList numberedFields();
xb::TagList numberedTags();

// Creates <folder>/NUMS.DBF with `count` records: record i has the number i
// (right-aligned in ten characters), the name "이름<i>", the group "A" for odd i and
// "B" for even i, and no mark.
void createNumberedTable(const QString& folder, int count);

// Opens <folder>/NUMS.DBF shared, in record order, on its first record.
void openNumberedTable(const QString& folder, QtTable& table);

// The trimmed values of a field in record order (whatever the table's order and filter).
QStringList fieldByRecord(QtTable& table, const QString& field);

} // namespace nq::test
