// Every export the program offers with an import of its own, read back as a shop
// would: records stored in one data folder (through the windows' own saves where a
// window fills boxes of its own, the rest as the windows store them, every kind of
// field at its edges: the "01" a new mobile box holds, empty phones, dates and
// times, zero amounts, Hangul to a field's last byte, the D.M and SMS choices), the
// window's export to a workbook, and its import into a fresh data folder: every
// record comes back, every exported field as it was stored, and the summary counts
// the rows stored.
#include "books/balance_runs.h"
#include "books/kv_bankimport.h"
#include "books/kv_coin_import.h"
#include "books/money_book_excel.h"
#include "companies/form_corp_main.h"
#include "companies/form_corp_rep.h"
#include "companies/form_kv_model_all.h"
#include "companies/kv_modelimport.h"
#include "customers/form_kv_front.h"
#include "customers/form_nq_point.h"
#include "customers/form_nq_point_rep.h"

#include "common/data/consultation_tables.h"
#include "common/data/customer_tables.h"
#include "common/data/excel_export.h"
#include "common/data/period_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/windows/form_dbf2_excel.h"
#include "platform/ini_file.h"
#include "support/import_window.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>

using namespace nq;
using namespace nq::test;

namespace {

using TableOpener = std::function<xb::Status(QtTable&)>;
using Record = QList<std::pair<QString, QString>>;

// Hangul filling a field of `width` bytes to its last byte (a Latin letter in an odd
// last byte).
QString filling(int width)
{
    return QString(width / 2, QChar(u'한')) + (width % 2 ? QStringLiteral("A") : QString());
}

int widthOf(const QtTable& t, const QString& field)
{
    return t.engine().field(t.engine().fieldIndex(field.toStdString())).width;
}

class RoundTrip : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        source_ = QDir(dataDir() + QStringLiteral("/..")).absoluteFilePath(QStringLiteral("SOURCE"));
        for (const QString& folder : {source_, dataDir()}) {
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/LOG")));
            createInstalledTables(folder);
        }
        useFolder(source_);
        ASSERT_TRUE(WritePassNoUse("Y"));
        useFolder(dataDir());
        ASSERT_TRUE(WritePassNoUse("Y"));
        useFolder(source_);
    }

    static void useFolder(const QString& folder)
    {
        ASSERT_TRUE(programUserIni().writeString(kServerSection, QStringLiteral("ServerName"), folder));
    }

    // Appends a record as a window stores it: the fields given, the rest blank.
    static void store(const TableOpener& open, const Record& record, const std::function<xb::Status(QtTable&)>& after = {})
    {
        QtTable t;
        ASSERT_TRUE(open(t).ok());
        ASSERT_TRUE(t.append().ok());
        for (const auto& [field, value] : record)
            ASSERT_TRUE(t.setText(field, value).ok()) << field.toStdString();
        if (after) {
            ASSERT_TRUE(after(t).ok());
        }
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }

    // Every record's fields at their full width, as a reader of the file sees them,
    // sorted by `key` so that the two folders compare whatever order the import wrote.
    static QStringList records(const TableOpener& open, const QStringList& fields)
    {
        QStringList rows;
        QtTable t;
        EXPECT_TRUE(open(t).ok());
        EXPECT_TRUE(t.setOrder(0).ok());
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip()) {
            QStringList row;
            // A number by its value: a balance never run is blank, an imported one 0.
            for (const QString& f : fields)
                row << f + "[" + (t.engine().field(t.engine().fieldIndex(f.toStdString())).type == xb::FieldType::Numeric
                                      ? QString::number(t.integer(f))
                                      : t.text(f))
                    + "]";
            rows << row.join(QLatin1Char(' '));
        }
        rows.sort();
        return rows;
    }

    // Runs an export as its window's command runs it: the workbook saved with F6.
    QString exportThrough(const QString& name, const std::function<void()>& trigger)
    {
        const QString path = programDir() + QLatin1Char('/') + name + QStringLiteral(".xlsx");
        ScopedFilePicker picker([&](const FileRequest&) { return path; });
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* excel = dynamic_cast<FormDBF2Excel*>(QApplication::activeModalWidget());
            ASSERT_NE(excel, nullptr);
            shown = true;
            pressKey(excel, Qt::Key_F6);
            excel->close();
        });
        trigger();
        EXPECT_TRUE(shown);
        EXPECT_TRUE(QFile::exists(path)) << messages.texts().join("|").toStdString();
        return path;
    }

    // Imports the workbook ("skip") and returns the summary; the window the trigger
    // reaches was opened over the fresh folder.
    QString importThrough(const QString& path, const std::function<void()>& trigger)
    {
        messages.clear();
        runImportWindow(path, 0, trigger);
        return messages.texts().filter(QStringLiteral("전체 자료갯수")).value(0);
    }

    // The list window's export of the source folder, then the same window's import
    // into the fresh folder; the import's summary.
    template <class ListWindow>
    QString exportAndImport(const QString& name, const char* exportAction, const char* importAction)
    {
        QString book;
        {
            ListWindow list;
            showActive(&list);
            book = exportThrough(name, [&] { action(&list, QString::fromUtf8(exportAction))->trigger(); });
            list.close();
        }
        useFolder(dataDir());
        ListWindow fresh;
        showActive(&fresh);
        const QString summary =
            importThrough(book, [&] { action(&fresh, QString::fromUtf8(importAction))->trigger(); });
        fresh.close();
        return summary;
    }

    // The two folders' records, the source's first; each differing row named.
    static void expectSame(const QStringList& before, const QStringList& after)
    {
        EXPECT_EQ(after.size(), before.size());
        QStringList changed;
        for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i)
            if (before.value(i) != after.value(i))
                changed << "  " + before.value(i) + "\n->" + after.value(i);
        EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
    }

    static QString doneLine(qsizetype done)
    {
        return QStringLiteral("정상적으로 %1개의 자료가 처리되었습니다.").arg(done);
    }

    QString source_;
    MessageRecorder messages;
};

TableOpener companiesOf(bool write = false)
{
    return [write](QtTable& t) { return OpenTableKVC(GetDataFolder(), t, write, false); };
}

} // namespace

// Companies entered in the company window with their mobiles left as it fills them
// ("01"), its phones and opening date empty, and the D.M and SMS choices each way,
// beside companies stored with every field full: the company list's export and
// import give every one back, field for field.
TEST_F(RoundTrip, TheCompanyListGivesBackCompaniesWithTheirMobilesLeftAsTheWindowFillsThem)
{
    {
        FormCorpMain window;
        showActive(&window);
        const struct {
            const char* name;
            bool site, office, sms;
        } entered[] = {{"창구상사", true, false, true}, {"문자없음", false, true, false}, {"우편없음", false, false, true},
                       {"모두발송", true, true, false}};
        for (const auto& e : entered) {
            pressKey(&window, Qt::Key_F2);
            typeInto(&window, "xEditKVM01", e.name);
            control<QCheckBox>(&window, "CheckBoxDMSite")->setChecked(e.site);
            control<QCheckBox>(&window, "CheckBoxDMOffice")->setChecked(e.office);
            control<QCheckBox>(&window, "CheckBoxKVM49")->setChecked(e.sms);
            pressKey(&window, Qt::Key_F12);
            ASSERT_EQ(window.group().caption(), "조회") << messages.texts().join("|").toStdString();
        }
        window.close();
    }
    QtTable t;
    ASSERT_TRUE(companiesOf()(t).ok());
    Record full = {{"KVM05", ManagementNumber("90")}, {"KVM07", "2024.02.29"}, {"KVM13", "010-1234-5678"},
                   {"KVM12", "01"}, {"KVM27", "02  -1234-5678"}, {"KVM28", "0505-1234-5678"}, {"KVM21", "06236"},
                   {"KVM31", "135-080"}, {"KVC09", "    .  .  "}, {"KVC12", "0"}, {"KVC13", "0"}, {"KVM39", "3"},
                   {"KVM49", "0"}, {"KVM80", "N"}, {"KVM90", "N"}};
    for (const char* f : {"KVM01", "KVM04", "KVC08", "KVC18", "KVC19", "KVC41", "KVC43", "KVC42", "KVC44", "KVM22",
                          "KVM32"})
        full.push_back({f, filling(widthOf(t, f))});
    t.close();
    store(companiesOf(true), full);

    QStringList fields = {"KVM80", "KVM90"};
    for (const ColumnPair& pair : FormCorpRep::exportColumns())
        fields << pair.field;
    const QStringList before = records(companiesOf(), fields);
    ASSERT_EQ(before.size(), 5);
    // The window stores a mobile it filled and nobody touched as its prefix ("01 -";
    // "01" as the phone routine keeps it).
    EXPECT_EQ(before.filter("KVM13[01 ").size(), 4) << before.join('\n').toStdString();
    EXPECT_EQ(before.filter("KVM12[01 ").size(), 5);

    const QString summary = exportAndImport<FormCorpRep>("업체목록", "&2. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다",
                                                         "&3. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다");
    EXPECT_TRUE(summary.endsWith(doneLine(5))) << summary.toStdString();
    expectSame(before, records(companiesOf(), fields));
}

namespace {

TableOpener customersOf(bool write = false)
{
    return [write](QtTable& t) { return OpenTableNQM(GetDataFolder(), t, write, false); };
}

} // namespace

// Customers entered in the customer window with the mobile it fills ("01") and the
// D.M and SMS choices each way, beside one with every field full and points at zero:
// the customer list's export and import give every one back with its choices.
TEST_F(RoundTrip, TheCustomerListGivesBackCustomersWithTheirMobilesAndChoices)
{
    {
        FormNQPoint window;
        showActive(&window);
        const struct {
            const char* name;
            bool dm, sms;
        } entered[] = {{"창구고객", true, true}, {"문자없음", true, false}, {"우편없음", false, true}, {"모두없음", false, false}};
        for (const auto& e : entered) {
            pressKey(&window, Qt::Key_F2);
            typeInto(&window, "xEditKVM01", e.name);
            control<QCheckBox>(&window, "CheckBoxKVM39")->setChecked(e.dm);
            control<QCheckBox>(&window, "CheckBoxKVM49")->setChecked(e.sms);
            pressKey(&window, Qt::Key_F12);
            ASSERT_EQ(window.group().caption(), "조회") << messages.texts().join("|").toStdString();
        }
        window.close();
    }
    QtTable t;
    ASSERT_TRUE(customersOf()(t).ok());
    Record full = {{"KVM05", ManagementNumber("90")}, {"KVM07", "2024.02.29"}, {"KVM12", "01"},
                   {"KVM27", "02  -1234-5678"}, {"KVM34", "0505-1234-5678"}, {"KVM31", "06236"},
                   {"NQM08", "    .  .  "}, {"NQM02", "0"}, {"NQM03", "0"}, {"NQM04", "0"}, {"KVM39", "0"},
                   {"KVM49", "0"}};
    for (const char* f : {"KVM04", "NQM01", "KVM02", "KVM01", "NQM09", "KVM32", "KVM33", "NQM05", "NQM06", "NQM07"})
        full.push_back({f, filling(widthOf(t, f))});
    t.close();
    store(customersOf(true), full);

    QStringList fields = {"KVM39", "KVM49"};
    for (const ColumnPair& pair : FormNQPointRep::exportColumns())
        fields << pair.field;
    fields.removeDuplicates();
    const QStringList before = records(customersOf(), fields);
    ASSERT_EQ(before.size(), 5);
    EXPECT_EQ(before.filter("KVM12[01 ").size(), 5) << before.join('\n').toStdString();

    const QString summary = exportAndImport<FormNQPointRep>("고객목록", "&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다",
                                                            "&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다");
    EXPECT_TRUE(summary.endsWith(doneLine(5))) << summary.toStdString();
    expectSame(before, records(customersOf(), fields));
}

namespace {

TableOpener consultationsOf(bool write = false)
{
    return [write](QtTable& t) { return OpenTableKVFRONT(GetDataFolder(), t, write, false); };
}

const QStringList kConsultationFields = {"KVFRONT01", "KVFRONT02", "KVFRONT03", "KVFRONT10", "KVFRONT04",
                                         "KVFRONT05", "KVFRONT12", "KVFRONT06", "KVFRONT11", "KVFRONT13",
                                         "KVFRONT14", "KVFRONT15", "KVFRONT16", "KVFRONT07", "KVFRONT08",
                                         "KVFRONT09", "KVFRONT77"};

} // namespace

// A consultation entered in its window (the mobile as the window fills it, no phone,
// no done day or time) and one with every text to its field's last byte: the
// consultation list's export and import give both back with their memo.
TEST_F(RoundTrip, TheConsultationListGivesBackWhatItsWindowStored)
{
    {
        FormKVFront window;
        showActive(&window);
        pressKey(&window, Qt::Key_F2);
        typeInto(&window, "xEditKVFRONT03", "김상담");
        typeInto(&window, "xEditKVFRONT04", "창구손님");
        typeInto(&window, "xEditKVFRONT06", "문의");
        control<QPlainTextEdit>(&window, "MemoKVFRONT88")->setPlainText("첫 줄\n둘째 줄");
        pressKey(&window, Qt::Key_F12);
        ASSERT_EQ(window.entryGroup()->caption(), "자료조회") << messages.texts().join("|").toStdString();
        window.close();
    }
    QtTable t;
    ASSERT_TRUE(consultationsOf()(t).ok());
    Record full = {{"KVFRONT01", "2024.02.29"}, {"KVFRONT02", "23:59"}, {"KVFRONT10", "        17"},
                   {"KVFRONT05", "02  -1234-5678"}, {"KVFRONT12", "010-1234-5678"}, {"KVFRONT07", "2024.03.01"},
                   {"KVFRONT08", "00:00"}, {"KVFRONT77", "완료"}};
    for (const char* f : {"KVFRONT03", "KVFRONT04", "KVFRONT06", "KVFRONT11", "KVFRONT13", "KVFRONT14", "KVFRONT15",
                          "KVFRONT16", "KVFRONT09"})
        full.push_back({f, filling(widthOf(t, f))});
    t.close();
    store(consultationsOf(true), full, [](QtTable& r) { return r.setMemo("KVFRONT88", "한 줄"); });

    const auto withMemo = [](const TableOpener& open) {
        QStringList rows = records(open, kConsultationFields);
        QtTable t;
        EXPECT_TRUE(open(t).ok());
        QStringList memos;
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
            memos << t.memo("KVFRONT88");
        memos.sort();
        return rows + memos;
    };
    const QStringList before = withMemo(consultationsOf());
    ASSERT_EQ(before.size(), 4);
    EXPECT_EQ(before.filter("KVFRONT12[01 ").size(), 1) << before.join('\n').toStdString();

    const QString summary = exportAndImport<FormKVFront>("상담", "&7. 엑셀저장하기 - 외부 엑셀파일로 저장합니다",
                                                         "&8. 엑셀가져오기 - 외부 엑셀파일을 불러옵니다");
    EXPECT_TRUE(summary.endsWith(doneLine(2))) << summary.toStdString();
    expectSame(before, withMemo(consultationsOf()));
}

namespace {

// A book with an export and its import, as its window runs them.
struct Book {
    const char* name;
    TableOpener open;                                  // of the data folder in the settings
    std::vector<Record> records;                   // as the window stores them
    std::function<xb::Status(QtTable&)> settle;   // what the window runs after its saves
    QStringList fields;                           // compared, at full width
    std::function<void(QtTable&)> exportBook;     // the window's export over the table
    std::function<void(QtTable&)> importBook;     // the window's import into the table
};

std::vector<Book> books()
{
    const auto full = [](const char* field, int width) { return std::pair{QString::fromLatin1(field), filling(width)}; };
    return {
        {"shipments",
         [](QtTable& t) { return OpenTableKVMODEL(GetDataFolder(), t, false, false); },
         {{{"KVMODEL01", "SN-0001"}, {"KVMODEL02", "SN-0009"}, {"KVMODEL03", "2024.02.29"}, full("KVMODEL04", 44),
           full("KVMODEL05", 22), full("KVMODEL06", 22), {"KVMODEL09", "M-77"}, {"KVMODEL07", "         7"},
           full("KVMODEL08", 40)},
          {{"KVMODEL01", "SN-0002"}, {"KVMODEL03", "2024.03.01"}, {"KVMODEL04", "모델"}}},
         {},
         {"KVMODEL01", "KVMODEL02", "KVMODEL03", "KVMODEL04", "KVMODEL05", "KVMODEL06", "KVMODEL09", "KVMODEL07",
          "KVMODEL08"},
         [](QtTable&) {},
         [](QtTable& t) { EXPECT_TRUE(KVModelimport(t).Run(nullptr).ok()); }},
        {"bank",
         [](QtTable& t) { return OpenTableKVBANK(GetDataFolder(), t, false, false); },
         {{{"KVB01", "2024.02.29"}, full("KVB02", 12), full("KVB03", 20), {"KVB11", "0"}, {"KVB12", "0"},
           full("KVB04", 26), full("KVB05", 26)},
          {{"KVB01", "2024.03.01"}, {"KVB02", "이자"}, {"KVB03", "국민"}, {"KVB11", "1500"}, {"KVB12", "0"}}},
         [](QtTable& t) { return RecalcBankBalances(t, true, QString()); },
         {"KVB01", "KVB02", "KVB03", "KVB12", "KVB11", "KVB13", "KVB04", "KVB05"},
         [](QtTable& t) { ExportBookToExcel(t, BankExportColumns(), QStringLiteral("BankMain"), nullptr); },
         [](QtTable& t) { EXPECT_TRUE(ImportBankSheet(t, true, nullptr).ok()); }},
        {"cash",
         [](QtTable& t) { return OpenTableCoinMonth(GetDataFolder(), t, false, false, QStringLiteral("202403")); },
         {{{"KVB01", "01"}, full("KVB02", 12), full("KVB03", 26), full("KVB04", 26), {"KVB11", "0"}, {"KVB12", "0"},
           {"KVB14", "0"}},
          {{"KVB01", "31"}, {"KVB02", "매출"}, {"KVB11", "11000"}, {"KVB12", "0"}, {"KVB14", "1000"}, {"KVB05", "VAT"}}},
         [](QtTable& t) { return RecalcCashMonth(t, QStringLiteral("2024.03")); },
         {"KVB01", "KVB02", "KVB03", "KVB12", "KVB11", "KVB13", "KVB14", "KVB04", "KVB05"},
         [](QtTable& t) { ExportBookToExcel(t, CashExportColumns(), QStringLiteral("CoinMain"), nullptr); },
         [](QtTable& t) { EXPECT_TRUE(ImportCashSheet(t, QStringLiteral("2024.03"), nullptr).ok()); }},
    };
}

} // namespace

// The shipments, the bank book and a month of the cash book, each row with its texts
// to their fields' last byte or empty, zero amounts and a memo: exported as their
// windows export them and imported into a fresh data folder, row for row.
TEST_F(RoundTrip, TheShipmentsAndTheMoneyBooksGiveBackEveryRow)
{
    for (const Book& book : books()) {
        SCOPED_TRACE(book.name);
        useFolder(source_);
        for (const Record& record : book.records)
            store(book.open, record, [&](QtTable& t) {
                return t.engine().fieldIndex("KVB09") >= 0 ? t.setMemo("KVB09", "메모\r\n둘째 줄") : xb::Status{};
            });
        if (book.settle) {
            QtTable t;
            ASSERT_TRUE(book.open(t).ok());
            ASSERT_TRUE(book.settle(t).ok());
        }
        const auto withMemo = [&book] {
            QStringList rows = records(book.open, book.fields);
            QtTable t;
            EXPECT_TRUE(book.open(t).ok());
            if (t.engine().fieldIndex("KVB09") >= 0)
                for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
                    rows << t.memo("KVB09");
            return rows;
        };
        const QStringList before = withMemo();
        QString path;
        {
            QtTable t;
            ASSERT_TRUE(book.open(t).ok());
            // The shipment list exports from its own window (F7), the books through
            // their windows' routine over the table.
            std::unique_ptr<FormKVModelAll> window;
            if (QString(book.name) == "shipments") {
                window = std::make_unique<FormKVModelAll>();
                showActive(window.get());
            }
            path = exportThrough(book.name, [&] {
                if (window)
                    pressKey(window.get(), Qt::Key_F7);
                else
                    book.exportBook(t);
            });
        }
        QtTable fresh;
        useFolder(dataDir());
        ASSERT_TRUE(book.open(fresh).ok());
        const QString summary = importThrough(path, [&] { book.importBook(fresh); });
        fresh.close();
        EXPECT_TRUE(summary.endsWith(doneLine(qsizetype(book.records.size())))) << summary.toStdString();
        expectSame(before, withMemo());
    }
}
