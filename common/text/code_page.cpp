/*
 * Checks whether text comes back unchanged after a round trip through toCp949 and fromCp949.
 * Building on that check, it lists the characters that fail, words a refusal naming them, or
 * replaces each one that fails.
 */
#include "common/text/code_page.h"

#include "platform/text.h"

#include <QList>
#include <QStringList>

namespace nq {

bool FitsCodePage949(const QString& text)
{
    // A character without a counterpart comes back changed from the round trip, so the comparison
    // fails.
    return fromCp949(toCp949(text)) == text;
}

QString OutsideCodePage949(const QString& text)
{
    // One whole-text round trip settles the common case; only text that fails is tested one
    // character at a time.
    if (FitsCodePage949(text))
        return {};
    QString found;
    // toUcs4 gives code points, so a character outside the BMP is tested whole rather than as two
    // surrogate halves.
    for (const char32_t ch : text.toUcs4()) {
        const QString one = QString::fromUcs4(&ch, 1);
        if (!FitsCodePage949(one) && !found.contains(one))
            found += one;
    }
    return found;
}

QString CodePageRefusal(const QString& name, const QString& text, const QString& verb)
{
    const QString found = OutsideCodePage949(text);
    if (found.isEmpty())
        return {};
    QStringList each;
    for (const char32_t ch : found.toUcs4())
        each << QString::fromUcs4(&ch, 1);
    return QStringLiteral("%1에 %2할 수 없는 문자가 있습니다: %3\r\r해당 문자를 지우거나 바꾼 후 다시 %2하십시오.")
        .arg(name, verb, each.join(QLatin1Char(' ')));
}

QString ReplaceOutsideCodePage949(const QString& text, QChar replacement)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t ch : text.toUcs4()) {
        const QString one = QString::fromUcs4(&ch, 1);
        out += FitsCodePage949(one) ? one : QString(replacement);
    }
    return out;
}

} // namespace nq
