/*
 * Gives each code-table test a fresh KVWITH table, created from the field list the table registry
 * holds for it. Every helper then opens its own QtTable on the data folder, so each one sees what
 * earlier helpers committed. SetUp must run before any helper, because the table file exists only
 * after it.
 */
#include "support/code_table_fixture.h"

#include "common/data/code_table.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"

namespace nq::test {

void CodeTableTest::SetUp()
{
    DataFolderTest::SetUp();
    // The base SetUp has to come first, since it provides the data folder that dataFile points
    // into.
    createTable(dataFile(QString::fromLatin1(kCodeTableFile)), findTable(kCodeTableFile)->fields);
}

void CodeTableTest::addRecords(const std::vector<std::map<QString, QString>>& rows)
{
    QtTable table;
    // An ASSERT failure returns from this helper at once, and rows committed before that stay in
    // the table.
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    for (const auto& row : rows) {
        ASSERT_TRUE(table.append().ok());
        for (const auto& [field, value] : row)
            ASSERT_TRUE(table.setText(field, value).ok()) << field.toStdString();
        // Each record is committed and unlocked before the next append, so nothing stays locked
        // for the later readers.
        ASSERT_TRUE(table.commit().ok());
        ASSERT_TRUE(table.unlockRecord().ok());
    }
}

void CodeTableTest::addColumn(const QString& field, const QStringList& values)
{
    std::vector<std::map<QString, QString>> rows;
    for (const QString& v : values)
        rows.push_back({{field, v}});
    addRecords(rows);
}

QStringList CodeTableTest::column(const QString& field)
{
    QtTable table;
    EXPECT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    const xb::Result<QStringList> read = readCodeColumn(table, field);
    // When the read fails, its message is reported and an empty list is returned, so the caller's
    // comparison fails instead of dereferencing a failed result.
    EXPECT_TRUE(read) << read.message();
    QStringList values = read ? *read : QStringList();
    for (QString& v : values)
        v = v.trimmed();
    return values;
}

unsigned CodeTableTest::recordCount()
{
    QtTable table;
    EXPECT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    // The count comes through a handle of its own, so it includes every record committed by
    // addRecords.
    return table.recordCount();
}

} // namespace nq::test
