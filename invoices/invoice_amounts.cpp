/*
 * Reads entry boxes as integers, applies the caps and works out supply and VAT, and reads stored
 * JHDOCLST lines as inputs or as net splits; reworkMergedLine reuses the entry rule by turning
 * merged numbers back into box text.
 */
#include "invoices/invoice_amounts.h"

#include "common/data/qt_table.h"
#include "common/text/routines_numbers.h"

#include <cstdlib>

namespace nq {
namespace {

// The digits of a box (a leading "-" kept) as a number; more digits than a line can
// hold read as a value beyond every limit, so the caps catch them.
long long boxValue(const QString& text)
{
    const QString digits = DigitsOnly(text, true);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    long long value = 0;
    for (const QChar c : digits) {
        if (!c.isDigit())
            continue;
        // Stopping past 10^14 keeps value * 10 from overflowing on any number of digits, and the
        // result still exceeds every cap, so the caller's limit message fires.
        if (value > 100'000'000'000'000LL)
            return negative ? -value : value;   // far beyond every cap already
        value = value * 10 + c.digitValue();
    }
    return negative ? -value : value;
}

} // namespace

long long vatAtRate(long long supply, long long rate)
{
    // Truncating division and the remainder decide the rounding: at -12,355 and 10 % the product
    // -123,550 gives quotient -1,235, remainder 50; -1,235 is odd, so it moves away from zero to
    // -1,236.
    const long long product = supply * rate;
    long long quotient = product / 100;
    const long long remainder = std::llabs(product % 100);
    const long long away = product < 0 ? -1 : 1;
    if (remainder > 50 || (remainder == 50 && (quotient % 2) != 0))
        quotient += away;
    return quotient;
}

LineAmounts computeLineAmounts(const LineEntry& entry)
{
    LineAmounts out;
    out.price = boxValue(entry.price);
    if (std::llabs(out.price) > kMaxUnitPrice) {
        out.messages << QString::fromUtf8(kPriceTooLarge);
        out.price = 0;
    }
    out.quantity = boxValue(entry.quantity);
    if (std::llabs(out.quantity) > kMaxQuantity) {
        out.messages << QString::fromUtf8(kQuantityTooLarge);
        out.quantity = 0;
    }
    // After the caps the product is at most 9,999,999 x 2,140,000,000, about 2.1 x 10^16, well
    // inside 64 bits.
    out.supply = out.quantity * out.price;
    if (std::llabs(out.supply) > kMaxSupply) {
        out.messages << QString::fromUtf8(kSupplyTooLarge);
        // Price 3,000,000 x quantity 1,000 gives 3,000,000,000, over the cap, so all three become
        // 1 and VAT at 10 % rounds to 0.
        out.price = 1;
        out.quantity = 1;
        out.supply = 1;
    }
    if (out.supply == 0)
        out.supply = boxValue(entry.supply);
    out.vat = entry.vatIncluded ? VatOfGross(out.supply) : vatAtRate(out.supply, ValInt(entry.rate));
    return out;
}

LineInputs lineInputs(const QtTable& lines)
{
    return {lines.integer(QStringLiteral("LST15")), lines.integer(QStringLiteral("LST16")),
            lines.integer(QStringLiteral("LST17")), lines.integer(QStringLiteral("LST18")),
            lines.text(QStringLiteral("LST20")) == u"Y"};
}

std::optional<LineAmounts> reworkMergedLine(const LineInputs& start, const LineInputs& mine, const LineInputs& merged)
{
    if (start == mine || merged == mine)
        return std::nullopt;
    return computeLineAmounts({QString::number(merged.price), QString::number(merged.quantity),
                               QString::number(merged.supply), QString::number(merged.rate), merged.vatIncluded});
}

LineSplit splitLine(long long price, long long quantity, long long supply, long long tax, bool vatIncluded)
{
    if (!vatIncluded)
        return {price, quantity, supply, tax};
    // The net unit price comes from the gross price alone, while the net supply uses the stored
    // tax, so net price times quantity need not equal net supply.
    return {price - VatOfGross(price), quantity, supply - tax, tax};
}

LineSplit splitLine(const QtTable& lines)
{
    return splitLine(lines.integer(QStringLiteral("LST15")), lines.integer(QStringLiteral("LST16")),
                     lines.integer(QStringLiteral("LST17")), lines.integer(QStringLiteral("LST19")),
                     lines.text(QStringLiteral("LST20")) == u"Y");
}

} // namespace nq
