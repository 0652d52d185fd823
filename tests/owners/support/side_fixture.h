// Records and tables for the tests of the customer side records: every installed
// table created empty in the data folder, one record appended with its fields, the
// rows a table shows.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace nq::test {

// Creates every installed table, empty, in the folder.
void createInstalledTables(const QString& dataFolder);
// Creates every registered table, empty and in its own layout, in the folder (with
// the subfolders they lie in).
void createRegisteredTables(const QString& dataFolder);

// Appends one record to a registered table of the data folder of the settings.
void addRecord(const char* file, std::initializer_list<std::pair<const char*, QString>> values);

// Every record of a registered table of the data folder of the settings deleted.
void emptyTable(const char* file);

// The records a registered table of the data folder shows (deleted ones hidden).
int liveRows(const char* file);

// The planner memo of a day "YYYY.MM.DD" of the data folder, its lines joined by
// "|"; "-" when the day has no row.
QString plannerMemo(const QString& date);
// "HH:MM text" of each filled time slot of the day, in slot order (the text trimmed,
// a slot with a time alone "HH:MM").
QStringList plannerSlots(const QString& date);

} // namespace nq::test
