// The company import over the Excel import window, on workbooks written here: how
// the cells are stored (dates, phones, sales and employees as written, empty boxes,
// an address over two cells, the composed keys), rows without a number each taking
// the next free one, "over" keeping what a row does not cover, and emptying the
// table refused without the rights or while a company keeps side records; the
// company list's own export read back by its captions, every field as it was.
#include "companies/company_records.h"
#include "companies/form_corp_main.h"
#include "companies/form_corp_rep.h"
#include "companies/kv_cimport.h"

#include "common/data/event_log.h"
#include "common/data/excel_export.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_phones.h"
#include "common/widgets/entry_group.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/form_excel2_dbf.h"
#include "platform/xlsx_book.h"
#include "support/import_window.h"
#include "support/workbook_fixtures.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

// A row of the 34 cells (numbered from 0 as the window hands them over); cells not
// given stay empty.
QStringList row(std::initializer_list<std::pair<int, const char*>> cells)
{
    QStringList r(34);
    for (const auto& [column, text] : cells)
        r[column] = QString::fromUtf8(text);
    return r;
}

class CompanyImport : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));
        ASSERT_TRUE(OpenTableKVC(GetDataFolder(), companies, false, false).ok());
        ASSERT_TRUE(companies.setOrder(QStringLiteral("KVM01")).ok());
    }

    QString workbook(const QList<QStringList>& rows, const QList<std::pair<int, int>>& numbers = {})
    {
        QList<QStringList> all = {QStringList(34, QStringLiteral("머리"))};
        all += rows;
        return sheet(all, numbers);
    }

    // A workbook of these rows, the first its header line; the cells at `numbers`
    // (row, column) are number cells, as a spreadsheet holds a number typed in.
    QString sheet(const QList<QStringList>& all, const QList<std::pair<int, int>>& numbers = {})
    {
        const QString path = dataFile(QStringLiteral("companies%1.xlsx").arg(++books_));
        XlsxBook book;
        EXPECT_TRUE(book.open(path));
        EXPECT_TRUE(book.addSheet());
        for (int r = 0; r < all.size(); ++r)
            for (int c = 0; c < all[r].size(); ++c)
                if (numbers.contains(std::pair{r, c})) {
                    EXPECT_TRUE(book.writeNumber(r, c, all[r][c].toDouble()));
                } else if (!all[r][c].isEmpty()) {
                    EXPECT_TRUE(book.writeText(r, c, all[r][c], true));
                }
        EXPECT_TRUE(book.close()) << book.errorMessage().toStdString();
        return path;
    }

    // The import as a user runs it: the workbook is asked for at once, F12 asks the
    // policy (0 skip, 1 over, 2 init), chosen with F12; the window is then closed.
    void runImport(const QString& path, int policy)
    {
        runImportWindow(
            path, policy,
            [&] {
                KVCimport import;
                import.DataSet = &companies;
                import.Run();
            },
            QStringLiteral("표준 엑셀포맷을 지원합니다."));
    }

    // "number:name" of every company in number order.
    QStringList numbers()
    {
        QStringList list;
        QtTable t;
        EXPECT_TRUE(OpenTableKVC(GetDataFolder(), t, false, false).ok());
        EXPECT_TRUE(t.setOrder("KVM05").ok());
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
            list << t.trimmed("KVM05") + ":" + t.trimmed("KVM01");
        return list;
    }

    // The stored, trimmed fields of company `number`.
    QMap<QString, QString> company(const QString& number, const QStringList& fields)
    {
        QMap<QString, QString> out;
        QtTable t;
        EXPECT_TRUE(OpenTableKVC(GetDataFolder(), t, false, false).ok());
        EXPECT_TRUE(t.setOrder("KVM05").ok());
        EXPECT_TRUE(*t.seek(ManagementNumber(number))) << number.toStdString();
        for (const QString& f : fields)
            out[f] = t.trimmed(f);
        return out;
    }

    QtTable companies;
    MessageRecorder messages;

private:
    int books_ = 0;
};

} // namespace

TEST_F(CompanyImport, EachCellIsStoredItsWayAndRowsWithoutANumberTakeTheNextFreeOne)
{
    // A deleted company's employee under 8: the rows without a number pass it over.
    addRecord("KVC.DBF", {{"KVM05", ManagementNumber("2")}, {"KVM01", "기존"}});
    addRecord("KVCMEM.DBF", {{"KVCMEM06", ManagementNumber("8")}});
    const QString path = workbook({
        row({{0, "7"}, {1, "2024-3-5"}, {3, "한빛상사"}, {4, "김대표"}, {5, "01012345678"}, {6, "이담당"},
             {7, "010-9876-5432"}, {13, "1,200만원"}, {14, "35명"}, {15, "기타1"}, {16, "기타2"},
             {19, "12345"}, {20, "서울시 강남구"}, {21, "역삼동 123-4"}, {22, "02-555-1234"}, {31, "메모"},
             {32, "1"}, {33, "0"}}),
        row({{1, "2024.05.01"}, {3, "번호없음1"}}),
        row({{1, "2024.05.02"}, {3, "번호없음2"}}),
        row({{3, "이름만"}}),
    });
    runImport(path, 0);
    EXPECT_EQ(numbers(), (QStringList{"2:기존", "7:한빛상사", "9:번호없음1", "10:번호없음2"}));

    const auto c = company("7", {"KVM07", "KVM13", "KVM12", "KVC12", "KVC13", "KVM22", "KVM23", "KVM27", "KVM17",
                                 "KVM39", "KVM49", "KVM64", "KVM65", "KVM66"});
    EXPECT_EQ(c["KVM07"], "2024.03.05");
    EXPECT_EQ(c["KVM13"], FormatPhoneNumber("01012345678").trimmed());
    EXPECT_EQ(c["KVM12"], FormatPhoneNumber("010-9876-5432").trimmed());
    // Sales and employees as the user wrote them.
    EXPECT_EQ(c["KVC12"], "1,200만원");
    EXPECT_EQ(c["KVC13"], "35명");
    // Joined with a blank and split again at the unit words.
    EXPECT_EQ(c["KVM22"] + "|" + c["KVM23"],
              SplitAddress("서울시 강남구 역삼동 123-4", 1).trimmed() + "|" + SplitAddress("서울시 강남구 역삼동 123-4", 2).trimmed());
    EXPECT_EQ(c["KVM39"], "1");
    EXPECT_EQ(c["KVM49"], "0");
    // The keys as the company window composes them: the site's post code for
    // mailings, the free fields, and the phones as digits with the second mobile.
    EXPECT_EQ(c["KVM17"], "12345");
    EXPECT_EQ(c["KVM64"], "기타1기타2");
    EXPECT_TRUE(c["KVM65"].contains("025551234")) << c["KVM65"].toStdString();
    EXPECT_TRUE(c["KVM65"].contains("01012345678")) << c["KVM65"].toStdString();
    EXPECT_FALSE(c["KVM65"].contains('-'));
    EXPECT_TRUE(c["KVM66"].startsWith("서울시강남구")) << c["KVM66"].toStdString();
}

TEST_F(CompanyImport, OverRewritesWhatTheRowCoversAndSkipKeepsTheCompany)
{
    addRecord("KVC.DBF", {{"KVM05", ManagementNumber("7")}, {"KVM01", "옛이름"}, {"KVM99", "1234"},
                          {"KVM80", "Y"}, {"KVC41", "옛기타"}, {"KVM64", "옛기타"}});
    const QString path = workbook({row({{0, "7"}, {1, "2024.01.01"}, {3, "새이름"}, {15, "새기타"}})});
    runImport(path, 0);
    EXPECT_EQ(numbers(), QStringList{"7:옛이름"});
    runImport(path, 1);
    EXPECT_EQ(numbers(), QStringList{"7:새이름"});
    const auto c = company("7", {"KVM99", "KVM80", "KVC41", "KVM64"});
    EXPECT_EQ(c["KVM99"], "1234");
    EXPECT_EQ(c["KVM80"], "Y");
    EXPECT_EQ(c["KVC41"], "새기타");
    EXPECT_EQ(c["KVM64"], "새기타");
}

TEST_F(CompanyImport, EmptyingTheTableNeedsBothRightsAndNoSideRecords)
{
    addRecord("KVC.DBF", {{"KVM05", ManagementNumber("1")}, {"KVM01", "기존"}});
    const QString path = workbook({row({{0, "1"}, {3, "첫째"}}), row({{0, "2"}, {3, "둘째"}})});

    ASSERT_TRUE(WritePassNoUse("N"));
    ASSERT_TRUE(WriteStringSetting("PASS", "SUP", "N"));
    runImport(path, 2);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("삭제 권한과 관리자 권한")) << messages.lastText().toStdString();
    EXPECT_EQ(numbers(), QStringList{"1:기존"});

    // With the rights, while a company (here a deleted one) keeps its memo: refused.
    ASSERT_TRUE(WritePassNoUse("Y"));
    ASSERT_TRUE(QDir().mkpath(dataFile("MEMO")));
    QFile memo(dataFile("MEMO/KVC-9.TXT"));
    ASSERT_TRUE(memo.open(QIODevice::WriteOnly));
    memo.write("memo");
    memo.close();
    messages.clear();
    runImport(path, 2);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("모두 삭제할 수 없습니다")) << messages.lastText().toStdString();
    EXPECT_EQ(numbers(), QStringList{"1:기존"});

    ASSERT_TRUE(QFile::remove(dataFile("MEMO/KVC-9.TXT")));
    messages.clear();
    messages.queueAnswer(true);
    runImport(path, 2);
    EXPECT_EQ(numbers(), (QStringList{"1:첫째", "2:둘째"}));
}

TEST_F(CompanyImport, InitIsRefusedWhileAnyCompanyOwnsDealingsAndSaysWhatRemains)
{
    for (const char* n : {"1", "2", "3"})
        addRecord("KVC.DBF", {{"KVM05", ManagementNumber(n)}, {"KVM01", QStringLiteral("업체") + n}});
    // A dealing of company 2 and one of company 9, deleted since.
    addRecord("KVLST.DBF", {{"KVLST01", ManagementNumber("2") + "C"}, {"KVLST03", "DEBT OF 2"}, {"KVLST13", "C"}});
    addRecord("KVLST.DBF", {{"KVLST01", ManagementNumber("9") + "C"}, {"KVLST03", "DEBT OF 9"}, {"KVLST13", "C"}});
    runImport(workbook({row({{0, "1"}, {3, "새업체"}})}), 2);
    ASSERT_EQ(messages.count(), 1) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(messages.lastText().startsWith("거래내역 자료가 남아 있는 업체")) << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().contains("모두 삭제할 수 없습니다"));
    EXPECT_EQ(numbers(), (QStringList{"1:업체1", "2:업체2", "3:업체3"}));
}

TEST_F(CompanyImport, ARowThatWouldTakeOverDealingsOrCutItsNumberIsRefusedAndNamed)
{
    addRecord("KVC.DBF", {{"KVM05", ManagementNumber("1234567890")}, {"KVM01", "열자리"}});
    addRecord("KVLST.DBF", {{"KVLST01", ManagementNumber("9") + "C"}, {"KVLST03", "DEBT OF 9"}, {"KVLST13", "C"}});
    const QString path = workbook({row({{0, "9"}, {3, "새구번"}}), row({{0, "12345678901"}, {3, "긴번호"}}),
                                   row({{0, "5"}, {3, "다섯"}})});
    for (const int policy : {0, 1}) {
        SCOPED_TRACE(policy);
        messages.clear();
        runImport(path, policy);
        ASSERT_EQ(messages.count(), 1) << messages.texts().join('\n').toStdString();
        const QString summary = messages.lastText();
        EXPECT_TRUE(summary.contains("저장할 수 없어서 제외된 자료가 2개 입니다.")) << summary.toStdString();
        EXPECT_TRUE(summary.contains("정상적으로 1개의 자료가 처리되었습니다.")) << summary.toStdString();
        EXPECT_TRUE(summary.contains("엑셀 2행: A열(머리) 관리번호 9에는 삭제된 업체의 거래내역 자료가 남아 있어서"))
            << summary.toStdString();
        EXPECT_TRUE(summary.contains("엑셀 3행: A열(머리) \"12345678901\"이(가) 10자(한글 5자)를 넘습니다.")) << summary.toStdString();
        EXPECT_EQ(numbers(), (QStringList{"5:다섯", "1234567890:열자리"}));
    }
    // The dealing still belongs to number 9, which nobody holds.
    QtTable ledger;
    ASSERT_TRUE(OpenTableKVLST(GetDataFolder(), ledger, false, false).ok());
    ASSERT_TRUE(ledger.goTop().ok());
    EXPECT_EQ(ledger.text("KVLST01"), ManagementNumber("9") + "C");
}

// A program's workbook: formulas stored without their result refuse a row only in
// the columns the import reads (A to AH).
TEST_F(CompanyImport, AFormulaWithoutItsResultRefusesItsRowOnlyInAColumnTheImportReads)
{
    const QString path = dataFile("formulas.xlsx");
    runPython(QStringLiteral("import sys, openpyxl\n"
                             "wb = openpyxl.Workbook()\n"
                             "ws = wb.active\n"
                             "ws.append(['머리'] * 34)\n"
                             "ws.append(['1', None, None, '=\"KIM\"&\"X\"'])\n"
                             "ws.append(['2', None, None, '둘째'] + [None] * 29 + ['=1+1'])\n"
                             "ws.append(['3', None, None, '셋째'] + [None] * 30 + ['=1+1'])\n"
                             "ws.cell(row=4, column=60, value='=NOW()')\n"
                             "wb.save(sys.argv[1])\n"),
              {path});
    runImport(path, 0);
    ASSERT_EQ(messages.count(), 1) << messages.texts().join('\n').toStdString();
    const QString why = QStringLiteral(" 수식의 결과를 읽을 수 없습니다 (엑셀에서 열어 .xlsx 형식으로 저장한 뒤 다시 가져오십시오).");
    EXPECT_TRUE(messages.lastText().endsWith("엑셀 2행: D열(머리)" + why + "\r엑셀 3행: AH열(머리)" + why))
        << messages.lastText().toStdString();
    EXPECT_EQ(numbers(), QStringList{"3:셋째"});
}

// The class date and the opening date alike: a day written in a common form is stored
// as the company window stores it, anything else refuses the row by its cell.
TEST_F(CompanyImport, TheDatesAreStoredAsTheirDayOrTheRowIsRefused)
{
    const QString path = workbook({row({{0, "1"}, {1, "2024년 3월 5일"}, {3, "하나"}}),
                                   row({{0, "2"}, {1, "24.3.5"}, {3, "둘"}}),
                                   row({{0, "3"}, {12, "2010-1-2"}, {3, "셋"}}),
                                   row({{0, "4"}, {12, "2026.02.30"}, {3, "넷"}}),
                                   row({{0, "5"}, {12, "26.01.05"}, {3, "다섯"}})});
    runImport(path, 0);
    const QString summary = messages.lastText();
    for (const char* refused : {"엑셀 3행: B열(머리) \"24.3.5\"은(는) 날짜로 읽을 수 없습니다",
                                "엑셀 5행: M열(머리) \"2026.02.30\"은(는) 날짜로 읽을 수 없습니다",
                                "엑셀 6행: M열(머리) \"26.01.05\"은(는) 날짜로 읽을 수 없습니다"})
        EXPECT_TRUE(summary.contains(QString::fromUtf8(refused))) << summary.toStdString();
    EXPECT_EQ(numbers(), (QStringList{"1:하나", "3:셋"}));
    EXPECT_EQ(company("1", {"KVM07"}).value("KVM07"), "2024.03.05");
    EXPECT_EQ(company("3", {"KVC09"}).value("KVC09"), "2010.01.02");
}

// A sheet made by hand in the import's own layout: sales and employees are stored as
// the sheet has them, a number cell as its number's digits (a fraction too), never
// refused for a fraction nor changed; one longer than the field refuses its row, named.
// A date, phone or post code without a digit is the company window's empty box.
TEST_F(CompanyImport, SalesAndEmployeesAreStoredAsTheSheetHasThem)
{
    const struct Case {
        const char* sales;
        const char* employees;
        bool numberCells;
        const char* refused;   // the sales cell as the refusal names it, or stored
    } cases[] = {
        {"12.5", "1200", true, nullptr},
        {"0.25", "7", true, nullptr},
        {"1,200만원", "007", false, nullptr},
        {"1,000,000", "12.5", false, nullptr},
        {"1.5E+3", "35명", false, nullptr},
        {"1e20", "1", true, "100000000000000000000"},   // all 21 digits, not cut
        {"1234567890123456789", "1", false, "1234567890123456789"},
    };
    QList<QStringList> rows;
    QList<std::pair<int, int>> numberCells;
    for (const Case& c : cases) {
        rows << row({{3, "회사"}, {13, c.sales}, {14, c.employees}});
        rows.back()[0] = QString::number(rows.size());
        if (c.numberCells)
            numberCells << std::pair{int(rows.size()), 13} << std::pair{int(rows.size()), 14};
    }
    rows << row({{0, "7"}, {3, "빈칸"}, {7, "-"}, {12, ".  ."}, {19, "-"}, {22, " - "}});
    runImport(workbook(rows, numberCells), 0);
    const std::string summary = messages.lastText().toStdString();
    for (int n = 1; n <= int(std::size(cases)); ++n) {
        const Case& c = cases[n - 1];
        SCOPED_TRACE(c.sales);
        if (c.refused) {
            EXPECT_NE(summary.find(QStringLiteral("엑셀 %1행: N열(머리) \"%2\"이(가) 18자(한글 9자)를 넘습니다.")
                                       .arg(n + 1)
                                       .arg(c.refused)
                                       .toStdString()),
                      std::string::npos)
                << summary;
            EXPECT_FALSE(numbers().contains(QString::number(n) + ":회사")) << "not stored";
            continue;
        }
        const auto stored = company(QString::number(n), {"KVC12", "KVC13"});
        EXPECT_EQ((stored["KVC12"] + "|" + stored["KVC13"]).toStdString(), std::string(c.sales) + "|" + c.employees);
    }
    // The empty boxes at full width, as a new company saved in the company window has them.
    QtTable t;
    ASSERT_TRUE(OpenTableKVC(GetDataFolder(), t, false, false).ok());
    ASSERT_TRUE(t.setOrder("KVM05").ok());
    ASSERT_TRUE(*t.seek(ManagementNumber("7")));
    QStringList empties;
    for (const char* f : {"KVM07", "KVC09", "KVM12", "KVM13", "KVM27", "KVM21", "KVM31"})
        empties << QStringLiteral("%1[%2]").arg(f, t.text(f));
    EXPECT_EQ(empties.join(' ').toStdString(), "KVM07[    .  .  ] KVC09[    .  .  ] KVM12[              ] "
                                               "KVM13[              ] KVM27[              ] KVM21[       ] "
                                               "KVM31[       ]");
}

namespace {

// Companies as the company window or an import stores them: sales and employees as
// typed (in words, with a fraction, thousands commas, leading zeros), every mailing
// choice and SMS permission, lot-number flags, blank sales and employees, empty
// dates, post codes and phones, phones of every area-code length, a road-name address
// the unit words would split elsewhere, a second address line with leading blanks
// (as an address split after 40 bytes leaves it).
const QList<QMap<QString, QString>> kShop = {
    {{"KVM05", "1"}, {"KVM07", "2024.03.05"}, {"KVM04", "거래처"}, {"KVM01", "한빛상사"}, {"KVC08", "김대표"},
     {"KVM13", "010-1234-5678"}, {"KVC18", "이담당"}, {"KVM12", "010-123-4567"}, {"KVC19", "과장"},
     {"KVC06", "A1"}, {"KVM18", "kim@hanbit.kr"}, {"KVM40", "www.hanbit.kr"}, {"KVC09", "2010.01.02"},
     {"KVC12", "1,200만원"}, {"KVC13", "35명"}, {"KVC41", "기타1"}, {"KVC43", "기타2"}, {"KVC42", "기타3"},
     {"KVC44", "기타4"}, {"KVM21", "135-080"}, {"KVM22", "서울 강남구 역삼동"}, {"KVM23", "123-4 한빛빌딩 3층"},
     {"KVM27", "02  -1234-5678"}, {"KVM29", "031 -123-4567"}, {"KVM28", "0505-1234-5678"}, {"KVM31", "06236"},
     {"KVM32", "서울특별시 강남구 테헤란로"}, {"KVM33", "152 강남파이낸스센터 10층"}, {"KVM34", "02  -555-1234"},
     {"KVM36", "031 -1234-5678"}, {"KVM35", "02  -5555-0000"}, {"KVM39", "1"}, {"KVM49", "1"}, {"KVM80", "N"},
     {"KVM90", "N"}},
    {{"KVM05", "2"}, {"KVM07", "2024.04.01"}, {"KVM01", "두리상회"}, {"KVC09", "    .  .  "}, {"KVM39", "2"},
     {"KVM49", "0"}, {"KVM80", "N"}, {"KVM90", "N"}},
    {{"KVM05", "3"}, {"KVM07", "    .  .  "}, {"KVM01", "세모공업"}, {"KVC09", "    .  .  "}, {"KVC12", "0"},
     {"KVM27", "0505-1234-5678"}, {"KVM39", "0"}, {"KVM49", "1"}, {"KVM80", "N"}, {"KVM90", "N"}},
    {{"KVM05", "4"}, {"KVM07", "2023.12.31"}, {"KVM01", "네모유통"}, {"KVC09", "    .  .  "}, {"KVC13", "7"},
     {"KVM39", "3"}, {"KVM49", "0"}, {"KVM80", "N"}, {"KVM90", "N"}},
    {{"KVM05", "5"}, {"KVM07", "2024.05.05"}, {"KVM01", "소수상회"}, {"KVC09", "    .  .  "}, {"KVC12", "12.5"},
     {"KVC13", "1,200"}, {"KVM21", "100-011"}, {"KVM22", "중앙로 한빛타워 지하상가 동편 출입구 옆"},
     {"KVM23", "  가동 101호"}, {"KVM33", "  (본관)"}, {"KVM39", "1"}, {"KVM49", "1"}, {"KVM80", "N"},
     {"KVM90", "N"}},
    {{"KVM05", "6"}, {"KVM07", "2024.06.06"}, {"KVM01", "영영칠"}, {"KVC09", "2001.02.03"}, {"KVC12", "1,000,000"},
     {"KVC13", "007"}, {"KVM39", "2"}, {"KVM49", "1"}, {"KVM80", "N"}, {"KVM90", "N"}},
    {{"KVM05", "7"}, {"KVM07", "2024.07.07"}, {"KVM01", "만원상사"}, {"KVC09", "    .  .  "}, {"KVC12", "1,200만원"},
     {"KVC13", "12.5"}, {"KVM39", "0"}, {"KVM49", "0"}, {"KVM80", "N"}, {"KVM90", "N"}},
};

} // namespace

// The list's export (menu key, 2, F6) read back by the list's import after the table
// is emptied: every field of the export's columns as it was, and the summary right.
// Sales and employees in number cells as a spreadsheet holds them, computed or typed
// (the 17 digits it writes into an .xlsx, the double of an .xls), are stored as it
// shows them: =1000*1.1 as 1100, a typed 0.58 as 0.58, never with the digits after.
TEST_F(CompanyImport, NumberCellsAreStoredAsTheSpreadsheetShowsThem)
{
    const QString xlsx = dataFile("shown.xlsx");
    const QString xls = dataFile("shown.xls");
    runPython(QStringLiteral("import sys, openpyxl, xlwt\n"
                             "%1"
                             "def rows(first):\n"
                             "    return [['머리'] * 34,\n"
                             "            [str(first), None, None, '셈'] + [None] * 9 + [1000 * 1.1, 0.58],\n"
                             "            [str(first + 1), None, None, '반'] + [None] * 9 + [12.5, -(100 * 1.1)]]\n"
                             "wb = openpyxl.Workbook()\n"
                             "for r in rows(1): wb.active.append(r)\n"
                             "wb.save(sys.argv[1])\n"
                             "old = xlwt.Workbook(encoding='utf-8')\n"
                             "ws = old.add_sheet('sheet')\n"
                             "for r, values in enumerate(rows(3)):\n"
                             "    for c, v in enumerate(values):\n"
                             "        if v is not None: ws.write(r, c, v)\n"
                             "old.save(sys.argv[2])\n")
                  .arg(openpyxlWritingSeventeenDigits()),
              {xlsx, xls});
    runImport(xlsx, 0);
    runImport(xls, 0);
    for (const char* first : {"1", "3"}) {
        SCOPED_TRACE(first);
        const QString second = QString::number(QString::fromLatin1(first).toInt() + 1);
        EXPECT_EQ(company(first, {"KVC12", "KVC13"}), (QMap<QString, QString>{{"KVC12", "1100"}, {"KVC13", "0.58"}}));
        EXPECT_EQ(company(second, {"KVC12", "KVC13"}), (QMap<QString, QString>{{"KVC12", "12.5"}, {"KVC13", "-110"}}));
    }
}

TEST_F(CompanyImport, TheListsExportComesBackWholeThroughItsImport)
{
    for (const auto& company : kShop) {
        QtTable t;
        ASSERT_TRUE(OpenTableKVC(GetDataFolder(), t, true, false).ok());
        ASSERT_TRUE(t.append().ok());
        for (auto it = company.cbegin(); it != company.cend(); ++it)
            ASSERT_TRUE(t.setText(it.key(), it.key() == "KVM05" ? ManagementNumber(it.value()) : it.value()).ok());
        ASSERT_TRUE(WriteCompanyKeys(t).ok());
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }
    // One entered in the company window with real keys, every other box left as a new
    // company has it: its empty boxes come back as the window stored them.
    {
        ASSERT_TRUE(QDir().mkpath(programDir() + "/LOG"));
        FormCorpMain window;
        showActive(&window);
        pressKey(&window, Qt::Key_F2);
        typeInto(&window, "xEditKVM01", "창구상사");
        typeInto(&window, "xEditKVC12", "12.5");
        typeInto(&window, "xEditKVC13", "007");
        pressKey(&window, Qt::Key_F12);
        ASSERT_EQ(window.group().caption(), "조회") << messages.texts().join("|").toStdString();
        window.close();
    }
    QStringList fields = {"KVM80", "KVM90"};
    for (const ColumnPair& pair : FormCorpRep::exportColumns())
        fields << pair.field;
    // Every field at its full width, as a reader of the file sees it.
    const auto stored = [&fields] {
        QStringList rows;
        QtTable t;
        EXPECT_TRUE(OpenTableKVC(GetDataFolder(), t, false, false).ok());
        EXPECT_TRUE(t.setOrder("KVM05").ok());
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
            for (const QString& f : fields)
                rows << t.trimmed("KVM05") + " " + f + " [" + t.text(f) + "]";
        return rows;
    };
    const QStringList before = stored();
    ASSERT_EQ(before.size(), (kShop.size() + 1) * fields.size());
    EXPECT_TRUE(before.contains("8 KVC12 [12.5              ]")) << before.join(QLatin1Char(10)).toStdString();

    ASSERT_TRUE(WriteStringSetting("CorpRepx1", "SORT", "3"));
    companies.close();   // the list's own is the only one open, so that it may be emptied
    FormCorpRep list;
    showActive(&list);
    const QString book = dataFile("업체목록.xlsx");
    {
        ScopedFilePicker picker([&](const FileRequest&) { return book; });
        QTimer::singleShot(0, [] {
            auto* excel = dynamic_cast<FormDBF2Excel*>(QApplication::activeModalWidget());
            ASSERT_NE(excel, nullptr);
            pressKey(excel, Qt::Key_F6);
            excel->close();
        });
        action(&list, "&2. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다")->trigger();
    }
    ASSERT_TRUE(QFile::exists(book)) << messages.texts().join("|").toStdString();

    messages.clear();
    messages.queueAnswer(true);   // emptying the table first
    runImportWindow(book, 2, [&] { action(&list, "&3. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다")->trigger(); },
                    QStringLiteral("표준 엑셀포맷을 지원합니다."));
    list.close();
    EXPECT_TRUE(messages.lastText().endsWith("정상적으로 8개의 자료가 처리되었습니다.")) << messages.lastText().toStdString();
    const QStringList after = stored();
    ASSERT_EQ(after.size(), before.size());
    QStringList changed;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (after[i] != before[i])
            changed << before[i] + " -> " + after[i];
    EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
}

// A workbook in the import's own layout (a memo column before the mailing choice and
// the SMS permission) still reads them from there, also under a header of the
// export's captions with a memo heading; blanks take a new company's values, and a
// company overwritten keeps its own mailing choice where the cell is blank.
TEST_F(CompanyImport, TheImportsOwnLayoutStillReadsItsLastThreeCells)
{
    ASSERT_TRUE(WriteFoundChoice(kEventCompany, 2).ok());
    addRecord("KVC.DBF", {{"KVM05", ManagementNumber("9")}, {"KVM01", "기존"}, {"KVM39", "3"}, {"KVM80", "Y"}});
    QStringList header;
    for (const ColumnPair& pair : FormCorpRep::exportColumns())
        header << pair.caption;
    header.insert(31, QStringLiteral("메모"));
    int pass = 0;
    for (const QStringList& head : {QStringList(34, QStringLiteral("머리")), header}) {
        SCOPED_TRACE(head[31].toStdString());
        ++pass;
        const QString memo = QString::number(pass * 10 + 1), blank = QString::number(pass * 10 + 2);
        QList<QStringList> rows = {head, row({{3, "메모있음"}, {31, "메모 한 줄"}, {32, "2"}, {33, "0"}}),
                                   row({{3, "빈칸"}, {19, "-"}, {20, "서울시 강남구"}, {21, "역삼동 1"}}),
                                   row({{0, "9"}, {3, "덮어씀"}})};
        rows[1][0] = memo;
        rows[2][0] = blank;
        const QString path = sheet(rows);
        runImport(path, 1);
        const QStringList fields = {"KVM39", "KVM49", "KVC12", "KVC13", "KVM22", "KVM23", "KVM80", "KVM90"};
        const auto one = company(memo, fields);
        EXPECT_EQ(one["KVM39"] + one["KVM49"], "20");
        const auto two = company(blank, fields);
        EXPECT_EQ(two["KVM39"] + "|" + two["KVM49"] + "|" + two["KVC12"] + "|" + two["KVC13"] + "|" + two["KVM80"] + "|" +
                      two["KVM90"],
                  "2||||N|N");
        // The address over two cells is joined and split at the unit words, as ever.
        EXPECT_EQ(two["KVM22"] + "|" + two["KVM23"], "서울시 강남구 역삼동|1");
        QtTable check;
        ASSERT_TRUE(OpenTableKVC(GetDataFolder(), check, false, false).ok());
        ASSERT_TRUE(check.setOrder("KVM05").ok());
        ASSERT_TRUE(*check.seek(ManagementNumber(blank)));
        EXPECT_EQ(check.text("KVM21"), "       ");
        const auto nine = company("9", fields);
        EXPECT_EQ(nine["KVM39"] + nine["KVM80"], "3Y");
    }
}

// A sheet of the export's captions in another order is read by its captions, and a
// refusal names the cell where the sheet has it, not where the import's own layout would.
TEST_F(CompanyImport, ARefusalInASheetReadByItsCaptionsNamesTheSheetsOwnColumn)
{
    QStringList header;
    for (const ColumnPair& pair : FormCorpRep::exportColumns())
        header << pair.caption;
    header.move(header.indexOf(QStringLiteral("년매출액")), 1);   // column B
    const int name = header.indexOf(QStringLiteral("업 체 명"));
    QList<QStringList> rows = {header, QStringList(header.size()), QStringList(header.size())};
    rows[1][0] = "1";
    rows[1][name] = "넓은수";
    rows[1][1] = "1234567890123456789012";
    rows[2][0] = "2";
    rows[2][name] = "맞는수";
    rows[2][1] = "1200";
    const QString path = sheet(rows);
    runImport(path, 0);
    const QString summary = messages.lastText();
    EXPECT_TRUE(summary.contains("엑셀 2행: B열(년매출액) \"1234567890123456789012\"이(가) 18자(한글 9자)를 넘습니다."))
        << summary.toStdString();
    EXPECT_EQ(numbers(), QStringList{"2:맞는수"});
    EXPECT_EQ(company("2", {"KVC12"}).value("KVC12"), "1200");
}
