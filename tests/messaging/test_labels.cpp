// Address labels: the label of a record, the label window driven by its keys on
// recording printers at 600 dots per inch (and once on the PDF printer), and its page
// set-up and sender dialogs.
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "messaging/dm_labels.h"
#include "messaging/form_kv_dm.h"
#include "messaging/form_kv_dm_page_set_up.h"
#include "messaging/form_kv_dm_set.h"
#include "platform/ini_file.h"
#include "print/form_prt_stat.h"
#include "platform/shell_service.h"
#include "print/print_canvas.h"
#include "print/printer_choice_dialog.h"
#include "support/table_fixture.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace nq {
namespace {

using test::click;
using test::control;
using test::keyTo;
using test::pressKey;

// One table with the fields of a customer and of a company, as the callers link them.
const xb::FieldList kFields = {
    {"KVM39", xb::FieldType::Character, 1, 0},  {"KVM31", xb::FieldType::Character, 7, 0},
    {"KVM32", xb::FieldType::Character, 30, 0}, {"KVM33", xb::FieldType::Character, 30, 0},
    {"KVM21", xb::FieldType::Character, 7, 0},  {"KVM22", xb::FieldType::Character, 30, 0},
    {"KVM23", xb::FieldType::Character, 30, 0}, {"KVM01", xb::FieldType::Character, 20, 0},
    {"KVM02", xb::FieldType::Character, 20, 0}, {"KVM05", xb::FieldType::Character, 10, 0},
    {"KVC08", xb::FieldType::Character, 20, 0}, {"KVC18", xb::FieldType::Character, 20, 0},
    {"KVC19", xb::FieldType::Character, 20, 0}, {"KVM99", xb::FieldType::Character, 4, 0},
};

// Each test gets its own program folder holding a fresh LBL.DBF. The members are declared folder
// first, so the table is destroyed, and closed, before its folder goes.
class Labels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file must exist before the table is pointed at it. A failing open stops the test in
        // SetUp.
        test::createTable(folder.path() + "LBL.DBF", kFields);
        table.setFolder(folder.path());
        table.setTableName("LBL.DBF");
        ASSERT_TRUE(table.open());
    }

    // Appends one record, sets the given fields, then unlocks and commits it. An ASSERT failure
    // inside this void helper leaves only the helper, not the calling test.
    void add(const std::map<QString, QString>& values)
    {
        ASSERT_TRUE(table.append());
        for (const auto& [field, value] : values)
            ASSERT_TRUE(table.setText(field, value));
        ASSERT_TRUE(table.unlockRecord());
        ASSERT_TRUE(table.commit());
    }

    void addCustomers(int count, const QString& choice = "1")
    {
        // All customers share a zip and an area but differ in detail, name and number. For
        // example, i = 3 gives "명동 3번지", "고객03" and "3". The zero-padded names keep the later
        // lookups exact.
        for (int i = 1; i <= count; ++i)
            add({{"KVM39", choice}, {"KVM31", "123-456"}, {"KVM32", "서울시 중구"}, {"KVM33", QString("명동 %1번지").arg(i)},
                 {"KVM01", QString("고객%1").arg(i, 2, 10, QLatin1Char('0'))}, {"KVM05", QString::number(i)}});
    }

    // The links of the customer ledger list.
    void linkCustomers(FormKVDM& w)
    {
        w.DataSet = &table;
        // Only records whose KVM99 is 4321 count as selected for the F9 print.
        w.SelectFilter = "KVM99 = \"4321\"";
        w.DMChoiceField = "KVM39";
        w.WorkZipField = "KVM31";
        w.WorkAddr1Field = "KVM32";
        w.WorkAddr2Field = "KVM33";
        w.NameField = "KVM01";
        w.InfoField = "KVM02";
        w.NumberField = "KVM05";
    }

    // The links of the company list.
    static LabelLinks companyLinks()
    {
        // The work address sits in KVM21–23 and the home address in KVM31–33, so kinds 1 and 2
        // print different lines.
        LabelLinks l;
        l.choice = "KVM39";
        l.workZip = "KVM21", l.workAddr1 = "KVM22", l.workAddr2 = "KVM23";
        l.workCompany = "KVM01", l.workTitle = "KVC19";
        l.homeZip = "KVM31", l.homeAddr1 = "KVM32", l.homeAddr2 = "KVM33";
        l.number = "KVM05", l.ceo = "KVC08", l.contact = "KVC18";
        return l;
    }

    test::TempProgramFolder folder;
    MessageRecorder messages;
    QtTable table;
};

// Answers every page set-up dialog that comes up with a key, and counts them.
struct PageSetUpAnswer {
    // A 5 ms timer polls the active modal widget, so it reacts while a dialog's own event loop
    // runs. For each page set-up found it counts it, keeps its caption and sends the key: F5 goes
    // on, Escape cancels. A dialog still open on a later tick would be counted again, so shown ==
    // 1 also shows that the key closed it.
    explicit PageSetUpAnswer(int key) : key(key)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* d = dynamic_cast<FormKVDMPageSetUp*>(QApplication::activeModalWidget())) {
                ++shown;
                captions << d->windowTitle();
                keyTo(d, this->key);
            }
        });
        timer.start();
    }
    int key;
    int shown = 0;
    QStringList captions;
    QTimer timer;
};

// Collects, in drawing order, the texts drawn on one page, with pages numbered from 1.
QStringList textsOfPage(const RecordingCanvas& canvas, int page)
{
    QStringList texts;
    for (const DrawnText& t : canvas.texts)
        if (t.page == page)
            texts << t.text;
    return texts;
}

// The first text drawn that reads `text` without its trailing blanks (a dummy, and
// a failure, when none does).
const DrawnText& drawn(const RecordingCanvas& canvas, const QString& text)
{
    for (const DrawnText& t : canvas.texts)
        if (t.text.trimmed() == text)
            return t;
    ADD_FAILURE() << "nothing drawn reads " << text.toStdString();
    // Returning a static empty text lets a caller read x, y or font after a miss without crashing,
    // while the failure is still reported.
    static const DrawnText none;
    return none;
}

TEST_F(Labels, ComposedLinesFollowTheOptions)
{
    add({{"KVM39", "1"}, {"KVM31", "123-456"}, {"KVM32", "서울시 중구"}, {"KVM33", "명동 1번지"}, {"KVM01", "홍길동"},
         {"KVM02", "VIP"}, {"KVM05", "        17"}});
    LabelLinks links;
    links.choice = "KVM39", links.workZip = "KVM31", links.workAddr1 = "KVM32", links.workAddr2 = "KVM33";
    links.name = "KVM01", links.info = "KVM02", links.number = "KVM05";
    const QString area = table.text("KVM32");
    const QString detail = table.text("KVM33");

    struct Case {
        const char* what;
        void (*set)(PaperLayout&);
        SlotLines lines;
    };
    // In the plain layout the lines are area, detail, a single blank, the name with two spaces
    // before 귀하, and the zip spaced out digit by digit. The american option moves the name first
    // and appends the zip to the area on line three, which leaves the last two lines empty.
    const Case cases[] = {
        {"plain", [](PaperLayout&) {}, {area, detail, " ", "홍길동  귀하", "1 2 3 - 4 5 6"}},
        {"number", [](PaperLayout& l) { l.seqOk = true; }, {area, detail, " ", "홍길동 ( 17 )   귀하", "1 2 3 - 4 5 6"}},
        {"info instead", [](PaperLayout& l) { l.chanInfoOk = true; }, {area, detail, " ", "VIP  귀하", "1 2 3 - 4 5 6"}},
        {"info before", [](PaperLayout& l) { l.infoOk = true; }, {area, detail, " ", "VIP 홍길동  귀하", "1 2 3 - 4 5 6"}},
        {"american", [](PaperLayout& l) { l.airOk = true; }, {"홍길동  귀하", detail, area + " 123-456", "", ""}},
    };
    for (const Case& c : cases) {
        // Each case takes a fresh copy of layout one, so the options never combine.
        PaperLayout layout = DefaultLayouts()[0];
        c.set(layout);
        EXPECT_EQ(FillSlot(ComposeLabel(table, links, layout, 1), layout), c.lines) << c.what;
    }
}

TEST_F(Labels, CompanyNameLineIsTheRepresentativeOrTheContactWithTitle)
{
    add({{"KVM39", "3"}, {"KVM21", "100-200"}, {"KVM22", "사업장 주소"}, {"KVM23", "1층"}, {"KVM31", "300-400"},
         {"KVM32", "본사 주소"}, {"KVM33", "2층"}, {"KVM01", "한빛상사"}, {"KVC08", "김대표"}, {"KVC18", "이담당"},
         {"KVC19", "과장"}});
    const LabelLinks links = companyLinks();
    // Choice 3 with a home address linked yields both kinds: 1 for the work address, 2 for the
    // home address.
    EXPECT_EQ(LabelKinds(table.text("KVM39"), true, false), (std::vector<int>{1, 2}));

    PaperLayout layout = DefaultLayouts()[0];
    const SlotLines site = FillSlot(ComposeLabel(table, links, layout, 1), layout);
    const SlotLines office = FillSlot(ComposeLabel(table, links, layout, 2), layout);
    EXPECT_EQ(site[0].trimmed(), "사업장 주소");
    EXPECT_EQ(office[0].trimmed(), "본사 주소");
    for (const SlotLines& s : {site, office}) {
        // The company line keeps a trailing blank, and by default the name line is the
        // representative.
        EXPECT_EQ(s[2], "한빛상사 ");
        EXPECT_EQ(s[3], "김대표  귀하");
    }
    // damdangOk puts the title before the contact name, and reveOk then swaps them to contact
    // before title.
    layout.damdangOk = true;
    EXPECT_EQ(FillSlot(ComposeLabel(table, links, layout, 2), layout)[3], "과장 이담당  귀하");
    layout.reveOk = true;
    EXPECT_EQ(FillSlot(ComposeLabel(table, links, layout, 1), layout)[3], "이담당 과장  귀하");
}

TEST_F(Labels, PersonsSecondAddressDropsCompanyAndChoicesGiveTheirKinds)
{
    add({{"KVM39", "2"}, {"KVM01", "홍길동"}, {"KVM02", "무역회사"}, {"KVM31", "555-666"}});
    LabelLinks links;
    links.name = "KVM01", links.workCompany = "KVM02", links.homeZip = "KVM31";
    const PaperLayout layout = DefaultLayouts()[0];
    // Kind 1 keeps the company and kind 2 drops it, so a person's second address carries no
    // company.
    EXPECT_EQ(ComposeLabel(table, links, layout, 1).company, "무역회사");
    EXPECT_EQ(ComposeLabel(table, links, layout, 2).company, "");

    struct Case {
        const char* choice;
        bool home;
        bool blankPrints;
        std::vector<int> kinds;
    };
    // Traced from the cases: an empty choice gives kind 1 only when blanks print; 0, 4 and 9 give
    // nothing; 1 gives kind 1; 2 gives kind 2 with a home address and kind 1 without; 3 gives both
    // kinds with a home address and kind 1 without.
    const Case cases[] = {
        {"", false, true, {1}},    {"", false, false, {}},   {"0", true, true, {}},    {"1", true, false, {1}},
        {"2", true, false, {2}},   {"2", false, false, {1}}, {"3", true, false, {1, 2}}, {"3", false, false, {1}},
        {"4", true, true, {}},     {"9", false, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelKinds(c.choice, c.home, c.blankPrints), c.kinds) << c.choice << c.home << c.blankPrints;
}

TEST_F(Labels, ElevenCustomersOnLayoutOneMakeTwoSheets)
{
    addCustomers(11);
    RecordingPrinters printers({"Label"});
    ScopedPrinters use(printers);
    FormKVDM w;
    linkCustomers(w);
    w.show();
    ASSERT_TRUE(table.goTop());
    PageSetUpAnswer answer(Qt::Key_F5);
    // F8 walks the records from the current one. Ten labels fill the first sheet, so the eleventh
    // opens a second page.
    pressKey(&w, Qt::Key_F8);

    EXPECT_EQ(answer.shown, 1);
    EXPECT_EQ(answer.captions.value(0), " 인쇄작업 ( L25 )");
    ASSERT_EQ(printers.canvases.size(), 1u);
    const RecordingCanvas& canvas = *printers.canvases[0];
    EXPECT_EQ(canvas.title, "DM");
    EXPECT_EQ(canvas.pages, 2);
    EXPECT_TRUE(canvas.ended);
    EXPECT_EQ(textsOfPage(canvas, 1).filter("귀하").size(), 10);
    EXPECT_EQ(textsOfPage(canvas, 2).filter("귀하"), QStringList{"고객11  귀하"});
    // A complete walk leaves the table at end of file.
    EXPECT_TRUE(table.eof());

    // Slot origins: the page divided by rows and columns, plus the gaps of -2 mm
    // (4676 x 6744 pixels at 600 dpi, 198 x 285 mm); lines step by the font's
    // height, 10 points at 600 dpi = 83 pixels.
    EXPECT_EQ(drawn(canvas, "명동 2번지").x, 2338 - 47);
    // 2 mm at 600 dpi is about 47 pixels. Label 2 sits in the second of two columns, at 4676 / 2 =
    // 2338. Label 3 opens the second of five rows, at about 6744 / 5 − 47 = 1302, and its detail
    // is the second line, 83 pixels lower.
    EXPECT_EQ(drawn(canvas, "명동 3번지").y, 1302 + 83);
    // The zip line uses its own 12-point coding font, not the 10-point font that sets the line
    // spacing.
    EXPECT_EQ(drawn(canvas, "1 2 3 - 4 5 6").pointSize, 12);
    EXPECT_EQ(drawn(canvas, "1 2 3 - 4 5 6").family, "NanumGothicCoding");
}

TEST_F(Labels, StopDuringTheWalkPrintsWhatWasCollected)
{
    addCustomers(25);
    RecordingPrinters printers({"Label"});
    ScopedPrinters use(printers);
    FormKVDM w;
    linkCustomers(w);
    w.show();
    ASSERT_TRUE(table.goTop());
    PageSetUpAnswer answer(Qt::Key_F5);
    bool disabledDuringRun = false;
    // The stop button is pressed as the first sheet goes out.
    QTimer stop;
    stop.setInterval(1);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* status = qobject_cast<FormPrtStat*>(top); status && status->isVisible()) {
                disabledDuringRun = table.controlsDisabled();
                status->cancelButton()->click();
                stop.stop();
            }
    });
    stop.start();
    pressKey(&w, Qt::Key_F8);

    ASSERT_EQ(printers.canvases.size(), 1u);
    const RecordingCanvas& canvas = *printers.canvases[0];
    // Of 25 records only eleven are printed: ten on the first page and 고객11 alone on the second.
    // The canvas is still ended properly.
    EXPECT_EQ(canvas.pages, 2);
    EXPECT_EQ(textsOfPage(canvas, 2).filter("귀하"), QStringList{"고객11  귀하"});
    EXPECT_TRUE(canvas.ended);
    EXPECT_TRUE(disabledDuringRun);
    // The controls are enabled again once the cancelled run returns.
    EXPECT_FALSE(table.controlsDisabled());
    EXPECT_EQ(table.trimmed("KVM01"), "고객12"); // the walk ends on the first record it did not print
}

TEST_F(Labels, CurrentRecordFillsOneSheetAndChoiceZeroPrintsNothing)
{
    // The first record has choice 0, so it yields no label kinds. The second is a company with
    // choice 3.
    add({{"KVM39", "0"}, {"KVM01", "영번"}});
    add({{"KVM39", "3"}, {"KVM21", "100-200"}, {"KVM22", "사업장"}, {"KVM31", "300-400"}, {"KVM32", "본사"},
         {"KVM01", "한빛상사"}, {"KVC08", "김대표"}});
    RecordingPrinters printers({"Label"});
    ScopedPrinters use(printers);
    FormKVDM w;
    const LabelLinks l = companyLinks();
    w.DataSet = &table;
    w.DMChoiceField = l.choice;
    w.WorkZipField = l.workZip, w.WorkAddr1Field = l.workAddr1, w.WorkAddr2Field = l.workAddr2;
    w.WorkCompanyField = l.workCompany, w.WorkTitleField = l.workTitle;
    w.HomeZipField = l.homeZip, w.HomeAddr1Field = l.homeAddr1, w.HomeAddr2Field = l.homeAddr2;
    w.CEOField = l.ceo, w.ContactField = l.contact, w.NumberField = l.number;
    w.show();
    PageSetUpAnswer answer(Qt::Key_F5);

    ASSERT_TRUE(table.goTop());
    pressKey(&w, Qt::Key_F7);
    // The set-up dialog comes up even for a record that will print nothing, and no canvas is
    // opened afterwards.
    EXPECT_EQ(answer.shown, 1);
    EXPECT_TRUE(printers.canvases.empty());

    ASSERT_TRUE(table.skip());
    pressKey(&w, Qt::Key_F7);
    ASSERT_EQ(printers.canvases.size(), 1u);
    const RecordingCanvas& canvas = *printers.canvases[0];
    EXPECT_EQ(canvas.pages, 1);
    QStringList areas;
    for (const DrawnText& t : canvas.texts)
        if (t.text.startsWith("사업장") || t.text.startsWith("본사"))
            areas << t.text.trimmed();
    // F7 fills a whole ten-slot sheet with the current record. Its choice of 3 gives both kinds,
    // so the work and home addresses alternate five times.
    EXPECT_EQ(areas, (QStringList{"사업장", "본사", "사업장", "본사", "사업장", "본사", "사업장", "본사", "사업장", "본사"}));
}

TEST_F(Labels, SelectedRecordsShowTheSetUpOnceAndHonourCancel)
{
    addCustomers(3);
    RecordingPrinters printers({"Label"});
    ScopedPrinters use(printers);
    FormKVDM w;
    linkCustomers(w);
    w.show();
    ASSERT_TRUE(table.go(2));
    {
        // This answer sits in its own scope, so its timer is gone before the F5 answer below
        // starts.
        PageSetUpAnswer answer(Qt::Key_Escape);
        pressKey(&w, Qt::Key_F9);
        EXPECT_EQ(answer.shown, 1);
    }
    // Cancelling the set-up prints nothing and shows no message.
    EXPECT_TRUE(printers.canvases.empty());
    EXPECT_TRUE(messages.texts().isEmpty());

    PageSetUpAnswer answer(Qt::Key_F5);
    pressKey(&w, Qt::Key_F9);
    EXPECT_EQ(answer.shown, 1);
    // No record yet matches the selection filter, so the warning appears. The current record and
    // the empty filter are restored afterwards.
    EXPECT_EQ(messages.lastText(),
              "인쇄로 선택된 자료가 하나도 없으므로\r라벨을 인쇄할 수 없습니다.\r\r확인후 다시 작업하십시요.!");
    EXPECT_EQ(table.recNo(), 2u);
    EXPECT_TRUE(table.filter().isEmpty());

    // Marking record 3 makes it the only selected record. The print then holds just 고객03 and
    // returns to record 1.
    ASSERT_TRUE(table.go(3));
    ASSERT_TRUE(table.lockRecord());
    ASSERT_TRUE(table.setText("KVM99", "4321"));
    ASSERT_TRUE(table.unlockRecord());
    ASSERT_TRUE(table.commit());
    ASSERT_TRUE(table.go(1));
    pressKey(&w, Qt::Key_F9);
    ASSERT_EQ(printers.canvases.size(), 1u);
    EXPECT_EQ(textsOfPage(*printers.canvases[0], 1).filter("귀하"), QStringList{"고객03  귀하"});
    EXPECT_EQ(table.recNo(), 1u);
}

TEST_F(Labels, SenderBlockFontsAndMarginsStayWithTheLayout)
{
    addCustomers(1);
    RecordingPrinters printers({"Label"});
    ScopedPrinters use(printers);
    {
        FormKVDM w;
        linkCustomers(w);
        // This hook stands in for the font dialog. It checks the sample text and the current font,
        // then answers with NanumGothic at 14 points.
        w.onChooseFont = [](const QString& sample, QString& name, int& size) {
            EXPECT_EQ(sample, "수신자명");
            EXPECT_EQ(name, "굴림체");
            name = "NanumGothic";
            size = 14;
            return true;
        };
        w.onSenderSettings = [] {
            FormKVDMSet dialog;
            dialog.show();
            test::typeInto(&dialog, "xEditUser_Addr1", "부산시 해운대구");
            control<TxEdit>(&dialog, "xEditUser_Addr3")->clear();
            pressKey(&dialog, Qt::Key_F12);
            return dialog.result() == QDialog::Accepted;
        };
        w.show();
        control<QComboBox>(&w, "ComboBoxSelPaper")->setCurrentIndex(13); // 14. 대 봉 투 ( 1 x 1 )
        control<QCheckBox>(&w, "2.보내는곳(발 신 자)을 출력합니다")->setChecked(true);
        control<TxEdit>(&w, "xEditTOPMARGIN")->setText("12");
        // The context menu of LabelT3 leads to onChooseFont, and the new font lands in the third
        // name slot (fontNameT[2]).
        QWidget* nameLine = control<QWidget>(&w, "LabelT3");
        emit nameLine->customContextMenuRequested({1, 1});
        // F10 reaches onSenderSettings, as the printed sender address shows.
        pressKey(&w, Qt::Key_F10);

        ASSERT_TRUE(table.goTop());
        PageSetUpAnswer answer(Qt::Key_F5);
        pressKey(&w, Qt::Key_F8);
        ASSERT_EQ(printers.canvases.size(), 1u);
        const RecordingCanvas& canvas = *printers.canvases[0];
        // With the sender option on, the sender block is drawn first on the page.
        EXPECT_EQ(textsOfPage(canvas, 1).mid(0, 3), (QStringList{"부산시 해운대구", "_", "_"}));
        // 12 × 6744 / 285 = 283.96, which rounds to 284.
        EXPECT_EQ(drawn(canvas, "부산시 해운대구").y, 284); // 12 mm of 285 on 6744 pixels
        EXPECT_EQ(drawn(canvas, "고객01  귀하").family, "NanumGothic");
        EXPECT_EQ(drawn(canvas, "고객01  귀하").pointSize, 14);
        // Closing the window inside the block saves the paper number, the layout and the sender
        // before they are read back below.
        pressKey(&w, Qt::Key_Escape);
    }
    EXPECT_EQ(LoadPaperNo(), 14);
    const PaperLayout fre = LoadLayouts()[13];
    EXPECT_TRUE(fre.sendOk);
    EXPECT_EQ(fre.topMargin, "12");
    EXPECT_EQ(fre.fontNameT[2], "NanumGothic");
    EXPECT_EQ(fre.fontSizeT[2], 14);
    EXPECT_EQ(LoadSender().addr3, "");
    // A new window reads the saved margin and sender option back into its controls.
    FormKVDM again;
    linkCustomers(again);
    again.show();
    EXPECT_EQ(control<TxEdit>(&again, "xEditTOPMARGIN")->text(), "12");
    EXPECT_TRUE(control<QCheckBox>(&again, "2.보내는곳(발 신 자)을 출력합니다")->isChecked());
}

TEST_F(Labels, PageSetUpKeepsAValidPrinterAndTheOrientation)
{
    RecordingPrinters printers({"One", "Two", "Three"});
    ScopedPrinters use(printers);
    // A stored index of 7 is beyond the three printers, so the dialog shows the first printer.
    folder.writeSettings("KVDM.INI", "[DMPRINT]\nORIENTATIONS=1\nPRINTERINDEX=7\n");
    {
        FormKVDMPageSetUp dialog;
        dialog.show();
        EXPECT_EQ(dialog.PrinterName, "One");
        EXPECT_EQ(dialog.Page.heightMm, 285);
        control<QCheckBox>(&dialog, "넓은방향")->setChecked(true);
        pressKey(&dialog, Qt::Key_F5);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.landscape());
        // In landscape the width takes the 6744 pixels that the portrait height had.
        EXPECT_EQ(dialog.Page.widthPx, 6744);
    }
    EXPECT_EQ(LoadLabelPrinter().printerIndex, -1);
    EXPECT_EQ(LoadLabelPrinter().orientation, 0);

    // These script what the printer's own set-up returns when F3 is pressed.
    printers.setupPrinter = "Three";
    printers.setupLandscape = false;
    FormKVDMPageSetUp dialog;
    dialog.show();
    // The checkbox starts from the stored ORIENTATIONS=1.
    EXPECT_TRUE(control<QCheckBox>(&dialog, "넓은방향")->isChecked());
    pressKey(&dialog, Qt::Key_F3);
    EXPECT_EQ(dialog.PrinterName, "Three");
    EXPECT_FALSE(control<QCheckBox>(&dialog, "넓은방향")->isChecked());
    pressKey(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Three is at position 2 in the printer list.
    EXPECT_EQ(LoadLabelPrinter().printerIndex, 2);
    EXPECT_EQ(LoadLabelPrinter().orientation, 1);
}

TEST_F(Labels, ElevenNamesOnThePdfPrinterEachWithItsHonorific)
{
    addCustomers(11);
    const QString pdf = folder.path() + "labels.pdf";
    PdfPrinter printer(pdf);
    ScopedPrinters use(printer);
    FormKVDM w;
    linkCustomers(w);
    w.show();
    ASSERT_TRUE(table.goTop());
    PageSetUpAnswer answer(Qt::Key_F5);
    pressKey(&w, Qt::Key_F8);

    QProcess process;
    // With -layout each name stays on one line with its honorific, and the pattern accepts any run
    // of whitespace between them. Without a pdftotext program the wait fails and the test stops.
    process.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (int i = 1; i <= 11; ++i) {
        const QString name = QString("고객%1").arg(i, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(QRegularExpression(name + "\\s+귀하").match(text).hasMatch()) << name.toStdString() << "\n"
                                                                                     << text.toStdString();
    }
}

// Where no printer is installed, the set-up offers the PDF file printer: the labels
// go to a PDF in the DOC folder, which the desktop opens.
TEST_F(Labels, WithoutAPrinterTheSetUpChoosesThePdfFilePrinter)
{
    addCustomers(3);
    RecordingShellService shell;
    FormKVDM w;
    linkCustomers(w);
    w.show();
    ASSERT_TRUE(table.goTop());
    int setUps = 0;
    bool pressing = false;
    QTimer answer;
    answer.setInterval(5);
    // The timer handles two modal dialogs. The printer choice gets the PDF file printer and F12.
    // The first page set-up gets F3, which leads to that choice, and the next one gets F5.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* choice = dynamic_cast<PrinterChoiceDialog*>(modal)) {
            control<QComboBox>(choice, "printers")->setCurrentText(kPdfFilePrinterName);
            keyTo(choice, Qt::Key_F12);
        } else if (auto* setUp = dynamic_cast<FormKVDMPageSetUp*>(modal); setUp && !pressing) {
            // The key runs the printer set-up's own dialog: press it from outside this
            // timer, which would not fire again while its call is still running.
            const int key = ++setUps == 1 ? Qt::Key_F3 : Qt::Key_F5;
            // The flag stops a second key from being scheduled while one is still pending.
            pressing = true;
            // Because setUp is the context object, the call is dropped if the dialog is destroyed
            // first.
            QTimer::singleShot(0, setUp, [&pressing, setUp, key] {
                pressing = false;
                keyTo(setUp, key);
            });
        }
    });
    answer.start();
    pressKey(&w, Qt::Key_F8);
    // pressKey returns only after printing has finished, so the answers are no longer needed.
    answer.stop();

    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    ASSERT_EQ(shell.requests.size(), 1);
    const QString pdf = shell.requests[0].target;
    EXPECT_TRUE(pdf.startsWith(folder.path() + "DOC/") && pdf.endsWith(".pdf")) << pdf.toStdString();
    QProcess process;
    process.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(text.contains("고객01") && text.contains("고객03")) << text.toStdString();
    // The stored index is the PDF file printer's position in the system printer list.
    EXPECT_EQ(LoadLabelPrinter().printerIndex, SystemPrinters().printerNames().indexOf(kPdfFilePrinterName));
}

TEST_F(Labels, RequestOfAnotherModuleReachesTheWindow)
{
    addCustomers(1);
    // The request carries only the address and name links: no filter, info or number.
    LabelRequest request;
    request.dataSet = &table;
    request.choiceField = "KVM39";
    request.workZipField = "KVM31";
    request.workAddr1Field = "KVM32";
    request.workAddr2Field = "KVM33";
    request.nameField = "KVM01";
    RecordingPrinters printers({"Label"});
    ScopedPrinters use(printers);
    ASSERT_TRUE(table.goTop());
    PageSetUpAnswer answer(Qt::Key_F5);
    QTimer keys;
    keys.setInterval(5);
    int step = 0;
    // The window runs modally here. The first tick prints the current record with F7, and the next
    // closes the window with Escape so that ShowLabelWindow returns.
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (auto* w = dynamic_cast<FormKVDM*>(QApplication::activeModalWidget()))
            keyTo(w, step++ == 0 ? Qt::Key_F7 : Qt::Key_Escape);
    });
    keys.start();
    ShowLabelWindow(request);
    ASSERT_EQ(printers.canvases.size(), 1u);
    // As with F7 on the window itself, the one record fills all ten slots of a sheet.
    EXPECT_EQ(textsOfPage(*printers.canvases[0], 1).filter("귀하").size(), 10);
}

} // namespace
} // namespace nq
