#include "support/side_fixture.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

namespace nq::test {

void createInstalledTables(const QString& dataFolder)
{
    for (const TableDef* def : installedTables())
        createTable(dataFolder + "/" + QString::fromStdString(def->file), def->fields);
}

void addRecord(const char* file, std::initializer_list<std::pair<const char*, QString>> values)
{
    QtTable t;
    ASSERT_TRUE(OpenRegisteredTable(*findTable(file), GetDataFolder(), t, true, false).ok()) << file;
    ASSERT_TRUE(t.append().ok());
    for (const auto& [field, value] : values)
        ASSERT_TRUE(t.setText(field, value).ok()) << field;
    ASSERT_TRUE(t.unlockRecord().ok());
    ASSERT_TRUE(t.commit().ok());
}

int liveRows(const char* file)
{
    QtTable t;
    EXPECT_TRUE(OpenRegisteredTable(*findTable(file), GetDataFolder(), t, false, false).ok());
    int n = 0;
    xb::Status s;
    for (s = t.goTop(); s && !t.eof(); s = t.skip())
        ++n;
    EXPECT_TRUE(s.ok());
    return n;
}

} // namespace nq::test
