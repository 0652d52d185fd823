/*
 * Turns raw bytes from caller-ID devices into call, test-answer, acknowledge and noise events,
 * with one parser class per device model chosen by forModel. feed is the one entry point. It drops
 * NUL bytes unless the parser keeps them, passes the bytes to the model's parse, and then turns
 * each call whose number fails IsCallerNumber into a Noise event with an empty call. Each parser
 * keeps its state per port in a map, so a partial frame survives across feed calls until
 * reset(port) erases it. Models 7, 8 and 9 share FrameParser's start and end framing, while models
 * 4 and 5 run their own byte state machines.
 */
#include "caller/cid_parsers.h"

#include "common/text/routines_numbers.h"

#include <QDate>

#include <map>

namespace nq {

namespace {

// This shared stamp format is used for calls timed by the PC clock. CallStar builds the same shape
// from its own stamp.
QString dateTimeOf(const QDateTime& now)
{
    return now.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

// Latin-1 maps each byte to one character, so no byte of a frame is lost or merged.
QString textOf(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.data(), bytes.size());
}

IncomingCall callOf(int port, int line, const QString& dateTime, const QString& number, const QString& mark = {})
{
    IncomingCall call;
    call.port = port;
    call.line = line;
    call.dateTime = dateTime;
    call.number = number;
    call.bufferedMark = mark;
    return call;
}

// The event's port is copied from the call before the call is moved in.
CidEvent callEvent(IncomingCall call)
{
    CidEvent e;
    e.kind = CidEvent::Call;
    e.port = call.port;
    e.call = std::move(call);
    return e;
}

CidEvent answerEvent(int port)
{
    CidEvent e;
    e.kind = CidEvent::TestAnswer;
    e.port = port;
    return e;
}

// One frame between a start and an end byte, per port: models 7, 8 and 9.
struct Frame {
    bool open = false;
    QByteArray buffer;

    void start()
    {
        open = true;
        buffer.clear();
    }
    void close()
    {
        open = false;
        buffer.clear();
    }
    // Appends to an open frame; a frame past the cap is dropped.
    void append(char c)
    {
        if (!open)
            return;
        buffer.append(c);
        if (buffer.size() > kFrameCap)
            close();
    }
};

// Base of the parsers that keep one frame per port between a start and an end byte.
class FrameParser : public CidParser {
public:
    FrameParser(char start, char end) : start_(start), end_(end) {}
    void reset(int port) override { frames_.erase(port); }

protected:
    void parse(int port, QByteArrayView bytes, const QDateTime& now, std::vector<CidEvent>& out) override
    {
        Frame& f = frames_[port];
        for (const char c : bytes) {
            if (c == start_) {
                f.start();
            } else if (c == end_) {
                // An end byte with no open frame still reaches ended, with null, so a subclass can
                // act on every end byte.
                ended(port, f.open ? &f.buffer : nullptr, now, out);
                f.close();
            } else if (!ignored(c)) {
                f.append(c);
            }
        }
    }
    // An end byte; `frame` is null when no frame was open (the byte is skipped).
    virtual void ended(int port, const QByteArray* frame, const QDateTime& now, std::vector<CidEvent>& out) = 0;
    virtual bool ignored(char c) const
    {
        (void)c;
        return false;
    }

private:
    char start_, end_;
    std::map<int, Frame> frames_;
};

// Model 4: every byte carries its line in its top bits (0x40 per line); 0x10 opens
// a line's frame and 0x1F closes it. A 'V' as the second byte after the lines fell
// quiet is the answer to "?"; what follows it up to the next start byte belongs to
// the answer.
class BurumiParser : public CidParser {
public:
    void reset(int port) override { ports_.erase(port); }
    QByteArray testRequest() override { return QByteArrayLiteral("?"); }
    QString answerText() const override { return QStringLiteral(" 부르미 단말기가 시리얼포트 COM"); }

protected:
    void parse(int port, QByteArrayView bytes, const QDateTime& now, std::vector<CidEvent>& out) override
    {
        Port& p = ports_[port];
        for (const char c : bytes) {
            const auto b = static_cast<std::uint8_t>(c);
            const int line = b < 0x50 ? 1 : b < 0x90 ? 2 : b < 0xD0 ? 3 : 4;
            const int value = b - (line - 1) * 0x40;
            // While in an answer, every byte is skipped until one carries value 0x10. That byte
            // falls through and opens its line's frame.
            if (p.inAnswer) {
                if (value != 0x10)
                    continue;
                p.inAnswer = false;
            }
            // quiet counts bytes received while no line is open. 'V' counts as an answer only when
            // it is the second such byte.
            if (!p.anyOpen()) {
                ++p.quiet;
                if (p.quiet == 2 && c == 'V') {
                    out.push_back(answerEvent(port));
                    p.inAnswer = true;
                    p.quiet = 0;
                    continue;
                }
            }
            Frame& f = p.lines[std::size_t(line - 1)];
            if (value == 0x10) {
                f.start();
            } else if (value == 0x1F) {
                if (f.open)
                    out.push_back(callEvent(callOf(port, line, dateTimeOf(now), textOf(f.buffer))));
                f.close();
                // quiet restarts only when the last open line closes, so the two-byte count begins
                // at that moment.
                if (!p.anyOpen())
                    p.quiet = 0;
            } else {
                f.append(char(value));
            }
        }
    }

private:
    struct Port {
        std::array<Frame, 4> lines;
        int quiet = 0;           // bytes since every line was closed
        bool inAnswer = false;   // skipping a test answer
        bool anyOpen() const
        {
            for (const Frame& f : lines)
                if (f.open)
                    return true;
            return false;
        }
    };
    std::map<int, Port> ports_;
};

// Model 5: 0x80 0x81, a length byte L (1..67) and L data bytes, masked.
class CallKeeperParser : public CidParser {
public:
    void reset(int port) override { ports_.erase(port); }
    // Sends no bytes. It only marks the next frame that ends in 0x20 as the test answer.
    QByteArray testRequest() override
    {
        testPending_ = true;
        return {};
    }
    QString answerText() const override { return QStringLiteral(" 콜키퍼(Call Keeper) 단말기가 시리얼포트 COM"); }

    // The number of a frame's data bytes; "0000000000" when it holds none.
    static QString decode(QByteArrayView data)
    {
        // Each byte is XORed with the mask entry at its index mod 5. The number is then the n
        // bytes after the first 0x02, where n is the byte right after it and must be below 16. If
        // fewer than n bytes remain, mid returns only those bytes.
        QByteArray plain(data.data(), data.size());
        for (qsizetype k = 0; k < plain.size(); ++k)
            plain[k] = char(std::uint8_t(plain[k]) ^ kCallKeeperMask[std::size_t(k % 5)]);
        const qsizetype mark = plain.indexOf('\x02');
        if (mark < 0 || mark + 1 >= plain.size())
            return QStringLiteral("0000000000");
        const int n = std::uint8_t(plain[mark + 1]);
        if (n >= 16)
            return QStringLiteral("0000000000");
        // Only what lies inside the frame: the bytes beyond it are no part of it.
        return QString::fromLatin1(plain.mid(mark + 2, n));
    }

protected:
    // This parser's masked frames can hold zero bytes, so feed must pass them through.
    bool keepsNul() const override { return true; }
    void parse(int port, QByteArrayView bytes, const QDateTime& now, std::vector<CidEvent>& out) override
    {
        Port& p = ports_[port];
        for (const char c : bytes) {
            const auto a = static_cast<std::uint8_t>(c);
            switch (p.state) {
            // States: 1 waits for 0x80, 2 needs 0x81 at once, 3 reads the length, and 4 collects
            // data. Any unexpected byte returns to state 1, including a second 0x80 in state 2.
            case 1:
                if (a == 0x80)
                    p.state = 2;
                break;
            case 2: p.state = a == 0x81 ? 3 : 1; break;
            case 3:
                if (a >= 1 && a <= 67) {
                    p.length = a;
                    p.data.clear();
                    p.state = 4;
                } else {
                    p.state = 1;
                }
                break;
            default:
                p.data.append(c);
                if (p.data.size() < p.length)
                    break;
                if (std::uint8_t(p.data.back()) == 0x20 && testPending_) {
                    testPending_ = false;
                    out.push_back(answerEvent(port));
                } else if (p.length != 1) {
                    out.push_back(callEvent(callOf(port, 1, dateTimeOf(now), decode(p.data))));
                }
                p.state = 1;
                p.data.clear();
                break;
            }
        }
    }

private:
    struct Port {
        int state = 1;
        int length = 0;
        QByteArray data;
    };
    std::map<int, Port> ports_;
    bool testPending_ = false;   // one flag for the window, whichever port answers
};

// A time stamp "MMDDHHMM" that is a real moment of some year.
bool realStamp(const QByteArray& stamp)
{
    // Year 2000 is used because it is a leap year, so "0229" passes as a real month and day.
    if (stamp.size() != 8)
        return false;
    for (const char c : stamp)
        if (c < '0' || c > '9')
            return false;
    const int month = stamp.mid(0, 2).toInt(), day = stamp.mid(2, 2).toInt();
    const int hour = stamp.mid(4, 2).toInt(), minute = stamp.mid(6, 2).toInt();
    return QDate::isValid(2000, month, day) && hour < 24 && minute < 60;
}

// Model 7: frames "S" ... "E"; every "E" is acknowledged with "SIE" on all ports.
class CallStarParser : public FrameParser {
public:
    explicit CallStarParser(bool pcClock) : FrameParser('S', 'E'), pcClock_(pcClock) {}
    QByteArray openRequest() const override { return QByteArrayLiteral("SME"); }
    QByteArray testRequest() override { return QByteArrayLiteral("SME"); }
    QString answerText() const override { return QStringLiteral(" 콜스타 CID 단말기가 시리얼포트 COM"); }

protected:
    // The acknowledgement is queued for every end byte, even one that closed no frame, and it
    // comes before the frame's own event.
    void ended(int port, const QByteArray* frame, const QDateTime& now, std::vector<CidEvent>& out) override
    {
        CidEvent ack;
        ack.kind = CidEvent::Acknowledge;
        ack.port = port;
        ack.bytes = QByteArrayLiteral("SIE");
        out.push_back(ack);
        if (frame)
            interpret(port, *frame, now, out);
    }

private:
    bool pcClock_;

    void interpret(int port, const QByteArray& frame, const QDateTime& now, std::vector<CidEvent>& out) const
    {
        // 'B' is the test answer. 'I' and 'M' are calls, with the line digit at byte 1, an
        // eight-byte stamp at bytes 2 to 9, and up to 15 number bytes from byte 10. An 'M' call
        // gets buffered mark "B".
        const char kind = frame.isEmpty() ? '\0' : frame[0];
        if (kind == 'B') {
            out.push_back(answerEvent(port));
            return;
        }
        if (kind != 'I' && kind != 'M')
            return;
        const int line = frame.size() > 1 ? frame[1] - '0' : 0;
        if (line < 1 || line > 4)
            return;
        const QByteArray today = now.toString(QStringLiteral("MMddHHmm")).toLatin1();
        QByteArray stamp = frame.mid(2, 8);
        // An 'I' call uses the PC time when pcClock is set, and any stamp that is not a real
        // moment also uses it.
        if ((kind == 'I' && pcClock_) || !realStamp(stamp))
            stamp = today;
        // A month and day later than today's is last year's (a call late on
        // 31 December read in January).
        int year = now.date().year();
        // MMdd strings of equal length compare in date order. For example, stamp "1231" against
        // today "0102" counts as greater, so the year drops by one.
        if (stamp.left(4) > today.left(4))
            --year;
        const QString dateTime = QStringLiteral("%1.%2.%3 %4:%5")
                                     .arg(year, 4, 10, QLatin1Char('0'))
                                     .arg(textOf(stamp.mid(0, 2)), textOf(stamp.mid(2, 2)), textOf(stamp.mid(4, 2)),
                                          textOf(stamp.mid(6, 2)));
        out.push_back(callEvent(callOf(port, line, dateTime, textOf(frame.mid(10, 15)),
                                       kind == 'M' ? QStringLiteral("B") : QString())));
    }
};

// Model 8: frames STX ... ETX: line digit, kind ("I" call, "P" test answer), number.
class CallStarUsbParser : public FrameParser {
public:
    CallStarUsbParser() : FrameParser('\x02', '\x03') {}
    QByteArray testRequest() override
    {
        // Mirrors the frame layout: a blank line slot, kind 'P', an 18-space number field, all
        // between STX and ETX.
        return QByteArrayLiteral("\x02 P") + QByteArray(18, ' ') + QByteArrayLiteral("\x03");
    }
    QString answerText() const override { return QStringLiteral(" USB 전용 콜스타 CID 단말기가 시리얼포트 COM"); }

protected:
    void ended(int port, const QByteArray* frame, const QDateTime& now, std::vector<CidEvent>& out) override
    {
        if (!frame)
            return;
        const QByteArray& b = *frame;
        const char kind = b.size() > 1 ? b[1] : '\0';
        const int line = b.isEmpty() ? 0 : b[0] - '0';
        if (kind == 'P')
            out.push_back(answerEvent(port));
        else if (kind == 'I' && line >= 1 && line <= 4)
            out.push_back(callEvent(callOf(port, line, dateTimeOf(now), textOf(b.mid(2, 18)))));
    }
};

// Model 9: text lines BEL ... LF from the key-phone system; CR is ignored.
class KeyPhoneParser : public FrameParser {
public:
    KeyPhoneParser() : FrameParser('\x07', '\n') {}
    QString answerText() const override { return {}; }

protected:
    bool ignored(char c) const override { return c == '\r'; }
    void ended(int port, const QByteArray* frame, const QDateTime& now, std::vector<CidEvent>& out) override
    {
        if (!frame)
            return;
        // A text that begins with "--" holds its line number at characters 12 to 14 and its number
        // at 8 to 18. Any other text holds them at 0 to 2 and 6 to 16.
        const QString text = textOf(*frame).trimmed();
        const bool dashes = text.startsWith(QStringLiteral("--"));
        long long line = ValInt(dashes ? text.mid(12, 3) : text.mid(0, 3));
        // Lines are labelled from 0 up: a negative line gets no label.
        if (line < 0 || line > 9999)
            line = 0;
        const QString number = dashes ? text.mid(8, 11) : text.mid(6, 11);
        out.push_back(callEvent(callOf(port, int(line), dateTimeOf(now), number)));
    }
};

} // namespace

// An unknown model gives null, so the caller must check the result before feeding it.
std::unique_ptr<CidParser> CidParser::forModel(const QString& model, bool pcClock)
{
    if (model == QLatin1String("4"))
        return std::make_unique<BurumiParser>();
    if (model == QLatin1String("5"))
        return std::make_unique<CallKeeperParser>();
    if (model == QLatin1String("7"))
        return std::make_unique<CallStarParser>(pcClock);
    if (model == QLatin1String("8"))
        return std::make_unique<CallStarUsbParser>();
    if (model == QLatin1String("9"))
        return std::make_unique<KeyPhoneParser>();
    return nullptr;
}

std::vector<CidEvent> CidParser::feed(int port, QByteArrayView bytes, const QDateTime& now)
{
    std::vector<CidEvent> out;
    // The copy is made only when a NUL is actually present. Otherwise the caller's bytes go
    // straight to parse.
    if (keepsNul() || !bytes.contains('\0')) {
        parse(port, bytes, now, out);
    } else {
        QByteArray kept;
        kept.reserve(bytes.size());
        for (const char c : bytes)
            if (c != '\0')
                kept.append(c);
        parse(port, kept, now, out);
    }
    // Filtering after parsing means every parser's calls pass the same number check.
    for (CidEvent& e : out)
        if (e.kind == CidEvent::Call && !IsCallerNumber(e.call.number)) {
            e.kind = CidEvent::Noise;
            e.call = {};
        }
    return out;
}

bool IsCallerNumber(const QString& number)
{
    // An empty or "?" number counts as a caller number. Otherwise it needs at least one digit and
    // no character outside the digits and " -*#+", so "02-123" passes while "---" and "ABC" do
    // not.
    const QString n = number.trimmed();
    if (n.isEmpty() || n == QLatin1String("?"))
        return true;
    bool digit = false;
    for (const QChar c : n) {
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c != u' ' && c != u'-' && c != u'*' && c != u'#' && c != u'+')
            return false;
    }
    return digit;
}

QString cidModelText(const QString& model)
{
    if (model == QLatin1String("4"))
        return QStringLiteral(" 부르미 고객관리 CID 단말기가");
    if (model == QLatin1String("5"))
        return QStringLiteral(" 콜키퍼 CID 단말기가");
    if (model == QLatin1String("7"))
        return QStringLiteral(" 콜스타 버퍼기능 단말기가");
    if (model == QLatin1String("8"))
        return QStringLiteral(" 콜스타 USB전용 단말기가");
    if (model == QLatin1String("9"))
        return QStringLiteral(" 디지탈키폰 LDK50/100 시스템이");
    return {};
}

// Only model 5 gets its own line parameters, and every other model gets the default-constructed
// set.
CidLineParameters cidLineParameters(const QString& model)
{
    if (model == QLatin1String("5"))
        return {1200, false, true};
    return {};
}

// The first, empty entry puts a blank line above each status block.
QStringList statusLinesOfOpen(int port, const QString& model, bool opened)
{
    return {QString(), QStringLiteral(" 통신포트 COM%1").arg(port),
            cidModelText(model) +
                (opened ? QStringLiteral(" 정상적으로 준비되었습니다.") : QStringLiteral(" 초기화에 문제가 발생하였습니다."))};
}

QStringList statusLinesOfLoss(int port)
{
    return {QString(), QStringLiteral(" 통신포트 COM%1").arg(port),
            QStringLiteral(" 연결이 끊어졌습니다. 다시 연결합니다.")};
}

QString statusLineOfWaiting(int seconds)
{
    return QStringLiteral(" 단말기가 연결되기를 기다립니다 (%1초마다 다시 시도합니다).").arg(seconds);
}

QString statusLineOfNoise(int port, int count)
{
    return QStringLiteral(" 통신포트 COM%1: 전화번호가 아닌 신호를 버렸습니다 (모두 %2건).").arg(port).arg(count);
}

QStringList statusLinesOfAnswer(const QString& answerText, int port, const QDateTime& now)
{
    // The answer text ends in "COM" and the port number is appended to it, so port 3 reads
    // "...COM3".
    return {QString(), QStringLiteral(" 현재시간: ") + now.toString(QStringLiteral("HH:mm:ss")),
            answerText + QString::number(port), QStringLiteral(" 에서 정상적으로 동작하고 있습니다.")};
}

} // namespace nq
