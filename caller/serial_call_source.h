// The serial caller-ID devices of one PC as one call source: the ports COM1 to
// COM5 that the settings enable (CIDP1..CIDP5), opened with the line parameters of
// the one device model (CIDIS), each received stretch of bytes handed to that
// model's parser (cid_parsers.h), its calls to `deliver` and its test answers and
// port news to `status`.
//
// COM1..COM5 name devices per PC: section PORT of KVCALLER.INI beside the program,
// keys COM1..COM5, by default /dev/ttyS0../dev/ttyS4 (COM1..COM5 on Windows).
//
// A port whose device is absent at the start, or disappears later, is reported,
// forgets its half frames and is tried again under its configured name every
// kRetryMs until it opens; the other ports go on meanwhile. A USB adapter plugged
// in after the program started is so taken up like one plugged in again.
//
// Frames whose number is no phone number (line noise) are dropped and counted per
// port; the count is told in the status at most every kNoiseReportMs.
//
// Never here: the meaning of the bytes (the parsers), the call log.
#pragma once

#include "caller/call_source.h"
#include "caller/cid_parsers.h"
#include "platform/serial_line.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>

class QTimer;

namespace nq {

inline constexpr const char* kPortSection = "PORT";

// The device name of COM<port> (1..5) on this PC.
QString serialDeviceName(int port);

class SerialCallSource : public CallSource {
public:
    static constexpr int kRetryMs = 3000;
    static constexpr int kNoiseReportMs = 5000;

    SerialCallSource();
    ~SerialCallSource() override;

    void start(const CallerSettings& settings) override;
    void stop() override;
    void test(const CallerSettings& settings) override;

    // "Y" when the port is open, else "N".
    QString portState(int port) const;
    // The frames of the port dropped as noise since the start.
    int noiseCount(int port) const;

private:
    struct Port {
        int number = 0;
        bool enabled = false;
        QString device;
        QString state = QStringLiteral("N");
        SerialLine line;
        QTimer* retry = nullptr;
        int noise = 0;
        bool noiseUntold = false;
        QTimer* noiseReport = nullptr;   // runs while reports are held back
    };
    QObject owner_;   // parent of the retry timers
    std::array<std::unique_ptr<Port>, 5> ports_;
    std::unique_ptr<CidParser> parser_;
    QString model_;

    void say(const QStringList& lines);
    void opened(Port& port);
    void received(Port& port, const QByteArray& bytes);
    void lost(Port& port);
    void tryAgain(Port& port);
    void noise(Port& port);
    void noiseReportDue(Port& port);
    void sendToEnabled(const QByteArray& bytes);
};

} // namespace nq
