#include "common/widgets/tx_edit_number.h"

#include "common/text/routines_text.h"

#include <QRegularExpression>

namespace nq {
namespace {

bool isAsciiDigit(QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }


// A format of threes wide enough for the digits: "999,999,..." as long as needed.
QString threesFormat(int digits)
{
    QString format;
    for (int i = 0; i < digits; ++i) {
        if (i > 0 && i % 3 == 0)
            format.prepend(QLatin1Char(','));
        format.prepend(QLatin1Char('9'));
    }
    return format;
}

// Digits grouped by the format, walked from the right. Digits that the format has
// no place for are never dropped: the number is grouped in threes instead.
QString groupDigits(const QString& digits, QString format)
{
    if (digits.size() > format.count(QLatin1Char('9')))
        format = threesFormat(int(digits.size()));
    QString result;
    int next = int(digits.size()) - 1;
    for (int i = int(format.size()) - 1; i >= 0 && next >= 0; --i) {
        const QChar f = format[i];
        if (f == QLatin1Char('9'))
            result.prepend(digits[next--]);
        else if (f == QLatin1Char(',') || f == QLatin1Char('.') || f == QLatin1Char('-'))
            result.prepend(f);
    }
    return result;
}

} // namespace

bool isNumberFormat(const QString& format)
{
    return format.contains(QLatin1String(",999"));
}

int numberFormatDigits(const QString& format)
{
    return int(format.count(QLatin1Char('9')));
}

QString formatNumberText(const QString& value, const QString& format)
{
    const QString shape = format.trimmed();
    const QString trimmed = value.trimmed();
    const int point = int(trimmed.indexOf(QLatin1Char('.')));
    QString fraction = point < 0 ? QString() : DigitsOf(trimmed.mid(point + 1));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    QString result = groupDigits(DigitsOf(point < 0 ? trimmed : trimmed.left(point)), shape);
    if (!fraction.isEmpty())
        result += (result.isEmpty() ? QStringLiteral("0.") : QStringLiteral(".")) + fraction;
    if (trimmed.startsWith(QLatin1Char('-')))
        result.prepend(QLatin1Char('-'));
    return result.rightJustified(shape.size(), QLatin1Char(' '));
}

bool isTypableNumber(const QString& text, const QString& format)
{
    bool seenDigitOrSign = false;
    for (QChar ch : text) {
        if (ch == QLatin1Char('-')) {
            if (seenDigitOrSign)
                return false;
            seenDigitOrSign = true;
        } else if (isAsciiDigit(ch)) {
            seenDigitOrSign = true;
        } else if (ch == QLatin1Char(' ')) {
            if (seenDigitOrSign)
                return false;   // a blank between digits would join them unseen
        } else if (ch != QLatin1Char(',')) {
            return false;
        }
    }
    return DigitsOf(text).size() <= numberFormatDigits(format);
}

std::optional<QString> pastedNumber(const QString& text)
{
    QString body = text.trimmed();
    bool negative = false;
    // One minus, before or after the won sign.
    const auto takeSign = [&] {
        if (!negative && body.startsWith(QLatin1Char('-'))) {
            negative = true;
            body = body.mid(1).trimmed();
        }
    };
    takeSign();
    // The won sign, its full-width form, and the backslash Korean fonts draw as it.
    for (const char16_t* sign : {u"₩", u"￦", u"\\"}) {
        if (body.startsWith(QStringView(sign))) {
            body = body.mid(1).trimmed();
            break;
        }
    }
    takeSign();
    if (body.endsWith(QStringLiteral("원")))
        body = body.chopped(1).trimmed();
    // Digits alone, or grouped in threes by commas.
    static const QRegularExpression number(QStringLiteral("^(?:[0-9]+|[0-9]{1,3}(?:,[0-9]{3})+)$"));
    if (!number.match(body).hasMatch())
        return std::nullopt;
    body.remove(QLatin1Char(','));
    return negative ? QLatin1Char('-') + body : body;
}

} // namespace nq
