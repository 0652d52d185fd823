// Every import over workbooks made the way shops keep them (openpyxl: number formats,
// time and date cells), run through its window, its table read back:
// - a phone, mobile, post code, time, date or amount cell, in each way a shop writes
//   it (text, a number under a format that shows its zeros, a bare number, a time or
//   date cell, text times), is stored as the sheet shows it, laid out as its kind
//   is, or its row is refused naming the sheet row and column, nothing of it stored;
// - a text cell one byte longer than its field (ASCII, Hangul, a Hangul character
//   across the boundary) is stored cut at a whole character and the summary names
//   the cut with its row, column and the text kept; the rows done are the rows stored.
// The SMS window's list import is held to the same rules.
#include "books/kv_bankimport.h"
#include "books/kv_coin_import.h"
#include "companies/kv_cimport.h"
#include "companies/kv_modelimport.h"
#include "customers/form_kv_front.h"
#include "customers/nq_mimport.h"
#include "messaging/form_kv_sms_excel.h"

#include "common/data/customer_tables.h"
#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "platform/text.h"
#include "platform/workbook_reader.h"
#include "support/import_window.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "support/workbook_fixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

// A cell as the test writes it: a text, a number (with its format, if any), a time
// or a date cell.
QJsonValue text(const char* t) { return QString::fromUtf8(t); }
QJsonValue number(double n, const char* format = nullptr)
{
    if (!format)
        return n;
    return QJsonObject{{"n", n}, {"f", QString::fromUtf8(format)}};
}
QJsonValue timeCell(const char* hhmm) { return QJsonObject{{"t", QString::fromUtf8(hhmm)}}; }
QJsonValue dateCell(const char* iso) { return QJsonObject{{"d", QString::fromUtf8(iso)}}; }

// One way a shop writes a value of a kind, and what is stored: the text, or nothing
// (nullptr) where the row is refused.
struct Way {
    QJsonValue cell;
    const char* stored;
};

enum class Kind { Phone, PostCode, Time, Date, Amount };

std::vector<Way> waysOf(Kind kind)
{
    switch (kind) {
    case Kind::Phone:
        return {{text("010-1234-5678"), "010-1234-5678"},
                {number(1012345678, "000-0000-0000"), "010-1234-5678"},
                {number(212345678, "00-0000-0000"), "02  -1234-5678"},
                {number(212345678, "[<=9999999]###-####;(0##) ###-####"), "02  -1234-5678"},
                {text("0212345678"), "02  -1234-5678"},
                {text("010 2222 3333"), "010-2222-3333"},
                {number(5551234), "5551234"},   // a number without an area code
                {number(1012345678), nullptr},  // its zero lost: no phone
                {text("1012345678"), nullptr},
                {text("010-1234"), nullptr},
                {text("010123456789012"), nullptr}};   // more digits than the field holds
    case Kind::PostCode:
        return {{text("06236"), "06236"},          {number(6236, "00000"), "06236"},
                {text("123-456"), "123-456"},      {number(123456), "123-456"},
                {number(6236), nullptr},           {text("1234567"), nullptr},
                {text("서울"), nullptr}};
    case Kind::Time:
        return {{timeCell("09:05"), "09:05"}, {text("9:05"), "09:05"},   {text("9.05"), "09:05"},
                {text("0905"), "09:05"},      {number(905), "09:05"},    {text("14:30"), "14:30"},
                {text("25:00"), nullptr},     {text("9:75"), nullptr},   {text("9시"), nullptr}};
    case Kind::Date:
        return {{dateCell("2024-03-05"), "2024.03.05"}, {text("2024.3.5"), "2024.03.05"},
                {text("2024-03-05"), "2024.03.05"},     {number(45356), nullptr},
                {text("2024.02.30"), nullptr}};
    case Kind::Amount:
        return {{number(1500), "1500"},
                {number(1500, "#,##0"), "1500"},
                {number(1500, "00000"), "1500"},
                {text("1,500"), "1500"},
                {text("1500원"), nullptr}};
    }
    return {};
}

// A column an import reads, its field, and (for the cell kinds) its kind.
struct Column {
    int cell;
    const char* field;
    Kind kind = Kind::Phone;
};

// One import as the test drives it: its base row i (a row it stores, told apart from
// the others), how it runs through its window, and its table in record order.
struct Import {
    const char* name;
    std::function<QJsonArray(int i)> row;
    std::function<void()> run;
    std::function<QtTable&()> table;
    std::vector<Column> kinds;   // cells of a kind
    std::vector<Column> texts;   // text cells stored into a text field
};

QString stored(QtTable& t, const QString& field)
{
    const int index = t.engine().fieldIndex(field.toStdString());
    if (t.engine().field(index).type == xb::FieldType::Numeric)
        return QString::number(t.integer(field));
    return t.text(field).trimmed();
}

class ImportSweep : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        for (const TableDef* def : installedTables())
            createTable(dataFile(QString::fromStdString(def->file)), def->fields);
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));
        ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
        ASSERT_TRUE(OpenTableKVC(dataDir(), companies, false, false).ok());
        ASSERT_TRUE(OpenTableKVMODEL(dataDir(), shipments, false, false).ok());
        ASSERT_TRUE(OpenTableKVBANK(dataDir(), bank, false, false).ok());
        ASSERT_TRUE(OpenTableCoinMonth(dataDir(), month, false, false, "202403").ok());
    }

    // A row of `cells` cells, the given ones set.
    static QJsonArray cells(int count, std::initializer_list<std::pair<int, QJsonValue>> set)
    {
        QJsonArray row;
        for (int c = 0; c < count; ++c)
            row.append(QJsonValue());
        for (const auto& [c, v] : set)
            row[c] = v;
        return row;
    }

    std::vector<Import> imports()
    {
        const auto key = [](const char* stem, int i) { return QJsonValue(QString::fromUtf8(stem) + QString::number(i)); };
        return {
            {"customers",
             [key](int i) {
                 return cells(21, {{0, QString::number(i + 1)}, {1, text("2024.03.05")}, {5, key("고객", i)}});
             },
             [this] {
                 NQMimport import;
                 import.DataSet = &customers;
                 import.Import();
             },
             [this]() -> QtTable& { return customers; },
             {{1, "KVM07", Kind::Date}, {7, "KVM31", Kind::PostCode}, {10, "KVM27", Kind::Phone},
              {11, "KVM12", Kind::Phone}, {17, "KVM34", Kind::Phone}, {18, "NQM02", Kind::Amount}},
             {{2, "KVM04"}, {3, "NQM01"}, {4, "KVM02"}, {5, "KVM01"}, {6, "NQM09"}, {8, "KVM32"}, {9, "KVM33"},
              {12, "NQM05"}, {13, "NQM06"}, {15, "KVM18"}, {16, "NQM07"}}},
            {"companies",
             [key](int i) {
                 return cells(34, {{0, QString::number(i + 1)}, {1, text("2024.03.05")}, {3, key("업체", i)}});
             },
             [this] {
                 KVCimport import;
                 import.DataSet = &companies;
                 import.Run();
             },
             [this]() -> QtTable& { return companies; },
             {{1, "KVM07", Kind::Date}, {5, "KVM13", Kind::Phone}, {7, "KVM12", Kind::Phone},
              {12, "KVC09", Kind::Date}, {19, "KVM21", Kind::PostCode}, {22, "KVM27", Kind::Phone},
              {23, "KVM29", Kind::Phone}, {24, "KVM28", Kind::Phone}, {25, "KVM31", Kind::PostCode},
              {28, "KVM34", Kind::Phone}, {29, "KVM36", Kind::Phone}, {30, "KVM35", Kind::Phone}},
             // (the addresses are split at their unit words, the mailing choice and SMS
             // permission are one-letter choices)
             {{2, "KVM04"}, {3, "KVM01"}, {4, "KVC08"}, {6, "KVC18"}, {8, "KVC19"}, {9, "KVC06"}, {10, "KVM18"},
              {11, "KVM40"}, {15, "KVC41"}, {16, "KVC43"}, {17, "KVC42"}, {18, "KVC44"}}},
            {"consultations",
             [key](int i) {
                 return cells(18, {{0, text("2024.03.05")}, {1, text("10:00")}, {4, key("고객", i)}, {7, key("제목", i)}});
             },
             [this] {
                 FormKVFront w;
                 showActive(&w);
                 action(&w, "&8. 엑셀가져오기 - 외부 엑셀파일을 불러옵니다")->trigger();
             },
             [this]() -> QtTable& {
                 consultations.close();
                 EXPECT_TRUE(OpenTableKVFRONT(dataDir(), consultations, false, false).ok());
                 return consultations;
             },
             {{0, "KVFRONT01", Kind::Date}, {1, "KVFRONT02", Kind::Time}, {5, "KVFRONT05", Kind::Phone},
              {6, "KVFRONT12", Kind::Phone}, {13, "KVFRONT07", Kind::Date}, {14, "KVFRONT08", Kind::Time}},
             {{2, "KVFRONT03"}, {4, "KVFRONT04"}, {7, "KVFRONT06"}, {8, "KVFRONT11"}, {9, "KVFRONT13"},
              {10, "KVFRONT14"}, {11, "KVFRONT15"}, {12, "KVFRONT16"}, {15, "KVFRONT09"}, {16, "KVFRONT77"}}},
            {"shipments",
             [key](int i) { return cells(9, {{0, key("SN", i)}, {2, text("2024.03.05")}}); },
             [this] { EXPECT_TRUE(KVModelimport(shipments).Run(nullptr).ok()); },
             [this]() -> QtTable& { return shipments; },
             {{2, "KVMODEL03", Kind::Date}},
             {{1, "KVMODEL02"}, {3, "KVMODEL04"}, {4, "KVMODEL05"}, {5, "KVMODEL06"}, {6, "KVMODEL09"},
              {8, "KVMODEL08"}}},
            {"bank",
             [key](int i) {
                 return cells(9, {{0, text("2024.03.05")}, {1, key("행", i)}, {2, text("국민")}, {3, 0}, {4, 0}});
             },
             [this] { EXPECT_TRUE(ImportBankSheet(bank, true, nullptr).ok()); },
             [this]() -> QtTable& { return bank; },
             {{0, "KVB01", Kind::Date}, {3, "KVB12", Kind::Amount}},
             {{6, "KVB04"}, {7, "KVB05"}}},
            {"cash",
             [key](int i) { return cells(9, {{0, 5}, {1, key("행", i)}}); },
             [this] { EXPECT_TRUE(ImportCashSheet(month, QStringLiteral("2024.03"), nullptr).ok()); },
             [this]() -> QtTable& { return month; },
             {{4, "KVB11", Kind::Amount}},
             {{2, "KVB03"}, {7, "KVB04"}}},
        };
    }

    // Writes the rows (after a header line of "머리") into an .xlsx as a spreadsheet
    // keeps them.
    QString workbook(const QString& name, const QList<QJsonArray>& rows)
    {
        QJsonArray all;
        QJsonArray header;
        for (qsizetype c = 0; c < rows.value(0).size(); ++c)
            header.append(QStringLiteral("머리"));
        all.append(header);
        for (const QJsonArray& r : rows)
            all.append(r);
        const QString json = dataFile(name + QStringLiteral(".json"));
        QFile f(json);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(all).toJson());
        f.close();
        const QString path = dataFile(name + QStringLiteral(".xlsx"));
        runPython(QStringLiteral("import sys, json, datetime, openpyxl\n"
                                 "wb = openpyxl.Workbook()\n"
                                 "ws = wb.active\n"
                                 "for r, row in enumerate(json.load(open(sys.argv[2], encoding='utf-8')), 1):\n"
                                 "    for c, v in enumerate(row, 1):\n"
                                 "        if v is None: continue\n"
                                 "        if isinstance(v, dict) and 't' in v:\n"
                                 "            h, m = map(int, v['t'].split(':'))\n"
                                 "            ws.cell(r, c, datetime.time(h, m)).number_format = 'h:mm'\n"
                                 "        elif isinstance(v, dict) and 'd' in v:\n"
                                 "            ws.cell(r, c, datetime.date.fromisoformat(v['d'])).number_format = 'yyyy-mm-dd'\n"
                                 "        elif isinstance(v, dict):\n"
                                 "            ws.cell(r, c, v['n']).number_format = v['f']\n"
                                 "        else:\n"
                                 "            ws.cell(r, c, int(v) if isinstance(v, float) and v.is_integer() else v)\n"
                                 "wb.save(sys.argv[1])\n"),
                  {path, json});
        return path;
    }

    // The field of every record of the table, in record order.
    static QStringList fieldOfEveryRecord(QtTable& t, const QString& field)
    {
        QStringList values;
        EXPECT_TRUE(t.setOrder(0).ok());
        xb::Status s;
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            values << stored(t, field);
        EXPECT_TRUE(s.ok()) << s.message();
        return values;
    }

    // Empties the import's table (each part of the sweep starts from none).
    void empty(Import& import)
    {
        QtTable& t = import.table();
        EXPECT_TRUE(t.setOrder(0).ok());
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip()) {
            EXPECT_TRUE(t.lockRecord().ok());
            EXPECT_TRUE(t.deleteRecord().ok());
            EXPECT_TRUE(t.unlockRecord().ok());
        }
        EXPECT_TRUE(t.commit().ok());
    }

    // Imports the rows ("skip" into an empty table) and returns the summary.
    QString importRows(Import& import, const QList<QJsonArray>& rows, const QString& name)
    {
        empty(import);
        messages.clear();
        runImportWindow(workbook(name, rows), 0, import.run);
        return messages.texts().filter(QStringLiteral("전체 자료갯수")).value(0);
    }

    QtTable customers;
    QtTable companies;
    QtTable consultations;
    QtTable shipments;
    QtTable bank;
    QtTable month;
    MessageRecorder messages;
};

QString columnName(int cell)
{
    return WorkbookCellName(cell, QStringList(cell + 1, QStringLiteral("머리")));
}

QString doneLine(int done)
{
    return QStringLiteral("정상적으로 %1개의 자료가 처리되었습니다.").arg(done);
}

} // namespace

// Each cell of a kind, in each way a shop writes it, through each import: stored as
// the sheet shows it, laid out as its kind, or the row refused naming its row and
// column with nothing of it stored; the rows done are the rows stored.
TEST_F(ImportSweep, APhonePostCodeTimeDateOrAmountIsStoredAsTheSheetShowsItOrItsRowRefusedByName)
{
    for (Import& import : imports()) {
        for (const Column& column : import.kinds) {
            SCOPED_TRACE(std::string(import.name) + " " + column.field);
            const std::vector<Way> ways = waysOf(column.kind);
            QList<QJsonArray> rows;
            QStringList expected;
            QStringList refusedRows;
            for (int i = 0; i < int(ways.size()); ++i) {
                QJsonArray row = import.row(i);
                row[column.cell] = ways[std::size_t(i)].cell;
                rows << row;
                if (ways[std::size_t(i)].stored)
                    expected << QString::fromUtf8(ways[std::size_t(i)].stored);
                else
                    refusedRows << QStringLiteral("엑셀 %1행: %2 ").arg(i + 2).arg(columnName(column.cell));
            }
            const QString summary = importRows(import, rows, QString::fromLatin1(column.field));
            EXPECT_EQ(fieldOfEveryRecord(import.table(), QString::fromLatin1(column.field)), expected)
                << summary.toStdString();
            EXPECT_TRUE(summary.contains(doneLine(int(expected.size())))) << summary.toStdString();
            const QStringList named = summary.section(QStringLiteral("저장할 수 없었던 자료:\r"), 1).split(QLatin1Char('\r'));
            ASSERT_EQ(named.size(), refusedRows.size()) << summary.toStdString();
            for (qsizetype r = 0; r < named.size(); ++r)
                EXPECT_TRUE(named[r].startsWith(refusedRows[r])) << named[r].toStdString();
        }
    }
}

// Each text column of each import, a cell one byte longer than its field: in ASCII,
// in Hangul ending whole at the field's end, and with a Hangul character across it.
// Each is stored without its last character and the summary names each cut.
TEST_F(ImportSweep, ATextLongerThanItsFieldIsStoredCutAtAWholeCharacterAndTheCutNamed)
{
    for (Import& import : imports()) {
        QtTable& table = import.table();
        QList<QJsonArray> rows;
        std::vector<std::pair<const Column*, QString>> cases;
        for (const Column& column : import.texts) {
            const int width = table.engine().field(table.engine().fieldIndex(column.field)).width;
            const QString hangul = QString(width / 2, QChar(u'가'));
            const QStringList longer = {
                QString(width + 1, QLatin1Char('A')),
                width % 2 == 0 ? hangul + QLatin1Char('B') : QLatin1Char('B') + hangul + QLatin1Char('C'),
                width % 2 == 0 ? QLatin1Char('A') + hangul : hangul + QChar(u'가'),
            };
            for (const QString& cell : longer) {
                EXPECT_EQ(cp949Length(cell), width + 1) << column.field;
                QJsonArray row = import.row(int(rows.size()));
                row[column.cell] = cell;
                rows << row;
                cases.emplace_back(&column, cell);
            }
        }
        SCOPED_TRACE(import.name);
        const QString summary = importRows(import, rows, QStringLiteral("texts"));
        QtTable& after = import.table();
        QStringList cuts;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const auto& [column, cell] = cases[i];
            const QString kept = cell.chopped(1);
            const QString field = QString::fromLatin1(column->field);
            const int width = table.engine().field(table.engine().fieldIndex(column->field)).width;
            // The row of the case is the i-th record.
            const QStringList values = fieldOfEveryRecord(after, field);
            EXPECT_EQ(values.value(qsizetype(i)), kept) << column->field << " " << cell.toStdString();
            cuts << QStringLiteral("엑셀 %1행: %2 %3자(한글 %4자)를 넘으므로 \"%5\"까지만 넣었습니다.")
                        .arg(i + 2)
                        .arg(columnName(column->cell))
                        .arg(width)
                        .arg(width / 2)
                        .arg(kept);
        }
        EXPECT_TRUE(summary.contains(doneLine(int(cases.size())))) << summary.toStdString();
        EXPECT_EQ(fieldOfEveryRecord(after, QString::fromLatin1(cases[0].first->field)).size(), qsizetype(cases.size()));
        QStringList named = summary.section(QStringLiteral("잘라서 넣은 자료 %1개:\r").arg(cases.size()), 1)
                                .split(QLatin1Char('\r'));
        // The summary names the first cuts and counts the rest.
        EXPECT_EQ(named.mid(0, 10), cuts.mid(0, 10)) << summary.toStdString();
        if (cuts.size() > 10) {
            EXPECT_EQ(named.value(10), QStringLiteral("외 %1개").arg(cuts.size() - 10));
        }
    }
}

// The SMS window's list: a mobile number kept under a format that shows its zero is
// the number shown, laid out; digits no phone can be leave their row out, named; a
// name longer than the list holds is cut at a whole character and named.
TEST_F(ImportSweep, TheSmsListTakesPhonesAsTheSheetShowsThemAndNamesWhatItLeavesOrCuts)
{
    const QString longName = QString(127, QChar(u'가')) + QChar(u'나');   // 256 bytes, 나 across 255
    const QString path = workbook(QStringLiteral("sms"),
                                  {QJsonArray{number(1012345678, "000-0000-0000"), text("김철수")},
                                   QJsonArray{number(1012345678), text("이영희")},
                                   QJsonArray{text("01022223333"), longName},
                                   QJsonArray{text("010-1234"), text("박민수")},
                                   // a mobile box's "01" as a customer list holds it: no phone
                                   QJsonArray{text("01"), text("최미정")}});
    ScopedFilePicker picker([&](const FileRequest&) { return path; });
    FormKVSMSExcel list;
    list.show();
    pressKey(&list, Qt::Key_F12);
    ASSERT_TRUE(list.Loaded);
    EXPECT_EQ(list.Rows, (QVector<QPair<QString, QString>>{{"머리", "머리"},
                                                          {"010-1234-5678", "김철수"},
                                                          {"010-2222-3333", longName.chopped(1)},
                                                          {"", "최미정"}}));
    const QString told = messages.lastText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("다음 2개 행은 목록에 넣지 않았습니다:\r엑셀 3행: A열 \"1012345678\"은(는) "
                                               "전화번호가 될 수 없으므로")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\r엑셀 5행: A열 \"010-1234\"은(는) 전화번호가 될 수 없으므로")));
    EXPECT_TRUE(told.endsWith(QStringLiteral("칸보다 길어 잘라서 넣은 자료 1개:\r엑셀 4행: B열 255자(한글 127자)를 넘으므로 \"")
                              + longName.chopped(1) + QStringLiteral("\"까지만 넣었습니다.")))
        << told.toStdString();
}
