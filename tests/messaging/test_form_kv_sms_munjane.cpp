// The Munjane window filled by the dispatcher and sending through a local server.
#include "messaging/form_kv_sms_munjane.h"

#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "messaging/tx_sms_dispatch.h"
#include "platform/clock.h"
#include "support/local_http_server.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace nq;
using nq::test::click;
using nq::test::control;

TEST(FormKVSmsMunjane, AJobFillsTheWindowWhichLogsInAndSends)
{
    test::TempProgramFolder root;
    LocalHttpServer server;
    // The second field of the login reply, A7, is what later appears as cid in the send request.
    server.reply("/csmember/Login_proc.asp", "1|A7");
    server.reply("/csmember/CashCheck_proc.asp", "1|10000|18.5|40|200|3");
    server.reply("/csmember/SendMsg_Proc.asp", "1|ok|0");
    // OKTele=Y makes UserTele the default sender number, so xEditFrom shows 02-555-0000.
    root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nUser5ID=me\r\nUser5Pass=pw\r\nOKTele=Y\r\nUserTele=02-555-0000\r\n"
                                     "[WEB]\r\nMunjaneSite=" + server.base().toLatin1() + "\r\n");
    // The clock is fixed so that any date the send carries does not depend on when the test runs.
    ScopedFixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    MessageRecorder messages;
    FormKVSmsMunjane window;
    // Without this registration SendSms would not reach this window.
    window.registerWithDispatcher();

    TxSMS job;
    job.Mode = QStringLiteral("P");
    job.Name = QStringLiteral("홍길동");
    job.Phone = QStringLiteral("010-1234-5678");
    // The job alone opens and fills the window and logs in once. Nothing has been sent yet at this
    // point.
    EXPECT_EQ(SendSms(job), 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(control<TxEdit>(&window, "xEditTo")->text(), "010-1234-5678");
    EXPECT_EQ(control<TxEdit>(&window, "xEditFrom")->text(), "02-555-0000");
    EXPECT_EQ(control<QLabel>(&window, "LabelCount")->text(), "540");
    EXPECT_EQ(control<QListWidget>(&window, "ListBoxNames")->item(0)->text(),
              QStringLiteral("     1)  010-1234-5678   홍길동"));
    EXPECT_EQ(server.requestsTo("/csmember/Login_proc.asp").size(), 1);

    control<QPlainTextEdit>(&window, "MemoMessage")->setPlainText(QStringLiteral("안내"));
    // Typing into the memo updates the count label at once, and this two-syllable text reads 4.
    EXPECT_EQ(control<QLabel>(&window, "LabelMessage")->text(), "4");
    ASSERT_TRUE(click(&window, "SpeedButtonSendOK"));
    const auto sends = server.requestsTo("/csmember/SendMsg_Proc.asp");
    ASSERT_EQ(sends.size(), 1);
    // Only the prefix is compared: after the ID, password, cid from the login reply and both
    // numbers comes a date.
    EXPECT_TRUE(sends[0].body.startsWith("sid=me&spw=pw&cid=A7&sRecv=010-1234-5678&sSend=02-555-0000&dSendDate="));
    EXPECT_EQ(messages.lastText(), QStringLiteral("SMS 전송을 완료하였습니다"));
    EXPECT_EQ(server.requestsTo("/csmember/Login_proc.asp").size(), 2); // a login before every send

    // The away alert: filled and sent at once, without a notice.
    window.close();
    // The messages are cleared so that the counts below cover only the away alert.
    messages.clear();
    TxSMS alert;
    alert.Mode = QStringLiteral("P");
    alert.Phone = QStringLiteral("010-9999-0000");
    alert.Message = QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]");
    alert.SendPhone = QStringLiteral("031-555-0000");
    // AutoSend skips the user's click. The second request to SendMsg_Proc and the empty message
    // log show that the alert was sent without a notice.
    alert.AutoSend = true;
    EXPECT_EQ(SendSms(alert), 1);
    EXPECT_EQ(server.requestsTo("/csmember/SendMsg_Proc.asp").size(), 2);
    EXPECT_EQ(messages.count(), 0);
}
