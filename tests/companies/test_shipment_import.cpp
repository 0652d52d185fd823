// The shipment import: a known serial is its whole field ("SN1" beside "SN100") under
// each policy, a dealer number in the company-number form, the full search key, and
// emptying the table refused without the rights, on a workbook written here.
#include "companies/form_kv_model_seek.h"
#include "companies/kv_modelimport.h"
#include "companies/shipments.h"

#include "common/data/company_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_text.h"
#include "common/windows/form_excel2_dbf.h"
#include "platform/xlsx_book.h"
#include "support/table_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace nq {
namespace {

// Value i goes to cell i. Cells past the list keep their default, so a short list leaves the later
// columns empty.
ImportCells cellsOf(const QStringList& values)
{
    ImportCells cells;
    for (int i = 0; i < values.size(); ++i)
        cells[std::size_t(i)] = values[i];
    return cells;
}

// The fixture creates KVMODEL.DBF, a LOG folder and pass-no-use "Y". It opens the table in
// KVMODEL01 order and imports SN100 (model 기존모델, dealer 7). That row is the existing shipment that
// every test starts from.
class ShipmentImport : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVMODEL.DBF"), shipmentFields());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y").ok());
        ASSERT_TRUE(OpenTableKVMODEL(dataDir(), table, true, false).ok());
        ASSERT_TRUE(table.setOrder("KVMODEL01").ok());
        KVModelimport import(table);
        ASSERT_EQ(import.ImportRow("skip", cellsOf({"SN100", "", "2026.1.2", "기존모델", "", "", "", "7", "가나상사"})), "N");
    }
    QStringList rows()
    {
        QStringList list;
        // The walk follows the current order, KVMODEL01, so rows come back sorted by serial (SN1,
        // SN10, SN100) and not by the order they were added.
        for (xb::Status s = table.goTop(); s && !table.eof(); s = table.skip())
            list << table.trimmed("KVMODEL01") + ":" + table.trimmed("KVMODEL04");
        return list;
    }
    QtTable table;
    MessageRecorder messages;
};

// The cases run in sequence on one table, so each expected list includes the rows of earlier
// cases. "N" is a new row, "D" a known serial left alone under skip, and "E" a blank serial. Under
// "over" a known serial gets the new model. SN1 and SN10 are never taken for SN100.
TEST_F(ShipmentImport, AKnownSerialIsItsWholeFieldUnderEachPolicy)
{
    struct Case {
        const char* policy;
        const char* serial;
        const char* result;
        QStringList after;
    } cases[] = {
        {"skip", "SN100", "D", {"SN100:기존모델"}},
        {"skip", "SN1", "N", {"SN1:새모델", "SN100:기존모델"}},   // a prefix is another serial
        {"over", "SN100", "N", {"SN1:새모델", "SN100:새모델"}},
        {"over", "SN10", "N", {"SN1:새모델", "SN10:새모델", "SN100:새모델"}},
        {"skip", " ", "E", {"SN1:새모델", "SN10:새모델", "SN100:새모델"}},
    };
    KVModelimport import(table);
    for (const Case& c : cases) {
        EXPECT_EQ(import.ImportRow(c.policy, cellsOf({c.serial, "", "", "새모델"})), c.result) << c.policy << c.serial;
        EXPECT_EQ(rows(), c.after) << c.policy << c.serial;
    }
}

// A refused row returns "R\t" followed by text naming the value. It is refused under both
// policies, and the table keeps only the fixture row.
TEST_F(ShipmentImport, AKeyWiderThanItsFieldIsRefusedNeverCut)
{
    // Two serials that agree in their first 22 characters (the field's width), and a
    // dealer number of 11 digits: cut, each would be another record's key.
    const QStringList refusedCells[] = {
        {"ABCDEFGHIJKLMNOPQRSTUV-001", "", "", "긴모델"},
        {"ABCDEFGHIJKLMNOPQRSTUV-002", "", "", "긴모델"},
        {"SN200", "", "", "긴모델", "", "", "", "12345678901"},
    };
    KVModelimport import(table);
    for (const char* policy : {"skip", "over"})
        for (const QStringList& cells : refusedCells) {
            const QString result = import.ImportRow(policy, cellsOf(cells));
            EXPECT_TRUE(result.startsWith("R\t")) << result.toStdString();
            EXPECT_TRUE(result.contains(cells.size() > 4 ? "12345678901" : cells[0])) << result.toStdString();
        }
    EXPECT_EQ(rows(), QStringList{"SN100:기존모델"});
    // A serial of exactly the field's width is stored, and is a duplicate the second time.
    EXPECT_EQ(import.ImportRow("skip", cellsOf({"ABCDEFGHIJKLMNOPQRSTUV", "", "", "꽉찬모델"})), "N");
    EXPECT_EQ(import.ImportRow("skip", cellsOf({"ABCDEFGHIJKLMNOPQRSTUV", "", "", "꽉찬모델"})), "D");
    EXPECT_EQ(rows(), (QStringList{"ABCDEFGHIJKLMNOPQRSTUV:꽉찬모델", "SN100:기존모델"}));
}

// Cell 7, the dealer "123", is stored right-aligned in ten characters, and "2026-3-5" is stored as
// "2026.03.05". The seek pads the serial to 22 characters to match the index key.
TEST_F(ShipmentImport, TheDealerTakesTheCompanyNumberFormAndTheKeyFindsTheSerial)
{
    KVModelimport import(table);
    ASSERT_EQ(import.ImportRow("skip", cellsOf({"AB-77", "AB-99", "2026-3-5", "탭 S9", "256G", "한국수입", "M1", "123",
                                                "다라상회"})),
              "N");
    ASSERT_TRUE(table.seek(PadRight("AB-77", 22)).ok());
    EXPECT_EQ(table.text("KVMODEL07"), "       123");
    EXPECT_EQ(table.text("KVMODEL03"), "2026.03.05");
    // The full key: a search by serial, importer or map serial finds the imported row.
    for (const char* text : {"AB-77", "한국수입", "M1", "탭 S9"}) {
        // Each text is matched against the search key built at import: serial (cell 0), importer
        // (cell 5), map serial (cell 6) and model (cell 3).
        ASSERT_TRUE(table.setFilter(ShipmentSearchFilter(text)).ok());
        ASSERT_TRUE(table.goTop().ok());
        EXPECT_FALSE(table.eof()) << text;
    }
    table.clearFilter();
}

// A date written with 년, 월 and 일 is stored as yyyy.MM.dd. A two-digit year is refused with a
// message naming column C, and the refused row is not stored.
TEST_F(ShipmentImport, TheShippingDateIsStoredAsItsDayOrTheRowIsRefused)
{
    KVModelimport import(table);
    EXPECT_EQ(import.ImportRow("skip", cellsOf({"SN301", "", "2024년 3월 11일", "날짜모델"})), "N");
    ASSERT_TRUE(*table.seek(PadRight("SN301", 22)));
    EXPECT_EQ(table.text("KVMODEL03"), "2024.03.11");
    EXPECT_EQ(import.ImportRow("skip", cellsOf({"SN302", "", "24.3.11", "날짜모델"})),
              RefusedRow("C열 \"24.3.11\"은(는) 날짜로 읽을 수 없습니다 (연.월.일로 적은 실제 날짜, 예: 2024.03.05)."));
    EXPECT_EQ(rows(), (QStringList{"SN100:기존모델", "SN301:날짜모델"}));
}

// A one-row workbook is written. Pass-no-use and SUP are both set to "N" before the run. A 10 ms
// timer drives the modal dialogs Run opens: on FormExcel2Stat it picks choice 2 and presses F12.
// On FormExcel2DBF it waits for the save button, presses F12 once through a posted singleShot, and
// closes the dialog the next time.
TEST_F(ShipmentImport, EmptyingTheTableNeedsTheDeleteAndAdministratorRights)
{
    const QString path = dataFile("shipments.xlsx");
    {
        XlsxBook book;
        ASSERT_TRUE(book.open(path));
        ASSERT_TRUE(book.addSheet());
        const QStringList header = {"일련번호", "까지", "출고일자", "모델"};
        const QStringList row = {"SN5", "", "2026.02.01", "새모델"};
        for (int c = 0; c < 4; ++c) {
            ASSERT_TRUE(book.writeText(0, c, header[c], true));
            ASSERT_TRUE(book.writeText(1, c, row[c], true));
        }
        ASSERT_TRUE(book.close());
    }
    ASSERT_TRUE(WritePassNoUse("N").ok());
    ASSERT_TRUE(WriteStringSetting("PASS", "SUP", "N").ok());
    ScopedFilePicker picker([&](const FileRequest&) { return path; });
    bool asked = false;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* stat = dynamic_cast<FormExcel2Stat*>(modal)) {
            stat->choice(2)->setChecked(true);
            QTest::keyClick(stat, Qt::Key_F12);
        } else if (auto* excel = dynamic_cast<FormExcel2DBF*>(modal)) {
            if (!excel->saveButton()->isEnabled())
                return;
            if (asked) {
                excel->closeButton()->click();
                return;
            }
            asked = true;
            QTimer::singleShot(0, excel, [excel] { QTest::keyClick(excel, Qt::Key_F12); });
        }
    });
    driver.start();
    KVModelimport import(table);
    EXPECT_TRUE(import.Run(nullptr).ok());
    driver.stop();
    // The refusal must name both the delete right and the administrator right, the table must
    // still hold only SN100, and its order must still be the KVMODEL01 index.
    ASSERT_GE(messages.count(), 1);
    EXPECT_TRUE(messages.texts().join("|").contains("삭제 권한과 관리자 권한")) << messages.texts().join("|").toStdString();
    EXPECT_EQ(rows(), QStringList{"SN100:기존모델"});
    EXPECT_EQ(table.order(), 1);
}

} // namespace
} // namespace nq
