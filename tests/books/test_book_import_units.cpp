// A money book's import and the balances it moves are one unit: a book another seat
// holds whole stores nothing (the window says what it holds and runs the sheet again
// once it is free), a seat that takes the book once the import is done finds every
// row with its balance, and a balance too wide for its field puts every row back.
#include "books/balance_runs.h"
#include "books/kv_bankimport.h"
#include "books/kv_coin_import.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "support/book_rows.h"
#include "support/import_window.h"
#include "support/table_fixture.h"
#include "xbase/environment.h"
#include "xbase/lock_order.h"

#include <QStringList>

using namespace nq;

namespace {

class BookImportUnits : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        nq::test::createTable(dataFile("KVBANK.DBF"), findTable("KVBANK.DBF")->fields);
        timeout_ = xb::environment().lockTimeoutMs;
        xb::environment().lockTimeoutMs = 300;
    }
    void TearDown() override
    {
        xb::environment().lockTimeoutMs = timeout_;
        DataFolderTest::TearDown();
    }

    QString workbook(const QList<QStringList>& rows)
    {
        const QString path = dataFile(QStringLiteral("sheet%1.xlsx").arg(++books_));
        nq::test::writeSheet(path, rows);
        return path;
    }

    // One book: its table with a row, a sheet of two rows, and the import.
    struct Book {
        const char* name;
        QtTable table;
        QString sheet;
        std::function<xb::Status()> import;
    };
    // `carried` in `count` rows on the book's first day.
    void openBank(Book& b, std::int64_t carried, int count = 1)
    {
        ASSERT_TRUE(OpenTableKVBANK(dataDir(), b.table, false, false).ok());
        for (int i = 0; i < count; ++i)
            nq::test::addBookRows(b.table, {{"2024.03.01", "이월", "국민", carried, 0}});
        ASSERT_TRUE(RecalcBankBalances(b.table, true, QString()).ok());
        b.sheet = workbook({{"적요일", "적요", "거래은행", "출금액", "입금액", "잔액"},
                            {"2024.03.05", "입금", "국민", "0", "100", "0"},
                            {"2024.03.06", "출금", "국민", "30", "0", "0"}});
        b.import = [&b] { return ImportBankSheet(b.table, true, nullptr); };
    }
    void openCash(Book& b, std::int64_t carried)
    {
        // A month made before the balance took twelve places keeps nine.
        nq::test::createNinePlaceCashMonth(dataDir() + "/COIN/DB202403.DBF");
        ASSERT_TRUE(OpenTableCoinMonth(dataDir(), b.table, false, false, "202403").ok());
        nq::test::addBookRows(b.table, {{"01", "매출", "", carried, 0}});
        ASSERT_TRUE(RecalcCashMonth(b.table, "2024.03").ok());
        b.sheet = workbook({{"일자", "적요", "비고", "지출", "수입", "잔액"},
                            {"05", "매출", "", "0", "100", "0"},
                            {"06", "식대", "", "30", "0", "0"}});
        b.import = [&b] { return ImportCashSheet(b.table, "2024.03", nullptr); };
    }

    MessageRecorder messages;
    int timeout_ = 0;
    int books_ = 0;
};

} // namespace

TEST_F(BookImportUnits, ABookHeldElsewhereStoresNothingAndTheSheetGoesInOnceItIsFree)
{
    for (const bool bank : {true, false}) {
        SCOPED_TRACE(bank ? "bank" : "cash");
        Book b{bank ? "KVBANK.DBF" : "DB202403.DBF", {}, {}, {}};
        if (bank)
            openBank(b, 1000);
        else
            openCash(b, 1000);
        const QString before = nq::test::liveBookRows(b.table);
        // Another seat runs over the book: its file lock, on a handle of its own.
        QtTable seat;
        ASSERT_TRUE((bank ? OpenTableKVBANK(dataDir(), seat, false, false)
                          : OpenTableCoinMonth(dataDir(), seat, false, false, "202403"))
                        .ok());
        {
            const xb::LockOrderAside otherSeat;
            ASSERT_TRUE(seat.lockFile().ok());
        }
        messages.clear();
        nq::test::runImportWindow(b.sheet, 0, [&] { EXPECT_TRUE(b.import().ok()); });
        EXPECT_EQ(nq::test::liveBookRows(b.table).toStdString(), before.toStdString());
        const QString told = messages.lastText();
        EXPECT_TRUE(told.contains(QStringLiteral("테이블 전체를 잠그고 작업 중입니다 (%1)").arg(b.name)))
            << told.toStdString();
        EXPECT_TRUE(told.contains("엑셀 자료 2개 중 아무것도 저장하지 않았습니다.")) << told.toStdString();
        EXPECT_TRUE(told.contains("자료저장[F12]을 다시 누르십시오.")) << told.toStdString();
        EXPECT_FALSE(told.contains("정상적으로")) << told.toStdString();

        // Free again: the same sheet goes in with its balances.
        ASSERT_TRUE(seat.unlockFile().ok());
        messages.clear();
        nq::test::runImportWindow(b.sheet, 0, [&] { EXPECT_TRUE(b.import().ok()); });
        EXPECT_TRUE(messages.lastText().contains("정상적으로 2개의 자료가 처리되었습니다.")) << messages.lastText().toStdString();
        const QString imported = bank ? "1:2024.03.01,이월,1000,1000 | 2:2024.03.05,입금,100,1100 | 3:2024.03.06,출금,0,1070"
                                      : "1:01,매출,1000,1000 | 2:05,매출,100,1100 | 3:06,식대,0,1070";
        EXPECT_EQ(nq::test::liveBookRows(b.table).toStdString(), imported.toStdString());

        // The other seat takes the book as soon as the summary shows: by then the rows
        // are stored with their balances, none left for a run after.
        b.sheet = workbook({bank ? QStringList{"적요일", "적요", "거래은행", "출금액", "입금액", "잔액"}
                                 : QStringList{"일자", "적요", "비고", "지출", "수입", "잔액"},
                            bank ? QStringList{"2024.03.07", "입금", "국민", "0", "5", "0"}
                                 : QStringList{"07", "매출", "", "0", "5", "0"}});
        messages.onMessage = [&](const MessageRequest& m) {
            if (!m.text.contains("정상적으로") || seat.engine().fileLocked())
                return;
            const xb::LockOrderAside otherSeat;
            EXPECT_TRUE(seat.lockFile().ok());
        };
        nq::test::runImportWindow(b.sheet, 0, [&] { EXPECT_TRUE(b.import().ok()); });
        messages.onMessage = {};
        ASSERT_TRUE(seat.engine().fileLocked());
        ASSERT_TRUE(seat.unlockFile().ok());
        EXPECT_EQ(nq::test::liveBookRows(b.table).toStdString(),
                  (imported + (bank ? " | 4:2024.03.07,입금,5,1075" : " | 4:07,매출,5,1075")).toStdString());
    }
}

TEST_F(BookImportUnits, ABalanceTooWideForItsFieldPutsEveryRowBack)
{
    // The balance carried in is a hair below its field (the bank's twelve places take a
    // hundred deposits of ten): the sheet's deposit outgrows it after the sheet's first
    // row is stored.
    for (const bool bank : {true, false}) {
        SCOPED_TRACE(bank ? "bank" : "cash");
        Book b{bank ? "KVBANK.DBF" : "DB202403.DBF", {}, {}, {}};
        if (bank)
            openBank(b, 9'999'999'999, 100);
        else
            openCash(b, 999'999'950);
        const QString before = nq::test::liveBookRows(b.table);
        messages.clear();
        nq::test::runImportWindow(b.sheet, 0, [&] { EXPECT_TRUE(b.import().ok()); });
        EXPECT_EQ(nq::test::liveBookRows(b.table).toStdString(), before.toStdString());
        const QString told = messages.lastText();
        EXPECT_TRUE(told.contains("잔액 항목의 자릿수를 넘으므로 아무것도 저장하지 않았습니다.")) << told.toStdString();
        EXPECT_TRUE(told.contains("엑셀 자료 2개 중 아무것도 저장하지 않았습니다.")) << told.toStdString();
        EXPECT_FALSE(told.contains("다시 누르십시오")) << told.toStdString();
    }
}
