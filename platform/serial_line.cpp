#include "platform/serial_line.h"

#include <QSerialPort>
#include <QTimer>

#include <tuple>

namespace nq {

SerialLine::SerialLine() : port_(std::make_unique<QSerialPort>())
{
    QObject::connect(port_.get(), &QSerialPort::readyRead, port_.get(), [this] {
        // Bytes that came while onData ran the message loop (a question shown for
        // a call) raise no second readyRead: they are read here.
        while (port_->isOpen() && port_->bytesAvailable() > 0) {
            const QByteArray bytes = port_->readAll();
            if (onData)
                onData(bytes);
        }
    });
    QObject::connect(port_.get(), &QSerialPort::errorOccurred, port_.get(), [this](QSerialPort::SerialPortError e) {
        // A device that vanished reads as a resource error (EIO, ENXIO) or, when its
        // line hung up, as a read error that comes back at every wake-up: either
        // closes the line (after the signal, never inside it). Should a read error
        // ever be passing, the owner's reopening brings the line straight back.
        if ((e != QSerialPort::ResourceError && e != QSerialPort::ReadError) || !port_->isOpen())
            return;
        // An error met before a reopen says nothing about the line opened since.
        QTimer::singleShot(0, port_.get(), [this, opened = opened_] {
            if (!port_->isOpen() || opened != opened_)
                return;
            port_->close();
            if (onLost)
                onLost();
        });
    });
}

SerialLine::~SerialLine() = default;

bool SerialLine::open(const QString& device, const SerialSettings& settings, QString* why)
{
    close();
    port_->setPortName(device);
    port_->setBaudRate(settings.baud);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    ++opened_;
    if (!port_->open(QIODevice::ReadWrite)) {
        if (why)
            *why = port_->errorString();
        port_->clearError();
        return false;
    }
    // Refused by some devices (pseudo-terminals): the line works without them.
    std::ignore = port_->setDataTerminalReady(settings.dtr);
    std::ignore = port_->setRequestToSend(settings.rts);
    port_->clearError();
    return true;
}

void SerialLine::close()
{
    if (port_->isOpen())
        port_->close();
    port_->clearError();
}

bool SerialLine::isOpen() const
{
    return port_->isOpen();
}

bool SerialLine::write(const QByteArray& bytes)
{
    return port_->isOpen() && port_->write(bytes) == bytes.size();
}

} // namespace nq
