// The company ledger's arithmetic without a window: the amount, price and
// receivable rules, and the balance run over real KVLST.DBF rows (a first-row
// payment, rows of one date in their order of entry, a date moved later, a delete,
// a company without rows, balances past 32 bits and past the field).
#include "companies/ledger_rules.h"
#include "common/data/ledger_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/write_unit.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace nq {
namespace {

// Each case runs the price rule and then the receivable rule. The first option turns VAT on, at a
// tenth of the price truncated toward zero; the second sets paid to the amount. Worked: price
// 1000, quantity 3 gives VAT 100 and amount (1000 + 100) × 3 = 3300, paid 3300, receivable 0.
// Price -15 gives VAT -1 and amount -16 × 2 = -32. With both options off, the typed VAT 7 and paid
// 500 stay, giving amount 3021 and receivable 2521. With quantity 0, the amount is 0 and no
// receivable is set.
TEST(LedgerRules, AmountPriceAndReceivableRules)
{
    struct Case {
        const char* name;
        LedgerEntry typed;
        LedgerOptions options;
        std::int64_t vat, amount, paid;
        std::optional<std::int64_t> receivable;
    } cases[] = {
        {"VAT and paid on", {1000, 0, 3}, {true, true}, 100, 3300, 3300, 0},
        {"VAT truncated", {15, 0, 1}, {true, true}, 1, 16, 16, 0},
        {"negative price", {-15, 0, 2}, {true, true}, -1, -32, -32, 0},
        {"options off", {1000, 7, 3, 0, 500}, {false, false}, 7, 3021, 500, 2521},
        {"no quantity", {1000, 0, 0, 0, 0}, {true, false}, 100, 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LedgerEntry e = c.typed;
        ASSERT_TRUE(ApplyPriceRule(e, c.options).ok());
        ASSERT_TRUE(ApplyReceivableRule(e).ok());
        EXPECT_EQ(e.vat, c.vat);
        EXPECT_EQ(e.amount, c.amount);
        EXPECT_EQ(e.paid, c.paid);
        EXPECT_EQ(e.receivable, c.receivable);
    }
}

TEST(LedgerRules, AmountsBeyondThirteenDigitsAreRefusedAndNothingChanges)
{
    // Worked: (999,999,999 + 99,999,999) × 999,999 is about 1.1 × 10^15, past thirteen digits, so
    // the rule refuses and names the limit in its message.
    LedgerEntry e{999'999'999, 99'999'999, 999'999, 5, 5, 5};
    const LedgerEntry before = e;
    const xb::Status refused = ApplyPriceRule(e, {true, true});
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("13자리"), std::string::npos);
    EXPECT_EQ(e.amount, before.amount);
    EXPECT_EQ(e.vat, before.vat);

    // The largest amount that fits is taken whole.
    LedgerEntry fits{9'999'999'999'999, 0, 1};
    ASSERT_TRUE(ApplyAmountRule(fits, {false, true}).ok());
    EXPECT_EQ(fits.amount, 9'999'999'999'999);

    // Amount minus paid here is about 2 × 10^13, so the receivable would pass thirteen digits and
    // is refused. An amount of 10^13 fails CheckLedgerEntry on its own.
    LedgerEntry owed{0, 0, 0, 9'999'999'999'999, -9'999'999'999'999};
    EXPECT_FALSE(ApplyReceivableRule(owed).ok());
    EXPECT_FALSE(CheckLedgerEntry({0, 0, 0, 10'000'000'000'000}).ok());
}

const QString kOwner = LedgerOwnerKey(QStringLiteral("7"));
const QString kOther = LedgerOwnerKey(QStringLiteral("8"));

// Rows are appended straight to KVLST, and balances are run over them and read back in ledger
// order. Each balance is the previous one plus the receivable minus the paid amount, as the worked
// numbers below show.
class LedgerBalance : public test::DataFolderTest {
protected:
    struct Row {
        QString owner;
        QString date;
        std::int64_t amount, receivable, paid;
    };
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVLST.DBF"), kvlstFields());
        ASSERT_TRUE(OpenTableKVLST(dataDir(), table, false, false).ok());
    }
    // Returns the record number, read while the new row is still the current one, so the tests can
    // match balances to rows after they move.
    std::uint32_t add(const Row& r)
    {
        EXPECT_TRUE(table.append().ok());
        EXPECT_TRUE(table.setText("KVLST01", r.owner).ok());
        EXPECT_TRUE(table.setText("KVLST02", r.date).ok());
        EXPECT_TRUE(table.setText("KVLST08", "99:99").ok());
        EXPECT_TRUE(table.setInteger("KVLST04", r.amount).ok());
        EXPECT_TRUE(table.setInteger("KVLST05", r.receivable).ok());
        EXPECT_TRUE(table.setInteger("KVLST06", r.paid).ok());
        EXPECT_TRUE(table.setText("KVLST13", "C").ok());
        const std::uint32_t rec = table.recNo();
        EXPECT_TRUE(table.unlockRecord().ok());
        return rec;
    }
    // RecalcBalance only fills the write unit, and a failure returns before commit. That is why
    // the overflow test finds every balance of the run left at 0.
    xb::Status recalc(const QString& from, const QString& owner = kOwner)
    {
        WriteUnit unit;
        if (xb::Status s = RecalcBalance(table, owner, from, unit); !s)
            return s;
        return unit.commit();
    }
    // (record, balance) of the company's rows in ledger order.
    std::vector<std::pair<std::uint32_t, std::int64_t>> balances(const QString& owner = kOwner)
    {
        std::vector<std::pair<std::uint32_t, std::int64_t>> out;
        EXPECT_TRUE(table.seek(owner).ok());
        while (!table.eof() && table.text("KVLST01") == owner) {
            out.push_back({table.recNo(), table.integer("KVLST07")});
            EXPECT_TRUE(table.skip(1).ok());
        }
        return out;
    }
    QtTable table;
};

using Balances = std::vector<std::pair<std::uint32_t, std::int64_t>>;

// Worked: the payment comes first, giving 0 - 500 = -500, then the sale gives -500 + 3300 = 2800.
// After the payment moves to 01.03, the sale comes first at 3300 and the payment follows at 3300 -
// 500 = 2800. The run starts from the payment's old, earlier date.
TEST_F(LedgerBalance, AFirstRowPaymentLowersTheBalanceAndSecondAsWell)
{
    const auto pay = add({kOwner, "2024.01.01", 0, 0, 500});
    const auto sale = add({kOwner, "2024.01.02", 3300, 3300, 0});
    ASSERT_TRUE(recalc({}).ok());
    EXPECT_EQ(balances(), (Balances{{pay, -500}, {sale, 2800}}));

    // The same payment in second place.
    ASSERT_TRUE(table.go(pay).ok());
    ASSERT_TRUE(table.setText("KVLST02", "2024.01.03").ok());
    ASSERT_TRUE(table.unlockRecord().ok());
    ASSERT_TRUE(recalc("2024.01.01").ok());
    EXPECT_EQ(balances(), (Balances{{sale, 3300}, {pay, 2800}}));
}

// Worked: earlier 10, then a 10 + 100 = 110, b 110 - 30 = 80, c 80 + 50 = 130. Rows a, b and c
// share a date and stay in the order they were added.
TEST_F(LedgerBalance, RowsOfOneDateKeepTheirOrderOfEntryAndOtherCompaniesStayAlone)
{
    const auto other = add({kOther, "2024.01.01", 100, 100, 0});
    const auto a = add({kOwner, "2024.02.01", 100, 100, 0});
    const auto b = add({kOwner, "2024.02.01", 0, 0, 30});
    const auto c = add({kOwner, "2024.02.01", 50, 50, 0});
    const auto earlier = add({kOwner, "2024.01.15", 10, 10, 0});
    ASSERT_TRUE(recalc({}).ok());
    EXPECT_EQ(balances(), (Balances{{earlier, 10}, {a, 110}, {b, 80}, {c, 130}}));
    EXPECT_EQ(balances(kOther), (Balances{{other, 0}}));   // never run for it: left as it was
}

// Worked: first 1, a 101, b 301, c 701. After a moves to 03.20, the run from its old date gives b
// 1 + 200 = 201, c 601, a 701.
TEST_F(LedgerBalance, AnEarlierNewRowAndADateMovedLaterRecomputeFromTheEarlierPlace)
{
    const auto a = add({kOwner, "2024.03.01", 100, 100, 0});
    const auto b = add({kOwner, "2024.03.05", 200, 200, 0});
    const auto c = add({kOwner, "2024.03.09", 400, 400, 0});
    ASSERT_TRUE(recalc({}).ok());
    // A new row dated before all of them: from its date.
    const auto first = add({kOwner, "2024.02.01", 1, 1, 0});
    ASSERT_TRUE(recalc("2024.02.01").ok());
    EXPECT_EQ(balances(), (Balances{{first, 1}, {a, 101}, {b, 301}, {c, 701}}));
    // a moves past b and c: from the earlier of its old and new dates.
    ASSERT_TRUE(table.go(a).ok());
    ASSERT_TRUE(table.setText("KVLST02", "2024.03.20").ok());
    ASSERT_TRUE(table.unlockRecord().ok());
    ASSERT_TRUE(recalc("2024.03.01").ok());
    EXPECT_EQ(balances(), (Balances{{first, 1}, {b, 201}, {c, 601}, {a, 701}}));
}

// The owner filter is set first so the delete can move to the next row of the same company. With b
// gone, c's balance becomes 100 + 400 = 500.
TEST_F(LedgerBalance, DeletingMovesTheRowsAfterAndTheOnlyRowLeavesNone)
{
    const auto a = add({kOwner, "2024.03.01", 100, 100, 0});
    const auto b = add({kOwner, "2024.03.05", 200, 200, 0});
    const auto c = add({kOwner, "2024.03.09", 400, 400, 0});
    ASSERT_TRUE(recalc({}).ok());
    ASSERT_TRUE(table.setFilter(LedgerOwnerFilter(kOwner)).ok());
    ASSERT_TRUE(table.go(b).ok());
    ASSERT_TRUE(DeleteLedgerRow(table, kOwner).ok());
    EXPECT_EQ(table.recNo(), c);   // on the row that followed
    EXPECT_EQ(balances(), (Balances{{a, 100}, {c, 500}}));

    const auto only = add({kOther, "2024.01.01", 5, 5, 0});
    ASSERT_TRUE(table.setFilter(LedgerOwnerFilter(kOther)).ok());
    ASSERT_TRUE(table.go(only).ok());
    // The record count is kept, so the recalc on a company with no rows can be shown to add
    // nothing.
    const auto count = table.recordCount();
    ASSERT_TRUE(DeleteLedgerRow(table, kOther).ok());
    EXPECT_TRUE(balances(kOther).empty());
    // F7 on a company without rows writes nothing and adds nothing.
    ASSERT_TRUE(RecalcAllBalances(table, kOther).ok());
    EXPECT_EQ(table.recordCount(), count);
    EXPECT_TRUE(balances(kOther).empty());
}

// 3,000,000,000 + 4,000,000,000 = 7,000,000,000, which needs more than 32 bits.
TEST_F(LedgerBalance, BalancesBeyond32BitsAreKeptAndBeyondTheFieldUndoTheRun)
{
    const auto a = add({kOwner, "2024.01.01", 3'000'000'000, 3'000'000'000, 0});
    const auto b = add({kOwner, "2024.01.02", 4'000'000'000, 4'000'000'000, 0});
    ASSERT_TRUE(recalc({}).ok());
    EXPECT_EQ(balances(), (Balances{{a, 3'000'000'000}, {b, 7'000'000'000}}));

    // Three rows of 9 trillion: the second balance does not fit; nothing of the run stays.
    table.close();
    ASSERT_TRUE(OpenTableKVLST(dataDir(), table, false, false).ok());
    // The balance follows the receivable (9 × 10^12), not the amount of 1. The second row would
    // give 1.8 × 10^13, past the field, so the message names that row's date and the first row's
    // balance is not kept either.
    const auto big1 = add({kOther, "2024.01.01", 1, 9'000'000'000'000, 0});
    const auto big2 = add({kOther, "2024.01.02", 1, 9'000'000'000'000, 0});
    const xb::Status refused = recalc({}, kOther);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message().find("2024.01.02"), std::string::npos) << refused.message();
    EXPECT_EQ(balances(kOther), (Balances{{big1, 0}, {big2, 0}}));
}

} // namespace
} // namespace nq
