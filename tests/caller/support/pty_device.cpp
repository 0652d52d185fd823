/*
 * Plays the device side of a pseudo-terminal and lets tests wait while Qt events run. Pty keeps
 * the master and gives out the slave's name. read drains the nonblocking master inside waitUntil,
 * so the program under test keeps working while the test waits.
 */
#include "pty_device.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace nq::test {

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // `done` is checked before the timer, so a condition that already holds returns true even when
    // ms is zero.
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

Pty::Pty()
{
    char name[128] = {};
    int slave = -1;
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0)
        ADD_FAILURE() << "openpty failed";
    // The slave is closed here, and the master is made nonblocking so a read with nothing waiting
    // returns at once instead of stalling.
    slave_ = QString::fromLocal8Bit(name);
    ::close(slave);   // the program opens it by name
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty()
{
    close();
}

void Pty::close()
{
    if (master_ >= 0)
        ::close(master_);
    master_ = -1;
}

void Pty::write(const QByteArray& bytes)
{
    ASSERT_EQ(::write(master_, bytes.data(), size_t(bytes.size())), bytes.size());
}

QByteArray Pty::read(qsizetype want, int ms)
{
    QByteArray got;
    waitUntil(
        [&] {
            char buffer[256];
            // Drains what is there; on an empty nonblocking master read returns -1 and the loop
            // ends until the next poll.
            for (ssize_t n; (n = ::read(master_, buffer, sizeof buffer)) > 0;)
                got.append(buffer, n);
            return got.size() >= want;
        },
        ms);
    return got;
}

} // namespace nq::test
