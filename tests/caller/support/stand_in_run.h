// NQRun as the caller link sees it: a local socket of this user and program folder,
// on a thread of its own (the sender waits for the reply), that records every request
// line and answers it with a fixed reply, or with what a function makes of the line.
#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

namespace nq::test {

class StandInRun : public QThread {
public:
    explicit StandInRun(QString reply);
    explicit StandInRun(std::function<QString(const QString& line)> reply);
    ~StandInRun() override;
    // Starts the thread and returns once the socket listens.
    void startListening();
    QStringList requests() const;

protected:
    void run() override;

private:
    std::function<QString(const QString&)> reply_;
    std::atomic<bool> listening_{false};
    mutable std::mutex lock_;
    QStringList requests_;
};

} // namespace nq::test
