// Several seats on one data folder in one test: the test program starts itself
// again as a child process running one named test, and the processes meet through
// marker files in a shared folder.
#pragma once

#include <QProcess>
#include <QString>

#include <map>
#include <memory>

namespace nq::test {

// Starts this test program again running one test, with extra environment.
std::unique_ptr<QProcess> startSeat(const QString& gtestFilter, const std::map<QString, QString>& environment);

// Waits until the file exists (polling closely, so seats released by one file start
// together); false after `ms` milliseconds.
bool waitForFile(const QString& path, int ms);

// Creates an empty marker file.
void touchFile(const QString& path);

} // namespace nq::test
