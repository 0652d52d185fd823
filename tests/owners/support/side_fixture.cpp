/*
 * Builds and inspects the tables behind the customer-record tests. The two create helpers lay
 * empty tables into an explicit folder. The record helpers and the planner readers open tables
 * from GetDataFolder() instead, so the tables must first be created in that same folder. Every
 * helper opens its own QtTable and closes it on return. Failing ASSERTs inside these void helpers
 * end only the helper, leaving the failure recorded on the test.
 */
#include "support/side_fixture.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "support/table_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace nq::test {

void createInstalledTables(const QString& dataFolder)
{
    for (const TableDef* def : installedTables())
        createTable(dataFolder + "/" + QString::fromStdString(def->file), def->fields);
}

void createRegisteredTables(const QString& dataFolder)
{
    for (const TableDef& def : registeredTables()) {
        const QString path = dataFolder + "/" + QString::fromStdString(def.file);
        // A file entry may carry a subfolder, e.g. "SUB/X.DBF"; the directory part,
        // dataFolder/SUB, is made before the table is created in it.
        QDir().mkpath(QFileInfo(path).path());
        createTable(path, layoutFor(def));
    }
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

void emptyTable(const char* file)
{
    QtTable t;
    ASSERT_TRUE(OpenRegisteredTable(*findTable(file), GetDataFolder(), t, true, false).ok()) << file;
    // The walk ends on eof or on the first failing status. Each record is locked, deleted,
    // unlocked and committed before the next skip.
    for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip()) {
        ASSERT_TRUE(t.lockRecord().ok());
        ASSERT_TRUE(t.deleteRecord().ok());
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }
}

int liveRows(const char* file)
{
    QtTable t;
    // EXPECT rather than ASSERT because the function returns a value. The status is kept outside
    // the loop, so the check after it tells a walk that reached eof from one stopped by an error.
    EXPECT_TRUE(OpenRegisteredTable(*findTable(file), GetDataFolder(), t, false, false).ok());
    int n = 0;
    xb::Status s;
    for (s = t.goTop(); s && !t.eof(); s = t.skip())
        ++n;
    EXPECT_TRUE(s.ok());
    return n;
}

namespace {

// The year table of the day, standing on its row; false when it has none.
bool onPlannerDay(QtTable& t, const QString& date)
{
    // The year table comes from the first four characters, "2024.05.05" → 2024. A hit counts only
    // if the row's trimmed DATE also equals the date exactly.
    if (!OpenTableScheduleYear(GetDataFolder(), t, false, false, date.left(4).toInt()).ok() || !t.setOrder("DATE").ok())
        return false;
    const auto hit = t.seek(date);
    return hit.ok() && *hit && t.trimmed("DATE") == date;
}

} // namespace

QString plannerMemo(const QString& date)
{
    QtTable t;
    // CRLF is replaced before lone LF. "a\r\nb" becomes "a|b", whereas the other order would give
    // "a\r|b".
    return onPlannerDay(t, date) ? t.memo("MEMO1").replace("\r\n", "|").replace('\n', '|') : QString("-");
}

QStringList plannerSlots(const QString& date)
{
    QtTable t;
    EXPECT_TRUE(onPlannerDay(t, date)) << date.toStdString();
    QStringList filled;
    // Slot names are zero-padded, i = 7 → "H07" and "T07". A time of only colons and blanks, as an
    // empty "  :  ", counts as empty. So "09:30" alone is kept as "09:30", and "10:00" with "회의"
    // becomes "10:00 회의".
    for (int i = 1; i <= 30; ++i) {
        const QString time = t.text(QStringLiteral("H%1").arg(i, 2, 10, QLatin1Char('0')));
        const QString text = t.trimmed(QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0')));
        if (!text.isEmpty() || !QString(time).remove(':').trimmed().isEmpty())
            filled << (time + " " + text).trimmed();
    }
    return filled;
}

} // namespace nq::test
