// Every place a box's text leaves for a peer, a table or a file, with characters code
// page 949 cannot hold (they would arrive or come back as '?'): the SMS window's send
// (to a local vendor peer), its 문장저장하기 and its kept message, the saved-message
// editor, the mail window's template and kept letter, the label sender's address,
// a settings file and a memo file. Each is refused with a message naming the box
// and the characters; nothing is sent or written, and the text stays on screen.
#include "messaging/form_kv_dm_set.h"
#include "messaging/form_kv_mail_send.h"
#include "messaging/form_kv_sms_msg_get.h"
#include "messaging/form_kv_sms_munjane.h"

#include "common/data/mail_tables.h"
#include "common/data/qt_table.h"
#include "common/data/sms_tables.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"
#include "support/local_http_server.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

using namespace nq;
using nq::test::click;
using nq::test::control;

namespace {

const QString kForeign = QStringLiteral("감사합니다✓ 좋은 하루😀 𠀀 끝");
const QString kNamed = QStringLiteral(": ✓ 😀 𠀀");

class TextExits : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVSMS.DBF"), smsMessageFields());
        test::createTable(dataFile("KVMAIL.DBF"), mailTemplateFields());
        server.reply("/csmember/Login_proc.asp", "1|A7");
        server.reply("/csmember/CashCheck_proc.asp", "1|10000|18.5|40|200|3");
        server.reply("/csmember/SendMsg_Proc.asp", "1|ok|0");
        IniFile user(settingsFile(QStringLiteral("KVUSER.INI")));
        ASSERT_TRUE(user.writeStrings({{"SMS", "User5ID", "me"}, {"SMS", "User5Pass", "pw"},
                                       {"WEB", "MunjaneSite", server.base()}}));
    }

    int rows(const char* file)
    {
        QtTable t;
        t.setFolder(dataDir());
        t.setTableName(QString::fromLatin1(file));
        EXPECT_TRUE(t.open().ok());
        return int(t.recordCount());
    }

    // The one message said, naming the box; then none more.
    void expectRefused(const QString& box, const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_EQ(messages.count(), 1) << messages.texts().join(u'|').toStdString();
        EXPECT_TRUE(messages.lastText().startsWith(box + QStringLiteral("에 "))) << messages.lastText().toStdString();
        EXPECT_TRUE(messages.lastText().contains(kNamed)) << messages.lastText().toStdString();
        messages.clear();
    }

    LocalHttpServer server;
    MessageRecorder messages;
};

} // namespace

TEST_F(TextExits, TextTheCodePageCannotHoldLeavesNowhereAndStaysOnScreen)
{
    int exits = 0;
    // The SMS window: its send, its saved message, its kept message.
    {
        FormKVSmsMunjane window;
        window.show();
        messages.clear();
        control<TxEdit>(&window, "xEditTo")->setText(QStringLiteral("010-9999-0001"));
        control<TxEdit>(&window, "xEditFrom")->setText(QStringLiteral("02-555-0000"));
        auto* memo = control<QPlainTextEdit>(&window, "MemoMessage");
        memo->setPlainText(kForeign);
        ASSERT_TRUE(click(&window, "SpeedButtonSendOK"));
        expectRefused(QStringLiteral("메시지"), "sent");
        EXPECT_TRUE(server.requestsTo("/csmember/SendMsg_Proc.asp").isEmpty());
        ++exits;

        memo->setPlainText(QStringLiteral("안내"));
        auto* title = control<TxEdit>(&window, "xEditHead");
        title->setText(QStringLiteral("제목✓😀𠀀"));
        ASSERT_TRUE(click(&window, "SpeedButtonSendOK"));
        expectRefused(QStringLiteral("문자제목"), "title sent");
        EXPECT_TRUE(server.requestsTo("/csmember/SendMsg_Proc.asp").isEmpty());
        title->clear();
        ++exits;

        memo->setPlainText(kForeign);
        ASSERT_TRUE(click(&window, "SpeedButtonSave"));
        expectRefused(QStringLiteral("메시지"), "saved");
        EXPECT_EQ(rows("KVSMS.DBF"), 0);
        ++exits;

        control<QCheckBox>(&window, "CheckBoxSave")->setChecked(true);
        window.close();
        expectRefused(QStringLiteral("메시지"), "kept");
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(QFile::exists(settingsFile(QStringLiteral("KVSMSMSG.TXT"))));
        EXPECT_EQ(memo->toPlainText(), kForeign);
        ++exits;
        memo->setPlainText(QStringLiteral("안내"));
        window.close();
        EXPECT_EQ(messages.count(), 0);
    }
    // The saved-message editor.
    {
        QtTable table;
        ASSERT_TRUE(OpenTableKVSMS(dataDir(), table, true, false).ok());
        FormKVSMSMsgGet editor;
        editor.Table = &table;
        editor.show();
        control<QPlainTextEdit>(&editor, "MemoMessage")->setPlainText(kForeign);
        test::pressKey(&editor, Qt::Key_F12);
        expectRefused(QStringLiteral("메시지 내용"), "saved by the editor");
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(rows("KVSMS.DBF"), 0);
        ++exits;
    }
    // The mail window: its template, its kept letter.
    {
        FormKVMailSend window;
        window.show();
        auto* memo = control<QPlainTextEdit>(&window, "MemoMail");
        memo->setPlainText(kForeign);
        ASSERT_TRUE(click(&window, "메일양식 저장하기"));
        expectRefused(QStringLiteral("메일내용"), "template");
        EXPECT_EQ(rows("KVMAIL.DBF"), 0);
        ++exits;

        control<QCheckBox>(&window, "창을 닫더라도 보낼 내용을 남겨둡니다")->setChecked(true);
        window.reject();
        expectRefused(QStringLiteral("메일내용"), "kept letter");
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(QFile::exists(settingsFile(QStringLiteral("KVMAIL.TXT"))));
        ++exits;
        memo->setPlainText(QStringLiteral("안녕하세요"));
        window.reject();
    }
    // The label sender's address.
    {
        FormKVDMSet dialog;
        dialog.show();
        test::typeInto(&dialog, "xEditUser_Addr1", QStringLiteral("서울"));
        control<TxEdit>(&dialog, "xEditUser_Addr2")->setText(kForeign);
        test::pressKey(&dialog, Qt::Key_F12);
        expectRefused(QStringLiteral("두번째줄"), "label sender");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(QFile::exists(settingsFile(QStringLiteral("KVDM.INI"))));
        ++exits;
    }
    // The files beneath every window: a settings file and a memo file.
    {
        IniFile ini(settingsFile(QStringLiteral("TEST.INI")));
        ASSERT_TRUE(ini.writeString("A", "B", "가").ok());
        const xb::Status refused = ini.writeStrings({{"A", "B", "나"}, {"A", "C", kForeign}});
        EXPECT_EQ(refused.kind(), xb::ErrorKind::BadInput);
        EXPECT_TRUE(QString::fromStdString(refused.message()).contains(QStringLiteral("C 에 저장할 수 없는 문자가 있습니다")));
        EXPECT_EQ(ini.readString("A", "B", {}), QStringLiteral("가"));
        ++exits;
        const QString memo = dataFile(QStringLiteral("MEMO/T.TXT"));
        EXPECT_EQ(SaveMemoFile(QStringList{kForeign}, memo).kind(), xb::ErrorKind::BadInput);
        EXPECT_FALSE(QFile::exists(memo));
        ++exits;
    }
    std::cout << "[ walked ] " << exits << " text exits beside the tables\n";
}
