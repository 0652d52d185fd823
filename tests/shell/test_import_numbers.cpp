// Number cells of every size through the real readers (.xlsx by openpyxl, .xls by
// xlwt) and the customer, bank and cash imports, their tables read back:
// a cell is stored as the whole number it holds where its field holds it, a text
// only as a plain number, and otherwise its row is refused, named by sheet row,
// column letter and header; never another number.
#include "books/kv_bankimport.h"
#include "books/kv_coin_import.h"
#include "customers/nq_mimport.h"

#include "common/data/customer_tables.h"
#include "common/data/period_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "support/import_window.h"
#include "support/table_fixture.h"
#include "support/workbook_fixtures.h"

#include <QDir>
#include <QMap>

#include <functional>
#include <span>
#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

// One cell value as both writers store it (a Python literal), as the reader gives it,
// and what each import makes of it, in the order customer (total points, 12 places),
// bank (withdrawal, 10) and cash (income, 9): S stored as `stored`, W wider than the
// field, F a fraction, E in exponent form, T a text with digits that is no plain
// number. (The company import has no number column: its sales and employees are
// texts, stored as the cell reads.)
struct Case {
    const char* python;
    const char* read;
    const char* stored;
    const char* outcomes;
};

constexpr Case kCases[] = {
    {"999999999", "999999999", "999999999", "SSS"},
    {"9999999999", "9999999999", "9999999999", "SSW"},
    {"999999999999", "999999999999", "999999999999", "SWW"},
    {"123456789012345", "123456789012345", "123456789012345", "WWW"},
    {"1e15", "1000000000000000", "1000000000000000", "WWW"},
    {"1e16", "10000000000000000", "10000000000000000", "WWW"},
    {"1.2e16", "12000000000000000", "12000000000000000", "WWW"},
    {"1e20", "100000000000000000000", "", "WWW"},
    {"1.5e21", "1500000000000000000000", "", "WWW"},
    {"-5000", "-5000", "-5000", "SSS"},
    {"1234.5", "1234.5", "", "FFF"},
    {"'1.5E+3'", "1.5E+3", "", "EEE"},
    {"'2,500'", "2,500", "2500", "SSS"},
};

// Numbers written as texts, and fractions, in the imports whose number columns hold
// numbers.
constexpr Case kTexts[] = {
    {"'12만'", "12만", "", "TTT"},
    {"'△1,500'", "△1,500", "", "TTT"},
    {"'(1,500)'", "(1,500)", "", "TTT"},
    {"'1,500-'", "1,500-", "", "TTT"},
    {"'1.000.000'", "1.000.000", "", "TTT"},
    {"'１２３４'", "１２３４", "", "TTT"},
    {"' -1,500 '", "-1,500", "-1500", "SSS"},
    {"'없음'", "없음", "0", "SSS"},
    {"'-'", "-", "0", "SSS"},
    {"123456789.5", "123456789.5", "", "FFF"},
    {"12345678901.5", "12345678901.5", "", "FFF"},
};

// Numbers as a spreadsheet holds what it shows: a typed or computed fraction with
// the 17 significant digits it writes into an .xlsx (0.58 as 0.57999999999999996,
// =100*1.1 as 110.00000000000001), the double itself in an .xls. Each is read, stored
// or refused as the 15 digits the spreadsheet shows.
constexpr Case kShown[] = {
    {"100 * 1.1", "110", "110", "SSS"},
    {"-100 * 1.1", "-110", "-110", "SSS"},
    {"99999999.99999999", "100000000", "100000000", "SSS"},
    {"0.58", "0.58", "", "FFF"},
    {"12.5", "12.5", "", "FFF"},
    {"-(0.1 + 0.2)", "-0.3", "", "FFF"},
    {"1e-20", "0.00000000000000000001", "", "FFF"},
    {"123456789012345.5", "123456789012346", "", "WWW"},
};

// A Python list of these cells (column -> literal), None in the gaps.
QString pythonRow(const QMap<int, QString>& cells)
{
    QStringList list;
    for (int c = 0; c <= cells.lastKey(); ++c)
        list << cells.value(c, QStringLiteral("None"));
    return QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']');
}

// One import as the test drives it: its sheet (header and the row of case i, the
// value at `column`), its run, and what it stored for case i (empty: no row).
struct Import {
    const char* name;
    int column;
    QString caption;
    int width;
    QMap<int, QString> header;
    std::function<QMap<int, QString>(int i, const QString& value)> row;
    std::function<void()> run;
    std::function<QString(int i)> stored;
};

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

class ImportNumbers : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        for (const TableDef* def : installedTables())
            createTable(dataFile(QString::fromStdString(def->file)), def->fields);
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));
        ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
        ASSERT_TRUE(OpenTableKVBANK(dataDir(), bank, true, false).ok());
        ASSERT_TRUE(OpenTableCoinMonth(dataDir(), month, true, false, "202403").ok());
    }

    // The customer, bank and cash imports.
    std::vector<Import> imports()
    {
        // The trimmed field of the record `number` of a numbered table, or nothing.
        const auto numbered = [](QtTable& t, const char* field, int i) {
            EXPECT_TRUE(t.setOrder(QStringLiteral("KVM05")).ok());
            const xb::Result<bool> found = t.seek(ManagementNumber(QString::number(i + 1)));
            return found && *found ? t.trimmed(field) : QString();
        };
        // The field of the book row whose summary is "행<i>", or nothing.
        const auto booked = [](QtTable& t, const char* field, int i) {
            for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
                EXPECT_TRUE(t.go(r).ok());
                if (!t.deleted() && t.trimmed(QStringLiteral("KVB02")) == QStringLiteral("행%1").arg(i))
                    return QString::number(t.integer(field));
            }
            return QString();
        };
        return {
            {"customers", 18, QStringLiteral("총포인트"), 12,
             {{0, quoted("관리번호")}, {5, quoted("고객성명")}, {18, quoted("총포인트")}, {20, quoted("공제횟수")}},
             [](int i, const QString& value) {
                 return QMap<int, QString>{
                     {0, QString::number(i + 1)}, {5, quoted(QStringLiteral("고객%1").arg(i))}, {18, value}};
             },
             [this] {
                 NQMimport import;
                 import.DataSet = &customers;
                 import.Import();
             },
             [this, numbered](int i) { return numbered(customers, "NQM02", i); }},
            {"bank", 3, QStringLiteral("출금액"), 10,
             {{0, quoted("적요일")}, {1, quoted("적요")}, {2, quoted("거래은행")}, {3, quoted("출금액")}, {4, quoted("입금액")}},
             [](int i, const QString& value) {
                 return QMap<int, QString>{{0, quoted("2024.03.05")}, {1, quoted(QStringLiteral("행%1").arg(i))},
                                           {2, quoted("국민")}, {3, value}, {4, QStringLiteral("0")}};
             },
             [this] { EXPECT_TRUE(ImportBankSheet(bank, true, nullptr).ok()); },
             [this, booked](int i) { return booked(bank, "KVB12", i); }},
            {"cash", 4, QStringLiteral("수입"), 9,
             {{0, quoted("일자")}, {1, quoted("적요")}, {3, quoted("지출")}, {4, quoted("수입")}, {5, quoted("잔액")}},
             [](int i, const QString& value) {
                 return QMap<int, QString>{{0, QStringLiteral("5")}, {1, quoted(QStringLiteral("행%1").arg(i))}, {4, value}};
             },
             [this] { EXPECT_TRUE(ImportCashSheet(month, QStringLiteral("2024.03"), nullptr).ok()); },
             [this, booked](int i) { return booked(month, "KVB11", i); }},
        };
    }

    // The workbooks of the import's sheet: .xlsx and .xls of the same cells; the
    // .xlsx with every digit of its fractions when `allDigits`.
    QStringList workbooks(const Import& import, std::span<const Case> cases, bool allDigits)
    {
        QStringList rows;
        for (int i = 0; i < int(cases.size()); ++i)
            rows << pythonRow(import.row(i, QString::fromUtf8(cases[i].python)));
        const QString base = dataFile(QString::fromLatin1(import.name));
        const QStringList paths = {base + QStringLiteral(".xlsx"), base + QStringLiteral(".xls")};
        runPython(QStringLiteral("import sys, openpyxl, xlwt\n"
                                 "%3"
                                 "header = %1\n"
                                 "rows = [%2]\n"
                                 "wb = openpyxl.Workbook()\n"
                                 "for r in [header] + rows: wb.active.append(r)\n"
                                 "wb.save(sys.argv[1])\n"
                                 "old = xlwt.Workbook(encoding='utf-8')\n"
                                 "ws = old.add_sheet('sheet')\n"
                                 "for r, values in enumerate([header] + rows):\n"
                                 "    for c, v in enumerate(values):\n"
                                 "        if v is not None: ws.write(r, c, v)\n"
                                 "old.save(sys.argv[2])\n")
                      .arg(pythonRow(import.header), rows.join(QLatin1Char(',')),
                           allDigits ? openpyxlWritingSeventeenDigits() : QString()),
                  paths);
        return paths;
    }

    // Every import that tries the cases, from both workbooks: what it stored for each
    // case and the refusals its summary names.
    void expectImported(std::span<const Case> cases, bool allDigits = false)
    {
        const std::vector<Import> all = imports();
        for (int which = 0; which < int(all.size()); ++which) {
            const Import& import = all[std::size_t(which)];
            for (const QString& path : workbooks(import, cases, allDigits)) {
                SCOPED_TRACE(path.toStdString());
                messages.clear();
                // "over": the second workbook's rows overwrite the first's.
                runImportWindow(path, 1, import.run);

                QStringList refusals;
                for (int i = 0; i < int(cases.size()); ++i) {
                    const Case& c = cases[i];
                    const char outcome = c.outcomes[which];
                    const QString read = QString::fromUtf8(c.read);
                    EXPECT_EQ(import.stored(i), outcome == 'S' ? QString::fromUtf8(c.stored) : QString()) << c.python;
                    const QString why =
                        outcome == 'W'   ? QStringLiteral("항목의 자릿수(%1자리)를 넘으므로 가져오지 않았습니다.").arg(import.width)
                        : outcome == 'F' ? QStringLiteral("소수라서 가져오지 않았습니다 (이 항목은 정수만 받습니다).")
                        : outcome == 'T' ? QStringLiteral("숫자로만 적은 값이 아니라서 가져오지 않았습니다 "
                                                          "(부호와 숫자, 세 자리마다 쉼표만 적으십시오. 예: -1,500).")
                                         : QStringLiteral("지수로 적은 숫자라서 가져오지 않았습니다 "
                                                          "(자릿수가 줄어 적혔을 수 있으니 숫자를 모두 적으십시오).");
                    if (outcome != 'S')
                        refusals << QStringLiteral("엑셀 %1행: %2열(%3) \"%4\"은(는) ")
                                            .arg(i + 2)
                                            .arg(QChar(u'A' + import.column))
                                            .arg(import.caption, read)
                                    + why;
                }
                const QString summary = messages.texts().filter(QStringLiteral("전체 자료갯수")).value(0);
                const QString named = summary.section(QStringLiteral("저장할 수 없었던 자료:\r"), 1);
                EXPECT_EQ(named.split(QLatin1Char('\r')), refusals) << summary.toStdString();
                EXPECT_TRUE(summary.contains(QStringLiteral("정상적으로 %1개의 자료가 처리되었습니다.")
                                                 .arg(int(cases.size()) - refusals.size())))
                    << summary.toStdString();
            }
        }
    }

    QtTable customers;
    QtTable bank;
    QtTable month;
    MessageRecorder messages;
};

} // namespace

TEST_F(ImportNumbers, ANumberCellIsStoredAsItsValueOrItsRowRefusedByCellInEveryImport)
{
    expectImported(kCases);
}

// A text in a number column is stored only as a plain number; a fraction is refused
// as one.
TEST_F(ImportNumbers, ANumberWrittenAsTextOrWithAFractionIsStoredOnlyAsItStands)
{
    expectImported(kTexts);
}

// A fraction the spreadsheet shows whole (a computed amount) is stored as that whole
// number; one it shows as a fraction is refused as one.
TEST_F(ImportNumbers, ANumberIsStoredOrRefusedAsTheSpreadsheetShowsIt)
{
    expectImported(kShown, true);
}
