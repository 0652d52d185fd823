#include "common/widgets/entry_box_rules.h"

#include "common/widgets/masked_value.h"

#include <QList>

#include <algorithm>

namespace nq {

int numberIndexWithoutLayout(const QString& shown, int index)
{
    int blanks = 0;
    while (blanks < shown.size() && shown[blanks].isSpace())
        ++blanks;
    return std::max(0, index - blanks);
}

bool typedPastFirstGroup(const EditMask& mask, const QString& typed)
{
    int firstRun = 0;
    while (mask.isInput(firstRun))
        ++firstRun;
    const QString text = typed.trimmed();
    int digits = 0;
    bool separated = false;
    for (QChar ch : text) {
        if (ch.isDigit()) {
            if (separated)
                return true;
            if (++digits > firstRun)
                return true;
        } else if (digits > 0) {
            separated = true;
        }
    }
    return false;
}

bool isTimeMask(const EditMask& mask)
{
    if (mask.size() < 5)
        return false;
    for (int pos = 0; pos < mask.size(); ++pos) {
        const bool literal = pos % 3 == 2;
        if (literal ? mask.isInput(pos) || mask.at(pos).literal != QLatin1Char(':')
                    : !mask.isInput(pos) || !mask.accepts(pos, QLatin1Char('0')) || mask.accepts(pos, QLatin1Char('A')))
            return false;
    }
    return mask.size() % 3 == 2;
}

std::optional<QString> solarLunarMark(const QString& text)
{
    const QString mark = text.simplified();
    if (mark.isEmpty())
        return QString();
    if (mark == QStringLiteral("양") || mark == QStringLiteral("양력"))
        return QStringLiteral("양");
    if (mark == QStringLiteral("음") || mark == QStringLiteral("음력"))
        return QStringLiteral("음");
    return std::nullopt;
}

bool maskShowsValue(const MaskedText& shown, const QString& value)
{
    const auto significant = [](const QString& text) {
        QString letters;
        for (QChar ch : text)
            if (ch.isLetterOrNumber())
                letters += ch.toUpper();
        return letters;
    };
    const QString letters = significant(value);
    if (letters.isEmpty())
        return true;   // blanks and marks only: the empty value, which every mask shows
    if (significant(shown.text()) != letters)
        return false;   // a letter or digit lost, cut or moved
    // A phone's groups make its number: grouped otherwise it would be another one
    // ("02-123-4567-8" is no "02-1234-5678").
    if (!isPhoneMask(shown.mask()))
        return true;
    // Where the digits of a text are split into groups, counted in digits.
    const auto splits = [](const QString& text) {
        QList<int> at;
        int digits = 0;
        bool inGroup = false;
        for (QChar ch : text) {
            if (ch.isDigit()) {
                if (!inGroup && digits > 0)
                    at << digits;
                inGroup = true;
                ++digits;
            } else {
                inGroup = false;
            }
        }
        return at;
    };
    // A phone is three groups at most: a text of more (an extension or a second
    // number, "02-123-4567-8") is no number the mask shows. The mask may join groups
    // of the number ("02 -1234-56789" as "02  -123456789"), never split one elsewhere.
    const QList<int> held = splits(value);
    const QList<int> shownSplits = splits(shown.text());
    return held.isEmpty()
           || (held.size() <= 2
               && std::all_of(shownSplits.cbegin(), shownSplits.cend(), [&](int at) { return held.contains(at); }));
}

} // namespace nq
