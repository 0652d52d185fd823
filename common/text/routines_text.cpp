/*
 * Counts, cuts, pads and wraps text by its width in code page 949 bytes, where ASCII takes one
 * byte and Hangul two, so that text fits fixed-width fields and lines. Byte work converts a
 * QString with toBytes, lets the xb::cp949 helpers find character boundaries so no half character
 * is kept, and converts back with fromBytes. Around this sit blank and empty-box tests, digit
 * extraction, padding, ASCII case-insensitive replacing, and helpers that turn a QPlainTextEdit's
 * lines into wrapped, joined or padded text.
 */
#include "common/text/routines_text.h"

#include "platform/text.h"
#include "xbase/cp949.h"

#include <QLocale>
#include <QPlainTextEdit>

#include <string>

namespace nq {
namespace {

// Byte-level work happens on code page 949 bytes; the engine's helpers walk them.
using Bytes = std::string;

// Copies the CP949 bytes into a std::string so the xb::cp949 helpers can index and cut them.
Bytes toBytes(const QString& text)
{
    const QByteArray bytes = toCp949(text);
    return Bytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString fromBytes(std::string_view bytes)
{
    return fromCp949(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The byte a fill character stands for: itself when it is one byte, else a blank.
char fillByte(QChar fill)
{
    // A NUL or non-ASCII fill is not one byte, so it is swapped for a blank; each padding
    // character then adds exactly one byte and the result is n bytes wide.
    return (fill.unicode() == 0 || fill.unicode() >= 0x80) ? ' ' : static_cast<char>(fill.unicode());
}

bool isLineBreak(char ch) { return ch == '\r' || ch == '\n'; }

// The first n bytes (a half character at the end becomes a blank) or the text padded
// to n bytes with fill, on the left or on the right.
QString padTo(const QString& text, int n, QChar fill, bool padOnLeft)
{
    if (n <= 0)
        return {};
    const Bytes bytes = toBytes(text);
    const auto width = static_cast<std::size_t>(n);
    // A text at or over width is cut at a character boundary; if the cut leaves out half a
    // character, a blank restores the width: "가나" (4 bytes) with n = 3 gives "가" plus one blank.
    if (bytes.size() >= width) {
        const Bytes head = xb::cp949::cut(bytes, width);
        return fromBytes(head) + QString(static_cast<qsizetype>(width - head.size()), u' ');
    }
    const QString padding(static_cast<qsizetype>(width - bytes.size()), QChar(fillByte(fill)));
    return padOnLeft ? padding + text : text + padding;
}

} // namespace

bool IsBlank(const QString& text)
{
    // The empty date mask counts as blank as well as a text of only whitespace.
    return text.trimmed().isEmpty() || text == QStringView(kEmptyDateMask);
}

bool IsEmptyBoxText(const QString& text)
{
    for (const QChar c : text)
        if (c != u' ' && c != u'.' && c != u'-')
            return false;
    return true;
}

QString TrimmedEnd(const QString& text)
{
    qsizetype end = text.size();
    // isSpace also drops tabs and line breaks at the end, not just blanks.
    while (end > 0 && text[end - 1].isSpace())
        --end;
    return text.left(end);
}

QString FittedText(const QString& value, int width, const QString& what, QString& cut)
{
    cut.clear();
    // The blanks after a text are a field's own padding: cutting them cuts nothing.
    if (width <= 0 || TextLength(TrimmedEnd(value)) <= width)
        return value;
    const QString kept = cutToBytes(value, width);
    // width / 2 is the Hangul count because each Hangul character takes two bytes.
    cut = QStringLiteral("%1 %2자(한글 %3자)를 넘으므로 \"%4\"까지만 넣었습니다.")
              .arg(what)
              .arg(width)
              .arg(width / 2)
              .arg(kept);
    return kept;
}

QString DigitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            digits += c;
    return digits;
}

QString Spaces(int n)
{
    return n > 0 ? QString(n, u' ') : QString();
}

QString CaptionText(const QString& data)
{
    QString text = data;
    return text.replace(u'&', QStringLiteral("&&"));
}

QString RepeatString(const QString& text, int n)
{
    return n > 0 ? text.repeated(n) : QString();
}

QString CenterText(const QString& text, int width)
{
    // Any odd byte left over is not padded: width 10 and "abc" give k = 3 and a 9-byte result; a
    // text wider than width comes back unchanged.
    const int k = (width - TextLength(text)) / 2;
    return k > 0 ? Spaces(k) + text + Spaces(k) : text;
}

QString PadRight(const QString& text, int n, QChar fill) { return padTo(text, n, fill, false); }

QString PadLeft(const QString& text, int n, QChar fill) { return padTo(text, n, fill, true); }

QString IntToPadded(long long value, int n, QChar fill)
{
    return PadLeft(QString::number(value), n, fill);
}

QString FloatToPadded(int n, QChar fill, double value)
{
    // With 'f' and FloatingPointShortest the number has no exponent and only as many decimals as
    // it needs to read back the same value.
    return PadLeft(QString::number(value, 'f', QLocale::FloatingPointShortest), n, fill);
}

QString SubStrPadded(const QString& text, int start, int n)
{
    Bytes bytes = toBytes(text);
    // start is 1-based, and 0 or less reads as 1; n of 0 or less takes the whole byte length from
    // there, so start 3 on a 5-byte text gives 5 bytes, the last two blanks.
    const std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : bytes.size();
    if (count == 0)
        return {};
    // Blanks pad the bytes so the piece always has count bytes.
    if (bytes.size() < from + count)
        bytes.append(from + count - bytes.size(), ' ');
    Bytes piece = bytes.substr(from, count);
    // A boundary inside a two-byte character leaves half of it at an edge of the piece; that byte
    // becomes a blank, keeping the width at count bytes.
    if (!xb::cp949::isBoundary(bytes, from))
        piece.front() = ' ';
    if (!xb::cp949::isBoundary(bytes, from + count))
        piece.back() = ' ';
    return fromBytes(piece);
}

void SplitAtBytes(const QString& text, int start, int n, QString& part, QString& rest)
{
    const Bytes bytes = toBytes(text);
    const std::size_t from = std::min(start > 1 ? static_cast<std::size_t>(start - 1) : 0, bytes.size());
    const std::size_t width = n > 0 ? static_cast<std::size_t>(n) : bytes.size();
    // Walk whole characters; line breaks ride along without counting.
    std::size_t pos = from;
    std::size_t counted = 0;
    // CR and LF are skipped without counting, and a character that would cross width stops the
    // walk: width 3 over "가나" gives part "가".
    while (pos < bytes.size() && counted < width) {
        if (isLineBreak(bytes[pos])) {
            ++pos;
            continue;
        }
        const std::size_t len = xb::cp949::charBytes(bytes, pos);
        if (counted + len > width)
            break;
        counted += len;
        pos += len;
    }
    part = fromBytes(std::string_view(bytes).substr(from, pos - from));
    // Only one byte is skipped here, so after a "\r\n" pair the "\n" begins rest.
    if (pos < bytes.size() && isLineBreak(bytes[pos]))
        ++pos;
    rest = fromBytes(std::string_view(bytes).substr(pos));
}

QString ReplaceAll(const QString& text, const QString& find, const QString& replacement)
{
    if (find.isEmpty())
        return text;
    // Only ASCII letters fold to upper case; other characters must match exactly, and matches are
    // taken left to right without overlap.
    const auto foldAscii = [](QChar c) {
        return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 'a' + 'A') : c;
    };
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        bool match = i + find.size() <= text.size();
        for (qsizetype k = 0; match && k < find.size(); ++k)
            match = foldAscii(text[i + k]) == foldAscii(find[k]);
        if (match) {
            out += replacement;
            i += find.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

int TextLength(const QString& text)
{
    return cp949Length(text);
}

bool IsAllDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int CountStrings99(const aString99& list)
{
    int n = 0;
    // Counting stops at the first empty entry, so entries after a gap are not counted.
    while (n < static_cast<int>(list.size()) && !list[static_cast<std::size_t>(n)].isEmpty())
        ++n;
    return n;
}

QString WrapText(const QString& text, int width)
{
    return text.contains(u"<br>", Qt::CaseInsensitive) ? WrapAtBreaks(text, width) : WrapAtBytes(text, width);
}

QString WrapAtBytes(const QString& text, int width)
{
    QString out;
    Bytes rest = toBytes(text);
    const auto limit = static_cast<std::size_t>(std::max(width, 0));
    // The loop ends once what is left is blank, so trailing blanks add no line; a last piece
    // shorter than width is added without "\r\n".
    while (width > 0 && !IsBlank(fromBytes(rest))) {
        if (rest.size() < limit) {
            out += fromBytes(rest);
            break;
        }
        std::size_t take = xb::cp949::cutPoint(rest, limit);
        if (take == 0) // a width of one byte still moves on by one character
            take = xb::cp949::charBytes(rest, 0);
        out += fromBytes(std::string_view(rest).substr(0, take)) + "\r\n";
        rest.erase(0, take);
    }
    return out;
}

QString WrapAtBreaks(const QString& text, int width)
{
    // Every case of "<br>" becomes "<BR>" so that one indexOf finds them all; 4 is the length of
    // the mark.
    QString rest = ReplaceAll(text, QStringLiteral("<br>"), QStringLiteral("<BR>"));
    QString out;
    while (width > 0 && !IsBlank(rest)) {
        const qsizetype mark = rest.indexOf(u"<BR>");
        if (mark < 0)
            break;
        QString piece = rest.left(mark);
        // A piece wider than width keeps its first width bytes, and the rest of it is dropped.
        if (TextLength(piece) > width) {
            QString dropped;
            SplitAtBytes(piece, 1, width, piece, dropped);
        }
        out += piece + "\r\n";
        rest = rest.mid(mark + 4);
    }
    // The text after the last mark is added as it is, without wrapping.
    return out + rest;
}

QStringList MemoLines(const QPlainTextEdit& memo)
{
    const QString text = memo.toPlainText();
    // An empty memo gives no lines rather than one empty line.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

QString JoinLinesWrapped(const QStringList& lines, int width)
{
    QString joined;
    for (const QString& line : lines)
        joined += line.trimmed();
    return WrapText(joined, width);
}

QString JoinLinesWrapped(const QPlainTextEdit& memo, int width)
{
    return JoinLinesWrapped(MemoLines(memo), width);
}

QString MemoToList(const QStringList& lines, int width)
{
    QString out;
    // With no width, the non-blank trimmed lines are joined by commas; otherwise each non-empty
    // line is padded with blanks to the next multiple of width bytes, so a 13-byte line at width
    // 10 becomes 20 bytes.
    if (width <= 0) {
        QStringList kept;
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty())
                kept << line.trimmed();
        out = kept.join(u',');
    } else {
        for (const QString& line : lines) {
            if (line.isEmpty())
                continue;
            const int bytes = TextLength(line);
            const int padded = (bytes + width - 1) / width * width;
            out += line + Spaces(padded - bytes) + u'\n';
        }
    }
    return TrimmedEnd(out);
}

QString MemoToList(const QPlainTextEdit& memo, int width)
{
    return MemoToList(MemoLines(memo), width);
}

QString MemoTextTrim(const QString& text)
{
    QString out = TrimmedEnd(text);
    if (out.startsWith(u' '))
        out[0] = u'.';
    return out;
}

} // namespace nq
