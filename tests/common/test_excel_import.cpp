// The Excel import window: workbooks of independent writers (.xlsx by openpyxl, .xls
// by xlwt) go row by row through an importer under each policy, and the summary
// counts the sheet's real rows; a file that cannot be read says why.
#include "common/windows/form_excel2_dbf.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/data/qt_table.h"
#include "support/table_fixture.h"
#include "support/workbook_fixtures.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

// Ten customers (number, name, amount, date), one of them with a value in the 101st column.
const char* const kTenRows = "import sys, datetime, openpyxl\n"
                             "wb = openpyxl.Workbook()\n"
                             "ws = wb.active\n"
                             "ws.append(['번호', '성명', '금액', '가입일'])\n"
                             "for i in range(1, 11):\n"
                             "    ws.append([str(i), '고객%d' % i, i * 1000, datetime.date(2024, 3, i)])\n"
                             "ws.cell(row=2, column=100, value='마지막')\n"
                             "ws.cell(row=2, column=101, value='넘침')\n"
                             "wb.save(sys.argv[1])\n";

class ExcelImport : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createTable(dataFile(QStringLiteral("NQM.DBF")),
                    {{"CODE", xb::FieldType::Character, 10}, {"NAME", xb::FieldType::Character, 20},
                     {"AMT", xb::FieldType::Character, 12}, {"DAY", xb::FieldType::Character, 10}});
        table.setFolder(dataDir());
        table.setTableName(QStringLiteral("NQM.DBF"));
        ASSERT_TRUE(table.open().ok());
    }

    void addRecord(const QString& code, const QString& name)
    {
        ASSERT_TRUE(table.append().ok());
        ASSERT_TRUE(table.setText(QStringLiteral("CODE"), code).ok());
        ASSERT_TRUE(table.setText(QStringLiteral("NAME"), name).ok());
        ASSERT_TRUE(table.commit().ok());
    }

    // An importer as the modules write one: blank without a number, a duplicate by
    // number unless the policy overwrites.
    void importRow(const QString& policy, const ImportCells& cells, QString& result)
    {
        seen << cells;
        const QString code = cells[0].trimmed();
        if (code.isEmpty()) {
            result = QStringLiteral("E");
            return;
        }
        bool exists = false;
        xb::Status s;
        for (s = table.goTop(); s && !table.eof(); s = table.skip())
            if ((exists = table.trimmed(QStringLiteral("CODE")) == code))
                break;
        EXPECT_TRUE(s.ok()) << s.message();
        if (exists && policy != QLatin1String("over")) {
            result = QStringLiteral("D");
            return;
        }
        if (!exists)
            s = table.append();
        const QString texts[][2] = {{QStringLiteral("CODE"), code}, {QStringLiteral("NAME"), cells[1]},
                                    {QStringLiteral("AMT"), cells[2]}, {QStringLiteral("DAY"), cells[3]}};
        for (const auto& [field, text] : texts)
            if (s)
                s = table.setText(field, text);
        if (s)
            s = table.commit();
        EXPECT_TRUE(s.ok()) << s.message();
        result = s ? QStringLiteral("1") : QStringLiteral("E");
    }

    QStringList names()
    {
        QStringList list;
        xb::Status s;
        for (s = table.goTop(); s && !table.eof(); s = table.skip())
            list << table.trimmed(QStringLiteral("CODE")) + QLatin1Char(':') + table.trimmed(QStringLiteral("NAME"));
        EXPECT_TRUE(s.ok()) << s.message();
        return list;
    }

    // Shows the window, which asks for the workbook at once, and imports under the
    // policy (0..2, -1 cancels the policy question).
    void runImport(const QString& workbook, int policy)
    {
        ScopedFilePicker picker([&](const FileRequest& request) {
            EXPECT_EQ(request.filter, QStringLiteral("Excel Files (*.xlsx *.xls)"));
            return workbook;
        });
        FormExcel2DBF excel;
        excel.Title = QStringLiteral("표준 엑셀포맷을 지원합니다.");
        excel.Table = &table;
        excel.OnImportRow = [this](const QString& p, const ImportCells& c, QString& r) { importRow(p, c, r); };
        excel.show();
        QApplication::processEvents();
        EXPECT_EQ(excel.titleLabel()->text(), excel.Title);
        EXPECT_FALSE(excel.progressBar()->isVisible());
        ASSERT_TRUE(excel.saveButton()->isEnabled());
        QTimer::singleShot(0, [policy] {
            auto* stat = dynamic_cast<FormExcel2Stat*>(QApplication::activeModalWidget());
            ASSERT_NE(stat, nullptr);
            EXPECT_TRUE(stat->choice(0)->isChecked());
            if (policy < 0) {
                stat->cancelButton()->click();
                return;
            }
            stat->choice(policy)->setChecked(true);
            QTest::keyClick(stat, Qt::Key_F12);
        });
        QTest::keyClick(&excel, Qt::Key_F12);
        windowStillOpen = excel.isVisible();
    }

    QString workbook(const QString& name, const char* script)
    {
        const QString path = dataFile(name);
        runPython(QString::fromUtf8(script), {path});
        return path;
    }

    QtTable table;
    MessageRecorder messages;
    QList<ImportCells> seen;
    bool windowStillOpen = false;
};

QString summary(int total, int blanks, int duplicates, int processed)
{
    return QStringLiteral("전체 자료갯수 %1중에 \r자료가 공백이라서 제외된 자료가 %2개 이고\r"
                          "기존에 존재하는 자료라서 제외된 자료가 %3개 입니다.\r\r정상적으로 %4개의 자료가 처리되었습니다.")
        .arg(total)
        .arg(blanks)
        .arg(duplicates)
        .arg(processed);
}

} // namespace

TEST_F(ExcelImport, TenNewRowsCountTenWithoutTheHeaderOrARowPastTheEnd)
{
    runImport(workbook(QStringLiteral("ten.xlsx"), kTenRows), 0);
    EXPECT_EQ(messages.texts(), QStringList{summary(10, 0, 0, 10)});
    EXPECT_FALSE(windowStillOpen) << "the window closes after the summary";
    ASSERT_EQ(seen.size(), 10);
    EXPECT_EQ(seen[0][0], QStringLiteral("1"));
    EXPECT_EQ(seen[0][1], QStringLiteral("고객1"));
    EXPECT_EQ(seen[0][2], QStringLiteral("1000"));
    EXPECT_EQ(seen[0][3], QStringLiteral("2024-03-01"));
    EXPECT_EQ(seen[0][99], QStringLiteral("마지막"));
    EXPECT_EQ(seen[0][100], QString()) << "columns beyond the 100th never reach the importer";
    EXPECT_EQ(names().size(), 10);
}

TEST_F(ExcelImport, SkipOverAndInitWithExistingRecords)
{
    const QString path = workbook(QStringLiteral("ten.xlsx"), kTenRows);
    for (const char* code : {"2", "5", "7"})
        addRecord(QString::fromUtf8(code), QStringLiteral("옛이름"));

    runImport(path, 0); // skip
    EXPECT_EQ(messages.lastText(), summary(10, 0, 3, 7));
    EXPECT_TRUE(names().contains(QStringLiteral("5:옛이름")));
    EXPECT_EQ(names().size(), 10);

    messages.clear();
    runImport(path, 1); // over
    EXPECT_EQ(messages.lastText(), summary(10, 0, 0, 10));
    EXPECT_TRUE(names().contains(QStringLiteral("5:고객5")));
    EXPECT_EQ(names().size(), 10);

    // init answered no: nothing changes; then yes: emptied first, every row stored.
    addRecord(QStringLiteral("99"), QStringLiteral("남음"));
    messages.clear();
    messages.queueAnswer(false);
    seen.clear();
    runImport(path, 2);
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("기존 자료를 모두 삭제하고 초기화합니다.\r\r확실히 진행하겠습니까 ?")});
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(windowStillOpen);
    EXPECT_EQ(names().size(), 11);

    messages.clear();
    messages.queueAnswer(true);
    runImport(path, 2);
    EXPECT_EQ(messages.at(1).text, QStringLiteral("관련 자료를 삭제하였습니다"));
    EXPECT_EQ(messages.lastText(), summary(10, 0, 0, 10));
    EXPECT_EQ(names().size(), 10);
    EXPECT_FALSE(names().contains(QStringLiteral("99:남음")));
    EXPECT_TRUE(table.isOpen() && !table.exclusive());
}

TEST_F(ExcelImport, InitRefusedWhileAnotherSeatHasTheTable)
{
    addRecord(QStringLiteral("1"), QStringLiteral("있음"));
    QtTable otherSeat;
    otherSeat.setFolder(dataDir());
    otherSeat.setTableName(QStringLiteral("NQM.DBF"));
    ASSERT_TRUE(otherSeat.open().ok());
    messages.queueAnswer(true);
    runImport(workbook(QStringLiteral("ten.xlsx"), kTenRows), 2);
    EXPECT_EQ(messages.lastText(), QStringLiteral("데이타베이스를 다른곳에서 사용중이라 실패하였습니다.\r"
                                                  "모든 프로그램을 종료하고 네트웍상에서 다른 사용자가 있는지 확인하시고\r"
                                                  "컴퓨터를 껏다 키신후에 다시 실행하십시오."));
    EXPECT_TRUE(seen.isEmpty());
    ASSERT_TRUE(table.isOpen());
    EXPECT_EQ(names(), QStringList{QStringLiteral("1:있음")});
}

TEST_F(ExcelImport, OldWorkbookWithBlankRowsAndAnUnreadableFile)
{
    const QString xls = workbook(QStringLiteral("old.xls"),
                                 "import sys, datetime, xlwt\n"
                                 "wb = xlwt.Workbook(encoding='utf-8')\n"
                                 "ws = wb.add_sheet('고객')\n"
                                 "date = xlwt.easyxf(num_format_str='yyyy-mm-dd')\n"
                                 "for c, v in enumerate(['번호', '성명', '금액', '가입일']): ws.write(0, c, v)\n"
                                 "ws.write(1, 0, '1'); ws.write(1, 1, '홍길동'); ws.write(1, 2, 1200.5)\n"
                                 "ws.write(1, 3, datetime.date(2024, 3, 5), date)\n"
                                 "ws.write(2, 1, '번호 없음')\n"
                                 "ws.write(4, 0, '2'); ws.write(4, 1, '이몽룡')\n"
                                 "wb.save(sys.argv[1])\n");
    runImport(xls, 0);
    EXPECT_EQ(messages.texts(), QStringList{summary(4, 2, 0, 2)});
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0][2], QStringLiteral("1200.5"));
    EXPECT_EQ(seen[0][3], QStringLiteral("2024-03-05"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("1:홍길동"), QStringLiteral("2:이몽룡")}));

    // Not a workbook: the message, and the grid keeps what it held.
    const QString garbage = dataFile(QStringLiteral("garbage.xlsx"));
    QFile f(garbage);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x03\x04 not really a zip");
    f.close();
    messages.clear();
    ScopedFilePicker picker([&](const FileRequest&) { return garbage; });
    FormExcel2DBF excel;
    excel.show();
    QApplication::processEvents();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.\r"
                                                          "엑셀 파일이 손상되어 읽을 수 없습니다: ")
                                           + garbage});
    EXPECT_TRUE(excel.saveButton()->isEnabled());
    EXPECT_EQ(excel.sheet().rowCount(), 0);
    // Cancelling the policy question does nothing.
    QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
    excel.ImportRows();
    EXPECT_EQ(messages.count(), 1);
    EXPECT_TRUE(excel.isVisible());
}

TEST_F(ExcelImport, WorkbookCasesReachTheImporterOrGiveTheReaderReason)
{
    const QString good = workbook(QStringLiteral("good.xlsx"), kTenRows);
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    const auto writeBytes = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dataFile(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dataFile(name);
    };
    const struct {
        const char* name;
        QString path;
        QStringList cells;  // the first row the importer sees
        const char* reason; // or the reader's reason under the window's message
    } cases[] = {
        {"escapes of the format",
         workbook(QStringLiteral("escapes.xlsx"), "import sys, openpyxl\n"
                                                  "wb = openpyxl.Workbook()\n"
                                                  "wb.active.append(['번호', '성명', '메모'])\n"
                                                  "wb.active.append(['1', '가_x0001_나', '_x005F_x0001_'])\n"
                                                  "wb.save(sys.argv[1])\n"),
         {"1", "가\x01나", "_x0001_"}, nullptr},
        {"booleans of an old workbook",
         workbook(QStringLiteral("booleans.xls"), "import sys, xlwt\n"
                                                  "wb = xlwt.Workbook(encoding='utf-8')\n"
                                                  "ws = wb.add_sheet('회원')\n"
                                                  "for c, v in enumerate(['번호', '회원', '휴면', '횟수']): ws.write(0, c, v)\n"
                                                  "for c, v in enumerate(['1', True, False, 1]): ws.write(1, c, v)\n"
                                                  "wb.save(sys.argv[1])\n"),
         {"1", "TRUE", "FALSE", "1"}, nullptr},
        {"a renamed text file", writeBytes(QStringLiteral("목록.xls"), "번호,성명\n1,홍길동\n"), {}, "엑셀 파일이 아닙니다: "},
        {"a cut file", writeBytes(QStringLiteral("cut.xlsx"), goodBytes.left(goodBytes.size() / 2)), {},
         "엑셀 파일이 손상되어 읽을 수 없습니다: "},
        {"a file that is not there", dataFile(QStringLiteral("없음.xlsx")), {}, "파일을 열 수 없습니다: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        seen.clear();
        if (c.reason) {
            ScopedFilePicker picker([&](const FileRequest&) { return c.path; });
            FormExcel2DBF excel;
            excel.show();
            QApplication::processEvents();
            EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.\r")
                                                    + QString::fromUtf8(c.reason) + c.path});
            EXPECT_EQ(excel.sheet().rowCount(), 0);
            continue;
        }
        runImport(c.path, 1);
        EXPECT_EQ(messages.lastText(), summary(1, 0, 0, 1));
        ASSERT_EQ(seen.size(), 1);
        for (qsizetype i = 0; i < c.cells.size(); ++i)
            EXPECT_EQ(seen[0][std::size_t(i)], c.cells[i]) << i;
    }
}

TEST_F(ExcelImport, FormulasWithoutTheirResultRefuseTheirRowsByName)
{
    // Workbooks of programs: formulas without a result. The rows with one are named
    // and never reach the importer; the 101st column is not the importer's.
    const QString xlsx = workbook(QStringLiteral("formulas.xlsx"),
                                  "import sys, openpyxl\n"
                                  "wb = openpyxl.Workbook()\n"
                                  "ws = wb.active\n"
                                  "ws.append(['번호', '성명', '금액', '가입일'])\n"
                                  "ws.append(['1', '=\"KIM\"&\"X\"', 100])\n"
                                  "ws.append(['2', '이몽룡', '=2000+1', '=TODAY()'])\n"
                                  "ws.append(['3', '성춘향', 300])\n"
                                  "ws.cell(row=4, column=101, value='=1+1')\n"
                                  "wb.save(sys.argv[1])\n");
    const QString xls = workbook(QStringLiteral("formulas.xls"),
                                 "import sys, xlwt\n"
                                 "wb = xlwt.Workbook(encoding='utf-8')\n"
                                 "ws = wb.add_sheet('고객')\n"
                                 "for c, v in enumerate(['번호', '성명', '금액', '가입일']): ws.write(0, c, v)\n"
                                 "ws.write(1, 0, '1'); ws.write(1, 1, xlwt.Formula('\"KIM\"&\"X\"'))\n"
                                 "ws.write(2, 0, '2'); ws.write(2, 1, '이몽룡'); ws.write(2, 2, xlwt.Formula('2000+1'))\n"
                                 "ws.write(3, 0, '3'); ws.write(3, 1, '성춘향')\n"
                                 "wb.save(sys.argv[1])\n");
    const QString why = QStringLiteral(" 수식의 결과를 읽을 수 없습니다 (엑셀에서 열어 .xlsx 형식으로 저장한 뒤 다시 가져오십시오).");
    const struct {
        QString path;
        QString refusals;
    } cases[] = {
        {xlsx, QStringLiteral("엑셀 2행: B열(성명)") + why + QStringLiteral("\r엑셀 3행: C열(금액), D열(가입일)") + why},
        {xls, QStringLiteral("엑셀 2행: B열(성명)") + why + QStringLiteral("\r엑셀 3행: C열(금액)") + why},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages.clear();
        seen.clear();
        runImport(c.path, 1);
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("전체 자료갯수 3중에 \r자료가 공백이라서 제외된 자료가 0개 이고\r"
                                             "기존에 존재하는 자료라서 제외된 자료가 0개 이고\r저장할 수 없어서 제외된 자료가 2개 입니다."
                                             "\r\r정상적으로 1개의 자료가 처리되었습니다.\r\r저장할 수 없었던 자료:\r")
                              + c.refusals});
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0][1], QStringLiteral("성춘향"));
        EXPECT_EQ(names(), QStringList{QStringLiteral("3:성춘향")});
    }
    // An importer that reads columns A to C: a formula in D leaves its row to it.
    const QList<QStringList> rows = {{"번호", "성명"}, {"4", "향단", "1", ""}};
    const auto counted = [&](int columns) {
        return ImportSheetRows(rows, QStringLiteral("skip"), [](const QString&, const ImportCells&, QString& r) { r = "N"; },
                               {}, {{1, {3}}}, columns);
    };
    EXPECT_EQ(counted(3).refused, 0);
    EXPECT_EQ(counted(4).refusals, QStringList{QStringLiteral("엑셀 2행: D열") + why});
}

TEST_F(ExcelImport, ANumberCellIsItsWholeValueOrRefusedNamingItsCell)
{
    // A numeric field of five places (a sign taking one) and a text field of six.
    createTable(dataFile(QStringLiteral("NUM.DBF")),
                {{"N", xb::FieldType::Numeric, 5}, {"C", xb::FieldType::Character, 6}});
    QtTable numbers;
    numbers.setFolder(dataDir());
    numbers.setTableName(QStringLiteral("NUM.DBF"));
    ASSERT_TRUE(numbers.open().ok());
    const QString wide = QStringLiteral("항목의 자릿수(%1자리)를 넘으므로 가져오지 않았습니다.");
    const QString fraction = QStringLiteral("소수라서 가져오지 않았습니다 (이 항목은 정수만 받습니다).");
    const QString exponent =
        QStringLiteral("지수로 적은 숫자라서 가져오지 않았습니다 (자릿수가 줄어 적혔을 수 있으니 숫자를 모두 적으십시오).");
    const QString notPlain = QStringLiteral(
        "숫자로만 적은 값이 아니라서 가져오지 않았습니다 (부호와 숫자, 세 자리마다 쉼표만 적으십시오. 예: -1,500).");
    const struct {
        const char* field;
        const char* cell;
        long long value;   // stored when `why` is empty
        QString why;
    } cases[] = {
        {"N", "", 0, {}},
        {"N", " 99999 ", 99999, {}},
        {"N", "-9999", -9999, {}},
        {"N", "100000", 0, wide.arg(5)},
        {"N", "-10000", 0, wide.arg(5)},
        {"N", "00012345", 12345, {}},              // leading zeros are no places
        // A text: a plain number, or words without a digit; digits among anything
        // else could be another number than they say.
        {"N", " -1,234 ", -1234, {}},
        {"N", "+12,345", 12345, {}},
        {"N", "abc", 0, {}},
        {"N", "없음", 0, {}},
        {"N", "-", 0, {}},
        {"N", "12만", 0, notPlain},
        {"N", "1,200만원", 0, notPlain},
        {"N", "△1,500", 0, notPlain},               // minus in Korean accounting
        {"N", "(1,500)", 0, notPlain},
        {"N", "1,500-", 0, notPlain},
        {"N", "1.000.000", 0, notPlain},
        {"N", "1,50", 0, notPlain},
        {"N", "- 5", 0, notPlain},
        {"N", "１２３４", 0, notPlain},              // full-width digits
        {"N", "7.0", 7, {}},
        {"N", "-7.50", 0, fraction},
        {"N", "2024.03.05", 0, notPlain},
        {"N", "1.5E+3", 0, exponent},
        {"N", "1e3", 0, exponent},
        {"N", "-2,5e-3", 0, exponent},
        {"C", "100000", 100000, {}},               // a text field holding a number
        {"C", "-100000", 0, wide.arg(6)},
        {"C", "1000000000000000000000", 0, wide.arg(6)},
    };
    ImportCells cells;
    cells.header = QStringList{QStringLiteral("번호"), QStringLiteral("성명"), QStringLiteral(" 총\n포인트 ")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        cells[2] = QString::fromUtf8(c.cell);
        const xb::Result<long long> read = ImportedNumberCell(numbers, QString::fromLatin1(c.field), cells, 2);
        if (c.why.isEmpty()) {
            ASSERT_TRUE(read.ok()) << read.status().message();
            EXPECT_EQ(*read, c.value);
        } else {
            ASSERT_FALSE(read.ok());
            EXPECT_EQ(messageOf(read.status()),
                      QStringLiteral("C열(총 포인트) \"%1\"은(는) ").arg(cells[2].trimmed()) + c.why);
        }
    }
    // A cell without a caption over it is named by its column alone.
    EXPECT_EQ(ImportCellName(cells, 3), QStringLiteral("D열"));
    EXPECT_EQ(ImportCellName(cells, 27), QStringLiteral("AB열"));
}
