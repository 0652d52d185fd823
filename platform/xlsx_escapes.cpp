/*
 * Converts cell text to and from the .xlsx "_xHHHH_" escape form. escapeAt() recognizes an escape
 * at a position, and both directions rely on it: decoding replaces each recognized escape with its
 * unit. Encoding escapes the characters needsEscape() flags, plus any underscore that would
 * otherwise be read back as the start of an escape.
 */
#include "platform/xlsx_escapes.h"

namespace nq {

namespace {

int hexValue(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The unit an escape at i stands for, or -1 when no escape starts there.
int escapeAt(const QString& text, qsizetype i)
{
    // An escape is exactly seven units: "_x", four hex digits of either case, then "_". For
    // example, "_x000d_" gives 13.
    if (i + 7 > text.size() || text[i] != QLatin1Char('_') || text[i + 1] != QLatin1Char('x')
        || text[i + 6] != QLatin1Char('_'))
        return -1;
    int unit = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int digit = hexValue(text[k]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Characters the XML of a cell cannot hold as they are.
bool needsEscape(const QString& text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    // Tab and line feed stay as they are; every other control character, carriage return included,
    // is escaped.
    if (c < 0x20)
        return c != u'\t' && c != u'\n';
    if (c == 0xFFFE || c == 0xFFFF)
        return true;
    // A surrogate stays unescaped only as part of a high-low pair.
    if (QChar::isHighSurrogate(c))
        return i + 1 >= text.size() || !QChar::isLowSurrogate(text[i + 1].unicode());
    if (QChar::isLowSurrogate(c))
        return i == 0 || !QChar::isHighSurrogate(text[i - 1].unicode());
    return false;
}

QString escaped(char16_t unit)
{
    // Always four upper-case digits: unit 0x0D becomes "_x000D_".
    return QStringLiteral("_x") + QString::number(unit, 16).toUpper().rightJustified(4, QLatin1Char('0'))
        + QLatin1Char('_');
}

} // namespace

QString DecodeXlsxEscapes(const QString& text)
{
    // Text without "_x" can hold no escape and is returned unchanged.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const int unit = escapeAt(text, i);
        if (unit < 0) {
            decoded += text[i++];
            continue;
        }
        decoded += QChar(static_cast<char16_t>(unit));
        i += 7;
    }
    return decoded;
}

QString EncodeXlsxEscapes(const QString& text)
{
    QString encoded;
    encoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (needsEscape(text, i) || (text[i] == QLatin1Char('_') && escapeAt(text, i) >= 0))
            encoded += escaped(text[i].unicode());
        else
            encoded += text[i];
    }
    return encoded;
}

} // namespace nq
