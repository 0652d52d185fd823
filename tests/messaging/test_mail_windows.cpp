// The e-mail windows driven by real keys and clicks, sending to a real SMTP server on
// 127.0.0.1 (aiosmtpd).
#include "common/data/excel_export.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "common/data/customer_tables.h"
#include "common/data/mail_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "messaging/form_kv_mail_help.h"
#include "messaging/form_kv_mail_message.h"
#include "messaging/form_kv_mail_send.h"
#include "messaging/mail_sending.h"
#include "platform/clock.h"
#include "platform/shell_service.h"
#include "platform/text.h"
#include "platform/workbook_reader.h"
#include "support/smtp_peer.h"
#include "support/table_fixture.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"
#include "support/workbook_fixtures.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace nq {
namespace {

using test::click;
using test::control;
using test::pressKey;

// Sets the text of the TxEdit with this object name inside w.
void fill(QWidget* w, const char* name, const QString& text)
{
    control<TxEdit>(w, name)->setText(text);
}

TEST(MailWindows, AccountDialogTestsTheBoxesAndEscSavesThem)
{
    test::TempProgramFolder folder;
    test::SmtpPeer peer;
    MessageRecorder messages;
    RecordingShellService shell;
    FormKVMailHelp dialog;
    dialog.show();
    // A fresh dialog shows the default password before anything is typed.
    EXPECT_EQ(control<TxEdit>(&dialog, "xEditMail_Pass")->text(), "4627");

    fill(&dialog, "xEditMail_Site", "127.0.0.1");
    fill(&dialog, "xEditMail_Port", QString::number(peer.port()));
    fill(&dialog, "xEditMail_User", "mailer");
    fill(&dialog, "xEditMail_Pass", "secret");
    fill(&dialog, "xEditMail_Addr", "shop@example.com");
    control<QPlainTextEdit>(&dialog, "MemoTest")->setPlainText("<p>시험 & 확인 #1</p>");

    // The SMTP button sends the memo as a test letter using the boxes as typed: nothing was saved
    // yet, and the letter still reached the peer on its port.
    ASSERT_TRUE(click(&dialog, "SMTP 방식"));
    EXPECT_EQ(messages.lastText(), "성공적으로 메일을 보냈습니다");
    ASSERT_EQ(peer.messages().size(), 1);
    EXPECT_EQ(peer.messages()[0]["from"].toString(), "shop@example.com");

    fill(&dialog, "xEditMail_Pass", "wrong");
    ASSERT_TRUE(click(&dialog, "SMTP 방식"));
    // A failed sign-in shows a message starting with "실패 : " that never contains the typed
    // password, and no second letter arrives.
    EXPECT_TRUE(messages.lastText().startsWith("실패 : ")) << messages.lastText().toStdString();
    EXPECT_FALSE(messages.lastText().contains("wrong"));
    EXPECT_EQ(peer.messages().size(), 1);

    // The mail-program button hands a mailto link to the shell, addressed to the typed sender. The
    // memo comes back whole from the Body item, with its '&', '#' and spaces intact.
    ASSERT_TRUE(click(&dialog, "아웃룩(OutLook) 방식"));
    ASSERT_EQ(shell.requests.size(), 1);
    const QUrl link(shell.requests[0].target);
    EXPECT_EQ(link.path(), "shop@example.com");
    EXPECT_EQ(QUrlQuery(link).queryItemValue("Body", QUrl::FullyDecoded), "<p>시험 & 확인 #1</p>");

    // Esc accepts the dialog and saves the boxes. The last typed password goes to the secret
    // store, so the INI keeps Pass empty, while the site is written in plain text.
    pressKey(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const QString ini = fromCp949(folder.readFile("LOG/KVUSER.INI"));
    EXPECT_TRUE(ini.contains("Pass=\r\n")) << ini.toStdString();   // the password is in the secret store
    EXPECT_FALSE(ini.contains("wrong"));
    EXPECT_EQ(LoadMailAccount().pass, "wrong");
    EXPECT_TRUE(ini.contains("Site=127.0.0.1"));
}

// Gives each test a data folder with empty KVMAIL.DBF and NQM.DBF tables. It also holds recorders
// for message boxes and shell requests, which the tests read afterwards.
class MailSendWindow : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVMAIL.DBF"), mailTemplateFields());
        test::createTable(dataFile("NQM.DBF"), nqmFields());
    }
    MessageRecorder messages;
    RecordingShellService shell;
};

TEST_F(MailSendWindow, ThreeRecipientsOneRefusedOpensTheLog)
{
    test::SmtpPeer peer;
    ASSERT_TRUE(SaveMailAccount({"127.0.0.1", QString::number(peer.port()), "mailer", "secret", "shop@example.com"}));
    FormKVMailSend window;
    // Mode "P" puts the single address and name given here into the first grid row.
    window.Mode = "P";
    window.EMail = "kim@example.com";
    window.Name = "김철수";
    window.show();
    QTableWidget* grid = window.grid();
    // The grid always has 998 rows. Each is numbered right-aligned in five characters.
    ASSERT_EQ(grid->rowCount(), 998);
    EXPECT_EQ(grid->item(0, 0)->text(), "    1");
    grid->item(1, 1)->setText("refused@example.com");
    grid->item(1, 2)->setText("박영희");
    grid->item(2, 1)->setText("lee@example.com");
    grid->item(2, 2)->setText("이순신");
    control<TxEdit>(&window, "xEditTitle")->setText("행사 안내");
    control<QPlainTextEdit>(&window, "MemoMail")->setPlainText("<p>안녕하세요</p>");

    ASSERT_TRUE(click(&window, "SMTP 메일전송"));
    // Three addresses give two letters, because the server refuses row 2's address.
    EXPECT_EQ(peer.messages().size(), 2);
    ASSERT_EQ(shell.requests.size(), 1);
    // After a run with a refusal, the failure log is handed to the shell to open as a document.
    EXPECT_EQ(shell.requests[0].kind, RecordingShellService::Request::Document);
    QFile file(mailFailureLogPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(shell.requests[0].target, mailFailureLogPath());
    const QString log = fromCp949(file.readAll());
    EXPECT_EQ(log.count("[실패] "), 1);
    // 998 rows minus the 3 filled ones leave 995 blank.
    EXPECT_TRUE(log.contains("2명에게 성공적으로 메일을 보냈습니다\r\n실패 : 1\r\n공백 : 995"));
    EXPECT_EQ(messages.texts(), QStringList{"2명에게 성공적으로 메일을 보냈습니다\r\n실패 : 1\r\n공백 : 995"});

    // No program opens the log: the summary says where it is.
    shell.result = false;
    messages.clear();
    // The click succeeding shows the send buttons are enabled again after the first run.
    EXPECT_TRUE(click(&window, "SMTP 메일전송"));   // the buttons are back
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("2명에게 성공적으로 메일을 보냈습니다\r\n실패 : 1")) << messages.lastText().toStdString();
    // When the log cannot be opened, the summary itself names the log's path with native
    // separators.
    EXPECT_TRUE(messages.lastText().contains(QDir::toNativeSeparators(mailFailureLogPath())));
}

TEST_F(MailSendWindow, DataSetRowsWithoutAddressLeaveNoGap)
{
    QtTable nqm;
    ASSERT_TRUE(OpenTableNQM(QString(), nqm, true, false));
    const char* rows[][2] = {{"가", "a@x.kr"}, {"나", "no address"}, {"다", ""}, {"라", "d@x.kr"}};
    // Four records: "나" has text but no address, and "다" has an empty one.
    for (const auto& r : rows) {
        ASSERT_TRUE(nqm.append());
        ASSERT_TRUE(nqm.setText("KVM01", r[0]));
        ASSERT_TRUE(nqm.setText("KVM18", r[1]));
        ASSERT_TRUE(nqm.unlockRecord());
        ASSERT_TRUE(nqm.commit());
    }
    FormKVMailSend window;
    // Mode "A" fills the grid from DataSet, using Name and EMail as the field names to read.
    window.Mode = "A";
    window.Name = "KVM01";
    window.EMail = "KVM18";
    window.DataSet = &nqm;
    window.show();
    QTableWidget* grid = window.grid();
    EXPECT_EQ(grid->rowCount(), 998);
    EXPECT_EQ(grid->item(0, 1)->text().trimmed(), "a@x.kr");
    // Records without an address are skipped, so "라" lands in grid row 1 with number 2 and leaves
    // no gap.
    EXPECT_EQ(grid->item(1, 0)->text(), "    2");
    EXPECT_EQ(grid->item(1, 1)->text().trimmed(), "d@x.kr");
    EXPECT_EQ(grid->item(1, 2)->text().trimmed(), "라");
    EXPECT_EQ(grid->item(2, 1)->text(), "");
    // After the grid is filled, the table's controls are enabled again.
    EXPECT_FALSE(nqm.controlsDisabled());

    // The mail-program link carries the first 90 rows as blind copies, each a text.
    control<QPlainTextEdit>(&window, "MemoMail")->setPlainText("A & B ?cc=x@y.z #1 100%");
    ASSERT_TRUE(click(&window, "아웃룩(OutLook) 방식"));
    ASSERT_EQ(shell.requests.size(), 1);
    const QUrlQuery query{QUrl(shell.requests[0].target)};
    EXPECT_EQ(query.queryItemValue("Body", QUrl::FullyDecoded), "A & B ?cc=x@y.z #1 100%");
    const QString bcc = query.queryItemValue("bcc", QUrl::FullyDecoded);
    EXPECT_EQ(bcc.count(';'), 90);
    EXPECT_TRUE(bcc.startsWith("a@x.kr;d@x.kr;;"));
    // The "?cc=" inside the body stays part of Body and produces no cc item.
    EXPECT_FALSE(query.hasQueryItem("cc"));
}

TEST_F(MailSendWindow, TemplatesKeepTheLetterUnlessOneIsChosen)
{
    FormKVMailSend window;
    window.show();
    auto* memo = control<QPlainTextEdit>(&window, "MemoMail");
    memo->setPlainText("  \n ");
    // A memo holding only spaces and line breaks counts as empty and is refused.
    ASSERT_TRUE(click(&window, "메일양식 저장하기"));
    EXPECT_EQ(messages.lastText(), "메모창의 내용이 비워있으므로 저장이 안됩니다.");

    memo->setPlainText("<p>쓰던 편지</p>");
    control<TxEdit>(&window, "xEditTitle")->setText("제목");
    // Saving writes one KVMAIL record with the title and the memo as its body.
    ASSERT_TRUE(click(&window, "메일양식 저장하기"));
    QtTable kvmail;
    ASSERT_TRUE(OpenTableKVMAIL(dataDir(), kvmail, true, false));
    EXPECT_EQ(kvmail.recordCount(), 1u);
    ASSERT_TRUE(kvmail.goTop());
    EXPECT_EQ(kvmail.trimmed(kvmail::Title), "제목");
    EXPECT_EQ(kvmail.memo(kvmail::Body), "<p>쓰던 편지</p>");

    // onPickTemplate decides the pick. Returning false, as Esc in the list does, must leave the
    // letter already in the memo untouched.
    window.onPickTemplate = [](QString&, QString&) { return false; };   // Esc in the list
    ASSERT_TRUE(click(&window, "메일양식 가져오기"));
    EXPECT_EQ(memo->toPlainText(), "<p>쓰던 편지</p>");
    window.onPickTemplate = [](QString& title, QString& body) {
        title = "양식";
        body = "<p>양식 본문</p>";
        return true;
    };
    // Returning true replaces the memo with the body that was handed back.
    ASSERT_TRUE(click(&window, "메일양식 가져오기"));
    EXPECT_EQ(memo->toPlainText(), "<p>양식 본문</p>");
}

TEST_F(MailSendWindow, TemplateListGivesALetterOnlyWhenOneIsChosen)
{
    {
        FormKVMailMessage list;
        list.show();
        // With no templates in the table, selecting rejects the dialog.
        ASSERT_TRUE(click(&list, "선택[F12]"));   // nothing to choose
        EXPECT_EQ(list.result(), QDialog::Rejected);
    }
    {
        QtTable kvmail;
        ASSERT_TRUE(OpenTableKVMAIL(dataDir(), kvmail, true, false));
        ASSERT_TRUE(kvmail.append());
        ASSERT_TRUE(kvmail.setText(kvmail::Group, "안내"));
        // The title is stored with spaces around it; choosing it must hand it back trimmed.
        ASSERT_TRUE(kvmail.setText(kvmail::Title, "  연말 인사  "));
        ASSERT_TRUE(kvmail.setMemo(kvmail::Body, "<p>감사합니다</p>"));
        ASSERT_TRUE(kvmail.unlockRecord());
        ASSERT_TRUE(kvmail.commit());
    }
    {
        FormKVMailMessage list;
        list.show();
        // On opening, the list shows the body of the current record.
        EXPECT_EQ(control<QPlainTextEdit>(&list, "MemoMem")->toPlainText(), "<p>감사합니다</p>");
        pressKey(&list, Qt::Key_Escape);
        EXPECT_EQ(list.result(), QDialog::Rejected);
        // Esc rejects the dialog and leaves TemplateBody empty.
        EXPECT_EQ(list.TemplateBody, "");
    }
    FormKVMailMessage list;
    list.show();
    ASSERT_TRUE(click(&list, "선택[F12]"));
    EXPECT_EQ(list.result(), QDialog::Accepted);
    EXPECT_EQ(list.TemplateTitle, "연말 인사");
    EXPECT_EQ(list.TemplateBody, "<p>감사합니다</p>");
}

TEST_F(MailSendWindow, AddressesGoToAWorkbookAndComeBack)
{
    // The fixed clock makes the proposed file name carry 24-05-01.
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 1), QTime(9, 0)));
    FormKVMailSend window;
    window.Mode = "P";
    window.EMail = "kim@example.com";
    window.Name = "=김철수";
    window.show();
    QString target;
    // The picker answers every request with target; an empty target acts as a cancel.
    ScopedFilePicker picker([&](const FileRequest& r) {
        if (r.kind == FileRequest::Save) {
            EXPECT_EQ(r.proposal, programDir() + "/DOC/MAIL--24-05-01.xlsx");
        }
        return target;
    });
    // Cancelling writes nothing and shows no message.
    ASSERT_TRUE(click(&window, "엑셀로 메일주소 저장하기"));   // cancelled: nothing written
    EXPECT_TRUE(messages.texts().isEmpty());

    target = programDir() + "/DOC/MAIL--24-05-01.xlsx";
    // Answers yes to the open-now question, so the shell gets exactly one request, for the written
    // file.
    messages.queueAnswer(true);
    ASSERT_TRUE(click(&window, "엑셀로 메일주소 저장하기"));
    EXPECT_EQ(messages.lastText(), "작업을 정상적으로 완료하였습니다.\r\r" + target + " 엑셀파일을 지금 열어보겠습니까 ?");
    ASSERT_EQ(shell.requests.size(), 1);
    EXPECT_EQ(shell.requests[0].target, target);
    const WorkbookSheet sheet = ReadFirstSheet(target);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    // 999 rows: the heading plus all 998 grid rows. Rows with only a number are written too, as
    // row 998 shows.
    ASSERT_EQ(sheet.rows.size(), 999);   // the whole grid: every row has its number
    EXPECT_EQ(sheet.rows[0], (QStringList{"순번", "이메일", "이름"}));
    // The name "=김철수" comes back as " =김철수", with a space before the equals sign.
    EXPECT_EQ(sheet.rows[1], (QStringList{"1", "kim@example.com", " =김철수"}));
    EXPECT_EQ(sheet.rows[998], QStringList{"998"});

    const QString other = dataFile("list.xlsx");
    // The file's own number "7" is not kept: the grid renumbers, and the second row has an address
    // but no name cell.
    ASSERT_TRUE(WriteExportWorkbook(other, {{"순번", "이메일", "이름"}, {"7", "a@x.kr", "가"}, {"", "b@x.kr"}}));
    target = other;
    ASSERT_TRUE(click(&window, "엑셀에서 메일주소 가져오기"));
    QTableWidget* grid = window.grid();
    EXPECT_EQ(grid->rowCount(), 998);
    EXPECT_EQ(grid->item(0, 1)->text(), "a@x.kr");
    EXPECT_EQ(grid->item(0, 2)->text(), "가");
    EXPECT_EQ(grid->item(1, 0)->text(), "    2");
    EXPECT_EQ(grid->item(1, 1)->text(), "b@x.kr");
    // Rows past those in the file are empty, and the grid keeps 998 rows.
    EXPECT_EQ(grid->item(2, 1)->text(), "");

    // A program's workbook: an address or name that is a formula without its result
    // leaves its row out, named; a formula in a column not read leaves the row in.
    const QString formulas = dataFile("formulas.xlsx");
    // openpyxl stores formulas without a computed result. Excel row 2 has one in the address
    // column, row 3 in the name column, and row 4 in the number column and in a fourth column.
    test::runPython(QStringLiteral("import sys, openpyxl\n"
                                   "wb = openpyxl.Workbook()\n"
                                   "ws = wb.active\n"
                                   "ws.append(['순번', '이메일', '이름'])\n"
                                   "ws.append(['1', '=\"kim\"&\"@x.kr\"', '김'])\n"
                                   "ws.append(['2', 'lee@x.kr', '=\"이\"&\"몽룡\"'])\n"
                                   "ws.append(['=1+2', 'park@x.kr', '박', '=NOW()'])\n"
                                   "wb.save(sys.argv[1])\n"),
                    {formulas});
    target = formulas;
    ASSERT_TRUE(click(&window, "엑셀에서 메일주소 가져오기"));
    EXPECT_EQ(grid->item(0, 1)->text(), "park@x.kr");
    EXPECT_EQ(grid->item(0, 2)->text(), "박");
    EXPECT_EQ(grid->item(1, 1)->text(), "");
    const QString why = QStringLiteral(" 수식의 결과를 읽을 수 없습니다 (엑셀에서 열어 .xlsx 형식으로 저장한 뒤 다시 가져오십시오).");
    // The notice counts the skipped rows and names each one by its Excel row and column letter,
    // with the same reason.
    EXPECT_EQ(messages.lastText(), QStringLiteral("다음 2개 행은 목록에 넣지 않았습니다:\r엑셀 2행: B열") + why
                                       + QStringLiteral("\r엑셀 3행: C열") + why);

    QFile broken(dataFile("broken.xlsx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file begins like a zip archive but holds no workbook.
    broken.write("PK\x03\x04 not a workbook");
    broken.close();
    target = broken.fileName();
    ASSERT_TRUE(click(&window, "엑셀에서 메일주소 가져오기"));
    // The open fails with this notice, and the grid keeps the rows from the previous import.
    EXPECT_EQ(messages.lastText(), "엑셀(Excel)이 설치되어있지 않거나 파일을 열수 없습니다.");
    EXPECT_EQ(grid->item(0, 1)->text(), "park@x.kr");
}

} // namespace
} // namespace nq
