#include "common/widgets/tx_edit_date.h"

#include <QRegularExpression>

namespace nq {

namespace {

bool isDigitDirective(QChar directive)
{
    return directive == QLatin1Char('9') || directive == QLatin1Char('0') || directive == QLatin1Char('#');
}

} // namespace

std::vector<int> dateRuns(const EditMask& mask)
{
    std::vector<int> runs;
    int width = 0;
    for (int pos = 0; pos < mask.size(); ++pos) {
        if (mask.isInput(pos)) {
            if (!isDigitDirective(mask.at(pos).directive))
                return {};
            ++width;
            continue;
        }
        // Runs are joined by one point each.
        if (mask.at(pos).literal != QLatin1Char('.') || width == 0)
            return {};
        runs.push_back(width);
        width = 0;
    }
    if (width == 0)
        return {};
    runs.push_back(width);
    return runs.size() >= 2 ? runs : std::vector<int>{};
}

bool isDateMask(const EditMask& mask)
{
    return !dateRuns(mask).empty();
}

bool typeDateSeparator(MaskedText& text, int& caret, QChar ch)
{
    if (ch != QLatin1Char('.') || !text.mask().isInput(caret))
        return false;
    int start = caret;
    while (text.mask().isInput(start - 1))
        --start;
    int end = caret;
    while (text.mask().isInput(end))
        ++end;
    if (end - start != 2)
        return false;
    // The point ends the run: a digit an earlier date left behind the caret goes.
    MaskedText padded = text;
    padded.blank(caret, end);
    if (!padded.padRun(caret))
        return false;
    text = padded;
    return true;
}

std::optional<QString> pastedDate(const EditMask& mask, const QString& text)
{
    const std::vector<int> runs = dateRuns(mask);
    QString date = text.trimmed();
    int total = 0;
    for (int width : runs)
        total += width;
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    QStringList parts;
    if (digitsOnly.match(date).hasMatch()) {
        if (date.size() != total)
            return std::nullopt;
        for (int width : runs) {
            parts << date.left(width);
            date.remove(0, width);
        }
    } else {
        if (date.endsWith(QLatin1Char('.')))
            date.chop(1);
        static const QRegularExpression separator(QStringLiteral("\\s*[-/.]\\s*"));
        parts = date.split(separator);
    }
    if (runs.empty() || parts.size() != qsizetype(runs.size()))
        return std::nullopt;
    QString characters;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const QString& part = parts[qsizetype(i)];
        const int width = runs[i];
        if (!digitsOnly.match(part).hasMatch() || part.size() > width || (width > 2 && part.size() != width))
            return std::nullopt;
        characters += part.rightJustified(width, QLatin1Char('0'));
    }
    return characters;
}

int incompleteDatePosition(const MaskedText& text)
{
    const EditMask& mask = text.mask();
    int firstEmpty = -1;
    bool anyDigit = false;
    for (int pos = 0; pos < mask.size(); ++pos) {
        if (!mask.isInput(pos))
            continue;
        const QString shown = text.slice(pos, pos + 1);
        const QChar ch = shown.isEmpty() ? QChar() : shown[0];
        if (!text.isFilled(pos)) {
            if (firstEmpty < 0)
                firstEmpty = pos;
        } else if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            anyDigit = true;
        } else {
            return pos; // a sign in a '#' position is no part of a date
        }
    }
    return anyDigit ? firstEmpty : -1;
}

} // namespace nq
