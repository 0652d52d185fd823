// A money book's save or delete and the balances it moves are one unit: when a
// balance cannot be stored (it outgrows its field), the row is not stored either,
// the book's files are as before, and a save's entry stays typed to be mended.
#include "books/form_bank_main.h"
#include "books/form_coin_main.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/book_rows.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QFile>
#include <QStringList>

#include <functional>
#include <memory>
#include <tuple>

using namespace nq;
using nq::test::control;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

// One book row as `putRows` writes it: `in`, `out` and `balance` go to KVB11, KVB12 and KVB13 as
// given, so a test sets the stored balances itself.
struct StoredRow {
    const char* date;
    const char* summary;
    std::int64_t in;
    std::int64_t out;
    std::int64_t balance;
};

// Writes the rows straight to the table, bypassing the window. Each row is appended, filled,
// unlocked and committed before the next one. `bank` adds the KVB03 name, which bank rows carry
// and cash month rows do not.
void putRows(QtTable& t, std::initializer_list<StoredRow> rows, bool bank)
{
    for (const StoredRow& r : rows) {
        ASSERT_TRUE(t.append().ok());
        ASSERT_TRUE(t.setText("KVB01", r.date).ok());
        ASSERT_TRUE(t.setText("KVB02", r.summary).ok());
        if (bank) {
            ASSERT_TRUE(t.setText("KVB03", "국민").ok());
        }
        ASSERT_TRUE(t.setInteger("KVB11", r.in).ok());
        ASSERT_TRUE(t.setInteger("KVB12", r.out).ok());
        ASSERT_TRUE(t.setInteger("KVB13", r.balance).ok());
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }
}

class BookSaveUnits : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        for (const char* file : {"KVBANK.DBF", "KVG.DBF"})
            nq::test::createTable(dataFile(file), findTable(file)->fields);
    }
    ScopedFixedClock clock{QDateTime(QDate(2024, 3, 20), QTime(10, 0))};
    MessageRecorder messages;
};

} // namespace

TEST_F(BookSaveUnits, ABalanceThatCannotBeStoredStoresNothing)
{
    // The bank's balance carried in is a hair below its field's twelve places: a
    // deposit after it, or a withdrawal taken out before a deposit, outgrows it.
    constexpr std::int64_t kNearlyFull = 999'999'999'990;
    enum class Act { New, Change, Delete };
    struct Case {
        const char* name;
        Act act;
        std::uint32_t row;   // the row changed or deleted
    };
    const Case cases[] = {
        {"a new deposit after the carried balance", Act::New, 0},
        {"a withdrawal changed into a deposit", Act::Change, 2},
        {"a withdrawal deleted before a deposit", Act::Delete, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from fresh bank files, with the table, .NSX and .SMT removed, so the
        // rows and index from the case before do not carry over.
        for (const char* file : {"KVBANK.DBF", "KVBANK.NSX", "KVBANK.SMT"})
            QFile::remove(dataFile(file));
        nq::test::createTable(dataFile("KVBANK.DBF"), findTable("KVBANK.DBF")->fields);
        QtTable bank;
        ASSERT_TRUE(OpenTableKVBANK(GetDataFolder(), bank, false, false).ok());
        // Stored balances: 999,999,999,990, then 999,999,999,890 after the withdrawal of 100, then
        // 999,999,999,940 after the deposit of 50. A new deposit of 100 on 03.15 would give
        // 1,000,000,000,040. Changing the withdrawal into a deposit of 100 would give
        // 1,000,000,000,090 at record 2. Deleting it would carry 999,999,999,990 + 50 =
        // 1,000,000,000,040. Each of these is thirteen places.
        putRows(bank,
                {{"2024.03.01", "이월", 0, 0, kNearlyFull},
                 {"2024.03.05", "출금", 0, 100, kNearlyFull - 100},
                 {"2024.03.09", "입금", 50, 0, kNearlyFull - 50}},
                true);
        // Snapshot of the live rows, taken through this test's own handle, to compare with after
        // the window acts.
        const QString before = nq::test::liveBookRows(bank);
        // Cleared so that the message checked below belongs to this case alone.
        messages.clear();

        FormBankMain window;
        nq::test::showActive(&window);
        QtTable& shown = window.table();
        if (c.act == Act::New) {
            pressKey(&window, Qt::Key_F2);
            typeInto(&window, "xEditKVB01", "20240315");
            typeInto(&window, "xEditKVB02", "입금");
            typeInto(&window, "xEditKVB03", "국민");
            typeInto(&window, "xEditKVB11", "100");
            pressKey(&window, Qt::Key_F12);
        } else {
            ASSERT_TRUE(shown.go(c.row).ok());
            if (c.act == Act::Change) {
                pressKey(&window, Qt::Key_F3);
                // The withdrawal is zeroed before the deposit is typed, so the row becomes a pure
                // deposit of 100.
                typeInto(&window, "xEditKVB12", "0");
                typeInto(&window, "xEditKVB11", "100");
                pressKey(&window, Qt::Key_F12);
            } else {
                // Answers yes to the delete's confirmation, so the delete really runs and reaches
                // the balance check.
                messages.queueAnswer(true);
                pressKey(&window, Qt::Key_F4);
            }
        }
        EXPECT_TRUE(messages.lastText().contains("잔액 항목의 자릿수를 넘으므로")) << messages.lastText().toStdString();
        // The rows read back through the handle opened before the window must match the snapshot
        // exactly, balances included.
        EXPECT_EQ(nq::test::liveBookRows(bank).toStdString(), before.toStdString());
        if (c.act != Act::Delete) {
            // The entry is still there to be mended or cancelled.
            EXPECT_TRUE(window.group()->editing());
            // Thousands separators and padding are stripped so that only the typed amount is
            // compared.
            EXPECT_EQ(control<TxEdit>(&window, "xEditKVB11")->text().remove(',').trimmed().toStdString(),
                      "100");
        }
        window.close();
    }
}

TEST_F(BookSaveUnits, ACashMonthSaveOutgrowingANinePlaceBalanceStoresNothing)
{
    // A month made before the balance took twelve places keeps nine.
    nq::test::createNinePlaceCashMonth(dataDir() + "/COIN/DB202403.DBF");
    QtTable month;
    // "202403" picks the month's table created just above.
    ASSERT_TRUE(OpenTableCoinMonth(GetDataFolder(), month, false, false, QStringLiteral("202403")).ok());
    // The stored balance is 900,000,000. A further 200,000,000 would make 1,100,000,000, which is
    // ten places and one more than the field holds.
    putRows(month, {{"01", "매출", 900'000'000, 0, 900'000'000}}, false);
    const QString before = nq::test::liveBookRows(month);

    FormCoinMain window;
    nq::test::showActive(&window);
    pressKey(&window, Qt::Key_F2);
    typeInto(&window, "xEditKVB01", "05");
    typeInto(&window, "xEditKVB02", "매출");
    typeInto(&window, "xEditKVB11", "200000000");
    pressKey(&window, Qt::Key_F12);
    EXPECT_TRUE(messages.lastText().contains("잔액 항목의 자릿수를 넘으므로")) << messages.lastText().toStdString();
    EXPECT_EQ(nq::test::liveBookRows(month).toStdString(), before.toStdString());
    // The refused new entry stays open to be mended or cancelled.
    EXPECT_TRUE(window.group()->editing());
}
