// One NQCaller per PC: a lock file and a local socket, both named from the user and
// the program folder (each program folder's LOG is one PC). The first start holds
// both; a second start finds the lock held, asks the first to raise its window
// ("raise") and ends.
//
// Never here: what raising shows (the tray window decides).
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace nq {

class SingleInstance : public QObject {
public:
    explicit SingleInstance(const QString& program, QObject* parent = nullptr);
    ~SingleInstance() override;

    enum class Claim {
        Mine,       // this process is the one instance (and now listens for "raise")
        Raised,     // another holds it and raised its window
        NoAnswer,   // another holds it and did not answer
    };
    Claim claim();
    std::function<void()> onRaise;

private:
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

} // namespace nq
