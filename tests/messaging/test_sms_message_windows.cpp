// The saved-message list and its entry dialog over KVSMS.DBF, the phone-list import
// over real workbooks, and the Munjane window taking a saved message, a phone list
// and a photo, driven by keys and clicks.
#include "common/data/qt_table.h"
#include "common/data/sms_tables.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "messaging/form_kv_sms_excel.h"
#include "messaging/form_kv_sms_message.h"
#include "messaging/form_kv_sms_msg_get.h"
#include "messaging/form_kv_sms_munjane.h"
#include "platform/ini_file.h"
#include "support/local_http_server.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "support/workbook_fixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace nq {
namespace {

using test::click;
using test::control;
using test::pressKey;

// Runs the action on the modal window of that kind once it is up.
template <class W>
void whenModal(std::function<void(W&)> act)
{
    // singleShot(0) only queues the action; it runs once the event loop turns, which the modal
    // dialog's own loop does, so call whenModal before the key or click that opens the dialog.
    QTimer::singleShot(0, [act] {
        auto* window = dynamic_cast<W*>(QApplication::activeModalWidget());
        // A failed ASSERT here returns from the lambda only; the dialog stays open and the test
        // waits on it.
        ASSERT_NE(window, nullptr);
        act(*window);
    });
}

// Reads the kPreviews boxes named MemoPreview1 onward; boxes past the last record read as empty
// strings.
QStringList previews(QWidget* list)
{
    QStringList texts;
    for (int i = 1; i <= FormKVSMSMessage::kPreviews; ++i)
        texts << control<QPlainTextEdit>(list, QStringLiteral("MemoPreview%1").arg(i))->toPlainText();
    return texts;
}

// Each test gets a fresh data folder with an empty KVSMS.DBF; add writes one group and text record
// through the same table calls the windows use.
class SmsMessages : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVSMS.DBF"), smsMessageFields());
    }
    void add(const QString& group, const QString& text)
    {
        QtTable t;
        ASSERT_TRUE(OpenTableKVSMS(dataDir(), t, true, false));
        ASSERT_TRUE(WriteSmsMessage(t, nullptr, {group, text}));
    }
    // Records every notice and question and hands out queued answers, so tests read texts instead
    // of clicking message boxes.
    MessageRecorder messages;
};

// On an empty table F4 only shows a notice; F2 adds through the entry dialog, F3 changes the
// current record in place, Esc writes nothing, and F12 accepts with the chosen text.
TEST_F(SmsMessages, EntriesAreAddedChangedDeletedAndChosen)
{
    FormKVSMSMessage list;
    list.show();
    EXPECT_EQ(control<QLabel>(&list, "LabelRecord")->text(), "0 / 0");
    pressKey(&list, Qt::Key_F4);
    EXPECT_EQ(messages.lastText(), QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));

    // A message of three lines, the middle one blank.
    whenModal<FormKVSMSMsgGet>([](FormKVSMSMsgGet& entry) {
        EXPECT_EQ(control<TxEdit>(&entry, "xEditGroup")->text(), "");
        control<TxEdit>(&entry, "xEditGroup")->setText(QStringLiteral("인사"));
        control<QPlainTextEdit>(&entry, "MemoMessage")->setPlainText(QStringLiteral(" 안녕하세요 \n\n감사합니다"));
        // F12 in the entry dialog writes the record and closes it, which ends the F2 press below.
        pressKey(&entry, Qt::Key_F12);
    });
    pressKey(&list, Qt::Key_F2);
    QtTable& t = list.table();
    ASSERT_EQ(t.recordCount(), 1u);
    // The summary joins the non-blank lines, trimmed, with commas, while the memo keeps the text
    // exactly as typed.
    EXPECT_EQ(t.trimmed(smsmsg::Summary), QStringLiteral("안녕하세요,감사합니다"));
    EXPECT_EQ(t.memo(smsmsg::Text), QStringLiteral(" 안녕하세요 \n\n감사합니다"));
    EXPECT_EQ(control<QLabel>(&list, "LabelRecord")->text(), "1 / 1");
    EXPECT_EQ(previews(&list).value(0), QStringLiteral(" 안녕하세요 \n\n감사합니다"));

    // Changing shows the stored values and writes over the same record.
    whenModal<FormKVSMSMsgGet>([](FormKVSMSMsgGet& entry) {
        EXPECT_EQ(control<TxEdit>(&entry, "xEditGroup")->text(), QStringLiteral("인사"));
        EXPECT_EQ(control<QPlainTextEdit>(&entry, "MemoMessage")->toPlainText(),
                  QStringLiteral(" 안녕하세요 \n\n감사합니다"));
        control<QPlainTextEdit>(&entry, "MemoMessage")->setPlainText(QStringLiteral("새해 복 많이 받으세요"));
        pressKey(&entry, Qt::Key_F12);
    });
    pressKey(&list, Qt::Key_F3);
    // Still one record: the change overwrote it instead of adding another.
    ASSERT_EQ(t.recordCount(), 1u);
    EXPECT_EQ(t.trimmed(smsmsg::Summary), QStringLiteral("새해 복 많이 받으세요"));

    // Esc in the entry dialog writes nothing.
    whenModal<FormKVSMSMsgGet>([](FormKVSMSMsgGet& entry) {
        control<QPlainTextEdit>(&entry, "MemoMessage")->setPlainText(QStringLiteral("버려질 글"));
        pressKey(&entry, Qt::Key_Escape);
    });
    pressKey(&list, Qt::Key_F3);
    EXPECT_EQ(t.memo(smsmsg::Text), QStringLiteral("새해 복 많이 받으세요"));

    // Answering No to the delete question keeps the record.
    messages.queueAnswer(false);
    pressKey(&list, Qt::Key_F4);
    EXPECT_EQ(messages.lastText(), QStringLiteral("메시지 그룹 : 인사\r\r메시지 내용 : 새해 복 많이 받으세요\r\r\r"
                                                  " 확실히 삭제하겠습니까 ?"));
    EXPECT_EQ(t.recordCount(), 1u);
    // The select button closes the list as Accepted and leaves the current memo in SelectedText.
    ASSERT_TRUE(click(&list, "자료선택[F12]"));
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.SelectedText, QStringLiteral("새해 복 많이 받으세요"));
}

// With five records the previews show the current one and those after it, blanks after the end;
// deleting moves on to the next record, and deleting the last moves back.
TEST_F(SmsMessages, PreviewsShowTheRecordAndThoseAfterItToTheEnd)
{
    for (const char* group : {"가", "나", "다", "라", "마"})
        add(QString::fromUtf8(group), QStringLiteral("%1 글").arg(QString::fromUtf8(group)));
    FormKVSMSMessage list;
    list.show();
    EXPECT_EQ(previews(&list), (QStringList{"가 글", "나 글", "다 글", "라 글", "마 글", ""}));
    ASSERT_TRUE(click(&list, "NavigatorNext"));
    ASSERT_TRUE(click(&list, "NavigatorNext"));
    // Two Next clicks land on record 3, so the previews start there.
    EXPECT_EQ(previews(&list), (QStringList{"다 글", "라 글", "마 글", "", "", ""}));
    EXPECT_EQ(control<QLabel>(&list, "LabelRecord")->text(), "3 / 5");

    messages.queueAnswer(true);
    pressKey(&list, Qt::Key_F4);
    // Record 3 is gone, and the record after it is now current.
    EXPECT_EQ(previews(&list), (QStringList{"라 글", "마 글", "", "", "", ""}));   // on to the next one
    ASSERT_TRUE(click(&list, "NavigatorLast"));
    messages.queueAnswer(true);
    pressKey(&list, Qt::Key_F4);
    // The last record was deleted, so the one before it becomes current.
    EXPECT_EQ(previews(&list), (QStringList{"라 글", "", "", "", "", ""}));   // the last one goes back

    // Leaving with Esc gives back nothing to use.
    pressKey(&list, Qt::Key_Escape);
    EXPECT_EQ(list.result(), QDialog::Rejected);
}

// With the user rights settings in place only adding is allowed: change and delete buttons are
// disabled, and F4 then neither deletes nor asks.
TEST_F(SmsMessages, TheEditButtonsFollowTheUsersRights)
{
    add(QStringLiteral("가"), QStringLiteral("글"));
    // The LOG folder must exist before the user settings file can be written there.
    ASSERT_TRUE(QDir().mkpath(dataDir() + "/LOG"));
    ASSERT_TRUE(IniFile(dataDir() + "/LOG/KVUSER.INI").writeString("PASS", "PassNoUse", "N"));
    ASSERT_TRUE(IniFile(programDir() + "/LOG/KVSTRING.INI").writeStrings(
        {{"PASS", "ADD", "Y"}, {"PASS", "REP", "N"}, {"PASS", "DEL", "N"}}));
    FormKVSMSMessage list;
    list.show();
    EXPECT_TRUE(control<QPushButton>(&list, "신규입력[F2]")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(&list, "자료수정[F3]")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(&list, "자료삭제[F4]")->isEnabled());
    pressKey(&list, Qt::Key_F4);
    EXPECT_EQ(list.table().recordCount(), 1u);
    EXPECT_EQ(messages.count(), 0);
}

// ---- the phone-list import ----

const char* const kPhoneSheet = "import sys, openpyxl\n"
                                "wb = openpyxl.Workbook()\n"
                                "ws = wb.active\n"
                                "ws.append(['휴대폰', '고객명'])\n"
                                "ws.append([' 010-1111-2222 ', '김철수'])\n"
                                "for i in range(3, 7):\n"
                                "    ws.append(['010-3333-%04d' % i, '고객%d' % i])\n"
                                "ws.append(['010-1111-2222', '김철수'])\n"
                                "ws.append([None, '번호없음'])\n"
                                "wb.save(sys.argv[1])\n";

// An unreadable file shows its notice and leaves the import window open and usable; a good
// workbook accepts the dialog with every row, title row included; Esc leaves Loaded false.
TEST_F(SmsMessages, ImportReadsEveryRowAndAnUnreadableFileLeavesTheButtonsWorking)
{
    const QString bad = programDir() + "/broken.xlsx";
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    const QString good = programDir() + "/phones.xlsx";
    test::runPython(QString::fromUtf8(kPhoneSheet), {good});
    QString answer = bad;
    // The picker returns the current value of answer, captured by reference, so changing answer
    // changes the next pick.
    ScopedFilePicker picker([&](const FileRequest&) { return answer; });

    FormKVSMSExcel import;
    import.show();
    pressKey(&import, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kSmsWorkbookUnreadable));
    EXPECT_TRUE(import.isVisible());
    EXPECT_FALSE(import.Loaded);
    EXPECT_TRUE(control<QPushButton>(&import, "취소[Esc]")->isEnabled());

    answer = good;
    ASSERT_TRUE(click(&import, "엑셀불러오기[F12]"));
    EXPECT_TRUE(import.Loaded);
    EXPECT_EQ(import.result(), QDialog::Accepted);
    // Eight rows: the title, five numbers, the repeat and the row without a phone, which is kept
    // with an empty phone.
    ASSERT_EQ(import.Rows.size(), 8);
    EXPECT_EQ(import.Rows[0], qMakePair(QStringLiteral("휴대폰"), QStringLiteral("고객명")));   // the title row too
    // The spaces around the first phone are trimmed.
    EXPECT_EQ(import.Rows[1].first, "010-1111-2222");
    EXPECT_EQ(import.Rows[7], qMakePair(QString(), QStringLiteral("번호없음")));

    FormKVSMSExcel cancelled;
    cancelled.show();
    pressKey(&cancelled, Qt::Key_Escape);
    EXPECT_FALSE(cancelled.Loaded);
}

// openpyxl stores formulas without a computed result, so rows whose phone or name is such a
// formula are dropped and listed by spreadsheet row and column; the formula in the unused third
// column does not matter.
TEST_F(SmsMessages, ARowWhosePhoneOrNameIsAFormulaWithoutItsResultIsLeftOutAndNamed)
{
    const QString sheet = programDir() + "/formulas.xlsx";
    test::runPython(QStringLiteral("import sys, openpyxl\n"
                                   "wb = openpyxl.Workbook()\n"
                                   "ws = wb.active\n"
                                   "ws.append(['010-1111-2222', '김철수'])\n"
                                   "ws.append(['=\"010-\"&\"3333-4444\"', '이영희'])\n"
                                   "ws.append(['010-5555-6666', '=\"박\"&\"민수\"'])\n"
                                   "ws.append(['010-7777-8888', '최수정', '=1+1'])\n"
                                   "wb.save(sys.argv[1])\n"),
                    {sheet});
    ScopedFilePicker picker([&](const FileRequest&) { return sheet; });
    FormKVSMSExcel import;
    import.show();
    pressKey(&import, Qt::Key_F12);
    EXPECT_TRUE(import.Loaded);
    EXPECT_EQ(import.Rows, (QVector<QPair<QString, QString>>{{"010-1111-2222", "김철수"}, {"010-7777-8888", "최수정"}}));
    const QString why = QStringLiteral(" 수식의 결과를 읽을 수 없습니다 (엑셀에서 열어 .xlsx 형식으로 저장한 뒤 다시 가져오십시오).");
    EXPECT_EQ(messages.lastText(), QStringLiteral("다음 2개 행은 목록에 넣지 않았습니다:\r엑셀 2행: A열") + why
                                       + QStringLiteral("\r엑셀 3행: B열") + why);
}

// ---- the Munjane window with these windows ----

class MunjaneWithMessages : public SmsMessages {
protected:
    // The local server answers the login, balance, upload and send pages, and the program's user
    // settings point the account and site at it.
    void SetUp() override
    {
        SmsMessages::SetUp();
        server.reply("/csmember/Login_proc.asp", "1|A7");
        server.reply("/csmember/CashCheck_proc.asp", "1|10000|18.5|40|200|3");
        server.reply("/csmember/csUpload.asp", "1|up.jpg");
        server.reply("/csmember/SendMsg_Proc.asp", "1|ok|0");
        ASSERT_TRUE(programUserIni().writeStrings(
            {{"SMS", "User5ID", "me"}, {"SMS", "User5Pass", "pw"}, {"WEB", "MunjaneSite", server.base()}}));
    }
    LocalHttpServer server;
};

// Saving stores the memo as a message record; taking it back shows the list, where Esc keeps the
// text being written and Return replaces it with the saved text, blank line included.
TEST_F(MunjaneWithMessages, SavedMessagesGoBothWays)
{
    FormKVSmsMunjane window;
    window.show();
    auto* memo = control<QPlainTextEdit>(&window, "MemoMessage");
    memo->setPlainText(QStringLiteral("봄맞이 세일\n  \n전 품목 20%"));
    ASSERT_TRUE(click(&window, "문장저장하기"));
    memo->setPlainText(QStringLiteral("쓰던 글"));

    // Esc in the list keeps the text being written.
    whenModal<FormKVSMSMessage>([](FormKVSMSMessage& list) { pressKey(&list, Qt::Key_Escape); });
    ASSERT_TRUE(click(&window, "문장가져오기"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("쓰던 글"));

    whenModal<FormKVSMSMessage>([](FormKVSMSMessage& list) {
        // The list's summary skips the blank middle line.
        EXPECT_EQ(list.table().trimmed(smsmsg::Summary), QStringLiteral("봄맞이 세일,전 품목 20%"));
        pressKey(&list, Qt::Key_Return);
    });
    ASSERT_TRUE(click(&window, "문장가져오기"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("봄맞이 세일\n  \n전 품목 20%"));
}

// Importing the phone sheet gives seven entries with the earlier copy of the repeated number
// marked; F4 in the list excludes an entry; a list past capacity is cut and the overflow counted.
TEST_F(MunjaneWithMessages, AnImportedListMarksTheEarlierDuplicateAndStopsAtTheCapacity)
{
    const QString sheet = programDir() + "/phones.xlsx";
    test::runPython(QString::fromUtf8(kPhoneSheet), {sheet});
    ScopedFilePicker picker([&](const FileRequest&) { return sheet; });
    FormKVSmsMunjane window;
    window.show();
    whenModal<FormKVSMSExcel>([](FormKVSMSExcel& import) { pressKey(&import, Qt::Key_F12); });
    ASSERT_TRUE(click(&window, "엑셀불러오기"));
    auto* names = control<QListWidget>(&window, "ListBoxNames");
    // Eight rows minus the one without a phone; the title row becomes entry 1.
    ASSERT_EQ(names->count(), 7);   // the row without a phone is no entry
    EXPECT_EQ(names->item(1)->text(), QStringLiteral("*    2)  010-1111-2222   김철수"));
    EXPECT_EQ(names->item(6)->text(), QStringLiteral("     7)  010-1111-2222   김철수"));
    // The "to" field becomes the group heading with the entry count.
    EXPECT_EQ(control<TxEdit>(&window, "xEditTo")->text(), QStringLiteral("단체발송(7)"));
    EXPECT_EQ(window.engine().recipients().DupCount, 1);
    names->setFocus();
    names->setCurrentRow(1);
    test::keyTo(names, Qt::Key_F4);   // the list's "발송대상에서 제외/제외취소"
    EXPECT_EQ(names->item(1)->text(), QStringLiteral("x    2)  010-1111-2222   김철수"));
    EXPECT_EQ(window.engine().recipients().ExcludeCount, 1);

    // The hook stands in for the import dialog and hands back capacity + 2 rows.
    window.onImportPhones = [](QVector<QPair<QString, QString>>& rows) {
        rows.resize(kSmsCapacity + 2);
        for (int i = 0; i < rows.size(); ++i)
            rows[i] = {QStringLiteral("010-%1").arg(i), QString()};
        return true;
    };
    ASSERT_TRUE(click(&window, "엑셀불러오기"));
    EXPECT_EQ(names->count(), kSmsCapacity);
    // The notice quotes the capacity and the two rows left out.
    EXPECT_EQ(messages.lastText(), QStringLiteral("단체발송은 최대 69999건까지 가능합니다.\r\r"
                                                  "2건은 발송목록에서 제외되었습니다."));
}

// Choosing a photo marks the button, selects MMS and shows the picture; sending uploads it once
// and names the uploaded file in the send; cancelling the choice removes the photo and returns to
// SMS.
TEST_F(MunjaneWithMessages, APhotoIsChosenShownAndSentAsMms)
{
    const QString photo = programDir() + "/photo.jpg";
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(photo, "JPG"));
    QString answer = photo;
    FileRequest asked;
    // Keeps the request so the file filter offered can be checked.
    ScopedFilePicker picker([&](const FileRequest& r) {
        asked = r;
        return answer;
    });
    FormKVSmsMunjane window;
    window.show();
    ASSERT_TRUE(click(&window, "StaticTextPic"));
    EXPECT_TRUE(asked.filter.contains("*.JPG"));
    EXPECT_EQ(control<QPushButton>(&window, "StaticTextPic")->text(), QStringLiteral("사진첨부(1)"));
    EXPECT_TRUE(control<QRadioButton>(&window, "RadioButtonMMS")->isChecked());
    EXPECT_FALSE(control<QLabel>(&window, "Image1")->pixmap().isNull());
    EXPECT_TRUE(control<QLabel>(&window, "Image1")->isVisible());

    control<TxEdit>(&window, "xEditTo")->setText("010-1234-5678");
    control<TxEdit>(&window, "xEditFrom")->setText("02-555-0000");
    control<TxEdit>(&window, "xEditHead")->setText(QStringLiteral("안내"));
    control<QPlainTextEdit>(&window, "MemoMessage")->setPlainText(QStringLiteral("사진 보냅니다"));
    control<QRadioButton>(&window, "RadioButtonMMS")->setChecked(true);
    ASSERT_TRUE(click(&window, "SpeedButtonSendOK"));
    EXPECT_EQ(server.requestsTo("/csmember/csUpload.asp").size(), 1);
    const auto sends = server.requestsTo("/csmember/SendMsg_Proc.asp");
    ASSERT_EQ(sends.size(), 1);
    // The sent file name is the one the server's upload reply gave.
    EXPECT_TRUE(sends[0].body.contains("sFile=up.jpg&sKind=MMS")) << sends[0].body.toStdString();
    EXPECT_EQ(messages.lastText(), QStringLiteral("MMS 전송을 완료하였습니다"));

    // Cancelling the choice takes the photo off.
    answer.clear();
    // An empty answer acts as a cancelled choice.
    ASSERT_TRUE(click(&window, "StaticTextPic"));
    EXPECT_EQ(control<QPushButton>(&window, "StaticTextPic")->text(), QStringLiteral("사진첨부"));
    EXPECT_TRUE(control<QRadioButton>(&window, "RadioButtonSMS")->isChecked());
    EXPECT_TRUE(control<QListWidget>(&window, "ListBoxNames")->isVisible());
}

} // namespace
} // namespace nq
