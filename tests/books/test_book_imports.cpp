// The cash and bank sheet rows: a short day padded, blank rows, "skip", "over" and
// "init" with no doubled rows, a long note that still finds its row, a memo's line
// ends, a bank date written with "/" or "-", and an amount too wide refused whole.
#include "books/kv_bankimport.h"
#include "books/kv_coin_import.h"
#include "books/money_book_excel.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "support/table_fixture.h"

using namespace nq;

namespace {

ImportCells cellsOf(std::initializer_list<const char*> values)
{
    ImportCells cells;
    int i = 0;
    for (const char* v : values)
        cells[i++] = QString::fromUtf8(v);
    return cells;
}

class BookImports : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        nq::test::createTable(dataFile("KVBANK.DBF"), findTable("KVBANK.DBF")->fields);
    }
};

TEST_F(BookImports, CashRowsUnderSkipOverAndInit)
{
    QtTable month;
    ASSERT_TRUE(OpenTableCoinMonth(dataDir(), month, false, false, "202406").ok());
    ASSERT_TRUE(month.setOrder(2).ok());
    KVCoinImport import(month);
    // The note is longer than its 26 bytes: the row is found again all the same.
    const ImportCells row = cellsOf({"7", "매출", "아주 긴 비고가 이 항목의 스물여섯 바이트를 넘습니다", "0", "1000",
                                     "999", "0", "", "첫 줄\n둘째 줄\r\n셋째 줄\r넷째 줄"});
    struct Case {
        const char* policy;
        const char* result;
        std::uint32_t rows;
    } cases[] = {{"skip", "N", 1}, {"skip", "D", 1}, {"over", "N", 1}, {"init", "N", 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(import.ImportRow(c.policy, row), c.result) << c.policy;
        EXPECT_EQ(month.recordCount(), c.rows) << c.policy;
    }
    EXPECT_TRUE(import.failure().ok());
    EXPECT_EQ(import.ImportRow("skip", cellsOf({"", " "})), "E");
    ASSERT_TRUE(month.goTop().ok());
    EXPECT_EQ(month.text("KVB01"), "07");
    EXPECT_EQ(month.memo("KVB09"), "첫 줄\r\n둘째 줄\r\n셋째 줄\r\n넷째 줄");
    EXPECT_EQ(month.integer("KVB13"), 999);   // as the sheet gave it, until the run

    // An amount too wide for N9 is refused before anything of the row is written.
    EXPECT_EQ(import.ImportRow("skip", cellsOf({"8", "매입", "", "1000000000", "0"})), "E");
    EXPECT_FALSE(import.failure().ok());
    EXPECT_EQ(month.recordCount(), 2u);
}

TEST_F(BookImports, BankRowsNormaliseTheDateAndStoreARepeatedRowOnce)
{
    QtTable bank;
    ASSERT_TRUE(OpenTableKVBANK(dataDir(), bank, false, false).ok());
    ASSERT_TRUE(bank.setOrder(2).ok());
    KVBankimport import(bank);
    struct Case {
        const char* policy;
        const char* date;
        const char* result;
    } cases[] = {{"init", "2024/03/05", "N"}, {"init", "2024-03-05", "D"}, {"over", "2024.03.05", "N"},
                 {"skip", "2024-03-06", "N"}};
    for (const Case& c : cases)
        EXPECT_EQ(import.ImportRow(c.policy, cellsOf({c.date, "입금", "국민은행", "0", "500"})), c.result)
            << c.policy << " " << c.date;
    EXPECT_EQ(bank.recordCount(), 2u);
    ASSERT_TRUE(bank.setOrder(1).ok());
    ASSERT_TRUE(bank.goTop().ok());
    EXPECT_EQ(bank.text("KVB01"), "2024.03.05");
    EXPECT_EQ(bank.integer("KVB11"), 500);
}

} // namespace
