// The bank book through its Excel export and back: dates and amounts go as date and
// number cells (read back by openpyxl), and the book's own import takes the workbook
// it wrote, row for row.
#include "books/kv_bankimport.h"
#include "books/money_book_excel.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/messages.h"
#include "common/windows/form_dbf2_excel.h"
#include "platform/workbook_reader.h"
#include "support/book_rows.h"
#include "support/table_fixture.h"
#include "support/workbook_fixtures.h"

#include <QDir>

using namespace nq;
using nq::test::cellsOf;

namespace {

// Each test starts with an empty KVBANK.DBF laid out by the registry's field list.
class BookExport : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        nq::test::createTable(dataFile("KVBANK.DBF"), findTable("KVBANK.DBF")->fields);
    }
    // One line per record: the untrimmed date, the trimmed summary, and KVB11 and KVB12 as
    // integers, joined by "|".
    QStringList rows(QtTable& bank)
    {
        QStringList out;
        // The walk stops at eof or at the first failing move.
        for (xb::Status s = bank.goTop(); s && !bank.eof(); s = bank.skip())
            out << bank.text("KVB01") + "|" + bank.trimmed("KVB02") + "|" + QString::number(bank.integer("KVB11")) + "|" +
                       QString::number(bank.integer("KVB12"));
        return out;
    }
    MessageRecorder messages;
};

TEST_F(BookExport, DatesAndAmountsAreCellsAndTheImportTakesThemBack)
{
    QtTable bank;
    ASSERT_TRUE(OpenTableKVBANK(dataDir(), bank, false, false).ok());
    ASSERT_TRUE(bank.setOrder(2).ok());   // the order the import seeks by
    KVBankimport typed(bank);
    // "N" is the result for a row stored as new. Both rows go in before the export runs.
    ASSERT_EQ(typed.ImportRow("skip", cellsOf({"2024.03.05", "입금", "국민은행", "0", "1500000"})), "N");
    ASSERT_EQ(typed.ImportRow("skip", cellsOf({"2024.03.06", "출금", "국민은행", "250", "0"})), "N");
    ASSERT_TRUE(bank.setOrder(1).ok());   // by date
    const QStringList before = rows(bank);

    const QString path = dataFile("bank.xlsx");
    {
        // The export window is scoped so it is gone before the file is read back.
        FormDBF2Excel excel;
        excel.Mode = QStringLiteral("DBF");
        excel.DataSet = &bank;
        excel.ColumnPairs = BankExportColumns();
        excel.FormKey = QStringLiteral("BankMain");
        excel.FileName = path;
        excel.show();
        // The queued no answers the question asked when the export finishes.
        messages.queueAnswer(false);
        excel.ExportToExcel();
        excel.reject();
    }
    // One line per sheet row, the header included, so two book rows give three lines.
    const QStringList lines = nq::test::openpyxlRows(path).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    // The date reads back as a datetime and the amounts as bare numbers, while texts are quoted.
    // The trailing "|" leaves any later columns unchecked.
    EXPECT_TRUE(lines[1].startsWith("datetime.datetime(2024, 3, 5, 0, 0)|'입금'|'국민은행'|0|1500000|"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("datetime.datetime(2024, 3, 6, 0, 0)|'출금'|'국민은행'|250|0|"))
        << lines[2].toStdString();

    // The workbook into an empty book of another folder: the same rows.
    const WorkbookSheet sheet = ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
    ASSERT_TRUE(QDir().mkpath(dataFile("back")));
    nq::test::createTable(dataFile("back/KVBANK.DBF"), findTable("KVBANK.DBF")->fields);
    QtTable copy;
    ASSERT_TRUE(OpenTableKVBANK(dataFile("back"), copy, false, false).ok());
    ASSERT_TRUE(copy.setOrder(2).ok());
    KVBankimport back(copy);
    // r starts at 1 to skip the header row; each cell is copied into the same column position.
    for (int r = 1; r < sheet.rows.size(); ++r) {
        ImportCells cells;
        for (int c = 0; c < sheet.rows[r].size(); ++c)
            cells[std::size_t(c)] = sheet.rows[r][c];
        EXPECT_EQ(back.ImportRow("skip", cells), "N") << r;
    }
    ASSERT_TRUE(copy.setOrder(1).ok());
    // Both books are compared in date order, so the second book has to match the first row for
    // row.
    EXPECT_EQ(rows(copy), before);
}

} // namespace
