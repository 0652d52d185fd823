// The workbook reader on workbooks of independent writers (openpyxl, xlwt), on our
// own writer's files (the format's escapes both ways), and on broken and hostile
// files, which must give an error.
#include "platform/workbook_reader.h"
#include "platform/xlsx_book.h"
#include "support/workbook_fixtures.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

namespace {

using Rows = QList<QStringList>;

class WorkbookReader : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }

    void writeBytes(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QByteArray sheetXml(const QByteArray& sheetData)
    {
        return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
               "<sheetData>" + sheetData + "</sheetData></worksheet>";
    }

    // The smallest package with one sheet: no relations, no strings, no styles.
    QList<QPair<QString, QByteArray>> minimalPackage(const QByteArray& sheet) const
    {
        return {{QStringLiteral("xl/workbook.xml"),
                 "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets/></workbook>"},
                {QStringLiteral("xl/worksheets/sheet1.xml"), sheet}};
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(WorkbookReader, XlsxOfAnotherWriterReadsTextsNumbersDatesAndGaps)
{
    const QString path = file(QStringLiteral("고객.xlsx"));
    runPython(QStringLiteral(
                  "import sys, datetime, openpyxl\n"
                  "wb = openpyxl.Workbook()\n"
                  "ws = wb.active\n"
                  "ws.title = '고객'\n"
                  "ws.append(['성명', '금액', '가입일', '시각', '회원'])\n"
                  "ws.append(['홍길동', 1200, datetime.date(2024, 3, 5), datetime.time(9, 30), True])\n"
                  "ws.append(['김 철수', 0.1 + 0.2, datetime.datetime(1999, 12, 31, 23, 59, 59), None, False])\n"
                  "ws['A5'] = '빈 줄 다음'\n"
                  "ws['C5'] = 12345678901234\n"
                  "ws['D5'] = 45000\n"
                  "ws['D5'].number_format = 'yyyy\"년\" mm\"월\" dd\"일\"'\n"
                  "ws['E5'] = 3.5\n"
                  "ws['E5'].number_format = '#,##0.00_);[Red](#,##0.00)'\n"
                  "ws['B9'].number_format = 'yyyy-mm-dd'\n" // styled but empty: not a row
                  "wb.create_sheet('둘째')['A1'] = '읽지 않음'\n"
                  "wb.save(sys.argv[1])\n"),
              {path});

    const WorkbookSheet sheet = ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
    const Rows expected = {
        {"성명", "금액", "가입일", "시각", "회원"},
        {"홍길동", "1200", "2024-03-05", "09:30:00", "TRUE"},
        {"김 철수", "0.3", "1999-12-31 23:59:59", "", "FALSE"},
        {},
        {"빈 줄 다음", "", "12345678901234", "2023-03-15", "3.5"},
    };
    EXPECT_EQ(sheet.rows, expected);
}

TEST_F(WorkbookReader, XlsxOfOurWriterReadsBackAsWritten)
{
    const QString path = file(QStringLiteral("ours.xlsx"));
    XlsxBook book;
    ASSERT_TRUE(book.open(path));
    ASSERT_TRUE(book.addSheet(QStringLiteral("자료")));
    book.writeText(0, 0, QStringLiteral("=1+1"), true);
    book.writeText(0, 2, QStringLiteral("0012"), true);
    book.writeNumber(1, 1, -42);
    book.writeText(2, 0, QStringLiteral("한글 & <태그> \"인용\""));
    ASSERT_TRUE(book.close());

    const WorkbookSheet sheet = ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
    EXPECT_EQ(sheet.rows, (Rows{{"=1+1", "", "0012"}, {"", "-42"}, {"한글 & <태그> \"인용\""}}));
}

TEST_F(WorkbookReader, NumberCellsReadAsASpreadsheetShowsThemInBothFormats)
{
    // The cells of column A as both writers store them: numbers, and texts as typed.
    const struct {
        const char* python;
        const char* text;
    } cases[] = {
        {"123456789012345", "123456789012345"}, {"1e15", "1000000000000000"},
        {"1e16", "10000000000000000"},          {"1.2e16", "12000000000000000"},
        {"1e20", "100000000000000000000"},      {"1.5e21", "1500000000000000000000"},
        {"-5000", "-5000"},                     {"1234.5", "1234.5"},
        {"0.0000001", "0.0000001"},             {"'1.5E+3'", "1.5E+3"},
        // A fraction in the 15 significant digits a spreadsheet shows.
        {"123456789012345.5", "123456789012346"}, {"-98765432109876.25", "-98765432109876.3"},
        {"100 * 1.1", "110"},                     {"-0.1 - 0.2", "-0.3"},
    };
    QString values;
    Rows expected;
    for (const auto& c : cases) {
        values += QString::fromUtf8(c.python) + QLatin1Char(',');
        expected << QStringList{QString::fromUtf8(c.text)};
    }
    const QString xlsx = file(QStringLiteral("numbers.xlsx"));
    const QString xls = file(QStringLiteral("numbers.xls"));
    const QString saved = file(QStringLiteral("saved.xlsx"));   // 17 digits, as a spreadsheet saves them
    runPython(QStringLiteral("import sys, openpyxl, xlwt\n"
                             "values = [%1]\n"
                             "wb = openpyxl.Workbook()\n"
                             "for v in values: wb.active.append([v])\n"
                             "wb.save(sys.argv[1])\n"
                             "old = xlwt.Workbook()\n"
                             "ws = old.add_sheet('numbers')\n"
                             "for r, v in enumerate(values): ws.write(r, 0, v)\n"
                             "old.save(sys.argv[2])\n"
                             "%2"
                             "wb.save(sys.argv[3])\n")
                  .arg(values, openpyxlWritingSeventeenDigits()),
              {xlsx, xls, saved});
    for (const QString& path : {xlsx, xls, saved}) {
        const WorkbookSheet sheet = ReadFirstSheet(path);
        ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
        EXPECT_EQ(sheet.rows, expected) << qPrintable(path);
    }
}

// A number kept under a format of digit places reads as the sheet shows it: a phone
// or post code whose leading zero only the format shows, in both file formats; other
// formats (grouping, a point, General) leave the number as it is.
TEST_F(WorkbookReader, ANumberUnderAFormatOfDigitPlacesReadsAsTheSheetShowsIt)
{
    const struct {
        const char* number;
        const char* format;
        const char* shown;
    } cases[] = {
        {"212345678", "00-0000-0000", "02-1234-5678"},
        {"1012345678", "000-0000-0000", "010-1234-5678"},
        {"6236", "00000", "06236"},
        {"5", "0#", "05"},
        {"15", "0#", "15"},
        {"123456", "000-000", "123-456"},
        {"1234567", "00-00", "12345-67"},   // digits beyond the places go in front
        {"212345678", "[<=9999999]###-####;(0##) ###-####", "(021) 234-5678"},
        {"5551234", "[<=9999999]###-####;(0##) ###-####", "555-1234"},
        {"1012345678", "\\0000\\-0000\\-0000", "0010-1234-5678"},
        {"1012345678", "\"0\"00-0000-0000", "010-1234-5678"},
        {"7", "\"No.\" 000", "No. 007"},
        {"-5", "000", "-005"},
        {"-5", "000;(000)", "(005)"},
        {"0", "0;-0;\"-\"", "-"},
        {"42", "[Red]0000", "0042"},
        {"1500", "#,##0", nullptr},
        {"1500", "0.00", nullptr},
        {"1500", "General", nullptr},
        {"1500", "0%", nullptr},
        {"1500", "@", nullptr},
        {"12.5", "00000", nullptr},
    };
    QJsonArray cells;
    Rows expected;
    for (const auto& c : cases) {
        const std::optional<QString> shown = WorkbookShownNumber(QString::fromUtf8(c.number), QString::fromUtf8(c.format));
        EXPECT_EQ(shown, c.shown ? std::optional<QString>(QString::fromUtf8(c.shown)) : std::nullopt) << c.format;
        cells.append(QJsonArray{QString::fromUtf8(c.number).toDouble(), QString::fromUtf8(c.format)});
        expected << QStringList{QString::fromUtf8(c.shown ? c.shown : c.number)};
    }

    // The same cells through both readers: number and format as a spreadsheet saves them.
    const QString json = file(QStringLiteral("formats.json"));
    writeBytes(QStringLiteral("formats.json"), QJsonDocument(cells).toJson());
    const QString xlsx = file(QStringLiteral("formats.xlsx"));
    const QString xls = file(QStringLiteral("formats.xls"));
    runPython(QStringLiteral("import sys, json, openpyxl, xlwt\n"
                             "cells = json.load(open(sys.argv[3]))\n"
                             "wb = openpyxl.Workbook()\n"
                             "for r, (v, f) in enumerate(cells):\n"
                             "    wb.active.cell(row=r + 1, column=1, value=v).number_format = f\n"
                             "wb.save(sys.argv[1])\n"
                             "old = xlwt.Workbook()\n"
                             "ws = old.add_sheet('formats')\n"
                             "for r, (v, f) in enumerate(cells):\n"
                             "    style = xlwt.XFStyle()\n"
                             "    style.num_format_str = f\n"
                             "    ws.write(r, 0, v, style)\n"
                             "old.save(sys.argv[2])\n"),
              {xlsx, xls, json});
    for (const QString& path : {xlsx, xls}) {
        const WorkbookSheet sheet = ReadFirstSheet(path);
        ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
        EXPECT_EQ(sheet.rows, expected) << qPrintable(path);
    }
}

TEST_F(WorkbookReader, AFormulasResultReadsAsTheSpreadsheetShowsIt)
{
    // A sheet as a spreadsheet saves it: =100*1.1 shows 110, =B1*10 shows 1100,
    // =0.1+0.2 shows 0.3, =1/3 shows 15 of its digits, the result of =10^20 keeps its
    // digits, and a typed 0.58 beside them.
    const QByteArray cells = "<row r=\"1\"><c r=\"A1\"><v>0.57999999999999996</v></c>"
                             "<c r=\"B1\"><f>100*1.1</f><v>110.00000000000001</v></c>"
                             "<c r=\"C1\"><f>B1*10</f><v>1100.0000000000002</v></c>"
                             "<c r=\"D1\"><f>0.1+0.2</f><v>0.30000000000000004</v></c>"
                             "<c r=\"E1\"><f>-1/3</f><v>-0.33333333333333331</v></c>"
                             "<c r=\"F1\"><f>10^20</f><v>1E+20</v></c></row>";
    const QString path = file(QStringLiteral("computed.xlsx"));
    writeZip(path, minimalPackage(sheetXml(cells)));
    const WorkbookSheet sheet = ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
    EXPECT_EQ(sheet.rows, (Rows{{"0.58", "110", "1100", "0.3", "-0.333333333333333", "100000000000000000000"}}));
    EXPECT_TRUE(sheet.formulasWithoutResult.isEmpty());
}

TEST_F(WorkbookReader, XlsOfAnotherWriterReadsTextsNumbersAndDates)
{
    const QString path = file(QStringLiteral("old.xls"));
    runPython(QStringLiteral("import sys, datetime, xlwt\n"
                             "wb = xlwt.Workbook(encoding='utf-8')\n"
                             "ws = wb.add_sheet('고객')\n"
                             "date = xlwt.easyxf(num_format_str='yyyy-mm-dd')\n"
                             "for c, v in enumerate(['성명', '금액', '가입일']): ws.write(0, c, v)\n"
                             "ws.write(1, 0, '홍길동'); ws.write(1, 1, 1200); ws.write(1, 2, datetime.date(2024, 3, 5), date)\n"
                             "ws.write(3, 0, '이몽룡'); ws.write(3, 1, 2.25)\n"
                             "wb.add_sheet('둘째').write(0, 0, '읽지 않음')\n"
                             "wb.save(sys.argv[1])\n"),
              {path});

    const WorkbookSheet sheet = ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
    EXPECT_EQ(sheet.rows, (Rows{{"성명", "금액", "가입일"}, {"홍길동", "1200", "2024-03-05"}, {}, {"이몽룡", "2.25"}}));

    // Booleans are recorded apart from the numbers 1 and 0, and read as the texts
    // an .xlsx gives them, also on a later sheet's neighbour and after many rows.
    const QString booleans = file(QStringLiteral("booleans.xls"));
    runPython(QStringLiteral("import sys, xlwt\n"
                             "wb = xlwt.Workbook(encoding='utf-8')\n"
                             "ws = wb.add_sheet('회원')\n"
                             "for r in range(300): ws.write(r, 0, '행%d' % r)\n"
                             "ws.write(0, 1, True); ws.write(0, 2, False); ws.write(0, 3, 1); ws.write(0, 4, 0)\n"
                             "ws.write(299, 1, False); ws.write(299, 2, 1.0)\n"
                             "wb.add_sheet('둘째').write(0, 1, 1)\n"
                             "wb.save(sys.argv[1])\n"),
              {booleans});
    const WorkbookSheet members = ReadFirstSheet(booleans);
    ASSERT_TRUE(members.ok) << qPrintable(members.error);
    ASSERT_EQ(members.rows.size(), 300);
    EXPECT_EQ(members.rows[0], (QStringList{"행0", "TRUE", "FALSE", "1", "0"}));
    EXPECT_EQ(members.rows[299], (QStringList{"행299", "FALSE", "1"}));

    // A stream small enough to live in the compound file's mini stream.
    QFile script(QStringLiteral(NQ_SOURCE_DIR "/tests/platform/support/small_xls.py"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString small = file(QStringLiteral("small.xls"));
    runPython(QString::fromUtf8(script.readAll()), {small});
    const WorkbookSheet smallSheet = ReadFirstSheet(small);
    ASSERT_TRUE(smallSheet.ok) << qPrintable(smallSheet.error);
    EXPECT_EQ(smallSheet.rows, (Rows{{"TRUE", "FALSE", "1", "0"}, {"가나"}}));
}

TEST_F(WorkbookReader, FormulasWithoutTheirResultAreListedNeverReadAsBlankOrZero)
{
    using Missing = QHash<int, QList<int>>;
    // Written by a program: formulas without a result (openpyxl, xlwt), and a row of
    // stored values beside them.
    const QString written = file(QStringLiteral("formulas.xlsx"));
    runPython(QStringLiteral("import sys, openpyxl\n"
                             "wb = openpyxl.Workbook()\n"
                             "ws = wb.active\n"
                             "ws.append(['성명', '포인트'])\n"
                             "ws.append(['KIM', '=2000+1'])\n"
                             "ws.append(['=\"KIM\"&\"X\"', 5])\n"
                             "ws['D4'] = '=B2*2'\n"
                             "wb.save(sys.argv[1])\n"),
              {written});
    const QString old = file(QStringLiteral("formulas.xls"));
    runPython(QStringLiteral("import sys, xlwt\n"
                             "wb = xlwt.Workbook(encoding='utf-8')\n"
                             "ws = wb.add_sheet('고객')\n"
                             "ws.write(0, 0, '성명'); ws.write(0, 1, '포인트')\n"
                             "ws.write(1, 0, 'KIM'); ws.write(1, 1, xlwt.Formula('2000+1'))\n"
                             "ws.write(2, 0, xlwt.Formula('\"KIM\"&\"X\"')); ws.write(2, 1, 5)\n"
                             "wb.save(sys.argv[1])\n"),
              {old});
    // Saved by a spreadsheet: each formula with its result, an empty text too; the
    // same cells in a book that asks for every formula to be worked out on opening
    // carry stand-in results (0) that are none.
    const QByteArray cells = "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v>2</v></c><c r=\"B1\" t=\"str\"><f>\"\"</f><v></v></c>"
                             "<c r=\"C1\" t=\"str\"><f>\"A\"&amp;\"B\"</f><v>AB</v></c><c r=\"D1\"><v>7</v></c></row>";
    writeZip(file(QStringLiteral("saved.xlsx")), minimalPackage(sheetXml(cells)));
    QList<QPair<QString, QByteArray>> stale = minimalPackage(sheetXml(cells));
    stale[0].second = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheets/>"
                      "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
    writeZip(file(QStringLiteral("stale.xlsx")), stale);

    const struct {
        const char* name;
        Rows rows;
        Missing missing;
    } cases[] = {
        {"formulas.xlsx", {{"성명", "포인트"}, {"KIM", ""}, {"", "5"}, {"", "", "", ""}}, {{1, {1}}, {2, {0}}, {3, {3}}}},
        {"formulas.xls", {{"성명", "포인트"}, {"KIM", ""}, {"", "5"}}, {{1, {1}}, {2, {0}}}},
        {"saved.xlsx", {{"2", "", "AB", "7"}}, {}},
        {"stale.xlsx", {{"", "", "", "7"}}, {{0, {0, 1, 2}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkbookSheet sheet = ReadFirstSheet(file(QString::fromUtf8(c.name)));
        ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
        EXPECT_EQ(sheet.rows, c.rows);
        EXPECT_EQ(sheet.formulasWithoutResult, c.missing);
    }
    EXPECT_EQ(FormulasWithoutResultText({27, 1}),
              "B열, AB열 수식의 결과를 읽을 수 없습니다 (엑셀에서 열어 .xlsx 형식으로 저장한 뒤 다시 가져오십시오).");
}

TEST_F(WorkbookReader, EscapesOfTheFormatAreDecodedInEveryKindOfText)
{
    // Column A as a shared string, B as an inline string, C as a formula's text.
    const struct {
        const char* xml;
        const char* text;
    } cases[] = {
        {"가_x0001_나", "가\x01나"},
        {"_x005F_x0001_", "_x0001_"},        // an escaped underscore: the text as typed
        {"a_x000d_b_x000A_c", "a\rb\nc"},  // either case of the digits
        {"_x0041__x0042_", "AB"},
        {"_x0041", "_x0041"},                // not closed: no escape
        {"_x00G1_", "_x00G1_"},              // not hexadecimal
        {"__x0041_", "_A"},
        {"_x005f_x005F_", "_x005F_"},
        {"_xD83D__xDE00_", "\xF0\x9F\x98\x80"}, // a surrogate pair, one unit each
    };
    QByteArray strings = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    QByteArray rows;
    int r = 1;
    for (const auto& c : cases) {
        strings += QByteArray("<si><t>") + c.xml + "</t></si>";
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + QByteArray::number(r - 1) + "</v></c>"
              + "<c r=\"B" + n + "\" t=\"inlineStr\"><is><t>" + c.xml + "</t></is></c>"
              + "<c r=\"C" + n + "\" t=\"str\"><f>A" + n + "</f><v>" + c.xml + "</v></c></row>";
        ++r;
    }
    strings += "</sst>";
    QList<QPair<QString, QByteArray>> package = minimalPackage(sheetXml(rows));
    package.append({QStringLiteral("xl/sharedStrings.xml"), strings});
    const QString path = file(QStringLiteral("escapes.xlsx"));
    writeZip(path, package);

    const WorkbookSheet sheet = ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
    ASSERT_EQ(sheet.rows.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < sheet.rows.size(); ++i) {
        const QString expected = QString::fromUtf8(cases[i].text);
        EXPECT_EQ(sheet.rows[i], (QStringList{expected, expected, expected})) << cases[i].xml;
    }
}

TEST_F(WorkbookReader, OurWriterEscapesWhatItsXmlCannotCarry)
{
    const QStringList texts = {QStringLiteral("가\x01나"), QStringLiteral("_x0001_"), QStringLiteral("a\r\nb\tc"),
                               QStringLiteral("_x005F_"), QString(QChar(0)) + QStringLiteral("영"),
                               QStringLiteral("x\x1Fy\x0B")};
    // Shared strings (a book written in any order) and inline strings (rows in order).
    for (bool rowsInOrder : {false, true}) {
        const QString path = file(rowsInOrder ? QStringLiteral("inline.xlsx") : QStringLiteral("shared.xlsx"));
        XlsxBook book;
        ASSERT_TRUE(book.open(path, rowsInOrder));
        ASSERT_TRUE(book.addSheet());
        for (int r = 0; r < texts.size(); ++r)
            ASSERT_TRUE(book.writeText(r, 0, texts[r])) << r;
        ASSERT_TRUE(book.close()) << qPrintable(book.errorMessage());

        const WorkbookSheet sheet = ReadFirstSheet(path);
        ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
        Rows expected;
        for (const QString& text : texts)
            expected << QStringList{text};
        EXPECT_EQ(sheet.rows, expected) << "rows in order: " << rowsInOrder;

        // What another reader sees in the file: the escaped forms of the format.
        const QString xml = runPython(QStringLiteral("import sys, zipfile\n"
                                                     "z = zipfile.ZipFile(sys.argv[1])\n"
                                                     "for n in z.namelist():\n"
                                                     "    if n.endswith('sheet1.xml') or n.endswith('sharedStrings.xml'):\n"
                                                     "        sys.stdout.write(z.read(n).decode('utf-8'))\n"),
                                      {path});
        for (const char* escaped : {"가_x0001_나", "_x005F_x0001_", "a_x000D_\nb\tc", "_x005F_x005F_", "_x0000_영",
                                    "x_x001F_y_x000B_"})
            EXPECT_TRUE(xml.contains(QString::fromUtf8(escaped))) << escaped << " rows in order: " << rowsInOrder;
    }
}

TEST_F(WorkbookReader, LimitsCutRowsAndColumns)
{
    const QString path = file(QStringLiteral("wide.xlsx"));
    writeZip(path, minimalPackage(sheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
                                           "<c r=\"D1\"><v>4</v></c></row>"
                                           "<row r=\"2\"><c r=\"B2\"><v>5</v></c></row>"
                                           "<row r=\"3\"><c r=\"A3\"><v>6</v></c></row>")));
    WorkbookLimits limits;
    limits.maxRows = 2;
    limits.maxColumns = 2;
    const WorkbookSheet sheet = ReadFirstSheet(path, limits);
    ASSERT_TRUE(sheet.ok) << qPrintable(sheet.error);
    EXPECT_EQ(sheet.rows, (Rows{{"a"}, {"", "5"}}));
}

TEST_F(WorkbookReader, BrokenAndHostileFilesGiveAnErrorNeverACrash)
{
    // A real workbook to damage.
    const QString good = file(QStringLiteral("good.xlsx"));
    runPython(QStringLiteral("import sys, openpyxl\nwb = openpyxl.Workbook()\n"
                             "for i in range(200): wb.active.append(['가나다 %d' % i, i])\nwb.save(sys.argv[1])\n"),
              {good});
    const QString goodXls = file(QStringLiteral("good.xls"));
    runPython(QStringLiteral("import sys, xlwt\nwb = xlwt.Workbook(encoding='utf-8')\nws = wb.add_sheet('a')\n"
                             "for i in range(200): ws.write(i, 0, '가나다 %d' % i)\nwb.save(sys.argv[1])\n"),
              {goodXls});
    QFile xlsx(good);
    ASSERT_TRUE(xlsx.open(QIODevice::ReadOnly));
    const QByteArray xlsxBytes = xlsx.readAll();
    QFile xls(goodXls);
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    const QByteArray xlsBytes = xls.readAll();

    writeBytes(QStringLiteral("empty.xlsx"), {});
    writeBytes(QStringLiteral("text.xlsx"), "성명,금액\n홍길동,1200\n");
    writeBytes(QStringLiteral("half.xlsx"), xlsxBytes.left(xlsxBytes.size() / 2));
    writeBytes(QStringLiteral("half.xls"), xlsBytes.left(xlsBytes.size() / 2));
    QByteArray flipped = xlsxBytes;
    for (qsizetype i = 40; i < flipped.size() - 200; i += 97)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
    writeBytes(QStringLiteral("flipped.xlsx"), flipped);
    QByteArray flippedXls = xlsBytes;
    for (qsizetype i = 512; i < flippedXls.size(); i += 61)
        flippedXls[i] = static_cast<char>(flippedXls[i] ^ 0x5A);
    writeBytes(QStringLiteral("flipped.xls"), flippedXls);
    writeZip(file(QStringLiteral("notbook.xlsx")), {{QStringLiteral("readme.txt"), "hello"}});
    writeZip(file(QStringLiteral("secret.xlsx")), minimalPackage(sheetXml("<row><c><v>1</v></c></row>")), "pw");
    // 8 MiB of blanks in a sheet that packs into a few kilobytes, read with a 4 MiB limit.
    writeZip(file(QStringLiteral("bomb.xlsx")), minimalPackage(sheetXml(QByteArray(8 << 20, ' '))));
    // One cell at the far corner would need a billion empty cells before it.
    writeZip(file(QStringLiteral("corner.xlsx")),
             minimalPackage(sheetXml("<row r=\"1048576\"><c r=\"XFD1048576\"><v>1</v></c></row>")));
    writeZip(file(QStringLiteral("laughs.xlsx")),
             minimalPackage("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
                            "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>"));
    writeZip(file(QStringLiteral("badxml.xlsx")), minimalPackage(sheetXml("<row><c><v>1</c></row>")));

    WorkbookLimits limits;
    limits.maxPartBytes = 4 << 20;
    limits.maxCells = 1'000'000;
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"missing.xlsx", "파일을 열 수 없습니다: "},
        {"empty.xlsx", "엑셀 파일이 아닙니다: "},
        {"text.xlsx", "엑셀 파일이 아닙니다: "},
        {"half.xlsx", "엑셀 파일이 손상되어 읽을 수 없습니다: "},
        {"half.xls", "엑셀 파일이 손상되어 읽을 수 없습니다: "},
        {"flipped.xlsx", "엑셀 파일이 손상되어 읽을 수 없습니다: "},
        {"flipped.xls", nullptr}, // freexl may still read what is left: no crash is the point
        {"notbook.xlsx", "엑셀 파일이 아닙니다: "},
        {"secret.xlsx", "암호가 걸린 엑셀 파일은 읽을 수 없습니다: "},
        {"bomb.xlsx", "엑셀 파일이 너무 커서 읽을 수 없습니다: "},
        {"corner.xlsx", "엑셀 파일이 너무 커서 읽을 수 없습니다: "},
        {"laughs.xlsx", "엑셀 파일이 손상되어 읽을 수 없습니다: "},
        {"badxml.xlsx", "엑셀 파일이 손상되어 읽을 수 없습니다: "},
    };
    for (const auto& c : cases) {
        const QString path = file(QString::fromUtf8(c.name));
        const WorkbookSheet sheet = ReadFirstSheet(path, limits);
        if (!c.reason)
            continue;
        EXPECT_FALSE(sheet.ok) << c.name;
        EXPECT_EQ(sheet.error, QString::fromUtf8(c.reason) + path) << c.name;
        EXPECT_TRUE(sheet.rows.isEmpty()) << c.name;
    }
}

TEST(WorkbookTexts, NumbersAndDateSerials)
{
    const struct {
        double value;
        const char* number;
        const char* date;
    } cases[] = {
        {0, "0", "00:00:00"},
        {12, "12", "1900-01-12"},
        {-3.5, "-3.5", "-3.5"},
        {59, "59", "1900-02-28"},
        {60, "60", "1900-02-29"},
        {61, "61", "1900-03-01"},
        {45356.75, "45356.75", "2024-03-05 18:00:00"},
        {0.3958333333333333, "0.395833333333333", "09:30:00"},
        {0.1 + 0.2, "0.3", "07:12:00"},
        {123456789012345.0, "123456789012345", "123456789012345"},
        // Never in exponent form, which an importer would read as other digits: a
        // whole number with all its digits, a small one with its zeros.
        {1e15, "1000000000000000", "1000000000000000"},
        {-1.2e16, "-12000000000000000", "-12000000000000000"},
        {9007199254740993.0, "9007199254740992", "9007199254740992"},   // the double the literal gives
        {1.5e21, "1500000000000000000000", "1500000000000000000000"},
        {1e23, "100000000000000000000000", "100000000000000000000000"},   // as written, not 99999999999999991611392
        // A fraction in 15 significant digits, as a spreadsheet shows it.
        {123456789012345.5, "123456789012346", "123456789012346"},
        {1234567890123456.5, "1234567890123460", "1234567890123460"},
        {100 * 1.1, "110", "1900-04-19"},
        {1e-7, "0.0000001", "00:00:00"},
        {-2.5e-10, "-0.00000000025", "-0.00000000025"},
        {-0.0, "0", "00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorkbookNumberText(c.value), QString::fromUtf8(c.number)) << c.value;
        EXPECT_EQ(WorkbookDateText(c.value), QString::fromUtf8(c.date)) << c.value;
    }
    EXPECT_EQ(WorkbookDateText(0, true), QStringLiteral("1904-01-01"));
    // A number as an .xlsx cell writes it: a whole number with every digit, a
    // fraction in 15 significant digits.
    const struct {
        const char* written;
        const char* number;
    } texts[] = {
        {"123456789012345.5", "123456789012346"},  {"1.2345678901234567890123E+22", "12345678901234567890123"},
        {"1.5E+21", "1500000000000000000000"},     {"1e-07", "0.0000001"},
        {"-0.250", "-0.25"},                       {"007", "7"},
        {"-0", "0"},                               {"0.30000000000000004", "0.3"},
        {" 12 ", "12"},                            {"+3.", "3"},
        {".5", "0.5"},                             {"12abc", "12abc"},
        {"0.57999999999999996", "0.58"},           {"-0.57999999999999996", "-0.58"},
        {"110.00000000000001", "110"},             {"1100.0000000000002", "1100"},
        {"0.99999999999999989", "1"},              {"-99999999999999999.5", "-100000000000000000"},
        {"1.2344999999999999E-6", "0.0000012345"}, {"1E-20", "0.00000000000000000001"},
        {"123456789012344.5", "123456789012345"},  {"12345678901234567890", "12345678901234567890"},
        {"0.1234567890123449", "0.123456789012345"}, {"8.279999999999999", "8.28"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(WorkbookNumberText(QString::fromUtf8(t.written)), QString::fromUtf8(t.number)) << t.written;
    EXPECT_EQ(WorkbookDateText(43894, true), QStringLiteral("2024-03-05")) << "the 1900 serial of that day less 1462";
}
