// The side windows of a record: related persons (whole-key lists, a new entry, a
// save refused once the owner is gone), the memo editor (caret, width, refused
// characters), the documents (attach, close up the slots, names that must not be
// opened), the received calls (rows, the export's proposed file) and the picture
// (never the previous record's, nor an edit that comes back late).
#include "owners/form_kv_doc.h"
#include "owners/form_kv_image.h"
#include "owners/form_kv_memo.h"
#include "owners/form_kv_rel_main.h"
#include "owners/form_kv_tel.h"
#include "owners/side_records.h"

#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"
#include "print/print_canvas.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

// Drives the side windows of a customer record with simulated keys and clicks, then checks what
// they show and what reaches the tables, files and settings. Each test starts from a data folder
// with the installed tables, a LOG folder, every right granted and customers 7 and 8. showActive
// comes first in each test because key presses go to the active window. Where a window opens a
// modal dialog, a zero-delay timer acts on it from inside that dialog's own event loop. File
// pickers, the shell, printers and messages go through scoped recorders from the test support.
const QString N7 = ManagementNumber("7");


// Waits until the window is really active, so the key presses sent afterwards reach it.
void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

class SideWindows : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));   // every right granted
        addRecord("NQM.DBF", {{"KVM05", N7}, {"KVM01", "홍길동"}});
        addRecord("NQM.DBF", {{"KVM05", ManagementNumber("8")}, {"KVM01", "김철수"}});
    }
    MessageRecorder messages;
};

} // namespace

TEST_F(SideWindows, RelatedPersonsOfACustomerAreNotTheCompanys)
{
    // The company's row shares number 7 with a C suffix; the window for customer 7 must list only
    // the first row.
    addRecord("KVREL.DBF", {{"KVREL01", N7}, {"KVREL03", "고객의 관계인"}});
    addRecord("KVREL.DBF", {{"KVREL01", N7 + "C"}, {"KVREL03", "업체의 관계인"}});
    FormKVRelMain w;
    w.RecordOwner = {OwnerKind::Customer, "7"};
    showActive(w);
    EXPECT_EQ(w.countLabel()->text(), "1");
    EXPECT_EQ(control<TxEdit>(&w, "xEditKVREL03")->text(), "고객의 관계인");

    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(w.findChild<QGroupBox*>()->title(), "신규입력");
    // A new entry starts with today's date and a phone box beginning with 01, and closing stays
    // disabled while the entry is edited.
    EXPECT_EQ(control<TxEdit>(&w, "xEditKVREL02")->text(), currentDate().toString("yyyy.MM.dd"));
    EXPECT_TRUE(control<TxEdit>(&w, "xEditKVREL12")->text().startsWith("01"));
    EXPECT_FALSE(control<QPushButton>(&w, "작업완료[Esc]")->isEnabled());
    typeInto(&w, "xEditKVREL03", "새 관계인");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.findChild<QGroupBox*>()->title(), "자료조회");
    EXPECT_EQ(w.countLabel()->text(), "2");
    // The stored owner key is the padded number followed by one space.
    EXPECT_EQ(w.table().text("KVREL01"), N7 + " ");

    // Another seat deletes the customer: the next save is refused, nothing written.
    {
        // Deleting the customer directly through the table, locking and releasing the record as
        // another seat would, leaves the open window unaware of it.
        QtTable customers;
        ASSERT_TRUE(OpenTableNQM(dataDir(), customers, true, false).ok());
        ASSERT_TRUE(customers.goTop().ok());
        ASSERT_TRUE(customers.lockRecord().ok());
        ASSERT_TRUE(ReleaseRecord(customers, customers.deleteRecord()).ok());
    }
    pressKey(&w, Qt::Key_F2);
    typeInto(&w, "xEditKVREL03", "늦은 관계인");
    pressKey(&w, Qt::Key_F12);
    // The refusal comes from the save itself; the count of 2 afterwards shows nothing was added.
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kOwnerGone));
    // Still editing: Esc cancels the entry instead of closing.
    pressKey(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.countLabel()->text(), "2");
}

// Every box of a related person reaches the file: a new person saved with every
// box filled reads back whole in a window opened afresh, and in the table itself.
TEST_F(SideWindows, ARelatedPersonSavedWithEveryBoxReadsBackWhole)
{
    // Eighteen boxes, each with a value. Dates and phones are typed as bare digits, so the
    // window's own layout is what gets saved.
    const std::pair<const char*, const char*> boxes[] = {
        {"xEditKVREL03", "김관계"},     {"xEditKVREL04", "처남"},       {"xEditKVREL02", "20240315"},
        {"xEditKVREL05", "8001011234567"}, {"xEditKVREL06", "참고하나"}, {"xEditKVREL07", "참고둘"},
        {"xEditKVREL12", "01012345678"}, {"xEditKVREL22", "서울시 중구"}, {"xEditKVREL23", "명동 1번지"},
        {"xEditKVREL24", "한빛상사"},   {"xEditKVREL25", "영업부"},     {"xEditKVREL26", "과장"},
        {"xEditKVREL27", "0212345678"}, {"xEditKVREL29", "0298765432"}, {"xEditKVREL32", "부산시 동구"},
        {"xEditKVREL33", "초량 2번지"}, {"xEditKVREL34", "0511112222"}, {"xEditKVREL36", "0513334444"}};
    QStringList shown;   // what the boxes showed once typed, the save's input
    {
        FormKVRelMain w;
        w.RecordOwner = {OwnerKind::Customer, "7"};
        showActive(w);
        pressKey(&w, Qt::Key_F2);
        for (const auto& [name, typed] : boxes) {
            typeInto(&w, name, QString::fromUtf8(typed));
            control<TxEdit>(&w, name)->clearFocus();   // a phone is laid out as it is left
            // The text after formatting, not the typed text, is what must come back.
            shown << control<TxEdit>(&w, name)->text();
            EXPECT_FALSE(shown.back().trimmed().isEmpty()) << name;
        }
        pressKey(&w, Qt::Key_F12);
        EXPECT_EQ(w.findChild<QGroupBox*>()->title(), "자료조회");
        w.close();
    }
    // Any message during typing or saving fails the test and prints every text.
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();

    FormKVRelMain again;
    again.RecordOwner = {OwnerKind::Customer, "7"};
    showActive(again);
    EXPECT_EQ(again.countLabel()->text(), "1");
    QtTable rows;
    ASSERT_TRUE(OpenTableKVREL(dataDir(), rows, false, false).ok());
    ASSERT_TRUE(rows.goTop().ok());
    ASSERT_FALSE(rows.eof());
    EXPECT_EQ(rows.text("KVREL01"), N7 + " ");
    for (std::size_t i = 0; i < std::size(boxes); ++i) {
        const char* name = boxes[i].first;
        EXPECT_EQ(control<TxEdit>(&again, name)->text(), shown[int(i)]) << name;
        // The field name is the box name without its five-character xEdit prefix, so xEditKVREL03
        // gives KVREL03. Table values are compared trimmed because fields are padded.
        EXPECT_EQ(rows.trimmed(QString::fromLatin1(name).mid(5)), shown[int(i)].trimmed()) << name;
    }
}

// The starred captions act on their boxes when clicked, as Enter in an empty box does,
// and only while an entry is edited.
TEST_F(SideWindows, RelatedPersonsStarredCaptionsOpenCalendarAndTitles)
{
    addRecord("KVWITH.DBF", {{"KVM26", "영업본부총괄이사"}});   // 16 bytes: the box takes ten columns
    FormKVRelMain w;
    w.RecordOwner = {OwnerKind::Customer, "7"};
    showActive(w);
    // Every starred caption must show a pointing-hand cursor before it is clicked.
    auto clickCaption = [&](const QString& caption) {
        QLabel* label = control<QLabel>(&w, caption);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(label, Qt::LeftButton);
    };
    bool asked = false;
    // The timer runs after the click; had a modal dialog opened by then, asked would be true.
    QTimer::singleShot(0, [&] { asked = QApplication::activeModalWidget() != nullptr; });
    clickCaption("*구분일자  ");   // nothing is edited: no calendar
    QApplication::processEvents();
    EXPECT_FALSE(asked);

    pressKey(&w, Qt::Key_F2);
    // Fires inside the calendar's event loop. Right moves one day past the date it opened on, and
    // F12 takes it, so the box goes from today to tomorrow.
    QTimer::singleShot(0, [] {
        QWidget* calendar = QApplication::activeModalWidget();
        ASSERT_NE(calendar, nullptr);
        QTest::keyClick(calendar, Qt::Key_Right);
        QTest::keyClick(calendar, Qt::Key_F12);
    });
    clickCaption("*구분일자  ");
    EXPECT_EQ(control<TxEdit>(&w, "xEditKVREL02")->text(), currentDate().addDays(1).toString("yyyy.MM.dd"));

    // The title picker has only the one KVWITH row, so choosing picks it.
    QTimer::singleShot(0, [] {
        QWidget* picker = QApplication::activeModalWidget();
        ASSERT_NE(picker, nullptr);
        click(picker, "자료선택[Ent]");
    });
    clickCaption("*직   책");
    // Ten columns keep the first five of the eight two-column characters.
    EXPECT_EQ(control<TxEdit>(&w, "xEditKVREL26")->text(), "영업본부총");
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(SideWindows, MemoCaretWidthAndRefusedCharacters)
{
    const QString file = dataFile("MEMO/NQM-7.TXT");
    {
        FormKVMemo memo;
        memo.FileName = file;
        QTimer::singleShot(0, [&] { pressKey(&memo, Qt::Key_F12); });
        // exec runs the dialog's own loop, and the timer presses F12 inside it.
        EXPECT_EQ(memo.exec(), QDialog::Accepted);
        EXPECT_FALSE(QFile::exists(file));   // empty: nothing written
    }
    ASSERT_TRUE(QDir().mkpath(dataFile("MEMO")));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The CRLF line ends on disk show as plain newlines in the box.
        f.write("first\r\nsecond\r\n");
    }
    // With SYNC at N, the memo opens at its given width and wraps.
    ASSERT_TRUE(IniFile(settingsFile("KVMemo.INI")).writeString("SET", "SYNC", "N"));
    FormKVMemo memo;
    memo.FileName = file;
    memo.MemoWidth = 500;
    showActive(memo);
    auto* box = memo.findChild<QPlainTextEdit*>();
    EXPECT_EQ(box->toPlainText(), "first\nsecond\n");
    // The caret is put at the end; after the last newline that is the third block, number 2.
    EXPECT_EQ(box->textCursor().blockNumber(), 2);
    // The window is 25 wider than MemoWidth, so 500 gives 525.
    EXPECT_EQ(memo.width(), 525);
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    control<QCheckBox>(&memo, "앱페이지에서 보여지는 상태")->click();
    EXPECT_EQ(memo.width(), FormKVMemo::kFixedWidth);
    EXPECT_EQ(box->lineWrapMode(), QPlainTextEdit::NoWrap);

    // The memo can't store this character, so the save is refused, the window stays open and the
    // file keeps its old text.
    box->setPlainText("웃음 😀");
    pressKey(&memo, Qt::Key_F12);
    EXPECT_TRUE(memo.isVisible());
    EXPECT_TRUE(messages.lastText().startsWith("메모에 저장할 수 없는 문자가 있습니다."));
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "first\r\nsecond\r\n");
    memo.reject();
    // Clicking the box turned SYNC from N to Y, and the new value is kept even though the memo was
    // cancelled.
    EXPECT_EQ(IniFile(settingsFile("KVMemo.INI")).readString("SET", "SYNC", ""), "Y");
}

TEST_F(SideWindows, DocumentsAttachCloseUpAndRefuseStrangeNames)
{
    const QString source = dataDir() + "/in/계약서.hwp";
    ASSERT_TRUE(QDir().mkpath(dataDir() + "/in"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hwp");
    }
    // Slot 1 holds a name leading out of the folder and slot 2 one containing a slash; neither may
    // be opened as a path.
    addRecord("KVDOC.DBF", {{"KVDOC01", "M" + N7}, {"KVDOC02", "2"}, {"KVDOC11", "a"}, {"KVDOC12", "../outside.txt"},
                      {"KVDOC21", "b"}, {"KVDOC22", "a/b"}});
    RecordingShellService shell;
    ScopedShellService useShell(shell);
    FileRequest asked;
    int picks = 0;
    ScopedFilePicker picker([&](const FileRequest& request) {
        asked = request;
        // The first pick returns the source file; every later pick returns an empty name, as if
        // cancelled.
        return ++picks == 1 ? source : QString();   // then the user cancels
    });
    FormKVDoc w;
    w.RecordOwner = {OwnerKind::Customer, "7"};
    w.OwnerName = "홍 길동";
    showActive(w);
    // Stored names from the table are never opened as paths.
    EXPECT_FALSE(w.row(1).open->isEnabled());
    // Forcing the button on shows the refusal lives in the open action itself, not only in the
    // disabled button.
    w.row(1).open->setEnabled(true);
    w.row(1).open->click();
    EXPECT_TRUE(shell.requests.isEmpty());
    EXPECT_TRUE(messages.lastText().startsWith("열 수 없는 문서파일 이름입니다"));

    // Row 1 is cleared and the file is attached to row 3, leaving gaps the save must close up.
    w.row(1).clear->click();
    w.row(3).attach->click();
    // The first choice starts at home with no name; the next where the last came from.
    EXPECT_EQ(asked.proposal, QDir::homePath());
    // The stored name is the owner's name without its space, an underscore, then the source file
    // name.
    EXPECT_EQ(w.row(3).fileName->text(), "홍길동_계약서.hwp");
    w.row(4).attach->click();
    EXPECT_EQ(asked.proposal, dataDir() + "/in");
    // Row 4's cancelled pick leaves row 3 as it was, with its description taken from the file name
    // without extension.
    EXPECT_EQ(w.row(3).description->text(), "계약서");
    EXPECT_TRUE(asked.filter.endsWith(";;" + asked.openFilter)) << asked.filter.toStdString();
    EXPECT_EQ(asked.openFilter, "모든문서 (*)");
    // The shell is asked to open the attachment at a path under DOCRUN, not where it was picked
    // from.
    w.row(3).open->click();
    ASSERT_EQ(shell.requests.size(), 1);
    EXPECT_TRUE(shell.requests[0].target.endsWith("/DOCRUN/홍길동_계약서.hwp"));

    pressKey(&w, Qt::Key_F12);
    EXPECT_FALSE(w.isVisible());
    QtTable docs;
    ASSERT_TRUE(OpenTableKVDOC(dataDir(), docs, false, false).ok());
    ASSERT_TRUE(docs.goTop().ok());
    // Closing up: cleared slot 1 is dropped, a/b moves from slot 2 to 1 and the new file from 3 to
    // 2. So the count is 2 and slot 3 is empty.
    EXPECT_EQ(docs.integer("KVDOC02"), 2);
    EXPECT_EQ(docs.trimmed("KVDOC12"), "a/b");
    EXPECT_EQ(docs.trimmed("KVDOC22"), "홍길동_계약서.hwp");
    EXPECT_EQ(docs.trimmed("KVDOC32"), "");
}

TEST_F(SideWindows, ReceivedCallsRowsAndTheExportName)
{
    // One call row for the customer and one for the company; only mode P belongs to customer 7.
    for (const char* mode : {"P", "C"})
        addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.05.01"}, {"CIDTIME", "10:00"}, {"CIDTELE", "010-1234-5678"},
                           {"CIDSERI", N7}, {"CIDMODE", mode}, {"CIDBUFF", "B"}});
    FormKVTel w;
    w.RecordOwner = {OwnerKind::Customer, "7"};
    QDialog* shown = nullptr;
    // The export dialog is handed to onShowExport, which records it here so the test can see F5
    // reached it.
    w.onShowExport = [&](QDialog& excel) { shown = &excel; };
    showActive(w);
    auto* model = qobject_cast<QStandardItemModel*>(w.grid()->model());
    ASSERT_EQ(model->rowCount(), 1);
    // The row number is right-aligned in four characters.
    EXPECT_EQ(model->item(0, 0)->text(), "   1");
    EXPECT_EQ(model->item(0, 1)->text(), "2024.05.01 10:00");
    EXPECT_EQ(model->item(0, 2)->background().color(), QColor(Qt::yellow));
    // The proposed workbook is named for the calls and the owner's number 7, under DOC.
    EXPECT_TRUE(w.proposedWorkbook().endsWith("/DOC/ZENTUQ-수신내역-7.xlsx"));
    pressKey(&w, Qt::Key_F5);
    EXPECT_NE(shown, nullptr);
}

TEST_F(SideWindows, PictureOfTheNextRecordIsItsOwnOrNone)
{
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(QDir().mkpath(dataFile("IMAGE")));
    // Saved as PNG under the name the window loads for customer 7.
    ASSERT_TRUE(red.save(dataFile("IMAGE/MP7.OLE"), "PNG"));
    FormKVImage w;
    w.RecordOwner = {OwnerKind::Customer, "7"};
    w.RecordName = "홍길동 ";
    w.Address1 = "서울";
    w.Address2 = "종로";
    showActive(w);
    // The caption drops the name's trailing space and shows the picture key P7.
    EXPECT_EQ(w.captionLine1(), "홍길동 ( P7 )");
    EXPECT_EQ(w.captionLine2(), "서울 종로");
    EXPECT_EQ(w.image().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_TRUE(w.fitBox()->isChecked());   // no setting: stretched

    // An edit of 7 that comes back after 8 was loaded is dropped; 8 shows no picture.
    QImage blue = red;
    blue.fill(Qt::blue);
    const QString copy = QDir::temp().filePath("NQImage-P7.png");
    ASSERT_TRUE(blue.save(copy, "PNG"));
    w.RecordOwner = {OwnerKind::Customer, "8"};
    // Switching to 8 first, then reporting an edited copy named for P7, shows that a late edit of
    // the previous record is dropped.
    w.LoadImage();
    w.editedCopyChanged(copy);
    EXPECT_TRUE(w.image().isNull());
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), "저장할 그림이 없습니다.");
    // With no picture there is nothing to save, and no file is written for 8.
    EXPECT_FALSE(QFile::exists(dataFile("IMAGE/MP8.OLE")));
    QFile::remove(copy);

    // A new picture for 8, clipped: both are stored.
    w.setImage(blue);
    // Unchecking fit stores the picture as clipped, recorded as C under P8 in KVIMAGE.INI.
    w.fitBox()->setChecked(false);
    pressKey(&w, Qt::Key_F12);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(QImage(dataFile("IMAGE/MP8.OLE")).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(IniFile(dataFile("IMAGE/KVIMAGE.INI")).readString("STAT", "P8", ""), "C");
}

// F9 prints the picture on the default printer, as large as the page allows: a PDF
// page rendered back shows it in its colours, at the top left.
TEST_F(SideWindows, PicturePrintedOnThePage)
{
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // The right half is blue, the left half stays red: a 2:1 picture, half as tall as it is wide.
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            picture.setPixelColor(x, y, Qt::blue);
    ASSERT_TRUE(QDir().mkpath(dataFile("IMAGE")));
    ASSERT_TRUE(picture.save(dataFile("IMAGE/MP7.OLE"), "PNG"));
    const QString pdf = dataFile("picture.pdf");
    {
        PdfPrinter printer(pdf);
        // Leaving the block destroys the window first and the PDF printer last, before the file is
        // rendered.
        ScopedPrinters use(printer);
        FormKVImage w;
        w.RecordOwner = {OwnerKind::Customer, "7"};
        showActive(w);
        pressKey(&w, Qt::Key_F9);
    }
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    QProcess render;
    // pdftoppm renders the single page at 20 dpi to picture.png, small enough to sample a few
    // pixels.
    render.start("pdftoppm", {"-png", "-r", "20", "-singlefile", pdf, dataFile("picture")});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(dataFile("picture.png"));
    ASSERT_FALSE(page.isNull());
    // The picture spans the printable width (half of it red, half blue) and half as
    // much in height; below it the page is white.
    auto near = [](QColor got, QColor want) {
        // Each channel may be off by less than 40, allowing for smoothing in the rendering.
        return std::abs(got.red() - want.red()) < 40 && std::abs(got.green() - want.green()) < 40 &&
               std::abs(got.blue() - want.blue()) < 40;
    };
    const int w = page.width(), h = page.height();
    // At an eighth of the page height both halves are inside the picture, whose height is half the
    // printable width.
    EXPECT_TRUE(near(page.pixelColor(w / 4, h / 8), Qt::red)) << page.pixelColor(w / 4, h / 8).name().toStdString();
    EXPECT_TRUE(near(page.pixelColor(3 * w / 4, h / 8), Qt::blue)) << page.pixelColor(3 * w / 4, h / 8).name().toStdString();
    EXPECT_TRUE(near(page.pixelColor(w / 2, 3 * h / 4), Qt::white));

    // With no printer at all, F9 only shows a message.
    RecordingPrinters none({});
    ScopedPrinters use(none);
    FormKVImage w2;
    w2.RecordOwner = {OwnerKind::Customer, "7"};
    showActive(w2);
    pressKey(&w2, Qt::Key_F9);
    EXPECT_EQ(messages.lastText(), "프린터를 사용할 수 없습니다.");
}
