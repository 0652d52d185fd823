/*
 * Builds and opens the small NUMS.DBF fixture. xb::Table::create writes the empty file with
 * numberedFields. The records are then added through a table that openNumberedTable opens with the
 * KVM05 tag, so the tag is maintained while they go in. fieldByRecord walks the physical record
 * numbers and then goes back to the record it started on.
 */
#include "support/numbered_table.h"

#include "common/windows/form_change_no.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "xbase/table.h"

#include <gtest/gtest.h>

namespace nq::test {

xb::FieldList numberedFields()
{
    return {charField("KVM05", 10), charField("KVM01", 20), charField("GRP", 1), charField("KVM99", 4)};
}

xb::TagList numberedTags()
{
    return {tag("KVM05")};
}

void createNumberedTable(const QString& folder, int count)
{
    const QString path = folder + QStringLiteral("/NUMS.DBF");
    // If creation fails, the ASSERT returns before any open is attempted.
    auto created = xb::Table::create(path.toStdString(), numberedFields());
    ASSERT_TRUE(created.ok()) << created.message();
    QtTable table;
    openNumberedTable(folder, table);
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(table.append().ok());
        // The number is passed through ManagementNumber rather than stored as plain digits.
        ASSERT_TRUE(table.setText(QStringLiteral("KVM05"), ManagementNumber(QString::number(i))).ok());
        ASSERT_TRUE(table.setText(QStringLiteral("KVM01"), QStringLiteral("이름%1").arg(i)).ok());
        ASSERT_TRUE(table.setText(QStringLiteral("GRP"), i % 2 ? QStringLiteral("A") : QStringLiteral("B")).ok());
        ASSERT_TRUE(table.commit().ok());
    }
    // A single unlock after the loop releases the lock still held on the last record appended.
    ASSERT_TRUE(table.unlockRecord().ok());
}

void openNumberedTable(const QString& folder, QtTable& table)
{
    table.setFolder(folder);
    table.setTableName(QStringLiteral("NUMS.DBF"));
    // Opened with the KVM05 tag list, false and 0; a failure returns from the helper and leaves
    // the table unopened for the caller.
    const xb::Status opened = table.openIndexed(numberedTags(), false, 0);
    ASSERT_TRUE(opened.ok()) << opened.message();
}

QStringList fieldByRecord(QtTable& table, const QString& field)
{
    // When recNo is 0, the final go is skipped and the table is left on the last record read.
    const std::uint32_t current = table.recNo();
    QStringList values;
    // Reads by go(r) over 1 through recordCount, so the active tag and filter neither skip nor
    // reorder records; three records give their values for records 1, 2 and 3.
    for (std::uint32_t r = 1; r <= table.recordCount(); ++r) {
        EXPECT_TRUE(table.go(r).ok());
        values << table.trimmed(field);
    }
    if (current) {
        EXPECT_TRUE(table.go(current).ok());
    }
    return values;
}

} // namespace nq::test
