#include "common/text/routines_numbers.h"

#include "common/text/routines_text.h"

#include <algorithm>
#include <cmath>

namespace nq {
namespace {

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A run of decimal digits plus one, as text (no overflow at any length).
QString incrementDigits(const QString& digits)
{
    QString out = digits;
    qsizetype i = out.size() - 1;
    while (i >= 0 && out[i] == u'9')
        out[i--] = u'0';
    if (i < 0)
        return u'1' + out;
    out[i] = QChar(out[i].unicode() + 1);
    return out;
}

// True when the digit run, read as a number, is above the 32-bit signed maximum.
bool above32Bits(const QString& digits)
{
    qsizetype first = 0;
    while (first < digits.size() && digits[first] == u'0')
        ++first;
    const QString significant = digits.mid(first);
    static const QString max32 = QStringLiteral("2147483647");
    return significant.size() > max32.size() || (significant.size() == max32.size() && significant > max32);
}

// The mask for a value of this many digits: the mask itself while it has a place
// for each; else a grouping mask becomes groups of three as wide as the value
// ("9,999" -> "999,999,999"), as the number inputs group a wide value, and any
// other mask gains places on its left.
QString MaskForDigits(const QString& mask, qsizetype digits)
{
    const qsizetype places = mask.count(u'9');
    if (digits <= places)
        return mask;
    if (!mask.contains(u','))
        return QString(digits - places, u'9') + mask;
    QString threes;
    for (qsizetype i = 0; i < digits; ++i)
        threes.prepend(i > 0 && i % 3 == 0 ? QStringLiteral("9,") : QStringLiteral("9"));
    return threes;
}

} // namespace

QString DigitsOnly(const QString& text, bool keepSign)
{
    QString digits = DigitsOf(text);
    if (digits.isEmpty())
        digits = QStringLiteral("0");
    if (keepSign && text.trimmed().startsWith(u'-'))
        digits.prepend(u'-');
    return digits;
}

long long ValInt(const QString& text)
{
    if (IsBlank(text))
        return 0;
    QString t = text.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    if (dot >= 0)
        t.truncate(dot);
    QString kept;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (isDigit(t[i]) || (i == 0 && t[i] == u'-'))
            kept += t[i];
    bool ok = false;
    const long long value = kept.toLongLong(&ok);
    return ok ? value : 0;
}

double ValFloat(const QString& text)
{
    QString t = text;
    t.remove(u',');
    bool ok = false;
    const double value = t.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

QString FormatByMask(const QString& value, const QString& mask)
{
    return mask.contains(u",999") ? FormatNumberMask(value, mask) : FormatPatternMask(value, mask);
}

QString FormatNumberMask(const QString& value, const QString& mask)
{
    const QString digits = DigitsOnly(value, false);
    const QString m = MaskForDigits(mask.trimmed(), digits.size());
    QString out;
    qsizetype next = digits.size() - 1;
    for (qsizetype i = m.size() - 1; i >= 0 && next >= 0; --i) {
        const QChar c = m[i];
        if (c == u'9')
            out.prepend(digits[next--]);
        else if (c == u',' || c == u'.' || c == u'-')
            out.prepend(c);
    }
    if (value.trimmed().startsWith(u'-'))
        out.prepend(u'-');
    // Right-aligned in the mask's width; a wider value is given whole.
    return out.rightJustified(mask.size(), u' ');
}

QString FormatPatternMask(const QString& value, const QString& mask)
{
    QString out;
    qsizetype v = 0;
    for (qsizetype i = 0; i < mask.size() && v < value.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'9') {
            out += value[v++];
        } else if (c == u'.') {
            out += c;
            if (value[v] == u'.')
                ++v;
        } else if (c == u'-' || c == u':') {
            out += c;
        }
    }
    // What the mask has no place for follows it, never dropped.
    return out + value.mid(v);
}

QString NextCode(const QString& code)
{
    const QString t = code.trimmed();
    if (t.isEmpty())
        return QStringLiteral("1");
    qsizetype tailStart = t.size();
    while (tailStart > 0 && isDigit(t[tailStart - 1]))
        --tailStart;
    const QString head = t.left(tailStart);
    const QString tail = t.mid(tailStart);
    if (tail.isEmpty())
        return t == code ? (t + u'1').mid(1) : t + u'1';
    // A tail beyond 32 bits keeps its first two digits and counts up the rest, so
    // long numbers stay in their place.
    const qsizetype setApart = above32Bits(tail) ? 2 : 0;
    const QString counted = incrementDigits(tail.mid(setApart));
    return head + tail.left(setApart) + counted.rightJustified(tail.size() - setApart, u'0');
}

QString AmountInWords(long long amount)
{
    static const QString digitWords = QStringLiteral(" 일이삼사오육칠팔구");
    // Place words by position from the right; groups of four under 만, 억, 조 and 경.
    static const QString placeWords = QStringLiteral(" 십백천만십백천억십백천조십백천경십백천");
    const bool negative = amount < 0;
    unsigned long long rest = negative ? 0ULL - static_cast<unsigned long long>(amount)
                                       : static_cast<unsigned long long>(amount);
    QString digits = QString::number(rest);
    std::reverse(digits.begin(), digits.end()); // digits[p - 1] is position p
    const auto digitAt = [&](int p) { return p <= digits.size() ? digits[p - 1].unicode() - '0' : 0; };
    QString out;
    for (int p = 1; p <= digits.size(); ++p) {
        // A group whose own place is 0 still needs its word when a higher place of it is set.
        if ((p - 1) % 4 == 0 && p > 1 && digitAt(p) == 0
            && (digitAt(p + 1) || digitAt(p + 2) || digitAt(p + 3)))
            out.prepend(placeWords[p - 1]);
        const int x = digitAt(p);
        if (x == 0)
            continue;
        const QString place = p > 1 ? QString(placeWords[p - 1]) : QString();
        const bool omitOne = x == 1 && ((p >= 2 && p <= 4) || (p >= 6 && p <= 8));
        out.prepend(omitOne ? place : digitWords[x] + place);
    }
    if (out.isEmpty())
        out = QStringLiteral("영");
    return negative ? u'-' + out : out;
}

long long VatOfGross(long long amount, double /*rate*/)
{
    const long double net = std::nearbyint(static_cast<long double>(amount) / 11 * 10 + 0.5L);
    return amount - static_cast<long long>(net);
}

} // namespace nq
