// The device parsers, one table of byte streams per model. Every stream is fed
// whole, byte by byte and cut in two at every position, and must give the same
// events each time: the frames of a device arrive however the port splits them.
#include "caller/cid_parsers.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

using namespace nq;

namespace {

// Every feed is given this time; calls whose frame has no usable time of its own are stamped with
// it, to the minute.
const QDateTime kNow(QDate(2024, 1, 2), QTime(10, 5, 30));

// Gives one line per event so that whole runs compare as strings: a call shows port/line, date and
// time, the number in brackets and, if set, the buffered mark after a space.
QString show(const CidEvent& e)
{
    switch (e.kind) {
    case CidEvent::Call:
        return QStringLiteral("call %1/%2 %3 [%4]%5")
            .arg(e.call.port)
            .arg(e.call.line)
            .arg(e.call.dateTime, e.call.number, e.call.bufferedMark.isEmpty() ? QString() : " " + e.call.bufferedMark);
    case CidEvent::TestAnswer: return QStringLiteral("answer %1").arg(e.port);
    case CidEvent::Acknowledge: return "ack " + QString::fromLatin1(e.bytes);
    case CidEvent::Noise: return QStringLiteral("noise %1").arg(e.port);
    }
    // A kind not listed gives an empty line.
    return {};
}

// One stream of one model and the event lines it must give.
struct Case {
    const char* name;
    QString model;
    QByteArray stream;
    QStringList expected;
    // Passed to forModel; the model 7 cases show that a live call then takes kNow instead of its
    // frame time.
    bool pcClock = false;
    // Puts the parser into a pending test before feeding, which model 5 needs before it reads an
    // answer.
    bool testPending = false;
    bool callsOnly = false;   // the garbage cases: acknowledgements are not counted
};

std::unique_ptr<CidParser> parserFor(const Case& c)
{
    // A new parser for every run, so no half frame carries over between the whole, byte-by-byte
    // and cut runs.
    auto parser = CidParser::forModel(c.model, c.pcClock);
    if (c.testPending)
        std::ignore = parser->testRequest();
    return parser;
}

// The events, one line each (readable when a case fails).
std::string run(const Case& c, const std::vector<QByteArray>& pieces, int port = 1)
{
    auto parser = parserFor(c);
    QStringList events;
    // Each piece is a separate feed, as separate reads of the port would be, and the events of all
    // pieces are kept in order.
    for (const QByteArray& piece : pieces)
        for (const CidEvent& e : parser->feed(port, piece, kNow))
            if (!c.callsOnly || e.kind == CidEvent::Call)
                events << show(e);
    return events.join('\n').toStdString();
}

// Frames of the Call Keeper: 0x80 0x81, the length, the data masked.
QByteArray callKeeperFrame(const QByteArray& data)
{
    QByteArray frame("\x80\x81");
    // A single length byte, counting the unmasked data.
    frame.append(char(data.size()));
    // Data byte k is XORed with mask byte k mod 5, so the mask repeats every five bytes; the two
    // start bytes and the length stay clear.
    for (qsizetype k = 0; k < data.size(); ++k)
        frame.append(char(std::uint8_t(data[k]) ^ kCallKeeperMask[std::size_t(k % 5)]));
    return frame;
}

QByteArray callKeeperCall(const QByteArray& number)
{
    // Two type bytes, the number's length, then the number: 0311 gives seven data bytes before
    // masking.
    return callKeeperFrame(QByteArray("\x01\x02", 2) + char(number.size()) + number);
}

// 10 KB of bytes none of which starts a frame of the model.
QByteArray garbage(const QByteArray& startBytes)
{
    // A fixed seed gives the same 10 KB on every run, so a failure repeats.
    std::mt19937 random(7);
    QByteArray bytes;
    while (bytes.size() < 10240) {
        // Bytes that could open a frame are skipped, not replaced, so the loop keeps drawing until
        // 10240 bytes are kept.
        const char c = char(random() & 0xFF);
        if (!startBytes.contains(c))
            bytes.append(c);
    }
    return bytes;
}

const QByteArray kBurumiLine3("\x90\xB0\xB2\x9F");                       // line 3: "02"
const QByteArray kCallStar = "SI2" + QByteArray("12311530") + "0255557788     E";   // line 2
const QByteArray kUsbCall = "\x02" "1I" + QByteArray("0255557788        ") + "\x03";
const QByteArray kKeyPhone = "\x07" "003   02555577889\r\n";

std::vector<Case> cases()
{
    // A model 7 frame carries month, day, hour and minute; where these are no valid time, as month
    // 13 in 13450000, the call takes this stamp instead.
    const QString at = QStringLiteral("2024.01.02 10:05");
    // The fields after the expected lines are pcClock, testPending and callsOnly, in that order.
    // For model 7 every E is acknowledged, a stray one too, and a frame whose line is out of range
    // is only acknowledged.
    return {
        // Model 4: each byte carries its line; 0x10 opens and 0x1F closes.
        {"burumi line 3", "4", kBurumiLine3, {"call 1/3 " + at + " [02]"}},
        {"burumi two calls in one write", "4", QByteArray("\x10\x30\x31\x1F\x50\x77\x5F"),
         {"call 1/1 " + at + " [01]", "call 1/2 " + at + " [7]"}},
        {"burumi lines interleaved", "4", QByteArray("\x10\x50\x31\x72\x32\x1F\x5F"),
         {"call 1/1 " + at + " [12]", "call 1/2 " + at + " [2]"}},
        {"burumi stray end, then a call", "4", QByteArray("\x1F\x10\x33\x1F"), {"call 1/1 " + at + " [3]"}},
        {"burumi NUL inside a frame", "4", QByteArray("\x10\x30\x00\x31\x1F", 5), {"call 1/1 " + at + " [01]"}},
        {"burumi test answer", "4", QByteArray("?V1.0"), {"answer 1"}},
        {"burumi a call behind the test answer", "4", QByteArray("?V1.0") + kBurumiLine3,
         {"answer 1", "call 1/3 " + at + " [02]"}},
        {"burumi frame past the cap", "4", "\x10" + QByteArray(300, '1') + "\x1F\x10\x32\x1F",
         {"call 1/1 " + at + " [2]"}},
        // Line noise framed by chance is no call; a frame without a number is a
        // withheld caller's.
        {"burumi noise frames", "4", QByteArray("\x10=#HKLIM.:@1:\x1F\x10\x30\x01\x31\x1F\x10\x1F"),
         {"noise 1", "noise 1", "call 1/1 " + at + " []"}},
        {"burumi garbage, then a call", "4", garbage("\x10\x50\x90\xD0V") + kBurumiLine3,
         {"call 1/3 " + at + " [02]"}, false, false, true},

        // Model 5: 0x80 0x81 L data, masked.
        {"call keeper call", "5", callKeeperCall("0255557788"), {"call 1/1 " + at + " [0255557788]"}},
        {"call keeper two calls, noise between", "5",
         callKeeperCall("0311") + QByteArray("\x80\x00\x80\x81\x00\x80\x81\x44", 8) + callKeeperCall("01055"),
         {"call 1/1 " + at + " [0311]", "call 1/1 " + at + " [01055]"}},
        {"call keeper test answer", "5", QByteArray("\x80\x81\x01\x20"), {"answer 1"}, false, true},
        {"call keeper one byte, no test", "5", QByteArray("\x80\x81\x01\x20"), {}},
        {"call keeper no number field", "5", callKeeperFrame("\x01\x05\x33"), {"call 1/1 " + at + " [0000000000]"}},
        {"call keeper length 16", "5", callKeeperFrame(QByteArray("\x02\x10", 2) + "0255"),
         {"call 1/1 " + at + " [0000000000]"}},
        {"call keeper number cut by the frame", "5", callKeeperFrame(QByteArray("\x02\x0C", 2) + "0255"),
         {"call 1/1 " + at + " [0255]"}},
        // A data byte equal to its mask byte goes out as NUL, and must stay.
        {"call keeper NUL kept", "5", callKeeperFrame(char(kCallKeeperMask[0]) + QByteArray("\x02\x02", 2) + "12"),
         {"call 1/1 " + at + " [12]"}},
        {"call keeper control characters are noise", "5",
         callKeeperFrame(QByteArray("\x01\x02\x03", 3) + char(kCallKeeperMask[3]) + "12"), {"noise 1"}},
        {"call keeper garbage, then a call", "5", garbage("\x80") + callKeeperCall("0255557788"),
         {"call 1/1 " + at + " [0255557788]"}, false, false, true},

        // Model 7: "S" ... "E", each "E" acknowledged.
        {"call star live call", "7", kCallStar, {"ack SIE", "call 1/2 2023.12.31 15:30 [0255557788     ]"}},
        {"call star PC clock", "7", kCallStar, {"ack SIE", "call 1/2 " + at + " [0255557788     ]"}, true},
        {"call star buffered call", "7", "SM1" + QByteArray("12312359") + "0311112222     E",
         {"ack SIE", "call 1/1 2023.12.31 23:59 [0311112222     ] B"}},
        {"call star today's buffered call", "7", "SM1" + QByteArray("01020900") + "0311112222E",
         {"ack SIE", "call 1/1 2024.01.02 09:00 [0311112222] B"}, true},
        {"call star no real time stamp", "7", "SI1" + QByteArray("13450000") + "0311112222E",
         {"ack SIE", "call 1/1 " + at + " [0311112222]"}},
        {"call star two calls in one write", "7", kCallStar + "SI1" + QByteArray("01020930") + "0311E",
         {"ack SIE", "call 1/2 2023.12.31 15:30 [0255557788     ]", "ack SIE", "call 1/1 2024.01.02 09:30 [0311]"}},
        {"call star stray end, then a call", "7", "E" + kCallStar,
         {"ack SIE", "ack SIE", "call 1/2 2023.12.31 15:30 [0255557788     ]"}},
        {"call star line out of range", "7", "SI5" + QByteArray("01020930") + "0311E", {"ack SIE"}},
        {"call star test answer", "7", QByteArray("SB1E"), {"ack SIE", "answer 1"}},
        {"call star NUL inside a frame", "7", QByteArray("SI1010209\0" "30" "0311E", 17),
         {"ack SIE", "call 1/1 2024.01.02 09:30 [0311]"}},
        {"call star garbage, then a call", "7", garbage("S") + kCallStar,
         {"call 1/2 2023.12.31 15:30 [0255557788     ]"}, false, false, true},

        // Model 8: STX ... ETX.
        {"usb call", "8", kUsbCall, {"call 1/1 " + at + " [0255557788        ]"}},
        {"usb two calls in one write", "8", kUsbCall + "\x02" "4I0311\x03",
         {"call 1/1 " + at + " [0255557788        ]", "call 1/4 " + at + " [0311]"}},
        {"usb stray end, then a call", "8", "\x03" + kUsbCall, {"call 1/1 " + at + " [0255557788        ]"}},
        {"usb test answer", "8", CidParser::forModel("8")->testRequest(), {"answer 1"}},
        {"usb line 0", "8", QByteArray("\x02" "0I0311\x03"), {}},
        {"usb letters are noise", "8", QByteArray("\x02" "1IKQ\x7F\x03" "\x02" "1I 02-555-7788\x03"),
         {"noise 1", "call 1/1 " + at + " [ 02-555-7788]"}},
        {"usb garbage, then a call", "8", garbage("\x02") + kUsbCall, {"call 1/1 " + at + " [0255557788        ]"},
         false, false, true},

        // Model 9: BEL ... LF text lines.
        {"key phone line", "9", kKeyPhone, {"call 1/3 " + at + " [02555577889]"}},
        {"key phone dashes", "9", QByteArray("\x07--  TRK 012 0255  \r\n"), {"call 1/25 " + at + " [012 0255]"}},
        {"key phone negative line", "9", QByteArray("\x07-01   0311112222\n"), {"call 1/0 " + at + " [0311112222]"}},
        {"key phone noise lines", "9", QByteArray("\x07" "003   =#HK.:@1:\n\x07" "003   \x1B[2J0311\n"),
         {"noise 1", "noise 1"}},
        {"key phone stray end, then a call", "9", "\r\n\n" + kKeyPhone, {"call 1/3 " + at + " [02555577889]"}},
        {"key phone two calls in one write", "9", kKeyPhone + kKeyPhone,
         {"call 1/3 " + at + " [02555577889]", "call 1/3 " + at + " [02555577889]"}},
        {"key phone garbage, then a call", "9", garbage("\x07") + kKeyPhone, {"call 1/3 " + at + " [02555577889]"},
         false, false, true},
    };
}

} // namespace

TEST(CidParsers, SameEventsWhereverTheStreamIsCut)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The expected lines are joined the way run joins its events.
        const std::string expected = c.expected.join('\n').toStdString();
        EXPECT_EQ(run(c, {c.stream}), expected);
        std::vector<QByteArray> bytes;
        // Byte-by-byte feeding: each byte is its own piece.
        for (const char b : c.stream)
            bytes.push_back(QByteArray(1, b));
        EXPECT_EQ(run(c, bytes), expected) << "byte by byte";
        // Every cut of the short streams; the garbage ones at a few hundred places.
        const qsizetype step = c.stream.size() > 1000 ? c.stream.size() / 97 : 1;
        // The step is 1 for streams up to 1000 bytes; a garbage stream of 10244 bytes gets step
        // 10244/97 = 105, so it is cut at 1, 106, 211 and onward.
        for (qsizetype cut = 1; cut < c.stream.size(); cut += step)
            ASSERT_EQ(run(c, {c.stream.left(cut), c.stream.mid(cut)}), expected) << "cut at " << cut;
    }
}

TEST(CidParsers, PortsKeepTheirOwnHalfFrames)
{
    // One model 7 parser serves two ports.
    auto parser = CidParser::forModel("7");
    const QByteArray frame = "SI1" + QByteArray("01020930") + "0311E";
    // Port 1 gets six bytes and port 2 gets nine; neither holds a full frame, so neither gives an
    // event.
    EXPECT_TRUE(parser->feed(1, frame.left(6), kNow).empty());
    EXPECT_TRUE(parser->feed(2, frame.left(9), kNow).empty());
    // Completing port 1's frame gives the acknowledgement, then the call, untouched by port 2's
    // half.
    const auto one = parser->feed(1, frame.mid(6), kNow);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(show(one[1]), "call 1/1 2024.01.02 09:30 [0311]");
    // A lost port drops its half frame: what follows alone is no call.
    parser->reset(2);
    const auto two = parser->feed(2, frame.mid(9), kNow);
    // Only the acknowledgement of the trailing E remains.
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].kind, CidEvent::Acknowledge);
}

TEST(CidParsers, RequestsAndTexts)
{
    // Model 5's test request is empty; model 7 sends the same bytes to test and to open.
    EXPECT_EQ(CidParser::forModel("4")->testRequest(), "?");
    EXPECT_EQ(CidParser::forModel("5")->testRequest(), "");
    EXPECT_EQ(CidParser::forModel("7")->testRequest(), "SME");
    EXPECT_EQ(CidParser::forModel("7")->openRequest(), "SME");
    const QByteArray usb = CidParser::forModel("8")->testRequest();
    EXPECT_EQ(usb.size(), 22);
    // 22 bytes: STX, a space, P, 18 spaces, ETX.
    EXPECT_EQ(usb, "\x02 P" + QByteArray(18, ' ') + "\x03");
    // forModel gives null for models 3 and 1.
    EXPECT_EQ(CidParser::forModel("3"), nullptr);
    EXPECT_EQ(CidParser::forModel("1"), nullptr);

    EXPECT_EQ(cidLineParameters("5").baud, 1200);
    EXPECT_FALSE(cidLineParameters("5").dtr);
    EXPECT_TRUE(cidLineParameters("5").rts);
    // Model 3 has line parameters even though it has no parser.
    EXPECT_EQ(cidLineParameters("3").baud, 19200);
    // An empty line, the port as COMn, then the ready text of model 7 when opening succeeded, or
    // the failure text otherwise.
    EXPECT_EQ(statusLinesOfOpen(2, "7", true),
              QStringList({"", " 통신포트 COM2", " 콜스타 버퍼기능 단말기가 정상적으로 준비되었습니다."}));
    EXPECT_EQ(statusLinesOfOpen(1, "3", false), QStringList({"", " 통신포트 COM1", " 초기화에 문제가 발생하였습니다."}));
    // The answer lines carry kNow's time to the second and the COM port number.
    EXPECT_EQ(statusLinesOfAnswer(CidParser::forModel("4")->answerText(), 3, kNow),
              QStringList({"", " 현재시간: 10:05:30", " 부르미 단말기가 시리얼포트 COM3",
                           " 에서 정상적으로 동작하고 있습니다."}));
}

// The call keeper's answer is waited for only while a test is pending, and once.
TEST(CidParsers, CallKeeperAnswersOneTest)
{
    auto parser = CidParser::forModel("5");
    std::ignore = parser->testRequest();
    const QByteArray answer("\x80\x81\x01\x20");
    // The pending answer gives one event; the same bytes again give none, as when no test was
    // asked.
    EXPECT_EQ(parser->feed(2, answer, kNow).size(), 1u);
    EXPECT_TRUE(parser->feed(2, answer, kNow).empty());
}
