#include "shell/caller_link_server.h"

#include "common/module_hooks.h"
#include "common/settings/messages.h"
#include "shell/working_windows.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

namespace nq {

namespace {

// Information boxes of the window that takes the request become the reply, which
// the caller-ID program shows; questions still go to this program's user.
class ReplySink : public MessageSink {
public:
    explicit ReplySink(MessageSink& next) : next_(next) {}
    bool present(const MessageRequest& request) override
    {
        if (request.kind == MessageKind::Question)
            return next_.present(request);
        if (!texts.isEmpty())
            texts += QLatin1Char('\r');
        texts += request.text;
        return true;
    }
    QString texts;

private:
    MessageSink& next_;
};

void bringToFront(const QString& windowName)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == windowName && w->isVisible()) {
            w->showNormal();
            w->raise();
            w->activateWindow();
        }
}

} // namespace

CallerLinkServer::CallerLinkServer(QObject* parent) : QObject(parent) {}

CallerLinkServer::~CallerLinkServer() = default;

bool CallerLinkServer::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = instanceName(QStringLiteral("NQRun"));
    // A user-only socket is put in place by renaming, which would silently take the
    // name from a running NQRun: ask first. A name left by one that died answers nobody.
    if (sendRequest(QStringLiteral("NQRun"), {QStringLiteral("ping")}, 500))
        return false;
    QLocalServer::removeServer(name);
    if (!server_->listen(name))
        return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (socket->bytesAvailable() > 0)
                read(socket);
        }
    });
    return true;
}

void CallerLinkServer::read(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > 4096)
            socket->abort();   // no request is that long
        return;
    }
    QByteArray line = socket->readLine(4096);
    // Only the line's end goes: an empty last field leaves a tab at the end.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const QStringList fields = QString::fromUtf8(line).split(QLatin1Char('\t'));
    socket->write(handle(fields).toUtf8() + "\n");
    socket->flush();
}

QString CallerLinkServer::handle(const QStringList& fields)
{
    if (fields.size() == 1 && fields[0] == QLatin1String("ping"))
        return QString::fromLatin1(kCallerReplyOk);
    QString why;
    const std::optional<CallerRequest> request = parseRequest(fields, &why);
    if (!request)
        return QStringLiteral("요청을 처리할 수 없습니다: ") + why;
    if (request->verb == CallerRequest::Verb::Count)
        return QString::number(ready_ ? CountWorkingWindows() : 0);
    if (request->verb == CallerRequest::Verb::CloseThenOpen) {
        CallerRequest open = *request;
        open.verb = CallerRequest::Verb::Open;
        if (!ready_) {
            held_.push_back(open);   // nothing is open yet to be closed
            return QString::fromLatin1(kCallerReplyOk);
        }
        // The closing may ask the user (a pending edit): the caller-ID program is
        // answered first, and this program shows what the windows say.
        QTimer::singleShot(0, this, [this, open] {
            // A window that stayed open (its edit kept) has told the user why; the
            // record does not open over it.
            if (!CloseWorkingWindows())
                return;
            if (const QString reply = carryOut(open); reply != QLatin1String(kCallerReplyOk))
                ShowMessageOK(reply);
        });
        return QString::fromLatin1(kCallerReplyOk);
    }
    if (!ready_) {
        held_.push_back(*request);
        return QString::fromLatin1(kCallerReplyOk);
    }
    return carryOut(*request);
}

void CallerLinkServer::setReady(QWidget* owner)
{
    owner_ = owner;
    ready_ = true;
    const std::vector<CallerRequest> held = std::move(held_);
    held_.clear();
    for (const CallerRequest& r : held) {
        const QString reply = carryOut(r);
        // Nobody waits for the reply of a held request: its message is shown here.
        if (reply != QLatin1String(kCallerReplyOk))
            ShowMessageOK(reply);
    }
}

QString CallerLinkServer::carryOut(const CallerRequest& r)
{
    ReplySink sink(messageSink());
    QString window;
    {
        ScopedMessageSink replies(sink);
        ModuleHooks& hooks = moduleHooks();
        const bool company = r.kind == QLatin1String("C");
        switch (r.verb) {
        case CallerRequest::Verb::Open:
            window = company ? QStringLiteral("FormCorpMain") : QStringLiteral("FormNQPoint");
            (company ? hooks.locateCompany : hooks.locateCustomer)(owner_, r.phone, r.seri, r.callKey);
            break;
        case CallerRequest::Verb::New:
            window = company ? QStringLiteral("FormCorpMain") : QStringLiteral("FormNQPoint");
            (company ? hooks.newCompanyFromCall : hooks.newCustomerFromCall)(r.phone, r.callKey);
            break;
        case CallerRequest::Verb::Consultation:
            window = QStringLiteral("FormKVFront");
            // The journal numbers customers only: a company's call has no number there.
            hooks.newConsultationFromCall(company ? QString() : r.seri, r.name, r.phone);
            break;
        case CallerRequest::Verb::Count:
        case CallerRequest::Verb::CloseThenOpen: break;   // answered in handle()
        }
    }
    bringToFront(window);
    return sink.texts.isEmpty() ? QString::fromLatin1(kCallerReplyOk) : sink.texts;
}

} // namespace nq
