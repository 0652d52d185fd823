// Several seats on one data folder in one test: the test program starts itself
// again as a child process running one named test, and the processes meet through
// marker files in a shared folder, or through a lock one holds and the other waits for.
#pragma once

#include "xbase/lock_wait.h"

#include <QProcess>
#include <QString>

#include <map>
#include <memory>
#include <string>

namespace nq::test {

// Starts this test program again running one test, with extra environment.
std::unique_ptr<QProcess> startSeat(const QString& gtestFilter, const std::map<QString, QString>& environment);

// Waits until the seat has ended, also one that ended while this process handled its
// events (QProcess::waitForFinished says false for a process already seen ended).
bool seatFinished(QProcess& seat, int ms);

// Waits until the file exists (polling closely, so seats released by one file start
// together); false after `ms` milliseconds.
bool waitForFile(const QString& path, int ms);

// Creates an empty marker file.
void touchFile(const QString& path);

// A table case's name as a test's name: its letters and digits, each run of anything
// else one "_" ("memo: both add a line" is memo_both_add_a_line).
std::string caseTestName(const std::string& caseName);

// While it lives, the first wait of this process for another seat's lock creates the
// marker file: the other seat, waiting for it, then goes on while this one waits.
class TouchWhenWaiting : public xb::LockWaitWatch {
public:
    explicit TouchWhenWaiting(QString marker);
    ~TouchWhenWaiting() override;
    bool waiting(const xb::LockWaitState&) override;
    void waitOver() override {}
    bool told() const { return told_; }

private:
    QString marker_;
    bool told_ = false;
};

} // namespace nq::test
