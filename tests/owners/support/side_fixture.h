// Records and tables for the tests of the customer side records: every installed
// table created empty in the data folder, one record appended with its fields, the
// rows a table shows.
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

namespace nq::test {

// Creates every installed table, empty, in the folder.
void createInstalledTables(const QString& dataFolder);

// Appends one record to a registered table of the data folder of the settings.
void addRecord(const char* file, std::initializer_list<std::pair<const char*, QString>> values);

// The records a registered table of the data folder shows (deleted ones hidden).
int liveRows(const char* file);

} // namespace nq::test
