// The Excel export window: a table, a grid and a report's row file go into a
// workbook that an independent reader (openpyxl) and our own reader both read back,
// with the chosen columns, the cell rules and the remembered choice; texts the XML
// cannot carry come back as written, and a cell too long for a workbook is refused.
#include "common/windows/form_dbf2_excel.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/widgets/form_progress.h"
#include "common/data/qt_table.h"
#include "common/data/work_file_rows.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"
#include "platform/text.h"
#include "platform/workbook_reader.h"
#include "platform/xlsx_book.h"
#include "support/table_fixture.h"
#include "support/workbook_fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

using Rows = QList<QStringList>;

// Fixture for the export window tests: each test gets NQM.DBF with three records, a message
// recorder, a shell recorder and a clock fixed at 2024-03-15 10:00, so proposed file names carry
// "24-03-15".
class ExcelExport : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, before the table is created in its data folder.
        DataFolderTest::SetUp();
        createTable(dataFile(QStringLiteral("NQM.DBF")),
                    {{"NAME", xb::FieldType::Character, 20}, {"TEL", xb::FieldType::Character, 14},
                     {"MEMO", xb::FieldType::Character, 30}, {"CODE", xb::FieldType::Character, 6}});
        table.setFolder(dataDir());
        table.setTableName(QStringLiteral("NQM.DBF"));
        ASSERT_TRUE(table.open().ok());
        // The first two MEMO values start with "=" and "@", which the export must not leave at the
        // start of a cell; the third is plain text. The first test filters out CODE "C3".
        const char* records[][4] = {{"홍길동", "010-1234-5678", "=SUM(A1)", "A1"},
                                    {"김철수", "02-555-0000", "@home", "B2"},
                                    {"이영희", "031-777-8888", "보통 메모", "C3"}};
        for (const auto& r : records) {
            ASSERT_TRUE(table.append().ok());
            // Each record's four fields are set in the order of fieldNames, which matches the
            // columns of records.
            for (int f = 0; f < 4; ++f)
                ASSERT_TRUE(table.setText(QString::fromUtf8(fieldNames[f]), QString::fromUtf8(r[f])).ok());
            ASSERT_TRUE(table.commit().ok());
        }
    }

    QString storedChoice(const QString& section, const QString& key) const
    {
        // The default "?" tells a key never written apart from one written empty; the row-file
        // test without cells relies on that difference.
        return IniFile(programDir() + QStringLiteral("/LOG/DBF2XLS.INI")).readString(section, key, QStringLiteral("?"));
    }

    // Our reader and openpyxl must agree on what the workbook holds.
    static Rows readBack(const QString& path)
    {
        // Builds the text that openpyxlRows gives for the same file and compares the two. Each row
        // is padded to the widest row, an empty cell becomes None and any other cell is quoted,
        // all joined by "|". For example, rows {"a"} and {"b","c"} give "'a'|None\n'b'|'c'\n".
        // Only our reader's unpadded rows are returned.
        const WorkbookSheet sheet = ReadFirstSheet(path);
        EXPECT_TRUE(sheet.ok) << qPrintable(sheet.error);
        // openpyxl gives every row as wide as the widest.
        qsizetype width = 0;
        for (const QStringList& row : sheet.rows)
            width = std::max(width, row.size());
        QString lines;
        for (const QStringList& row : sheet.rows) {
            QStringList reprs;
            for (qsizetype c = 0; c < width; ++c) {
                const QString cell = c < row.size() ? row[c] : QString();
                reprs << (cell.isEmpty() ? QStringLiteral("None") : QLatin1Char('\'') + cell + QLatin1Char('\''));
            }
            lines += reprs.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        EXPECT_EQ(openpyxlRows(path), lines);
        return sheet.rows;
    }

    static constexpr const char* fieldNames[4] = {"NAME", "TEL", "MEMO", "CODE"};
    QtTable table;
    MessageRecorder messages;
    RecordingShellService shell;
    ScopedFixedClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 0))};
};

// A row file record: the cells each followed by "||", in one slot (short rows).
QByteArray rowRecord(const QByteArray& cp949Cells)
{
    // Byte 0 holds the length of the cell bytes as a single char, and the cells follow from byte
    // 1. The rest stays zero, so the cells must fit in one record.
    QByteArray record(kWorkRecordBytes, '\0');
    record[0] = static_cast<char>(cp949Cells.size());
    record.replace(1, cp949Cells.size(), cp949Cells);
    return record;
}

QByteArray cells(const QStringList& texts)
{
    // Each text is turned into CP949 and followed by "||". An empty text adds only the separator,
    // so {"1", ""} gives "1||||".
    QByteArray bytes;
    for (const QString& text : texts)
        bytes += toCp949(text) + "||";
    return bytes;
}

} // namespace

TEST_F(ExcelExport, TableColumnsAsChosenWithFilterCellRulesAndRememberedChoice)
{
    // With "C3" filtered out, two of the three records count. The cursor is then put on record 3,
    // the filtered one, to check that the export returns to it.
    ASSERT_TRUE(table.setFilter(QStringLiteral("CODE <> 'C3'")).ok());
    ASSERT_TRUE(table.go(3).ok());
    // Chosen before: A = 전화, B nothing, C = 성명, D = 전화 again, E a caption no longer offered.
    IniFile ini(programDir() + QStringLiteral("/LOG/DBF2XLS.INI"));
    // The stored caption has blanks around it and is still matched. F02 is not written, so column
    // B starts empty. F05 names a caption that is not offered, so its chooser starts empty.
    ASSERT_TRUE(ini.writeString(QStringLiteral("KVFront"), QStringLiteral("F01"), QStringLiteral(" 전화 ")).ok());
    ASSERT_TRUE(ini.writeString(QStringLiteral("KVFront"), QStringLiteral("F03"), QStringLiteral("성명")).ok());
    ASSERT_TRUE(ini.writeString(QStringLiteral("KVFront"), QStringLiteral("F04"), QStringLiteral("전화")).ok());
    ASSERT_TRUE(ini.writeString(QStringLiteral("KVFront"), QStringLiteral("F05"), QStringLiteral("주소")).ok());

    const QString path = programDir() + QStringLiteral("/out/고객.xlsx");
    {
        FormDBF2Excel excel;
        excel.Mode = QStringLiteral("DBF");
        excel.DataSet = &table;
        // The pair with an empty field name ends the offered list. The chooser holds only 성명, 전화
        // and 메모, and 코드 after it is never offered.
        excel.ColumnPairs = {{QStringLiteral("NAME"), QStringLiteral("성명")},
                             {QStringLiteral("TEL"), QStringLiteral("전화")},
                             {QStringLiteral("MEMO"), QStringLiteral("메모")},
                             {QString(), QStringLiteral("끝")},
                             {QStringLiteral("CODE"), QStringLiteral("코드")}};
        // Choices are stored under the part before the dot. This "KVFront.list" reads back under
        // section "KVFront".
        excel.FormKey = QStringLiteral("KVFront.list");
        excel.FileName = path;
        excel.show();
        EXPECT_EQ(excel.messageLine()->text(), QStringLiteral("해당자료가 2개 존재합니다"));
        EXPECT_EQ(excel.chooser(0)->count(), 4) << "an empty item and the three offered captions";
        EXPECT_EQ(excel.chooser(0)->currentText(), QStringLiteral("전화"));
        EXPECT_EQ(excel.chooser(4)->currentText(), QString());

        // Answering yes to the "open now?" question sends one request to the shell for the written
        // path. F6 starts the export.
        messages.queueAnswer(true);
        QTest::keyClick(&excel, Qt::Key_F6);
        EXPECT_EQ(table.recNo(), 3u) << "the table is back on its record";
        EXPECT_FALSE(table.controlsDisabled());
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.lastText(), QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + path
                                           + QStringLiteral(" 엑셀파일을 지금 열어보겠습니까 ?"));
        ASSERT_EQ(shell.requests.size(), 1);
        EXPECT_EQ(shell.requests[0].target, path);
        // Index 3 is 메모: the empty item comes first, then the captions in pair order. Escape
        // closes the window and still stores every chooser. F02 becomes 메모, F05 is cleared, and
        // F40 reads empty rather than "?".
        excel.chooser(1)->setCurrentIndex(3);
        QTest::keyClick(&excel, Qt::Key_Escape);
    }
    // Column B was empty at export time, so the sheet has three columns with no gap. It has the
    // header and the two unfiltered records, and 전화 appears twice.
    EXPECT_EQ(readBack(path), (Rows{{"전화", "성명", "전화"},
                                    {"010-1234-5678", "홍길동", "010-1234-5678"},
                                    {"02-555-0000", "김철수", "02-555-0000"}}));
    EXPECT_EQ(storedChoice(QStringLiteral("KVFront"), QStringLiteral("F01")), QStringLiteral("전화"));
    EXPECT_EQ(storedChoice(QStringLiteral("KVFront"), QStringLiteral("F02")), QStringLiteral("메모"));
    EXPECT_EQ(storedChoice(QStringLiteral("KVFront"), QStringLiteral("F05")), QString());
    EXPECT_EQ(storedChoice(QStringLiteral("KVFront"), QStringLiteral("F40")), QString());

    // Nothing chosen: every offered column in its own order; "=" and "@" get a blank.
    table.clearFilter();
    // Under the key "Other" nothing is stored, so every offered column goes out in pair order and
    // the whole unfiltered table is exported.
    FormDBF2Excel all;
    all.Mode = QStringLiteral("DBF");
    all.DataSet = &table;
    all.ColumnPairs = {{QStringLiteral("NAME"), QStringLiteral("성명")}, {QStringLiteral("MEMO"), QStringLiteral("메모")}};
    all.FormKey = QStringLiteral("Other");
    all.show();
    QString proposal;
    // No FileName is set, so the picker is asked. It records the proposed name, which is built
    // from DOC, the table name NQM and the fixed date, and it answers with path.
    ScopedFilePicker picker([&](const FileRequest& request) {
        proposal = request.proposal;
        return path;
    });
    messages.queueAnswer(false);
    all.ExportToExcel();
    EXPECT_EQ(proposal, programDir() + QStringLiteral("/DOC/ZENTUQ-NQM-24-03-15.xlsx"));
    // A cell starting with "=" or "@" gets a leading blank. Plain text is unchanged.
    EXPECT_EQ(readBack(path), (Rows{{"성명", "메모"}, {"홍길동", " =SUM(A1)"}, {"김철수", " @home"}, {"이영희", "보통 메모"}}));
    EXPECT_EQ(shell.requests.size(), 1) << "answered no: nothing opened";

    // A deleted record is not counted, as it is not exported.
    ASSERT_TRUE(table.go(3).ok() && table.deleteRecord().ok() && table.unlockRecord().ok());
    FormDBF2Excel fewer;
    fewer.Mode = QStringLiteral("DBF");
    fewer.DataSet = &table;
    fewer.ColumnPairs = {{QStringLiteral("NAME"), QStringLiteral("성명")}};
    fewer.FormKey = QStringLiteral("Other");
    fewer.show();
    EXPECT_EQ(fewer.messageLine()->text(), QStringLiteral("해당자료가 2개 존재합니다"));
}

// A report's row file: one record per line of cells. The first record holds the captions.
TEST_F(ExcelExport, ReportRowFileKeepsHeadersOverTheirCellsAndTimesAsText)
{
    // The header has no caption for the second cell (an item without one); the "|"
    // after a lead byte is that character's second byte, not a separator.
    QByteArray file = rowRecord(cells({QStringLiteral("번호"), QString(), QStringLiteral("금액"), QStringLiteral("시각")}));
    file += rowRecord(cells({QStringLiteral("1"), QStringLiteral("홍길동"), QStringLiteral("1,000"), QStringLiteral("09:30")}));
    // Written as raw bytes so that a CP949 lead byte sits directly before a "|". The row has four
    // cells: "2", the two-byte character with "x", "2,000" and "9:30".
    file += rowRecord("2||\x81|x||2,000||9:30||");
    const QString rowFile = programDir() + QStringLiteral("/DOC/ZENTUQ-run.TXT");
    QDir().mkpath(programDir() + QStringLiteral("/DOC"));
    QFile out(rowFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    // Four cells in the third record show that the "|" after the lead byte did not split a cell.
    ASSERT_EQ(ReadExcelRows(rowFile)[2].size(), 4);

    QList<FileRequest> asked;
    const QString path = programDir() + QStringLiteral("/DOC/보고서.xlsx");
    ScopedFilePicker picker([&](const FileRequest& request) {
        asked << request;
        return path;
    });
    FormDBF2Excel excel;
    // SDF mode reads SourceFile. The stored section drops ".txt", as the last check confirms.
    excel.Mode = QStringLiteral("SDF");
    excel.FormKey = QStringLiteral("KVPRT#93.txt");
    excel.SourceFile = rowFile;
    excel.show();
    // Unlike the table and grid modes, nothing is counted when the window is shown. The count
    // appears only after an export.
    EXPECT_EQ(excel.messageLine()->text(), QString());
    messages.queueAnswer(false);
    excel.ExportToExcel();
    EXPECT_EQ(excel.messageLine()->text(), QStringLiteral("해당자료가 2개 존재합니다"));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].kind, FileRequest::Save);
    // The proposed name uses the mode "SDF" where a table name would go, with the fixed date.
    EXPECT_EQ(asked[0].proposal, programDir() + QStringLiteral("/DOC/ZENTUQ-SDF-24-03-15.xlsx"));
    EXPECT_EQ(asked[0].filter, QStringLiteral("Excel Files (*.xlsx)"));
    const Rows all = readBack(path);
    ASSERT_EQ(all.size(), 3);
    // The header's missing caption stays an empty cell, so each caption stays over its own column.
    EXPECT_EQ(all[0], (QStringList{"번호", "", "금액", "시각"}));
    // "09:30" comes back wrapped in double quotes, while "9:30" in the next row comes back
    // unchanged.
    EXPECT_EQ(all[1], (QStringList{"1", "홍길동", "1,000", "\"09:30\""}));
    EXPECT_EQ(all[2][2], QStringLiteral("2,000"));
    EXPECT_EQ(all[2][3], QStringLiteral("9:30"));

    // The amount chosen alone comes from its own column, not from the one after the gap.
    excel.chooser(0)->setCurrentText(QStringLiteral("금액"));
    messages.queueAnswer(false);
    excel.ExportToExcel();
    EXPECT_EQ(readBack(path), (Rows{{"금액"}, {"1,000"}, {"2,000"}}));
    // Closing with reject stores the choice under section KVPRT#93.
    excel.reject();
    EXPECT_EQ(storedChoice(QStringLiteral("KVPRT#93"), QStringLiteral("F01")), QStringLiteral("금액"));
}

TEST_F(ExcelExport, RowFilesWithoutRowsOrCellsCannotBeSaved)
{
    QDir().mkpath(programDir() + QStringLiteral("/DOC"));
    const QString empty = programDir() + QStringLiteral("/DOC/empty.TXT");
    // The file is opened for writing and closed right away, which leaves it empty.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString noCells = programDir() + QStringLiteral("/DOC/nocells.TXT");
    QFile f(noCells);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte of text with no "||" gives a row with no cells.
    f.write(rowRecord("x"));
    f.close();
    for (const auto& [file, message] :
         {std::pair{empty, QStringLiteral("엑셀로 전환할 자료가 존재하지 않아서 더 이상의 진행이 불가능합니다.")},
          std::pair{noCells, QStringLiteral("셀이 존재하지 않아서 엑셀로의 전환이 불가능합니다.")}}) {
        messages.clear();
        FormDBF2Excel excel;
        excel.Mode = QStringLiteral("SDF");
        excel.FormKey = QStringLiteral("KVPRT#93");
        excel.SourceFile = file;
        // Showing the window reports the problem once and leaves the save button disabled.
        excel.show();
        EXPECT_EQ(messages.texts(), QStringList{message});
        EXPECT_FALSE(excel.saveButton()->isEnabled());
        excel.reject();
    }
    // "?" is the storedChoice default, so no key was written for this section.
    EXPECT_EQ(storedChoice(QStringLiteral("KVPRT#93"), QStringLiteral("F01")), QStringLiteral("?"))
        << "a source without columns leaves the remembered choice alone";
}

TEST_F(ExcelExport, GridRowsAFailedSaveAndAStoppedConversion)
{
    // Row 0 of the grid is the header. Its " 일시 " is trimmed both in the chooser and in the
    // converted rows.
    QStandardItemModel grid(3, 2);
    const char* texts[3][2] = {{" 일시 ", "전화"}, {"2024.03.15 10:00", "010-1111-2222"}, {"2024.03.15 11:00", "=1+1"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            grid.setItem(r, c, new QStandardItem(QString::fromUtf8(texts[r][c])));

    // A folder where the file should be is a file: the save fails with its message.
    QFile blocker(programDir() + QStringLiteral("/blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FormDBF2Excel excel;
    excel.Mode = QStringLiteral("ADV");
    excel.SourceGrid = &grid;
    excel.FormKey = QStringLiteral("KVTEL");
    excel.FileName = programDir() + QStringLiteral("/blocked/calls.xlsx");
    excel.show();
    EXPECT_EQ(excel.messageLine()->text(), QStringLiteral("해당자료가 2개 존재합니다"));
    EXPECT_EQ(excel.chooser(0)->itemText(1), QStringLiteral("일시"));
    excel.ExportToExcel();
    ASSERT_EQ(messages.count(), 1);
    // The message is the general line, a "\r", the writer's reason and then the file name.
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.\r"
                                                              "엑셀 파일을 저장할 수 없습니다: ")
                                               + excel.FileName))
        << qPrintable(messages.lastText());
    // The converted rows stay available after the failed save, with the header trimmed and "=1+1"
    // given a leading blank.
    EXPECT_EQ(excel.convertedRows().rows(),
              (Rows{{"일시", "전화"}, {"2024.03.15 10:00", "010-1111-2222"}, {"2024.03.15 11:00", " =1+1"}}));

    // Stopping the conversion saves nothing.
    messages.clear();
    excel.FileName = programDir() + QStringLiteral("/calls.xlsx");
    // This runs when events are next processed, which the test expects to happen during
    // ExportToExcel. It clicks stop on the visible progress window.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = dynamic_cast<FormProgressTerm*>(w); progress && progress->isVisible())
                progress->stopButton()->click();
    });
    excel.ExportToExcel();
    // A stopped conversion shows no message and writes no file.
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(excel.FileName));
}

TEST_F(ExcelExport, WorkbookCasesAreWrittenAsTheyReadOrRefusedBeforeAnythingIsWritten)
{
    // One grid row of three cells per case, exported to a workbook that was there before.
    const QString tooLong(kMaxCellCharacters + 1, QChar(u'가'));
    const struct {
        const char* name;
        QStringList cells;
        const char* refusal; // nullptr: written and read back as given
    } cases[] = {
        {"texts the XML cannot carry", {QStringLiteral("가\x01나"), QStringLiteral("a\rb"), QStringLiteral("x\x1Fy")}, nullptr},
        {"texts that look like escapes", {QStringLiteral("_x0001_"), QStringLiteral("_x005F_"), QStringLiteral("a_x0041_b")}, nullptr},
        {"a cell as long as a cell holds", {QString(kMaxCellCharacters, QChar(u'가')), QStringLiteral("b"), QString()}, nullptr},
        {"a cell longer than a cell holds", {QStringLiteral("a"), tooLong, QStringLiteral("c")},
         "문제가 발생하여 자료를 저장할 수 없습니다.\r3행 B열의 내용이 32,768자라서 엑셀 셀 하나에 넣을 수 있는 32,767자를 넘습니다."},
    };
    const QString path = programDir() + QStringLiteral("/DOC/cases.xlsx");
    QDir().mkpath(programDir() + QStringLiteral("/DOC"));
    // Each case starts from a file holding "yesterday". The grid has a header 열1..열3, a row of "앞"
    // and then the case's cells, so a bad cell sits in row 3 of the sheet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile before(path);
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("yesterday");
        }
        QStandardItemModel grid(3, 3);
        for (int column = 0; column < 3; ++column) {
            grid.setItem(0, column, new QStandardItem(QStringLiteral("열%1").arg(column + 1)));
            grid.setItem(1, column, new QStandardItem(QStringLiteral("앞")));
            grid.setItem(2, column, new QStandardItem(c.cells[column]));
        }
        int asked = 0;
        // Counts file requests. A refused case must be stopped before the picker is asked.
        ScopedFilePicker picker([&](const FileRequest&) {
            ++asked;
            return path;
        });
        messages.clear();
        messages.queueAnswer(false);
        FormDBF2Excel excel;
        excel.Mode = QStringLiteral("ADV");
        excel.SourceGrid = &grid;
        excel.FormKey = QStringLiteral("Cases");
        excel.show();
        excel.ExportToExcel();
        excel.reject();
        // A refused export shows only its message, asks for no file and leaves the old content
        // untouched.
        if (c.refusal) {
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(asked, 0) << "refused before a file is asked for";
            QFile after(path);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), QByteArray("yesterday"));
            continue;
        }
        const WorkbookSheet sheet = ReadFirstSheet(path);
        ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
        ASSERT_EQ(sheet.rows.size(), 3);
        // Our reader drops trailing empty cells, so the expected row drops them too. The
        // full-length case has two cells.
        QStringList expected = c.cells;
        while (!expected.isEmpty() && expected.last().isEmpty())
            expected.removeLast();
        EXPECT_EQ(sheet.rows[2], expected);
    }
    // After every case only cases.xlsx remains, so a refused or passing export leaves no other
    // file in DOC.
    EXPECT_EQ(QDir(programDir() + QStringLiteral("/DOC")).entryList(QDir::Files), QStringList{QStringLiteral("cases.xlsx")})
        << "no passing file is left";
}

TEST_F(ExcelExport, NumbersAndDatesGoAsCellsASpreadsheetCanSumAndSort)
{
    // A numeric field is numbers in any case; a character field by the kind its pair
    // gives. What is no number or date of its kind stays the text it was; an empty
    // date is an empty cell. A held text keeps its leading blanks ("12.5" and "007"
    // stay texts), and a masked box's value without a digit is an empty cell.
    createTable(dataFile(QStringLiteral("KVB.DBF")),
                {{"AMT", xb::FieldType::Numeric, 15}, {"DAY", xb::FieldType::Character, 10},
                 {"NUM", xb::FieldType::Character, 10}, {"TEL", xb::FieldType::Character, 14},
                 {"HLD", xb::FieldType::Character, 18}, {"BOX", xb::FieldType::Character, 14}});
    QtTable book;
    book.setFolder(dataDir());
    book.setTableName(QStringLiteral("KVB.DBF"));
    ASSERT_TRUE(book.open().ok());
    // Columns are AMT, DAY, NUM, TEL, HLD, BOX. Row two has month 13, so its date stays text. The
    // "." and "-" rows hold only the blanks of a masked box.
    const char* records[][6] = {{"1234567", "2024.03.05", "         7", "0101234", "  (역삼동)", "02  -1234-5678"},
                                {"-500", "2024.13.45", "007", "1234", "12.5", "    -         "},
                                {"0", "", "A12", "", "007", "    .  .  "},
                                {"1", "    .  .  ", "", "", "=1+1", "   -   "}};
    for (const auto& r : records) {
        ASSERT_TRUE(book.append().ok());
        // AMT is numeric, so its text is parsed and set as an integer.
        ASSERT_TRUE(book.setInteger(QStringLiteral("AMT"), QString::fromLatin1(r[0]).toLongLong()).ok());
        int field = 1;
        // field starts at 1 because r[0] went to AMT, and it follows the order of the names.
        for (const char* name : {"DAY", "NUM", "TEL", "HLD", "BOX"})
            ASSERT_TRUE(book.setText(QString::fromLatin1(name), QString::fromUtf8(r[field++])).ok());
        ASSERT_TRUE(book.commit().ok());
    }
    const QString path = programDir() + QStringLiteral("/DOC/typed.xlsx");
    FormDBF2Excel excel;
    excel.Mode = QStringLiteral("DBF");
    excel.DataSet = &book;
    // AMT has no kind but is numeric, so it goes as numbers. TEL has no kind, so it stays text.
    // The others take the kind their pair gives.
    excel.ColumnPairs = {{QStringLiteral("AMT"), QStringLiteral("금액")},
                         {QStringLiteral("DAY"), QStringLiteral("일자"), CellKind::Date},
                         {QStringLiteral("NUM"), QStringLiteral("번호"), CellKind::Number},
                         {QStringLiteral("TEL"), QStringLiteral("전화")},
                         {QStringLiteral("HLD"), QStringLiteral("그대로"), CellKind::Held},
                         {QStringLiteral("BOX"), QStringLiteral("상자"), CellKind::Masked}};
    excel.FormKey = QStringLiteral("Typed");
    excel.FileName = path;
    excel.show();
    messages.queueAnswer(false);
    excel.ExportToExcel();
    excel.reject();
    // Worked against the rules: "         7" becomes the number 7, but "007" stays text.
    // "2024.13.45" is not a date, so it stays text. An empty or blank-mask date gives None. A held
    // "  (역삼동)" keeps its blanks, while "=1+1" still gets a leading blank. A masked "    -
    // " has no digit, so it is None.
    EXPECT_EQ(openpyxlRows(path), QStringLiteral("'금액'|'일자'|'번호'|'전화'|'그대로'|'상자'\n"
                                                 "1234567|datetime.datetime(2024, 3, 5, 0, 0)|7|'0101234'|'  (역삼동)'|'02  -1234-5678'\n"
                                                 "-500|'2024.13.45'|'007'|'1234'|'12.5'|None\n"
                                                 "0|None|'A12'|None|'007'|None\n"
                                                 "1|None|None|None|' =1+1'|None\n"));
    // Our reader gives a date cell as a date text, which the imports take.
    const WorkbookSheet sheet = ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
    // openpyxl gave the DAY cell as a datetime. Our reader gives it as the text "2024-03-05".
    EXPECT_EQ(sheet.rows.value(1), (QStringList{"1234567", "2024-03-05", "7", "0101234", "  (역삼동)", "02  -1234-5678"}));
}
