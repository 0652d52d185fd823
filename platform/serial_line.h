// One serial line read and written by the programs (a COM port, a USB adapter, a
// pseudo-terminal in the tests), over QSerialPort. Received bytes and the loss of
// the device (adapter pulled, link gone) come back through callbacks on the thread
// that owns the line. A DTR or RTS setting the device refuses (a pseudo-terminal
// refuses both) does not fail the open: the line works without it.
//
// Never here: what the bytes mean, retrying a lost line (the caller decides).
//
//     SerialLine line;
//     line.onData = [](const QByteArray& bytes) { ... };
//     if (!line.open("/dev/ttyUSB0", {19200, true, false}, &why)) ...
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QSerialPort;

namespace nq {

struct SerialSettings {
    int baud = 19200;   // 8 data bits, no parity, 1 stop bit, no flow control
    bool dtr = true;
    bool rts = false;
};

class SerialLine {
public:
    SerialLine();
    ~SerialLine();
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Opens the device (closing it first when open); false with the reason in *why.
    bool open(const QString& device, const SerialSettings& settings, QString* why = nullptr);
    void close();
    bool isOpen() const;
    // Queues the bytes; false when the line is closed or refused them.
    bool write(const QByteArray& bytes);

    std::function<void(const QByteArray& bytes)> onData;
    // The device went away; the line is closed when this runs.
    std::function<void()> onLost;

private:
    std::unique_ptr<QSerialPort> port_;
    unsigned opened_ = 0;   // counts the opens
};

} // namespace nq
