/*
 * Helpers for tests that run several seats at once. startSeat starts this same test binary again
 * with a gtest filter and extra environment. seatFinished and waitForFile let the parent and the
 * children wait on each other. While a TouchWhenWaiting lives, it is the lock-wait watch, so a
 * seat blocked on another seat's lock says so by creating a marker file.
 */
#include "support/seats.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QThread>
#include <gtest/gtest.h>

#include <cctype>

namespace nq::test {

std::unique_ptr<QProcess> startSeat(const QString& gtestFilter, const std::map<QString, QString>& environment)
{
    auto process = std::make_unique<QProcess>();
    // The child inherits this process's environment; a name given in `environment` replaces the
    // inherited value.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : environment)
        env.insert(name, value);
    process->setProcessEnvironment(env);
    // Merged channels put the child's stderr into its stdout, so one read gives the whole gtest
    // output.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
    EXPECT_TRUE(process->waitForStarted());
    return process;
}

bool seatFinished(QProcess& seat, int ms)
{
    // waitForFinished says false for a process already seen ended, so its exit status decides
    // instead; a crashed child gives false.
    if (seat.state() == QProcess::NotRunning)
        return seat.exitStatus() == QProcess::NormalExit;
    return seat.waitForFinished(ms);
}

bool waitForFile(const QString& path, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path)) {
        if (timer.elapsed() > ms)
            return false;
        QThread::usleep(200);
    }
    return true;
}

void touchFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TouchWhenWaiting::TouchWhenWaiting(QString marker) : marker_(std::move(marker))
{
    xb::setLockWaitWatch(this);
}

TouchWhenWaiting::~TouchWhenWaiting()
{
    xb::setLockWaitWatch(nullptr);
}

bool TouchWhenWaiting::waiting(const xb::LockWaitState&)
{
    if (!told_)
        touchFile(marker_);
    told_ = true;
    return true;
}

std::string caseTestName(const std::string& caseName)
{
    std::string name;
    for (const char ch : caseName)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            name += ch;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    // Trailing separators are dropped, so "memo: " gives "memo", not "memo_".
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

} // namespace nq::test
