// Fuzz target of the device parsers. The first input byte picks the model, the
// clock switch and a pending test; the rest is a byte stream that one parser reads
// whole and another reads in pieces whose sizes the stream itself gives. Neither
// may crash, both must tell the same events, and every call must be one a device
// could send (its port, a line the model knows, a number of bounded length that is
// a phone number: noise framed by chance is no call).
//
// Built with clang and -DNQ_FUZZ=ON it is a libFuzzer program; otherwise a small
// driver feeds it seeded random streams (the test CidParsersFuzz) or the files
// named on its command line.
#include "caller/cid_parsers.h"

#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <tuple>

using namespace nq;

namespace {

const char* const kModels[] = {"4", "5", "7", "8", "9", "3"};

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "cid parser fuzz: %s\n", what);
    std::abort();
}

bool sameEvents(const std::vector<CidEvent>& a, const std::vector<CidEvent>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const CidEvent &x = a[i], &y = b[i];
        if (x.kind != y.kind || x.port != y.port || x.bytes != y.bytes || x.call.line != y.call.line ||
            x.call.number != y.call.number || x.call.dateTime != y.call.dateTime ||
            x.call.bufferedMark != y.call.bufferedMark)
            return false;
    }
    return true;
}

void checkCall(const QString& model, const CidEvent& e, int port)
{
    if (e.port != port)
        fail("event of another port");
    if (e.kind != CidEvent::Call)
        return;
    const int line = e.call.line;
    if (model != QLatin1String("9") && (line < 1 || line > 4))
        fail("line out of range");
    if (line < 0)
        fail("negative line");
    if (e.call.number.size() > kFrameCap)
        fail("number longer than a frame");
    if (e.call.dateTime.size() != 16)
        fail("date and time not YYYY.MM.DD HH:MM");
    // Noise is never a call: a caller's number has a digit (or nothing, withheld),
    // and never a control character or a letter.
    const QString n = e.call.number.trimmed();
    bool digit = false;
    for (const QChar c : n) {
        if (c.category() == QChar::Other_Control || c.isLetter())
            fail("a call whose number holds a control character or a letter");
        digit = digit || c.isDigit();
    }
    if (!digit && !n.isEmpty() && n != QLatin1String("?"))
        fail("a call whose number has no digit");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QString model = QString::fromLatin1(kModels[data[0] % 6]);
    const bool pcClock = data[0] & 0x08, pending = data[0] & 0x10;
    const int port = 1 + (data[0] >> 5) % 5;
    const QByteArrayView stream(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QDateTime now(QDate(2024, 1, 2), QTime(10, 5, 30));

    auto whole = CidParser::forModel(model, pcClock);
    auto pieces = CidParser::forModel(model, pcClock);
    if (!whole)
        return 0;
    if (pending) {
        std::ignore = whole->testRequest();
        std::ignore = pieces->testRequest();
    }
    const std::vector<CidEvent> once = whole->feed(port, stream, now);
    std::vector<CidEvent> split;
    // Piece sizes come from the stream itself: 1 + its bytes, in turn, modulo 17.
    for (qsizetype at = 0, k = 0; at < stream.size(); ++k) {
        const qsizetype n = std::min<qsizetype>(1 + std::uint8_t(stream[k % stream.size()]) % 17, stream.size() - at);
        for (CidEvent& e : pieces->feed(port, stream.sliced(at, n), now))
            split.push_back(std::move(e));
        at += n;
    }
    if (!sameEvents(once, split))
        fail("the events depend on how the stream was cut");
    for (const CidEvent& e : once)
        checkCall(model, e, port);
    return 0;
}

#ifndef NQ_LIBFUZZER
// Without libFuzzer: the files named, or `--runs N` seeded random streams rich in
// the bytes that start and end frames.
int main(int argc, char** argv)
{
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
            continue;
        }
        QFile file(QString::fromLocal8Bit(argv[i]));
        if (!file.open(QIODevice::ReadOnly))
            fail("cannot read an input file");
        const QByteArray bytes = file.readAll();
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::size_t(bytes.size()));
    }
    static const std::uint8_t kMarks[] = {0x02, 0x03, 0x07, 0x0A, 0x0D, 0x10, 0x1F, 0x50, 0x5F, 0x80, 0x81,
                                          0x90, 0x9F, 0xD0, 0xDF, 0x00, 0x20, 'S', 'E', 'I', 'M', 'B',
                                          'P', 'V', '-', '1', '2', '0', '9'};
    std::mt19937 random(20240102);
    std::vector<std::uint8_t> input;
    for (int run = 0; run < runs; ++run) {
        input.assign(1, std::uint8_t(random()));
        const std::size_t length = random() % (run % 50 == 0 ? 2000 : 120);
        for (std::size_t i = 0; i < length; ++i)
            input.push_back(random() % 3 ? kMarks[random() % sizeof kMarks] : std::uint8_t(random()));
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("cid parser fuzz: %d runs, no fault\n", runs);
    return 0;
}
#endif
