// A caller-ID device played on a pseudo-terminal: a COM port set to the slave's name
// is opened by the program, and what the test writes to the master arrives as the
// device's frames; what the program writes back is read there.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace nq::test {

// Runs the events until `done` holds; false when `ms` ran out first.
bool waitUntil(const std::function<bool()>& done, int ms = 5000);

// The device side of one port.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const QString& slave() const { return slave_; }
    void close();
    void write(const QByteArray& bytes);
    // What the program wrote, until `want` bytes came or the time ran out (the
    // window's events run meanwhile).
    QByteArray read(qsizetype want, int ms = 3000);

private:
    int master_ = -1;
    QString slave_;
};

} // namespace nq::test
