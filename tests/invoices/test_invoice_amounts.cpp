/*
 * Checks the line arithmetic with no window. computeLineAmounts takes the typed texts of one row
 * (price, quantity, supply box, rate, VAT-included) and returns mended numbers plus the limit
 * messages raised. splitLine turns stored amounts back into a net unit price, a net supply and a
 * tax. The second test feeds each result of the first function into the second, so both must agree
 * that net plus tax gives the stored gross.
 */
#include "invoices/invoice_amounts.h"

#include <gtest/gtest.h>

namespace nq {
namespace {

// One row of typed text, then the expected price, quantity, supply and VAT, and the messages in
// the order they are raised.
struct EntryCase {
    const char* what;
    LineEntry in;
    long long price, quantity, supply, vat;
    QStringList messages;
};

const QString kPrice = QString::fromUtf8(kPriceTooLarge);
const QString kQuantity = QString::fromUtf8(kQuantityTooLarge);
const QString kSupply = QString::fromUtf8(kSupplyTooLarge);

TEST(InvoiceAmounts, EntrySteps)
{
    // Plain VAT rounds half to even: 1234.5 becomes 1234 and 1235.5 becomes 1236. Included VAT
    // drops the fraction: 3000 x 10 / 110 = 272.7 gives 272, and 21 gives 1. A price past
    // 2,140,000,000 is set to 0 and the supply box is kept, so 777 gives VAT 77.7, i.e. 78. A
    // supply past the cap, here 100,000 x 30,000, turns price, quantity and supply into 1.
    const EntryCase cases[] = {
        {"plain line", {"1,000", "3", "0", "10", false}, 1000, 3, 3000, 300, {}},
        {"VAT-included line", {"1,000", "3", "0", "10", true}, 1000, 3, 3000, 272, {}},
        {"lump sum kept, VAT-included", {"0", "0", "100,000", "10", true}, 0, 0, 100000, 9090, {}},
        {"supply 1,100 included", {"0", "0", "1,100", "10", true}, 0, 0, 1100, 100, {}},
        {"supply 110 included", {"0", "0", "110", "10", true}, 0, 0, 110, 10, {}},
        {"supply 21 included", {"0", "0", "21", "10", true}, 0, 0, 21, 1, {}},
        {"half goes down to even", {"0", "0", "12,345", "10", false}, 0, 0, 12345, 1234, {}},
        {"half goes up to even", {"0", "0", "12,355", "10", false}, 0, 0, 12355, 1236, {}},
        {"rate 0", {"500", "2", "0", "0", false}, 500, 2, 1000, 0, {}},
        {"negative line", {"-1,000", "3", "0", "10", false}, -1000, 3, -3000, -300, {}},
        {"negative half to even", {"0", "0", "-12,345", "10", false}, 0, 0, -12345, -1234, {}},
        {"price at the cap", {"2,140,000,000", "1", "0", "10", false}, 2140000000, 1, 2140000000, 214000000, {}},
        {"price beyond the cap, quantity 0", {"2,140,000,001", "0", "777", "10", false}, 0, 0, 777, 78, {kPrice}},
        {"price of more digits than 64 bits", {"99999999999999999999999", "1", "5", "10", false}, 0, 1, 5, 0, {kPrice}},
        {"negative price beyond the cap", {"-2,140,000,001", "1", "0", "10", false}, 0, 1, 0, 0, {kPrice}},
        {"quantity beyond the cap", {"1,000", "10,000,000", "0", "10", false}, 1000, 0, 0, 0, {kQuantity}},
        {"supply beyond the cap", {"100,000", "30,000", "0", "10", false}, 1, 1, 1, 0, {kSupply}},
        {"price and quantity both beyond", {"3,000,000,000", "10,000,000", "9", "10", false}, 0, 0, 9, 1,
         {kPrice, kQuantity}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LineAmounts out = computeLineAmounts(c.in);
        EXPECT_EQ(out.price, c.price);
        EXPECT_EQ(out.quantity, c.quantity);
        EXPECT_EQ(out.supply, c.supply);
        EXPECT_EQ(out.vat, c.vat);
        EXPECT_EQ(out.messages, c.messages);
    }
}

// One split for every form and report: what the entry stored reads back as net
// amounts that add up to the gross.
TEST(InvoiceAmounts, SplitOfStoredLines)
{
    // The stored row is split again. unit is the expected net unit price; net and tax are the
    // expected net supply and tax.
    struct Case {
        const char* what;
        long long price, quantity;
        QString supplyBox;
        long long unit, net, tax;
    } cases[] = {
        {"1,000 x 3", 1000, 3, "0", 910, 2728, 272},
        {"11,000 x 2", 11000, 2, "0", 10000, 20000, 2000},
        {"11,000 x 3", 11000, 3, "0", 10000, 30000, 3000},
        {"lump sum 55,000", 0, 0, "55,000", 0, 50000, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LineAmounts stored = computeLineAmounts(
            {QString::number(c.price), QString::number(c.quantity), c.supplyBox, "10", true});
        // For 1000 x 3 included, the stored 3000 and 272 split into unit 910, net 2728 and tax
        // 272, adding back to 3000.
        const LineSplit s = splitLine(stored.price, stored.quantity, stored.supply, stored.vat, true);
        EXPECT_EQ(s.unitPrice, c.unit);
        EXPECT_EQ(s.quantity, c.quantity);
        EXPECT_EQ(s.supply, c.net);
        EXPECT_EQ(s.tax, c.tax);
        EXPECT_EQ(s.total(), stored.supply);
    }
    // Without VAT included, the split hands back the stored price, supply and VAT unchanged.
    const LineSplit plain = splitLine(1000, 3, 3000, 300, false);
    EXPECT_EQ(plain.unitPrice, 1000);
    EXPECT_EQ(plain.supply, 3000);
    EXPECT_EQ(plain.tax, 300);
}

} // namespace
} // namespace nq
