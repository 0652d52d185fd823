// The frame parsers of the five serial caller-ID device models. A parser is fed the
// bytes of one port as they arrive (any split: a frame over many reads, several
// frames in one read) and gives back what they meant: calls, answers to a device
// test, and acknowledgements to send. It keeps its half frames per port (and per
// line for the four-line box), so the ports of one PC never mix.
//
// What garbage can do here, and what it cannot:
//   - an end byte with no open frame is skipped, and the bytes behind it are read;
//   - a frame buffer that passes kFrameCap bytes without an end byte is dropped up
//     to the next start byte;
//   - a time stamp that is no real date and time takes the PC's clock;
//   - a frame whose number is no phone number (IsCallerNumber) is no call: it comes
//     out as Noise, for the port's count, never as a call.
//
// Never here: reading or writing a port, the clock (the caller passes `now`), the
// call log, the status pane (statusLinesOf* build its lines as text).
//
//     auto parser = CidParser::forModel("7", settings.on("MOSON"));
//     for (const CidEvent& e : parser->feed(port, bytes, currentDateTime())) ...
#pragma once

#include "caller/call_log.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace nq {

// A frame longer than this without its end byte is garbage.
inline constexpr int kFrameCap = 256;

// The five bytes with which the Call Keeper masks its frames (byte k of a frame
// with byte k modulo 5). Not yet read from a real device: until someone does, this
// value only decodes frames masked with it (the tests' frames).
inline constexpr std::array<std::uint8_t, 5> kCallKeeperMask = {0x5A, 0xC3, 0x17, 0x8E, 0x61};

// What one stretch of bytes meant.
struct CidEvent {
    enum Kind {
        Call,         // `call` is to be logged
        TestAnswer,   // the device on `port` answered a test
        Acknowledge,  // `bytes` go to every open port that the settings enable
        Noise,        // a frame on `port` whose number is no phone number: dropped
    };
    Kind kind = Call;
    int port = 0;
    IncomingCall call;
    QByteArray bytes;
};

class CidParser {
public:
    virtual ~CidParser() = default;

    // The parser of a model code ("4", "5", "7", "8", "9"); null for any other
    // code, whose ports open and ignore what arrives. `pcClock` (MOSON) makes model
    // 7's live calls take the PC's time.
    static std::unique_ptr<CidParser> forModel(const QString& model, bool pcClock = false);

    // The bytes of one port (NUL bytes are dropped first, but for the Call Keeper).
    std::vector<CidEvent> feed(int port, QByteArrayView bytes, const QDateTime& now);
    // Drops the half frames of a port (the port was lost or closed).
    virtual void reset(int port) = 0;

    // Sent to every enabled port right after it opened (empty: nothing).
    virtual QByteArray openRequest() const { return {}; }
    // Sent by the device test to every open enabled port (empty: nothing). The Call
    // Keeper sends nothing: the test only waits for its next answer frame.
    virtual QByteArray testRequest() { return {}; }
    // The device's words in the test answer (" 부르미 단말기가 시리얼포트 COM").
    virtual QString answerText() const = 0;

protected:
    virtual bool keepsNul() const { return false; }
    virtual void parse(int port, QByteArrayView bytes, const QDateTime& now, std::vector<CidEvent>& out) = 0;
};

// Whether a device's number can be a caller's: digits with the blanks, dashes, "*",
// "#" and "+" of a written number, or nothing at all (and "?"): a withheld caller.
// Line noise framed by chance holds letters, punctuation or control characters.
bool IsCallerNumber(const QString& number);

// The model's words in the status lines (" 콜스타 버퍼기능 단말기가"), empty for an
// unknown code.
QString cidModelText(const QString& model);

// Line parameters of a model: every port 8 data bits, no parity, 1 stop bit.
struct CidLineParameters {
    int baud = 19200;
    bool dtr = true;
    bool rts = false;
};
CidLineParameters cidLineParameters(const QString& model);

// The status lines of the left pane.
QStringList statusLinesOfOpen(int port, const QString& model, bool opened);
QStringList statusLinesOfLoss(int port);
// Below the lines of a port that did not open: it is tried again every `seconds`.
QString statusLineOfWaiting(int seconds);
// The frames of a port dropped as noise so far.
QString statusLineOfNoise(int port, int count);
QStringList statusLinesOfAnswer(const QString& answerText, int port, const QDateTime& now);

} // namespace nq
