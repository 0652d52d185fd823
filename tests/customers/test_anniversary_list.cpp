// The anniversary status list: its yearly recomputation, range, search and marks,
// the two anniversary reports (lines, separators, address, Excel columns, a PDF
// page) and the bulk actions reaching exactly the marked rows.
#include "customers/anniversary_list.h"
#include "customers/customer_summary.h"
#include "customers/form_dm_make.h"
#include "customers/form_dm_seek.h"
#include "customers/form_kv_scope94.h"
#include "customers/kv_prt04.h"
#include "messaging/tx_sms_dispatch.h"

#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "common/settings/app_folders.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "print/report_base.h"
#include "common/data/work_file_rows.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <tuple>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTest>

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::pressKey;
using nq::test::showActive;

namespace {

// One KVMS record for addRow. The members after text have defaults, so most rows give only number,
// date, mark and text, and KVDM05 stays blank unless solar is given.
struct Row {
    const char* number;   // the customer's management number
    const char* date;     // KVMS02
    const char* mark;     // KVMS03
    const char* text;     // KVMS04
    // Written to KVMS05 as "Y" or "N". With false, the recomputation keeps the row's own year, as
    // the one-off case shows.
    bool yearly = true;
    // Written to KVMS08. The note search matches this, not KVMS06.
    const char* note = "";
    const char* solar = "";   // KVDM05 as last computed
    const char* label = "2";  // KVDM39
    const char* name = "";    // KVMS06
    const char* sms = "";     // KVDM49
};

// Each test gets a fresh data folder with KVMS and NQM created, the setup templates in sys, kvms
// open, recorded messages and a fixed clock. Every Excel export is read back into excelRows, and
// print dialogs are answered from the targets queue.
class AnniversaryList : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Created from the registered field list, so the rows hold every field the windows and
        // reports read.
        for (const char* file : {"KVMS.DBF", "NQM.DBF"})
            nq::test::createTable(dataFile(file), findTable(file)->fields);
        // The anniversary reports read their templates from sys. One test deletes a template there
        // to see the print stop.
        QDir().mkpath(dataDir() + "/sys");
        for (const QString& name : QDir(NQ_SOURCE_DIR "/setup/templates").entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(NQ_SOURCE_DIR "/setup/templates/" + name, dataDir() + "/sys/" + name));
        const xb::Status opened = OpenTableKVMS(dataDir(), kvms, false, false);
        // On failure the message shows the data folder and the listing of dataDir, so a missing
        // file can be told from a wrong folder.
        ASSERT_TRUE(opened.ok()) << opened.message() << " " << GetDataFolder().toStdString() << " " << QDir(dataDir()).entryList().join(",").toStdString();
        // Each print dialog takes the next queued target, or "EXIT" once targets is empty. It is
        // counted in printDialogs so a test can tell whether a print reached the dialog at all.
        SetPageSetupRunner([this](TxPrtOn& job, const QString&) {
            PrintSettings s;
            ApplyPresets(job, s);
            ApplySettingsToJob(job, s, Printers().metrics(Printers().defaultPrinterName(), s.landscape()));
            job.Target = targets.isEmpty() ? QStringLiteral("EXIT") : targets.takeFirst();
            job.PrinterName = Printers().defaultPrinterName();
            ++printDialogs;
        });
    }
    void TearDown() override
    {
        // The runner captures this, so it is cleared before the fixture goes away. kvms is closed
        // before the base TearDown.
        SetPageSetupRunner({});
        kvms.close();
        DataFolderTest::TearDown();
    }

    // Adds one NQM customer with KVM49 set to "1". KVM05 is the number right-justified to ten
    // characters, the same width addRow gives KVMS00. The table is opened and closed within the
    // call.
    void addCustomer(const QString& number, const QString& name, const QString& mobile, const QString& label)
    {
        QtTable customers;
        ASSERT_TRUE(OpenTableNQM(dataDir(), customers, false, false).ok());
        ASSERT_TRUE(customers.append().ok());
        for (const auto& [field, value] : {std::pair{"KVM05", number.rightJustified(10)}, {"KVM01", name},
                                           {"KVM12", mobile}, {"KVM39", label}, {"KVM49", QString("1")}})
            ASSERT_TRUE(customers.setText(field, value).ok());
        ASSERT_TRUE(customers.unlockRecord().ok());
        customers.close();
    }

    // Appends a KVMS row and returns its record number. KVMS01 is "M" plus the padded number, and
    // the contact and address fields are fixed. KVDM11 ends in the number padded with zeros to
    // four digits, so "7" gives 010-0000-0007. EXPECT is used because the method returns a value.
    std::uint32_t addRow(const Row& r)
    {
        const QString number = QString::fromUtf8(r.number).rightJustified(10);
        EXPECT_TRUE(kvms.append().ok());
        for (const auto& [field, value] :
             {std::pair{"KVMS00", number}, {"KVMS01", "M" + number}, {"KVMS02", QString(r.date)},
              {"KVMS03", QString::fromUtf8(r.mark)}, {"KVMS04", QString::fromUtf8(r.text)},
              {"KVMS05", QString(r.yearly ? "Y" : "N")}, {"KVMS08", QString::fromUtf8(r.note)},
              {"KVMS06", QString::fromUtf8(r.name)}, {"KVDM05", QString(r.solar)}, {"KVDM39", QString(r.label)},
              {"KVDM06", QString("2000.01.01")}, {"KVDM13", QString("M")}, {"KVDM49", QString(r.sms)}, {"KVDM11", QString("010-0000-" + QString(r.number).rightJustified(4, '0'))},
              {"KVDM32", QString::fromUtf8("서울 종로구")}, {"KVDM33", QString::fromUtf8("1번지")},
              {"KVDM22", QString::fromUtf8("서울 중구")}, {"KVDM23", QString::fromUtf8("회사빌딩")}})
            EXPECT_TRUE(kvms.setText(field, value).ok()) << field;
        EXPECT_TRUE(kvms.unlockRecord().ok());
        EXPECT_TRUE(kvms.commit().ok());
        return kvms.recNo();
    }

    // KVMS06 of the rows that pass the table's filter, in its order.
    QStringList names(QtTable& t)
    {
        QStringList out;
        xb::Status s;
        // Stops on eof or on a failed step. The status is checked afterwards, so a read error is
        // not taken for the end.
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            out << t.trimmed("KVMS06");
        EXPECT_TRUE(s.ok());
        return out;
    }

    // The first form (KVPrt04) or the second over the fixture's rows.
    void print(bool first, const QString& title, const QString& noLine = "N")
    {
        // Both forms are built and the reference picks one. The static_cast gives the conditional
        // operator a common type.
        KVPrt04 wide;
        KVPrt05 narrow;
        AnniversaryReport& report = first ? static_cast<AnniversaryReport&>(wide) : narrow;
        report.DataSet = &kvms;
        report.RangeSelectable = true;
        // "N" draws separator lines between records and "Y" draws none, as the report test counts.
        report.NoLine = noLine;
        report.Print(title);
    }

    QStringList drawn(const RecordingPrinters& printers) const
    {
        QStringList texts;
        // Reads only the first canvas, so callers check the canvas count first.
        for (const DrawnText& t : printers.canvases.at(0)->texts)
            texts << t.text.simplified();
        return texts;
    }

    QtTable kvms;
    QStringList targets;
    int printDialogs = 0;
    MessageRecorder messages;
    ScopedFixedClock clock{QDateTime(QDate(2025, 3, 1), QTime(10, 0))};
    QList<QStringList> excelRows;
    // The export runner is handed the written file and parses it into rows on each export, so
    // excelRows holds only the last export.
    ScopedExcelExportRunner excel{[this](const QString&, const QString& file) { excelRows = ReadExcelRows(file); }};
};

TEST_F(AnniversaryList, TheYearlyRecomputationGivesThisYearsDatesAgesAndContacts)
{
    // The only customer. Rows numbered "7" take its name, mobile and label "1"; other rows find no
    // customer.
    addCustomer("7", "홍길동", "010-1111-2222", "1");
    struct Case {
        Row row;
        const char* solar;
        const char* lunar;   // "" : not checked
        const char* age;
    } cases[] = {
        // Lunar 12.20 of 2025 falls in January 2026: last lunar year's 12.20, inside 2025.
        {{"7", "1960.12.20", "음", "생일"}, "2025.01.19", "2024.12.20", " 66"},
        {{"7", "1970.05.05", "양", "생일"}, "2025.05.05", "", " 56"},
        // A one-off keeps its own year.
        {{"7", "2019.03.02", "양", "개업", false}, "2019.03.02", "", "  7"},
        // No such customer: empty copies, no label and no SMS.
        {{"99", "1980.07.07", "양", "생일"}, "2025.07.07", "", " 46"},
    };
    // Record numbers are kept so each case can be revisited after the window has rewritten the
    // rows.
    std::vector<std::uint32_t> recs;
    for (const Case& c : cases)
        recs.push_back(addRow(c.row));

    {
        // Without the customers nothing is recomputed: the copies would all be blanked.
        FormDMMake bare;
        showActive(&bare);
        // No master table hooks are set on this window, so recompute has no customers to read and
        // refuses with a message.
        bare.recompute();
        EXPECT_EQ(messages.lastText(), "고객자료를 열지 못해 올해생일계산을 할 수 없습니다.");
        ASSERT_TRUE(kvms.go(recs[0]).ok());
        // KVDM05 is still the blank addRow wrote, so nothing was written.
        EXPECT_EQ(kvms.trimmed("KVDM05"), "");
    }
    FormDMMake list;
    // The three hooks give recompute the customer table, its key field, and the function that
    // copies customer fields into each row.
    list.OpenMasterTable = OpenTableNQM;
    list.MasterKeyField = "KVM05";
    list.FillDMRecord = FillCustomerDMRecord;
    showActive(&list);
    // A yes is queued for the question recompute asks before it starts.
    messages.queueAnswer(true);
    list.recompute();
    EXPECT_TRUE(messages.lastText().startsWith("올해(2025)를 기준으로")) << messages.lastText().toStdString();

    for (std::size_t i = 0; i < recs.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_TRUE(kvms.go(recs[i]).ok());
        // Reread takes the values the window wrote through its own table, instead of kvms's
        // buffered copy.
        ASSERT_TRUE(kvms.reread().ok());
        EXPECT_EQ(kvms.text("KVDM05"), c.solar) << c.row.date;
        if (*c.lunar) {
            EXPECT_EQ(kvms.text("KVDM06"), c.lunar) << c.row.date;
        }
        // Age is the clock's year minus the birth year plus one, in three places: 2025 - 1960 + 1
        // = 66 for the first row. The one-off from 2019 gives 7 even though its date keeps its own
        // year.
        EXPECT_EQ(kvms.text("KVDM04"), c.age) << c.row.date;
        EXPECT_EQ(kvms.text("KVDM13"), "M");
        const bool known = QString(c.row.number) == "7";
        EXPECT_EQ(kvms.trimmed("KVMS06"), known ? "홍길동" : "") << c.row.date;
        EXPECT_EQ(kvms.trimmed("KVDM11"), known ? "010-1111-2222" : "") << c.row.date;
        // Rows without a customer get "0" for label and SMS, not the "2" addRow wrote.
        EXPECT_EQ(kvms.trimmed("KVDM39"), known ? "1" : "0") << c.row.date;
        EXPECT_EQ(kvms.trimmed("KVDM49"), known ? "1" : "0") << c.row.date;
    }
    // After recompute the window's table is on a record or at the end, not at record 0.
    EXPECT_TRUE(list.table().eof() || list.table().recNo() != 0);
}

// February of a common year, through the window: the recomputation puts a solar
// 29 February on the 28th, so the month's range lists it; a range kept with the text
// "_" (no value) filters nothing; a range without rows lists none.
TEST_F(AnniversaryList, FebruaryOfACommonYearListsA29FebruaryAndAnEmptyRangeNoRow)
{
    // Declared after the fixture's clock, so this one holds for the test and ends first.
    ScopedFixedClock february{QDateTime(QDate(2025, 2, 10), QTime(10, 0))};
    addCustomer("7", "홍길동", "010-1111-2222", "1");
    addRow({"7", "2024.02.29", "양", "결혼"});
    addRow({"7", "1990.03.10", "양", "생일"});
    // The end date "2025.02.31" is compared as text, so "2025.02.28" still lies inside it. "_" is
    // the stored text.
    ASSERT_TRUE(SaveAnniversaryRange({"2025.02.01", "2025.02.31", "_", ""}).ok());

    FormDMMake list;
    list.OpenMasterTable = OpenTableNQM;
    list.MasterKeyField = "KVM05";
    list.FillDMRecord = FillCustomerDMRecord;
    showActive(&list);
    messages.queueAnswer(true);
    list.recompute();
    auto* count = list.findChild<QLabel*>("LabelCount");
    // Events are processed first so the model has taken the table's changes before its rows are
    // counted.
    const auto gridRows = [&] {
        QCoreApplication::processEvents();
        return list.grid()->gridModel()->rowCount();
    };

    QString shownText = "-";
    // The single shot runs inside the modal loop of the dialog F10 opens. It reads the text field
    // and confirms with F12.
    QTimer::singleShot(0, [&] {
        auto* scope = dynamic_cast<FormKVScope94*>(QApplication::activeModalWidget());
        ASSERT_NE(scope, nullptr);
        shownText = control<TxEdit>(scope, "xEditDesc")->text();
        pressKey(scope, Qt::Key_F12);   // confirmed as it stands
    });
    pressKey(&list, Qt::Key_F10);
    // The stored "_" comes back as an empty text field.
    EXPECT_EQ(shownText, "");
    // Only the February row is listed; the March row is outside the range.
    EXPECT_EQ(names(list.table()), QStringList{"홍길동"});
    ASSERT_TRUE(list.table().goTop().ok());
    EXPECT_EQ(list.table().text("KVDM05"), "2025.02.28");
    EXPECT_EQ(list.table().text("KVDM06"), "2025.02.01");
    EXPECT_EQ(count->text(), "1");
    EXPECT_EQ(gridRows(), 1);

    // Applied directly, without the dialog. April has no row.
    list.applyRange({"2025.04.01", "2025.04.30", "", ""});
    EXPECT_EQ(count->text(), "0");
    EXPECT_EQ(gridRows(), 0);
    EXPECT_TRUE(list.table().eof());
    list.close();
}

TEST_F(AnniversaryList, RangeFiltersQuoteWhatWasTypedAndTheLastRangeAloneHolds)
{
    // Each range with the exact filter text it compiles to. Both start with the condition that
    // drops rows with a blank KVMS01 or a KVMS02 not after "1900.00.00". In the second case, " 생일
    // " is trimmed to "생일" and the category adds a KVDM12 condition.
    struct Case {
        AnniversaryRange range;
        const char* filter;
    } cases[] = {
        {{"2025.03.01", "2025.03.31", "", ""},
         R"(( ( KVMS01 > "          " ) .and. ( KVMS02 > "1900.00.00" ) ) .and. ( ( KVDM05 >= "2025.03.01") .and. ( KVDM05 <= "2025.03.31") ))"},
        {{"2025.03.01", "2025.03.31", " 생일 ", "VIP"},
         R"(( ( KVMS01 > "          " ) .and. ( KVMS02 > "1900.00.00" ) ) .and. ( KVMS04 = "생일") .and. ( KVDM12 = "VIP") .and. ( ( KVDM05 >= "2025.03.01") .and. ( KVDM05 <= "2025.03.31") ))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnniversaryRangeFilter(c.range), QString::fromUtf8(c.filter));
    // A typed quote stays inside its literal: the filter compiles and matches nothing.
    EXPECT_TRUE(kvms.setFilter(AnniversaryRangeFilter({"2025.01.01", "2025.12.31", "a\") .or. (.T.", ""})).ok());

    // Three rows with KVDM05 in March, April and April. The third has the text 결혼, so only the
    // second matches the April range with 생일.
    addRow({"1", "1990.03.10", "양", "생일", true, "", "2025.03.10", "2", "삼월"});
    addRow({"2", "1990.04.10", "양", "생일", true, "", "2025.04.10", "2", "사월"});
    addRow({"3", "1990.04.20", "양", "결혼", true, "", "2025.04.20", "2", "사월결혼"});
    FormDMMake list;
    showActive(&list);
    // With no range, the list shows all three.
    EXPECT_EQ(names(list.table()).size(), 3);
    // A March range first, which the dialog's range must replace rather than narrow.
    list.applyRange({"2025.03.01", "2025.03.31", "", ""});
    // The second range through its dialog (F10): text and category come back trimmed.
    QTimer::singleShot(0, [] {
        auto* scope = dynamic_cast<FormKVScope94*>(QApplication::activeModalWidget());
        ASSERT_NE(scope, nullptr);
        control<TxEdit>(scope, "xEditFrom")->setText("2025.04.01");
        control<TxEdit>(scope, "xEditTo")->setText("2025.04.30");
        control<TxEdit>(scope, "xEditDesc")->setText(" 생일 ");
        // All spaces: no category condition is added.
        control<TxEdit>(scope, "xEditBunru")->setText("   ");
        pressKey(scope, Qt::Key_F12);
    });
    pressKey(&list, Qt::Key_F10);
    EXPECT_EQ(names(list.table()), QStringList{"사월"});
    // filteredCount follows the new filter.
    EXPECT_EQ(list.selection().filteredCount, 1);
    // The stored text is the trimmed one.
    EXPECT_EQ(LoadAnniversaryRange().text, "생일");   // kept for the next showing
    EXPECT_EQ(list.findChild<QLabel*>("LabelTitle")->text(), "2025.04.01~2025.04.30 / 생일");
    list.close();
}

TEST_F(AnniversaryList, SearchByNoteFindsTheNoteNotTheName)
{
    // Note 이영희 on a row named 김철수; the next row is named 이영희 and has no note.
    const std::uint32_t byNote = addRow({"1", "1990.03.10", "양", "생일", true, "이영희", "2025.03.10", "2", "김철수"});
    addRow({"2", "1990.04.10", "양", "생일", true, "", "2025.04.10", "2", "이영희"});
    addRow({"3", "1990.04.10", "", "", true, "이영희"});   // owner-less schedule row: never listed
    // Record 3 is the third appended row. Its blank KVMS01 puts it outside the list's base
    // condition even though its note matches.
    ASSERT_TRUE(kvms.go(3).ok());
    ASSERT_TRUE(kvms.lockRecord().ok());
    ASSERT_TRUE(kvms.setText("KVMS01", "").ok());
    ASSERT_TRUE(kvms.unlockRecord().ok());
    ASSERT_TRUE(kvms.commit().ok());

    FormDMSeek seek;
    showActive(&seek);
    seek.setMode(2);
    seek.setSearchText("이영희");
    seek.runSearch();
    EXPECT_EQ(seek.result(), QDialog::Accepted) << seek.message().toStdString();
    // The search lands on the row with the note, not on the row named 이영희 nor on record 3.
    EXPECT_EQ(seek.chosenRecord(), byNote);
}

TEST_F(AnniversaryList, TheGridShowsMarksLabelChoicesAndSmsRefusal)
{
    // Six rows whose KVDM39 label is also their name, so each grid row can be matched to its
    // label.
    for (const char* label : {"0", "1", "2", "3", "9", " "})
        addRow({"1", "1990.03.10", "양", "생일", true, "", "2025.03.10", label, label});
    FormDMMake list;
    showActive(&list);
    TableGridModel* model = list.grid()->gridModel();
    // Labels 0 to 3 have their own captions. Both "9" and a blank show the same fallback caption.
    const QStringList expected = {"제외", "직장", "자택", "모두", "오류", "오류"};
    ASSERT_TRUE(list.table().goTop().ok());
    QStringList shown;
    for (int row = 0; row < model->rowCount(); ++row)
        shown << model->data(model->index(row, 1)).toString();
    EXPECT_EQ(shown, expected);

    // Space marks the row and moves on; the first column says so.
    ASSERT_TRUE(list.table().goTop().ok());
    QCoreApplication::processEvents();
    QTest::keyClick(list.grid(), Qt::Key_Space);
    QCoreApplication::processEvents();
    // One mark after one Space. Column 0 shows the mark caption on the first row and nothing on
    // the second.
    EXPECT_EQ(list.selection().markedCount, 1);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "선택");
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), "");
}

TEST_F(AnniversaryList, ReportsPrintSeparatorsAndTheAddressTheLabelChoiceNames)
{
    // Labels "1", "2" and blank. The expected lines show label 1 with the KVDM22/KVDM23 address
    // and the other two with KVDM32/KVDM33.
    addRow({"1", "1990.03.10", "양", "생일", true, "", "2025.03.10", "1", "직장씨"});
    addRow({"2", "1990.03.11", "음", "생일", true, "", "2025.03.11", "2", "자택씨"});
    addRow({"3", "1990.03.12", "양", "생일", true, "", "2025.03.12", " ", "공란씨"});
    // 69 copies of "- " make 138 characters; trimming the last space leaves 137, the separator as
    // drawn after simplified.
    const QString separator04 = QString("- ").repeated(69).trimmed();
    for (const char* noLine : {"N", "Y"}) {
        RecordingPrinters printers({QStringLiteral("Recorder")});
        ScopedPrinters use(printers);
        targets = {QStringLiteral("PRT")};
        print(true, "기념일현황 ( 2025.03.01~2025.03.31 )", noLine);
        ASSERT_EQ(printers.canvases.size(), 1u) << messages.texts().join('\n').toStdString();
        const QStringList texts = drawn(printers);
        // Three records give two separators between them with NoLine "N".
        EXPECT_EQ(texts.count(separator04), QString(noLine) == "N" ? 2 : 0) << noLine;
        for (const char* line : {"기념일현황 ( 2025.03.01~2025.03.31 )", "1 직장씨", "010-0000-0001 서울 중구 회사빌딩",
                                 "010-0000-0002 서울 종로구 1번지", "010-0000-0003 서울 종로구 1번지"})
            EXPECT_TRUE(texts.contains(QString::fromUtf8(line)) ||
                        std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(QString::fromUtf8(line)); }))
                << line << "\n" << texts.join('\n').toStdString();
    }

    // Excel: ten columns from the first form, seven from the second, no running number.
    for (const auto& [columns, wide] : {std::pair{10, true}, {7, false}}) {
        targets = {QStringLiteral("EXC")};
        excelRows.clear();
        print(wide, "기념일현황");
        // The header row plus the three records.
        ASSERT_EQ(excelRows.size(), 4) << columns;
        for (const QStringList& row : excelRows)
            EXPECT_EQ(row.size(), columns);
        EXPECT_EQ(excelRows[0].first(), "성명");
    }

    // A missing template stops before the print dialog.
    const int dialogs = printDialogs;
    const int shown = messages.count();
    // The file removed here is the one the second form needs, as the unchanged dialog count shows.
    QFile::remove(dataDir() + "/sys/kvprt#05.txt");
    targets = {QStringLiteral("PRT")};
    print(false, "기념일현황");
    EXPECT_EQ(printDialogs, dialogs);
    EXPECT_EQ(messages.count(), shown + 1);
}

TEST_F(AnniversaryList, TheSecondFormPrintsToAPdfPage)
{
    // pdftotext must run. The failure message names the package that provides it.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}), 0) << "poppler-utils";
    for (int i = 1; i <= 3; ++i)
        addRow({QString::number(i).toUtf8().constData(), "1990.03.10", "음", "생일", true, "본인", "2025.04.07", "2",
                i == 1 ? "홍길동" : i == 2 ? "김영희" : "박철수"});
    const QString pdf = dataDir() + "/days.pdf";
    for (const char* form : {"04", "05"}) {
        {
            // The printer and its scope end inside the block, before pdftotext reads the file.
            PdfPrinter printer(pdf);
            ScopedPrinters use(printer);
            targets = {QStringLiteral("PRT")};
            print(QString(form) == "04", "기념일현황 ( 2025.04.01~2025.04.30 )");
        }
        QProcess process;
        process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        process.waitForFinished(30000);
        // simplified collapses the layout's runs of spaces, so phrases are matched with single
        // spaces.
        const QString text = QString::fromUtf8(process.readAllStandardOutput()).simplified();
        // "출력일자" carries the fixed clock's date. "2025.04.07/2000.01.01" pairs KVDM05 with the
        // KVDM06 that addRow writes.
        for (const char* expected : {"기념일현황 ( 2025.04.01~2025.04.30 )", "출력일자 : 2025.03.01", "순번 고객정보",
                                     "2 김영희", "2025.04.07/2000.01.01 음"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << form << ": " << expected << "\n" << text.toStdString();
        // Setting NQ_KEEP_PDF to a folder keeps each form's PDF for inspection.
        if (qEnvironmentVariableIsSet("NQ_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("NQ_KEEP_PDF") + "/kvprt" + form + ".pdf");
    }
}

TEST_F(AnniversaryList, BulkActionsReachExactlyTheMarkedRows)
{
    // Five rows dated one day apart, 고객1 to 고객5. Only 고객3 has KVDM49 "0".
    for (int i = 1; i <= 5; ++i)
        addRow({QString::number(i).toUtf8().constData(), "1990.03.10", "양", "생일", true, "",
                QString("2025.03.1%1").arg(i).toUtf8().constData(), "2", QString("고객%1").arg(i).toUtf8().constData(),
                i == 3 ? "0" : "1"});
    // The hooks are replaced only for this scope.
    ScopedModuleHooks hooks;
    QStringList smsRows;
    QString smsMode;
    // The dispatcher's own list: who would get the message.
    hooks->sendSms = [&](TxSMS& job) {
        smsMode = job.Mode;
        smsRows.clear();
        if (job.DataSet) {
            // BuildGroupList fills Recipients from the job's data set. Its result is not checked,
            // and Recipients is read from 1 to Count.
            std::ignore = BuildGroupList(job);
            for (int n = 1; n <= job.Recipients.Count; ++n)
                smsRows << job.Recipients.at(n).Name.trimmed();
        }
        // The hook reports one send.
        return 1;
    };
    int vendorShown = 0;
    hooks->showSmsVendorForm = [&] { ++vendorShown; };
    LabelRequest labels;
    // The label hook keeps the last request, so its filter and name field can be checked.
    hooks->printLabels = [&](const LabelRequest& r) { labels = r; };
    QStringList jumps;
    // The list takes 4242 as its selection tag and marks rows by writing it to KVDM99, as the
    // label filter and the other seat below show.
    ScopedSelectionTags tags({4242});

    FormDMMake list;
    list.OnJumpToRecord = [&](QWidget*, const QString& phone, const QString& number, const QString& kind,
                              const QString&, const QString&) {
        jumps << phone + "|" + number.trimmed() + "|" + kind;
        return true;
    };
    showActive(&list);
    // The tag appears as text.
    EXPECT_EQ(list.selection().tag, "4242");
    ASSERT_TRUE(list.table().goTop().ok());
    QCoreApplication::processEvents();
    // 고객1 (then on to 고객2), skip 고객2, 고객3, 고객4; the grid follows between keys.
    for (int key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Space, Qt::Key_Space}) {
        QTest::keyClick(list.grid(), key);
        QCoreApplication::processEvents();
    }
    // Space marks a row and moves down, while Down only moves, so 고객1, 고객3 and 고객4 are marked.
    ASSERT_EQ(list.selection().markedCount, 3);

    // Group SMS: the marked rows of the list in view, but for the one who refused messages.
    click(&list, "단체문자");
    EXPECT_EQ(smsMode, "A");
    // 고객3 is marked but refused messages, so two names remain.
    EXPECT_EQ(smsRows, (QStringList{"고객1", "고객4"}));
    // The range 11 to 12 keeps 고객1 and 고객2; of these, only 고객1 is marked.
    list.applyRange({"2025.03.11", "2025.03.12", "", ""});
    click(&list, "단체문자");
    EXPECT_EQ(smsMode, "A");
    EXPECT_EQ(smsRows, QStringList{"고객1"});
    // The vendor form is shown once per send.
    EXPECT_EQ(vendorShown, 2);
    EXPECT_EQ(names(list.table()), (QStringList{"고객1", "고객2"}));   // the list again

    // The report: the marked rows inside the range (고객3 and 고객4 are marked
    // outside it), as the group SMS takes them.
    auto reportToExcel = [&] {
        targets = {QStringLiteral("EXC")};
        excelRows.clear();
        // Scheduled before F9, so it fires inside the modal loop. When no dialog is modal, nothing
        // is pressed.
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                pressKey(dialog, Qt::Key_F12);
        });
        pressKey(&list, Qt::Key_F9);
        QStringList rows;
        for (const QStringList& row : excelRows.mid(1))
            rows << row.first().trimmed();
        return rows;
    };
    EXPECT_EQ(reportToExcel(), QStringList{"고객1"});
    // Seven columns, as the second form exports.
    EXPECT_EQ(excelRows.value(0).size(), 7);   // the second form unless the first was chosen
    // The chosen form is stored in DMMakePSet.INI as RFORM.
    EXPECT_EQ(IniFile(settingsFile("DMMakePSet.INI")).readString("DMMakePSet", "RFORM", ""), "2");

    // The labels too.
    click(&list, "우편라벨(DM)");
    // The label filter takes the marked rows by tag, within the list's current filter.
    EXPECT_EQ(labels.selectFilter, "(KVDM99 = \"4242\") .and. (" + list.selection().filterText + ")");
    EXPECT_EQ(labels.nameField, "KVMS06");

    // A marked row whose mark another seat replaced: none of the marks is left, and
    // the report refuses instead of printing the whole list.
    {
        QtTable other;
        ASSERT_TRUE(OpenTableKVMS(dataDir(), other, false, false).ok());
        xb::Status s;
        // Every row carrying the tag 4242 is retagged 1111, so the three marks are gone while the
        // list still counts them.
        for (s = other.goTop(); s && !other.eof(); s = other.skip())
            if (other.trimmed("KVDM99") == "4242") {
                ASSERT_TRUE(other.lockRecord().ok());
                ASSERT_TRUE(other.setText("KVDM99", "1111").ok());
                ASSERT_TRUE(other.unlockRecord().ok());
            }
        ASSERT_TRUE(s.ok());
        ASSERT_TRUE(other.commit().ok());
    }
    const int dialogs = printDialogs;
    // A no first, then a yes. With either answer, the report exports nothing and opens no print
    // dialog.
    messages.queueAnswer(false);
    EXPECT_EQ(reportToExcel(), QStringList{});
    // Three marks counted, none left with the tag.
    const QString question = "다른 곳에서 선택이 바뀌어 3건 중 0건만 선택되어 있습니다. 계속하겠습니까?";
    EXPECT_EQ(messages.lastText(), question);
    messages.queueAnswer(true);
    EXPECT_EQ(reportToExcel(), QStringList{});
    EXPECT_EQ(printDialogs, dialogs);
    // After a yes, a different message follows that explains the empty result.
    EXPECT_NE(messages.lastText(), question);   // why nothing is printed
    // Group SMS and labels stop at the same question.
    const int asked = messages.count();
    smsMode.clear();
    labels = {};
    // One no for each action. Both stop before their hooks run, leaving smsMode and labels empty.
    messages.queueAnswer(false);
    messages.queueAnswer(false);
    click(&list, "단체문자");
    click(&list, "우편라벨(DM)");
    EXPECT_EQ(messages.count(), asked + 2);
    EXPECT_EQ(messages.lastText(), question);
    EXPECT_TRUE(smsMode.isEmpty());
    EXPECT_TRUE(labels.selectFilter.isEmpty());

    // Nothing marked: every row of the list.
    pressKey(&list, Qt::Key_F11);
    // With no marks, the report takes all five rows.
    EXPECT_EQ(reportToExcel().size(), 5);

    // The jump goes by the row's number and kind.
    ASSERT_TRUE(list.table().goTop().ok());
    QCoreApplication::processEvents();
    pressKey(&list, Qt::Key_F7);
    // Phone, trimmed number and kind joined by bars. The phone part is empty here, and the kind is
    // the "M" that addRow wrote to KVDM13.
    EXPECT_EQ(jumps, QStringList{"|1|M"});
}

} // namespace
