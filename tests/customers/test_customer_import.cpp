// The customer import over the Excel import window, on workbooks written here: how
// each of the 21 cells is stored, duplicates under "skip" and "over" (the fields a
// row does not cover stay), rows without a number each taking the next free one,
// emptying the table refused without the rights or while customers keep side
// records, and a workbook that cannot be read.
#include "customers/nq_mimport.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_phones.h"
#include "common/windows/form_excel2_dbf.h"
#include "platform/xlsx_book.h"
#include "xbase/environment.h"
#include "support/import_window.h"
#include "support/workbook_fixtures.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

const QStringList kHeader = {"관리번호", "등록일자", "고객분류", "회원번호", "고객정보", "고객성명", "영문성명",
                             "우편번호", "주소1",    "주소2",    "전화번호", "휴대폰",   "주민등록번호", "기타사항",
                             "기타일자", "전자메일", "직업직장", "직장전화", "전체포인트", "현재포인트", "공제횟수"};

// A row of the 21 cells; cells not given stay empty.
QStringList row(std::initializer_list<std::pair<int, const char*>> cells)
{
    QStringList r(21);
    for (const auto& [column, text] : cells)
        r[column - 1] = QString::fromUtf8(text);
    return r;
}

QString summary(int total, int blanks, int duplicates)
{
    return QStringLiteral("전체 자료갯수 %1중에 \r자료가 공백이라서 제외된 자료가 %2개 이고\r"
                          "기존에 존재하는 자료라서 제외된 자료가 %3개 입니다.\r\r정상적으로 %4개의 자료가 처리되었습니다.")
        .arg(total)
        .arg(blanks)
        .arg(duplicates)
        .arg(total - blanks - duplicates);
}

// The summary of an import with refused rows, up to the list of their reasons.
QString summaryWithRefusals(int total, int blanks, int duplicates, int refused)
{
    return QStringLiteral("전체 자료갯수 %1중에 \r자료가 공백이라서 제외된 자료가 %2개 이고\r"
                          "기존에 존재하는 자료라서 제외된 자료가 %3개 이고\r저장할 수 없어서 제외된 자료가 %4개 입니다."
                          "\r\r정상적으로 %5개의 자료가 처리되었습니다.\r\r저장할 수 없었던 자료:\r")
        .arg(total)
        .arg(blanks)
        .arg(duplicates)
        .arg(refused)
        .arg(total - blanks - duplicates - refused);
}

class CustomerImport : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));
        ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
        ASSERT_TRUE(customers.setOrder(QStringLiteral("KVM01")).ok());
    }

    QString workbook(const QList<QStringList>& rows)
    {
        const QString path = dataFile(QStringLiteral("customers%1.xlsx").arg(++books_));
        XlsxBook book;
        EXPECT_TRUE(book.open(path));
        EXPECT_TRUE(book.addSheet());
        QList<QStringList> all = {kHeader};
        all += rows;
        for (int r = 0; r < all.size(); ++r)
            for (int c = 0; c < all[r].size(); ++c)
                if (!all[r][c].isEmpty()) {
                    EXPECT_TRUE(book.writeText(r, c, all[r][c], true));
                }
        EXPECT_TRUE(book.close()) << book.errorMessage().toStdString();
        return path;
    }

    // Runs the import on the workbook under the policy (0 skip, 1 over, 2 init), as a
    // user would: the window asks for the workbook at once, F12 asks the policy, the
    // choice is taken with F12; a window still open after that (refused, or nothing
    // read) is closed.
    void runImport(const QString& path, int policy)
    {
        runImportWindow(
            path, policy,
            [&] {
                NQMimport import;
                import.DataSet = &customers;
                import.Import();
            },
            QStringLiteral("표준 엑셀포맷을 지원합니다."));
    }

    QStringList numbers()
    {
        QStringList list;
        QtTable t;
        EXPECT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
        xb::Status s;
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            list << t.trimmed("KVM05") + ":" + t.trimmed("KVM01");
        EXPECT_TRUE(s.ok()) << s.message();
        return list;
    }

    QtTable customers;
    MessageRecorder messages;

private:
    int books_ = 0;
};

TEST_F(CustomerImport, EachCellIsStoredItsWayAndRowsWithoutANumberTakeTheNextFreeOne)
{
    addRecord("NQM.DBF", {{"KVM05", ManagementNumber("30")}, {"KVM01", "기존"}});
    const QString path = workbook({
        row({{1, "12"}, {2, "2024-3-5"}, {3, "VIP"}, {4, " m-1 "}, {5, "단골"}, {6, " 홍길동 "}, {7, "HONG"},
             {8, " 06234"}, {9, "서울 강남구"}, {10, "역삼동 1-2"}, {11, "025550147"}, {12, "01024680135"},
             {13, "800101-1234567"}, {14, "메모"}, {15, "2024.12.25"}, {16, "hong@example.com"}, {17, "회사원"},
             {18, "0312345678"}, {19, "2,500"}, {20, "1200"}, {21, "abc"}}),
        row({{1, "12"}, {6, "중복"}}),                         // the same number again: kept out
        row({}),                                               // empty
        row({{2, "2024.05.01"}, {6, "번호없음1"}}),            // no number: the next free ones
        row({{1, "  "}, {2, "2024.05.02"}, {6, "번호없음2"}}),
        row({{1, "12345678901"}, {2, "2024.05.03"}, {6, "긴번호"}}),   // wider than the field: refused, never cut
    });
    runImport(path, 0);
    EXPECT_EQ(messages.texts(), QStringList{summaryWithRefusals(6, 1, 1, 1) +
                                            "엑셀 7행: A열(관리번호) \"12345678901\"이(가) 10자(한글 5자)를 넘습니다."});
    EXPECT_EQ(numbers(), (QStringList{"12:홍길동", "30:기존", "31:번호없음1", "32:번호없음2"}));

    QtTable t;
    ASSERT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
    ASSERT_TRUE(*t.seek(ManagementNumber("12")));
    const std::pair<const char*, const char*> stored[] = {
        {"KVM05", "        12"}, {"KVM07", "2024.03.05"}, {"KVM04", "VIP"}, {"NQM01", "m-1"},
        {"KVM02", "단골"}, {"KVM01", "홍길동"}, {"NQM09", "HONG"}, {"KVM31", "06234"},
        {"KVM32", "서울 강남구"}, {"KVM33", "역삼동 1-2"}, {"KVM27", "02  -555-0147"}, {"KVM12", "010-2468-0135"},
        {"NQM05", "800101-1234567"}, {"NQM06", "메모"}, {"NQM08", "2024.12.25"}, {"KVM18", "hong@example.com"},
        {"NQM07", "회사원"}, {"KVM34", "031 -234-5678"}, {"NQM02", "2500"}, {"NQM03", "1200"}, {"NQM04", "0"},
        {"KVM65", "홍길동단골025550147,0312345678,01024680135"}, {"KVM66", "서울강남구역삼동1-2"}, {"KVM39", ""},
    };
    for (const auto& [field, value] : stored) {
        QString text = t.text(field);
        while (text.endsWith(u' '))
            text.chop(1);
        if (QByteArray(field).startsWith("NQM0") && QByteArray("234").contains(field[4]))
            text = text.trimmed();   // numbers
        EXPECT_EQ(text, QString::fromUtf8(value)) << field;
    }
}

// A phone keeps every digit in its field of fourteen: a layout one wider gives up its
// blank; one whose digits cannot fit refuses its row, named by its cell, and so does
// a text that holds more than a number (its digits joined, another number). Points,
// "+82" and the marks a word processor, a web page or an input method writes (other
// dashes and blanks, a tab, full-width digits, a closing point) write a number as
// well as dashes do.
TEST_F(CustomerImport, PhonesKeepEveryDigitOrTheirRowsAreRefused)
{
    const QString path = workbook({
        row({{1, "1"}, {6, "가"}, {11, "0505-1234-5678"}, {12, "0507 1234 5678"}, {18, "050512345678"}}),
        row({{1, "2"}, {6, "나"}, {11, "02-1234-5678"}, {12, "01012345678"}, {18, "031-123-4567"}}),
        row({{1, "3"}, {6, "다"}, {11, "0212345678"}, {12, "0505-1234-5678901"}}),
        row({{1, "4"}, {6, "라"}, {18, "0505-1234-56789"}}),
        row({{1, "5"}, {6, "마"}, {11, "02.123.4567"}, {12, "+82 10-1234-5678"}, {18, "031.123.4567"}}),
        row({{1, "6"}, {6, "바"}, {11, "02-123-4567"}, {18, "02-123-4567 내선 5"}}),
        row({{1, "7"}, {6, "사"}, {11, "02\u2013123\u20134567"},
             {12, "\uFF10\uFF11\uFF10-\uFF11\uFF12\uFF13\uFF14-\uFF15\uFF16\uFF17\uFF18"},
             {18, "031\u00A0123\u00A04567"}}),
        row({{1, "8"}, {6, "아"}, {11, "02\t123\t4567."}, {12, "010\uFF0D1234\u20145678"}}),
    });
    runImport(path, 0);
    EXPECT_EQ(messages.texts(),
              QStringList{summaryWithRefusals(8, 0, 0, 2)
                          + "엑셀 4행: L열(휴대폰) \"0505-1234-5678901\"은(는) 전화번호 칸(14자)에 다 들어가지 않으므로 "
                            "가져오지 않았습니다.\r엑셀 7행: R열(직장전화) \"02-123-4567 내선 5\"은(는) 전화번호 하나로 읽을 수 "
                            "없으므로 가져오지 않았습니다. " + QString::fromUtf8(kPhoneNumberRule) + "."});
    EXPECT_EQ(numbers(), (QStringList{"1:가", "2:나", "4:라", "5:마", "7:사", "8:아"}));
    QtTable t;
    ASSERT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
    const struct {
        const char* number;
        const char* phone1;
        const char* mobile;
        const char* phone2;
    } stored[] = {
        {"1", "0505-1234-5678", "0507-1234-5678", "0505-1234-5678"},
        {"2", "02  -1234-5678", "010-1234-5678", "031 -123-4567"},
        {"4", "", "", "0505-123456789"},
        {"5", "02  -123-4567", "010-1234-5678", "031 -123-4567"},
        {"7", "02  -123-4567", "010-1234-5678", "031 -123-4567"},
        {"8", "02  -123-4567", "010-1234-5678", ""},
    };
    for (const auto& c : stored) {
        ASSERT_TRUE(*t.seek(ManagementNumber(c.number)));
        EXPECT_EQ(t.text("KVM27"), QString::fromUtf8(c.phone1).leftJustified(14)) << c.number;
        EXPECT_EQ(t.text("KVM12"), QString::fromUtf8(c.mobile).leftJustified(14)) << c.number;
        EXPECT_EQ(t.text("KVM34"), QString::fromUtf8(c.phone2).leftJustified(14)) << c.number;
    }
    ASSERT_TRUE(*t.seek(ManagementNumber("1")));
    EXPECT_EQ(t.trimmed("KVM65"), "가050512345678,050512345678,050712345678");
}

TEST_F(CustomerImport, DatesAreStoredAsDaysOrTheirRowsAreRefusedWhole)
{
    const QString path = workbook({
        row({{1, "1"}, {2, "20240305"}, {6, "가"}, {15, "2024년 3월 5일"}}),
        row({{1, "2"}, {2, "2024. 3. 5"}, {6, "나"}, {15, "2024-03-05 00:00:00"}}),
        row({{1, "3"}, {2, "05.03.2024"}, {6, "다"}}),
        row({{1, "4"}, {6, "라"}, {15, "2024.02.30"}}),
        row({{1, "5"}, {6, "마"}}),
    });
    runImport(path, 0);
    const QString why = QStringLiteral("은(는) 날짜로 읽을 수 없습니다 (연.월.일로 적은 실제 날짜, 예: 2024.03.05).");
    EXPECT_EQ(messages.texts(), QStringList{summaryWithRefusals(5, 0, 0, 2) + "엑셀 4행: B열(등록일자) \"05.03.2024\"" + why
                                            + "\r엑셀 5행: O열(기타일자) \"2024.02.30\"" + why});
    EXPECT_EQ(numbers(), (QStringList{"1:가", "2:나", "5:마"}));
    QtTable t;
    ASSERT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
    for (const char* number : {"1", "2"}) {
        ASSERT_TRUE(*t.seek(ManagementNumber(number)));
        EXPECT_EQ(t.trimmed("KVM07"), "2024.03.05") << number;
        EXPECT_EQ(t.trimmed("NQM08"), "2024.03.05") << number;
    }
    ASSERT_TRUE(*t.seek(ManagementNumber("5")));
    EXPECT_EQ(t.text("KVM07"), "    .  .  ");   // as the customer window stores its empty box
}

// A program's workbook: formulas stored without their result. A row is refused for
// one only in a column the import reads (A to W); a formula further right is no
// value of the customer's and leaves the row alone.
TEST_F(CustomerImport, AFormulaWithoutItsResultRefusesItsRowOnlyInAColumnTheImportReads)
{
    const QString path = dataFile("formulas.xlsx");
    runPython(QStringLiteral("import sys, openpyxl\n"
                             "wb = openpyxl.Workbook()\n"
                             "ws = wb.active\n"
                             "ws.append(sys.argv[2].split(','))\n"
                             "ws.append(['1', None, None, None, None, '=\"KIM\"&\"X\"'])\n"
                             "ws.append(['2', None, None, None, None, '이몽룡'] + [None] * 12 + ['=2000+1'])\n"
                             "ws.append(['3', None, None, None, None, '성춘향'] + [None] * 17 + ['=1+1'])\n"
                             "ws.append(['4', None, None, None, None, '향단'])\n"
                             "ws.cell(row=5, column=40, value='=NOW()')\n"
                             "wb.save(sys.argv[1])\n"),
              {path, kHeader.join(',')});
    runImport(path, 0);
    const QString why = QStringLiteral(" 수식의 결과를 읽을 수 없습니다 (엑셀에서 열어 .xlsx 형식으로 저장한 뒤 다시 가져오십시오).");
    EXPECT_EQ(messages.texts(),
              QStringList{summaryWithRefusals(4, 0, 0, 2) + "엑셀 2행: F열(고객성명)" + why + "\r엑셀 3행: S열(전체포인트)" + why});
    EXPECT_EQ(numbers(), (QStringList{"3:성춘향", "4:향단"}));
}

TEST_F(CustomerImport, OverwritingKeepsWhatTheRowDoesNotCover)
{
    addRecord("NQM.DBF", {{"KVM05", ManagementNumber("7")}, {"KVM01", "옛이름"}, {"KVM39", "2"}, {"KVM49", "1"},
                          {"KVM99", "0042"}, {"NQM03", "900"}});
    struct Case {
        int policy;
        const char* name;
        int duplicates;
    } cases[] = {{0, "옛이름", 1}, {1, "새이름", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        messages.clear();
        runImport(workbook({row({{1, "7"}, {6, "새이름"}, {12, "010-1111-2222"}, {20, "5"}})}), c.policy);
        EXPECT_EQ(messages.texts(), QStringList{summary(1, 0, c.duplicates)});
        QtTable t;
        ASSERT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
        ASSERT_TRUE(*t.seek(ManagementNumber("7")));
        EXPECT_EQ(t.trimmed("KVM01"), QString::fromUtf8(c.name));
        EXPECT_EQ(t.text("KVM39"), "2");
        EXPECT_EQ(t.text("KVM49"), "1");
        EXPECT_EQ(t.text("KVM99"), "0042");
        EXPECT_EQ(numbers().size(), 1);
    }
    QtTable t;
    ASSERT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
    ASSERT_TRUE(*t.seek(ManagementNumber("7")));
    EXPECT_EQ(t.integer("NQM03"), 5);
    EXPECT_EQ(t.trimmed("KVM65"), "새이름,,01011112222");
    EXPECT_EQ(customers.order(), 5);   // the caller's order (KVM01) comes back
}

TEST_F(CustomerImport, ARowRefusedHalfWayLeavesNoRecordAndChangesNoCustomer)
{
    addRecord("NQM.DBF", {{"KVM05", ManagementNumber("7")}, {"KVM01", "KIM OLD"}, {"NQM02", "10"}, {"NQM03", "20"}});
    // The deductions (six digits) cannot take the last cell, after the points went in.
    for (const int policy : {0, 1}) {
        SCOPED_TRACE(policy);
        messages.clear();
        runImport(workbook({row({{1, policy == 0 ? "8" : "7"}, {6, "KIM NEW"}, {19, "999"}, {20, "888"}, {21, "12345678"}})}),
                  policy);
        ASSERT_EQ(messages.count(), 1) << messages.texts().join('\n').toStdString();
        EXPECT_TRUE(messages.at(0).text.startsWith(summaryWithRefusals(1, 0, 0, 1) + "엑셀 2행: "))
            << messages.at(0).text.toStdString();
        EXPECT_EQ(numbers(), QStringList{"7:KIM OLD"});
        QtTable t;
        ASSERT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
        EXPECT_EQ(t.recordCount(), 1u) << "no record, live or deleted, is left of the row";
        ASSERT_TRUE(*t.seek(ManagementNumber("7")));
        EXPECT_EQ(t.integer("NQM02"), 10);
        EXPECT_EQ(t.integer("NQM03"), 20);
    }
}

TEST_F(CustomerImport, EmptyingTheTableNeedsBothRightsAndNoSideRecords)
{
    addRecord("NQM.DBF", {{"KVM05", ManagementNumber("1")}, {"KVM01", "기존"}});
    const QString path = workbook({row({{1, "1"}, {6, "첫째"}}), row({{1, "2"}, {6, "둘째"}}), row({{1, "2"}, {6, "또둘째"}})});

    // Without the administrator right: refused before the question, nothing emptied.
    ASSERT_TRUE(WritePassNoUse("N"));
    ASSERT_TRUE(WriteStringSetting("PASS", "SUP", "N"));
    runImport(path, 2);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("삭제 권한과 관리자 권한")) << messages.lastText().toStdString();
    EXPECT_EQ(numbers(), QStringList{"1:기존"});

    // With the rights, while a customer keeps ledger rows: refused.
    ASSERT_TRUE(WritePassNoUse("Y"));
    addRecord("NQS.DBF", {{"NQS01", "2024.01.01"}, {"NQS03", ManagementNumber("1")}, {"NQS04", "적립"}, {"NQS05", "10"}});
    messages.clear();
    runImport(path, 2);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("모두 삭제할 수 없습니다")) << messages.lastText().toStdString();
    EXPECT_EQ(numbers(), QStringList{"1:기존"});

    // Nothing hangs on any customer: emptied, then a number repeated in the sheet counts as kept out.
    QtTable ledger;
    ASSERT_TRUE(OpenTableNQS(QString(), ledger, false, false).ok());
    ASSERT_TRUE(ledger.goTop().ok());
    ASSERT_TRUE(ledger.lockRecord().ok());
    ASSERT_TRUE(ledger.deleteRecord().ok());
    ASSERT_TRUE(ledger.unlockRecord().ok());
    ASSERT_TRUE(ledger.commit().ok());
    ledger.close();
    messages.clear();
    messages.queueAnswer(true);
    runImport(path, 2);
    EXPECT_EQ(messages.texts().last(), summary(3, 0, 1)) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(numbers(), (QStringList{"1:첫째", "2:둘째"}));
}

TEST_F(CustomerImport, AWorkbookThatCannotBeReadSaysSoAndStoresNothing)
{
    const QString path = dataFile("broken.xlsx");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    runImport(path, 0);
    ASSERT_GE(messages.count(), 1);
    EXPECT_TRUE(messages.at(0).text.startsWith("엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다."))
        << messages.at(0).text.toStdString();
    EXPECT_TRUE(numbers().isEmpty());
}

// The other seat: holds the first customer locked until told to let go.
TEST(CustomerImportSeat, HoldsTheFirstCustomer)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_HOLD_DIR"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by ACustomerHeldElsewhereIsToldAndCountedAsNotStored";
    QtTable t;
    t.setFolder(dir);
    t.setTableName(QStringLiteral("NQM.DBF"));
    ASSERT_TRUE(t.open().ok());
    ASSERT_TRUE(t.go(1).ok());
    ASSERT_TRUE(t.lockRecord().ok());
    touchFile(dir + QStringLiteral("/locked"));
    EXPECT_TRUE(waitForFile(dir + QStringLiteral("/release"), 30000));
    ASSERT_TRUE(t.unlockRecord().ok());
}

TEST_F(CustomerImport, ACustomerHeldElsewhereIsToldAndCountedAsNotStored)
{
    addRecord("NQM.DBF", {{"KVM05", ManagementNumber("7")}, {"KVM01", "옛이름"}});
    const xb::Environment saved = xb::environment();
    xb::environment().lockTimeoutMs = 200;
    auto seat = startSeat(QStringLiteral("CustomerImportSeat.HoldsTheFirstCustomer"), {{"NQ_HOLD_DIR", dataDir()}});
    ASSERT_TRUE(waitForFile(dataDir() + QStringLiteral("/locked"), 20000)) << seat->readAll().toStdString();

    runImport(workbook({row({{1, "7"}, {6, "새이름"}}), row({{1, "8"}, {6, "새고객"}})}), 1);
    touchFile(dataDir() + QStringLiteral("/release"));
    ASSERT_TRUE(seat->waitForFinished(30000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    xb::environment() = saved;

    // Counted as refused, not as blank, and named with its reason.
    ASSERT_EQ(messages.count(), 1) << messages.texts().join('\n').toStdString();
    EXPECT_TRUE(messages.at(0).text.startsWith(summaryWithRefusals(2, 0, 0, 1) + "엑셀 2행: "))
        << messages.at(0).text.toStdString();
    EXPECT_TRUE(messages.at(0).text.contains("다른 곳에서")) << messages.at(0).text.toStdString();
    EXPECT_EQ(numbers(), (QStringList{"7:옛이름", "8:새고객"}));
}

} // namespace
