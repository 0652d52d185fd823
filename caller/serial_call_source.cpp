/*
 * Owns five Port records, each with a serial line, a retry timer and a noise-report timer, all
 * created once in the constructor. start builds the model's parser and opens each enabled port.
 * Bytes from a line go through received to the parser, whose events become delivered calls, status
 * lines or acknowledgements written to every open enabled port. A lost or unopenable port is
 * retried by its timer through tryAgain until opened succeeds.
 */
#include "caller/serial_call_source.h"

#include "common/settings/app_folders.h"
#include "platform/clock.h"
#include "platform/ini_file.h"

#include <QTimer>

namespace nq {

QString serialDeviceName(int port)
{
#ifdef Q_OS_WIN
    const QString fallback = QStringLiteral("COM%1").arg(port);
#else
    // Outside Windows, numbering starts at ttyS0: port 1 falls back to /dev/ttyS0 and port 5 to
    // /dev/ttyS4.
    const QString fallback = QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
    return IniFile(settingsFile(QString::fromLatin1(kCallerIniName)))
        .readString(QString::fromLatin1(kPortSection), QStringLiteral("COM%1").arg(port), fallback)
        .trimmed();
}

SerialCallSource::SerialCallSource()
{
    for (int i = 0; i < 5; ++i) {
        // Ports live on the heap behind unique_ptr and are never replaced, so the &p captured by
        // the callbacks stays valid until destruction.
        auto port = std::make_unique<Port>();
        Port& p = *port;
        p.number = i + 1;
        p.line.onData = [this, &p](const QByteArray& bytes) { received(p, bytes); };
        p.line.onLost = [this, &p] { lost(p); };
        p.retry = new QTimer(&owner_);
        p.retry->setInterval(kRetryMs);
        QObject::connect(p.retry, &QTimer::timeout, &owner_, [this, &p] { tryAgain(p); });
        p.noiseReport = new QTimer(&owner_);
        p.noiseReport->setInterval(kNoiseReportMs);
        QObject::connect(p.noiseReport, &QTimer::timeout, &owner_, [this, &p] { noiseReportDue(p); });
        ports_[std::size_t(i)] = std::move(port);
    }
}

SerialCallSource::~SerialCallSource()
{
    stop();
}

// Status lines are dropped when no status callback is set.
void SerialCallSource::say(const QStringList& lines)
{
    if (status)
        for (const QString& line : lines)
            status(line);
}

void SerialCallSource::start(const CallerSettings& settings)
{
    // Closing everything first lets start run again with new settings; the parser is then rebuilt
    // for the new model.
    stop();
    model_ = settings.value(QStringLiteral("CIDIS"));
    parser_ = CidParser::forModel(model_, settings.on(QStringLiteral("MOSON")));
    for (auto& port : ports_) {
        Port& p = *port;
        p.state = QStringLiteral("N");
        p.enabled = settings.on(QStringLiteral("CIDP%1").arg(p.number));
        if (!p.enabled)
            continue;
        p.device = serialDeviceName(p.number);
        const CidLineParameters line = cidLineParameters(model_);
        QString why;
        if (!p.line.open(p.device, {line.baud, line.dtr, line.rts}, &why)) {
            // An adapter plugged in later is taken up like one plugged in again.
            say(statusLinesOfOpen(p.number, model_, false) << statusLineOfWaiting(kRetryMs / 1000));
            p.retry->start();
            continue;
        }
        opened(p);
    }
}

void SerialCallSource::opened(Port& p)
{
    say(statusLinesOfOpen(p.number, model_, true));
    p.state = QStringLiteral("Y");
    // The open request goes to every enabled open port, so each port that opens later sends it
    // again to the ones already open.
    if (parser_ && !parser_->openRequest().isEmpty())
        sendToEnabled(parser_->openRequest());
}

void SerialCallSource::stop()
{
    for (auto& port : ports_) {
        port->retry->stop();
        port->noiseReport->stop();
        port->noise = 0;
        port->noiseUntold = false;
        port->line.close();
        port->state = QStringLiteral("N");
        if (parser_)
            parser_->reset(port->number);
    }
}

void SerialCallSource::test(const CallerSettings& settings)
{
    const QString model = settings.value(QStringLiteral("CIDIS"));
    // The message for model "1" tells the user that no device is set.
    if (model == QLatin1String("1")) {
        say({QString(), QStringLiteral(" 환경설정에서 단말기 종류를 설정하십시오"),
             QStringLiteral(" 현재 지정된 단말기가 없습니다.")});
        return;
    }
    if (!parser_)
        return;
    const QByteArray request = parser_->testRequest();
    if (!request.isEmpty())
        sendToEnabled(request);
}

QString SerialCallSource::portState(int port) const
{
    // Port numbers outside 1..5 read as closed.
    return port >= 1 && port <= 5 ? ports_[std::size_t(port - 1)]->state : QStringLiteral("N");
}

int SerialCallSource::noiseCount(int port) const
{
    return port >= 1 && port <= 5 ? ports_[std::size_t(port - 1)]->noise : 0;
}

void SerialCallSource::sendToEnabled(const QByteArray& bytes)
{
    // Writes go only to ports that are both enabled and open; a port waiting for a retry gets
    // nothing.
    for (auto& port : ports_)
        if (port->enabled && port->line.isOpen())
            std::ignore = port->line.write(bytes);   // a device that takes nothing answers nothing
}

void SerialCallSource::received(Port& p, const QByteArray& bytes)
{
    if (!parser_)
        return;   // no model: what arrives is ignored
    const QString answer = parser_->answerText();
    const std::vector<CidEvent> events = parser_->feed(p.number, bytes, currentDateTime());
    // Showing a call may run the message loop (pop-ups, questions): everything here
    // is a copy, so a port event or even a restart meanwhile changes nothing below.
    for (const CidEvent& e : events) {
        switch (e.kind) {
        case CidEvent::Call:
            if (deliver)
                deliver(e.call);
            break;
        case CidEvent::TestAnswer: say(statusLinesOfAnswer(answer, e.port, currentDateTime())); break;
        case CidEvent::Acknowledge: sendToEnabled(e.bytes); break;
        case CidEvent::Noise: noise(p); break;
        }
    }
}

void SerialCallSource::lost(Port& p)
{
    p.state = QStringLiteral("N");
    if (parser_)
        parser_->reset(p.number);
    say(statusLinesOfLoss(p.number));
    p.retry->start();
}

// The first drop is told at once, later ones at most every kNoiseReportMs: a noisy
// line must not bury the pane.
void SerialCallSource::noise(Port& p)
{
    // For example, drops at 0 s, 1 s and 2 s: the first is told at once with count 1, and the
    // timer fires at 5 s and tells count 3. With no further drop by 10 s the timer stops, so the
    // next drop is told at once.
    ++p.noise;
    if (p.noiseReport->isActive()) {
        p.noiseUntold = true;
        return;
    }
    say({statusLineOfNoise(p.number, p.noise)});
    p.noiseReport->start();
}

void SerialCallSource::noiseReportDue(Port& p)
{
    if (!p.noiseUntold) {
        p.noiseReport->stop();
        return;
    }
    p.noiseUntold = false;
    say({statusLineOfNoise(p.number, p.noise)});
}

void SerialCallSource::tryAgain(Port& p)
{
    const CidLineParameters line = cidLineParameters(model_);
    // No reason is requested here, so repeated failures stay silent until the port opens.
    if (!p.line.open(p.device, {line.baud, line.dtr, line.rts}))
        return;
    p.retry->stop();
    opened(p);
}

} // namespace nq
