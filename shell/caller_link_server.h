// NQRun's end of the caller link (common/data/caller_link.h): a local socket of
// this user and program folder, listened on from the process start. Requests that
// arrive before the login and the main window are done are held (and answered "OK"
// at once) and carried out when setReady() is called; later ones are carried out on
// arrival and answered with "OK" or the message the module gave. A request that
// fails its checks is refused with the reason and does nothing.
//
// Never here: the windows themselves; requests reach them through the module hooks.
#pragma once

#include "common/data/caller_link.h"

#include <QObject>
#include <QString>

#include <vector>

class QLocalServer;
class QLocalSocket;

namespace nq {

class CallerLinkServer : public QObject {
public:
    explicit CallerLinkServer(QObject* parent = nullptr);
    ~CallerLinkServer() override;

    // False when another NQRun of this user and folder holds the name.
    bool listen();
    // From now on requests are carried out; the held ones first, in arrival order.
    void setReady(QWidget* owner);
    // Carries the request out through the module hooks; "OK" or the message shown.
    QString carryOut(const CallerRequest& request);
    // The reply to one line of fields (checks, then carries out or holds).
    QString handle(const QStringList& fields);

private:
    QLocalServer* server_ = nullptr;
    bool ready_ = false;
    QWidget* owner_ = nullptr;
    std::vector<CallerRequest> held_;

    void read(QLocalSocket* socket);
};

} // namespace nq
