// The cash and bank sheet rows: a book's own export imported again under each policy
// leaves the book as it was; a sheet row is the book's row only of its own bank (or
// day) and summary, the n-th of the sheet the n-th of the book; a key too wide, a
// day the cash window refuses and an amount too wide are refused and counted, and
// the balances still run over what was stored; a memo's line ends; a bank date
// written with "/" or "-".
#include "books/balance_runs.h"
#include "books/kv_bankimport.h"
#include "books/kv_coin_import.h"
#include "books/money_book_excel.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/windows/form_dbf2_excel.h"
#include "support/book_rows.h"
#include "support/import_window.h"
#include "support/table_fixture.h"

using namespace nq;
using nq::test::cellsOf;

namespace {

bool refused(const QString& result)
{
    return result == RefusedRow(result.mid(RefusedRow(QString()).size()));
}

using nq::test::addBookRows;

class BookImports : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        nq::test::createTable(dataFile("KVBANK.DBF"), findTable("KVBANK.DBF")->fields);
    }

    // Every row in record order: date, summary, bank or note, in, out, balance.
    static QStringList rows(QtTable& t)
    {
        QStringList out;
        for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
            EXPECT_TRUE(t.go(r).ok());
            if (t.deleted())
                continue;
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(t.trimmed("KVB01"), t.trimmed("KVB02"), t.trimmed("KVB03"))
                       .arg(t.integer("KVB11"))
                       .arg(t.integer("KVB12"))
                       .arg(t.integer("KVB13"));
        }
        return out;
    }

    // The book's own export, as its window's menu writes it.
    QString exportBook(QtTable& table, const QList<ColumnPair>& columns, const QString& key)
    {
        const QString path = dataFile(key + QStringLiteral(".xlsx"));
        FormDBF2Excel excel;
        excel.Mode = QStringLiteral("DBF");
        excel.DataSet = &table;
        excel.ColumnPairs = columns;
        excel.FormKey = key;
        excel.FileName = path;
        excel.show();
        messages.queueAnswer(false);   // not opened
        excel.ExportToExcel();
        return path;
    }

    QString workbook(const QList<QStringList>& rows)
    {
        const QString path = dataFile(QStringLiteral("sheet%1.xlsx").arg(++books_));
        nq::test::writeSheet(path, rows);
        return path;
    }

    // The import window over the workbook under the policy (0 skip, 1 over, 2 init).
    void runImport(const QString& path, int policy, const std::function<xb::Status()>& import)
    {
        if (policy == 2)
            messages.queueAnswer(true);   // "init": the book is emptied first
        nq::test::runImportWindow(path, policy, [&] { EXPECT_TRUE(import().ok()); });
    }

    MessageRecorder messages;
    int books_ = 0;
};

TEST_F(BookImports, ABooksOwnExportComesBackUnchangedUnderEveryPolicy)
{
    QtTable bank;
    ASSERT_TRUE(OpenTableKVBANK(dataDir(), bank, true, false).ok());
    addBookRows(bank, {{"2024.03.31", "이자", "국민", 2000, 0},
               {"2024.03.31", "이자", "국민", 2000, 0},
               {"2024.03.31", "이자", "신한", 2000, 0},
               {"2024.04.01", "카드대금", "국민", 0, 10000},
               {"2024.04.01", "카드대금", "국민", 0, 20000}});
    ASSERT_TRUE(RecalcBankBalances(bank, true, QString()).ok());
    QtTable month;
    ASSERT_TRUE(OpenTableCoinMonth(dataDir(), month, true, false, "202403").ok());
    addBookRows(month, {{"05", "매출", "", 1000, 0}, {"05", "매출", "", 1000, 0}, {"05", "식대", "", 0, 300}, {"31", "매출", "", 5, 0}});
    ASSERT_TRUE(RecalcCashMonth(month, "2024.03").ok());

    struct Book {
        QtTable* table;
        QList<ColumnPair> columns;
        QString key;
        std::function<xb::Status()> import;
    } books[] = {
        {&bank, BankExportColumns(), "BankMain", [&] { return ImportBankSheet(bank, true, nullptr); }},
        {&month, CashExportColumns(), "CoinMain", [&] { return ImportCashSheet(month, "2024.03", nullptr); }},
    };
    for (const Book& b : books) {
        const QStringList before = rows(*b.table);
        ASSERT_TRUE(b.table->goTop().ok());
        const QString path = exportBook(*b.table, b.columns, b.key);
        for (int policy : {0, 1, 2}) {
            runImport(path, policy, b.import);
            EXPECT_EQ(rows(*b.table), before) << b.key.toStdString() << " policy " << policy;
        }
    }
}

TEST_F(BookImports, ASheetRowIsTheBooksRowOfItsOwnBankAndPlace)
{
    QtTable bank;
    ASSERT_TRUE(OpenTableKVBANK(dataDir(), bank, false, false).ok());
    addBookRows(bank, {{"2024.03.31", "이자", "국민", 2000, 0}, {"2024.03.31", "이자", "신한", 2000, 0}});
    ASSERT_TRUE(bank.setOrder(2).ok());
    {
        KVBankimport import(bank);
        EXPECT_EQ(import.ImportRow("over", cellsOf({"2024.03.31", "이자", "신한", "0", "2500"})), "N");
        // The sheet's second such row is not the book's first again: it is new.
        EXPECT_EQ(import.ImportRow("over", cellsOf({"2024.03.31", "이자", "신한", "0", "700"})), "N");
    }
    EXPECT_EQ(rows(bank), (QStringList{"2024.03.31 이자 국민 2000 0 0", "2024.03.31 이자 신한 2500 0 0",
                                       "2024.03.31 이자 신한 700 0 0"}));

    // Keys wider than their fields are refused, never cut; a repeated sheet row under
    // "skip" is left out only while the book has as many.
    KVBankimport import(bank);
    struct Case {
        const char* date;
        const char* summary;
        const char* bank;
        const char* result;   // "R": refused
    } cases[] = {{"2024.03.31", "이자", "신한", "D"},
                 {"2024.03.31", "이자", "신한", "D"},
                 {"2024.03.31", "이자", "신한", "N"},
                 {"2024/04/01", "일이삼사오육칠", "국민", "R"},
                 {"2024-04-01", "입금", "ABCDEFGHIJKLMNOPQRSTU", "R"},
                 {"2024-04-01", "입금", "ABCDEFGHIJKLMNOPQRST", "N"}};
    for (const Case& c : cases) {
        const QString result = import.ImportRow("skip", cellsOf({c.date, c.summary, c.bank, "0", "1"}));
        EXPECT_EQ(refused(result) ? QStringLiteral("R") : result, c.result) << c.summary << " " << c.bank;
    }
    EXPECT_EQ(bank.recordCount(), 5u);
    ASSERT_TRUE(bank.go(5).ok());
    EXPECT_EQ(bank.text("KVB01"), "2024.04.01");
}

TEST_F(BookImports, ARefusedRowIsCountedAndTheStoredRowsBalancesRun)
{
    QtTable bank;
    ASSERT_TRUE(OpenTableKVBANK(dataDir(), bank, true, false).ok());
    const QString path = workbook({{"적요일", "적요", "거래은행", "출금액", "입금액", "잔액"},
                                   {"2024.03.01", "입금", "국민", "0", "100000", "0"},
                                   {"2024.03.02", "입금", "국민", "0", "12345678901", "0"},
                                   {"2024.03.03", "출금", "국민", "30000", "0", "0"}});
    runImport(path, 0, [&] { return ImportBankSheet(bank, true, nullptr); });
    EXPECT_EQ(rows(bank), (QStringList{"2024.03.01 입금 국민 100000 0 100000", "2024.03.03 출금 국민 0 30000 70000"}));
    const QStringList texts = messages.texts();
    ASSERT_FALSE(texts.isEmpty());
    const QString summary = texts.filter("전체 자료갯수").value(0);
    EXPECT_TRUE(summary.contains("자료가 공백이라서 제외된 자료가 0개")) << summary.toStdString();
    // Named by its cell, as the shop's sheet shows it.
    EXPECT_TRUE(summary.endsWith("\r엑셀 3행: E열(입금액) \"12345678901\"은(는) 항목의 자릿수(10자리)를 넘으므로 가져오지 "
                                 "않았습니다."))
        << summary.toStdString();
}

TEST_F(BookImports, BankDatesAreStoredAsDaysOrTheirRowsAreRefused)
{
    QtTable bank;
    ASSERT_TRUE(OpenTableKVBANK(dataDir(), bank, true, false).ok());
    const QString path = workbook({{"적요일", "적요", "거래은행", "출금액", "입금액", "잔액"},
                                   {"20240305", "입금", "국민", "0", "1000", "0"},
                                   {"05.03.2024", "입금", "국민", "0", "1000", "0"},
                                   {"2024. 3. 6", "입금", "국민", "0", "2000", "0"},
                                   {"24.3.5", "입금", "국민", "0", "1000", "0"},
                                   {"45356", "입금", "국민", "0", "1000", "0"},
                                   {"2024년 3월 7일", "입금", "국민", "0", "3000", "0"},
                                   {"2024.02.30", "입금", "국민", "0", "1000", "0"}});
    runImport(path, 0, [&] { return ImportBankSheet(bank, true, nullptr); });
    EXPECT_EQ(rows(bank), (QStringList{"2024.03.05 입금 국민 1000 0 1000", "2024.03.06 입금 국민 2000 0 3000",
                                       "2024.03.07 입금 국민 3000 0 6000"}));
    const QString summary = messages.texts().filter("전체 자료갯수").value(0);
    EXPECT_TRUE(summary.contains("정상적으로 3개의 자료가 처리되었습니다.")) << summary.toStdString();
    for (const char* line : {"엑셀 3행: A열(적요일) \"05.03.2024\"은(는) 날짜로 읽을 수 없습니다", "엑셀 5행: A열(적요일) \"24.3.5\"",
                             "엑셀 6행: A열(적요일) \"45356\"", "엑셀 8행: A열(적요일) \"2024.02.30\""})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(line))) << line << "\n" << summary.toStdString();
}

TEST_F(BookImports, CashRowsTakeOnlyTheMonthsDaysAndKeepTheirMemo)
{
    QtTable month;
    ASSERT_TRUE(OpenTableCoinMonth(dataDir(), month, false, false, "202402").ok());
    KVCoinImport import(month, "2024.02");
    struct Case {
        const char* day;
        const char* summary;
        const char* result;   // "R": refused
    } cases[] = {{"00", "매출", "R"}, {"30", "매출", "R"}, {"7.5", "매출", "R"},   {"칠", "매출", "R"},
                 {"29", "매출", "N"}, {"7", "매출", "N"},  {"07", "매출", "N"},    {"7.0", "매출", "N"},
                 {"8", "일이삼사오육칠", "R"},        {"2024-02-10", "매출", "N"}, // a date cell of the month
                 {"2024-02-11 09:30:00", "매출", "N"},  {"2024-03-01", "매출", "R"}, {"2024.02.30", "매출", "R"},
                 {"", " ", "E"}};
    for (const Case& c : cases) {
        const QString result = import.ImportRow(
            "skip", cellsOf({c.day, c.summary, "아주 긴 비고가 이 항목의 스물여섯 바이트를 넘습니다", "0", "1000", "999",
                             "0", "", "첫 줄\n둘째 줄\r\n셋째 줄\r넷째 줄"}));
        EXPECT_EQ(refused(result) ? QStringLiteral("R") : result, c.result) << c.day << " " << c.summary;
    }
    EXPECT_EQ(month.recordCount(), 6u);
    ASSERT_TRUE(month.go(6).ok());
    EXPECT_EQ(month.text("KVB01"), "11");
    EXPECT_EQ(import.ImportRow("skip", cellsOf({"2024-03-01", "매출"})),
              RefusedRow("A열 \"2024-03-01\"은(는) 2024년 2월의 날짜가 아닙니다."));
    ASSERT_TRUE(month.go(2).ok());
    EXPECT_EQ(month.text("KVB01"), "07");
    EXPECT_EQ(month.memo("KVB09"), "첫 줄\r\n둘째 줄\r\n셋째 줄\r\n넷째 줄");
    EXPECT_EQ(month.integer("KVB13"), 999);   // as the sheet gave it, until the run

    // An amount too wide for its field is refused before anything of the row is written.
    EXPECT_TRUE(refused(import.ImportRow("skip", cellsOf({"8", "매입", "", "1000000000", "0"}))));
    EXPECT_FALSE(import.failure().ok());
    EXPECT_EQ(month.recordCount(), 6u);
}

} // namespace
