// The MSoft, Surem and Namoo windows filled by the dispatcher and driven by their
// buttons and keys: MSoft against a local HTTP server and a local FTP server, Surem
// and Namoo over scriptable component fakes, and both without their component.
#include "messaging/form_kv_sms_msoft_call.h"
#include "messaging/form_kv_sms_namoo_call.h"
#include "messaging/form_kv_sms_surem_call.h"

#include "common/settings/messages.h"
#include "common/settings/file_picker.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "messaging/tx_sms_dispatch.h"
#include "platform/clock.h"
#include "platform/shell_service.h"
#include "support/ftp_peer.h"
#include "support/local_http_server.h"
#include "support/sms_component_fakes.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace nq;
using nq::test::click;
using nq::test::control;

namespace {

// Shorthand for the text of a TxEdit found by object name.
QString text(QWidget* window, const char* name)
{
    return control<TxEdit>(window, name)->text();
}

// A single-person job (Mode "P") with a name and phone, enough for the dispatcher to open a vendor
// window.
TxSMS personJob(const QString& phone = QStringLiteral("011-234-5678"))
{
    TxSMS job;
    job.Mode = QStringLiteral("P");
    job.Name = QStringLiteral("홍길동");
    job.Phone = phone;
    return job;
}

// Component fakes that are not there, to prove that nothing is asked of them.
struct AbsentSuremSms : test::FakeSuremSms {
    bool available() const override { return false; }
};
struct AbsentNamoo : test::FakeNamoo {
    bool available() const override { return false; }
};

} // namespace

// FormKVSmsMSoftCall opened by the dispatcher logs in once on showing; the later reserved MMS send
// and the charge page reuse that login, and the photo goes to the FTP peer.
TEST(FormKVSmsMSoftCall, AJobOpensTheWindowWhichSendsAReservedPhotoWithoutLoggingInAgain)
{
    test::TempProgramFolder root;
    LocalHttpServer server;
    test::FtpPeer ftp;
    server.reply("/member/Login_proc.asp", "1");
    server.reply("/member/CashCheck_proc.asp", "10000");
    server.reply("/member/price_proc.asp", "20|50|200");
    server.reply("/sendmsg/SendMMS_Proc.asp", "1");
    // The id holds a "&" to test how the window shows it and how pages quote it.
    root.writeFile("LOG/KVUSER.INI",
                   "[SMS]\r\nSMS=4\r\nUser4ID=me&x\r\nUser4Pass=pw\r\n[WEB]\r\nMSoftSite=" + server.base().toLatin1() +
                       "\r\nMSoftFtpPort=" + QByteArray::number(ftp.port()) +
                       "\r\nMSoftFtpUser=uploader\r\nMSoftFtpPass=secret\r\n");
    const QString photo = root.path() + QStringLiteral("photo.jpg");
    QFile photoFile(photo);
    ASSERT_TRUE(photoFile.open(QIODevice::WriteOnly));
    const QByteArray bytes(2500, 'J');
    photoFile.write(bytes);
    photoFile.close();
    ScopedFixedClock clock(QDateTime(QDate(2024, 3, 1), QTime(8, 0)));
    ScopedFilePicker picker([&](const FileRequest&) { return photo; });
    RecordingShellService shell;
    MessageRecorder messages;
    FormKVSmsMSoftCall window;
    window.registerWithDispatcher();

    TxSMS job = personJob(QStringLiteral("010-1234-5678"));
    // SendSms returns 1 and the registered window is shown with the job.
    EXPECT_EQ(SendSms(job), 1);
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" 문자메시지-엠소프트"));
    EXPECT_EQ(window.width(), 558);
    // So narrow, the window is taller instead: no box or button lower than its font,
    // no caption cut.
    QApplication::processEvents();
    // Each visible line edit and button must be at least as tall as its font, and each push button
    // wide enough for its caption.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w)) && w->isVisible()) {
            EXPECT_GE(w->height(), w->fontMetrics().height()) << w->objectName().toStdString();
        }
        if (auto* b = qobject_cast<QPushButton*>(w); b && b->isVisible()) {
            EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->width()) << b->text().toStdString();
        }
    }
    // The account id is data: its "&" is shown, not taken for a shortcut mark.
    EXPECT_EQ(control<QGroupBox>(&window, "GroupBoxBase")->title(), QStringLiteral(" 전송정보 / me&&x"));
    EXPECT_EQ(server.requestsTo("/member/Login_proc.asp").size(), 1);
    // Cash 10000 at the SMS price of 20 gives 500 possible messages.
    EXPECT_EQ(control<QLabel>(&window, "LabelCount")->text(), "500");

    test::typeInto(&window, "xEditFrom", "02-555-0000");
    test::typeInto(&window, "xEditHead", "sale");
    test::typeInto(&window, "xEditDate", "20240305");
    test::typeInto(&window, "xEditTime", "0930");
    auto* memo = control<QPlainTextEdit>(&window, "MemoMessage");
    memo->setFocus();
    QTest::keyClicks(memo, "photo of the week");
    ASSERT_TRUE(click(&window, "StaticTextPic"));
    EXPECT_TRUE(control<QRadioButton>(&window, "RadioButtonMMS")->isChecked());
    // Turns reservation on so the typed date and time go into the send.
    ASSERT_TRUE(click(&window, "예약전송"));
    ASSERT_TRUE(click(&window, "SpeedButtonSendOK"));

    EXPECT_EQ(server.requestsTo("/member/Login_proc.asp").size(), 1); // no login before a send
    // The uploaded file is named from "test" and the fixed clock's time.
    QFile stored(ftp.home() + QStringLiteral("/test240301080000.jpg"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), bytes);
    const auto posts = server.requestsTo("/sendmsg/SendMMS_Proc.asp");
    ASSERT_EQ(posts.size(), 1);
    // The reservation goes as date and hour:minute, URL-encoded: the space as "+" and ":" as
    // "%3A".
    EXPECT_TRUE(posts[0].body.contains("&dSendDate=2024-03-05+09%3A30&sFile=test240301080000.jpg"))
        << posts[0].body.constData();
    EXPECT_EQ(messages.lastText(), QStringLiteral("MMS 전송을 완료하였습니다"));

    // The pages open for the account without a login of their own.
    ASSERT_TRUE(click(&window, "잔액충전"));
    ASSERT_EQ(shell.requests.size(), 1);
    // The id is percent-encoded in the page address, "&" becoming "%26".
    EXPECT_EQ(shell.requests[0].target, server.base() + "/payment/pay1.asp?sId=me%26x");
    EXPECT_EQ(server.requestsTo("/member/Login_proc.asp").size(), 1);
}

// Runs the same check for the Surem and Namoo windows, each built over a fake whose first login
// fails and second succeeds.
TEST(SmsVendorWindows, OnlyASuccessfulLoginSparesTheLaterSendsTheirLogin)
{
    // The showing's login fails; the automatic send must log in itself, and only once
    // that login succeeded do the sends go straight to the component.
    const struct {
        const char* vendor;
        // make builds the window and fills logins and sends with counters over the fake, which the
        // window then owns.
        std::function<std::unique_ptr<SmsVendorWindow>(std::function<int()>& logins, std::function<int()>& sends)>
            make;
    } vendors[] = {
        {"Surem",
         [](std::function<int()>& logins, std::function<int()>& sends) {
             auto sms = std::make_unique<test::FakeSuremSms>();
             test::FakeSuremSms* seen = sms.get();
             // The lambdas keep a raw pointer to the fake; it stays valid only while the window
             // that owns it lives.
             logins = [seen] { return static_cast<int>(seen->logins.size()); };
             sends = [seen] { return static_cast<int>(seen->sends.size()); };
             seen->loginCodes = {41, 1};
             auto window = std::make_unique<FormKVSmsSuremCall>(
                 nullptr, std::make_unique<SuremBackend>(std::move(sms), std::make_unique<test::FakeSuremMms>()));
             return std::unique_ptr<SmsVendorWindow>(std::move(window));
         }},
        {"Namoo",
         [](std::function<int()>& logins, std::function<int()>& sends) {
             auto api = std::make_unique<test::FakeNamoo>();
             test::FakeNamoo* seen = api.get();
             logins = [seen] { return static_cast<int>(seen->logins.size()); };
             sends = [seen] { return static_cast<int>(seen->sends.size()); };
             seen->loginAnswers = {false, true};
             auto window = std::make_unique<FormKVSmsNamooCall>(
                 nullptr, std::make_unique<NamooBackend>(std::move(api), "000", "KEY", "www.example.com"));
             return std::unique_ptr<SmsVendorWindow>(std::move(window));
         }},
    };
    for (const auto& v : vendors) {
        test::TempProgramFolder root;
        root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nUserSID=me\r\nUserSPass=pw\r\nUserNID=me\r\nUserNPass=pw\r\n");
        ScopedFixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
        MessageRecorder messages;
        std::function<int()> logins, sends;
        std::unique_ptr<SmsVendorWindow> window = v.make(logins, sends);
        window->show();
        // Showing logs in once, fails, and leaves the cash button disabled.
        EXPECT_EQ(logins(), 1) << v.vendor;
        EXPECT_FALSE(control<QPushButton>(window.get(), "SpeedButtonCashRefer")->isEnabled()) << v.vendor;

        control<TxEdit>(window.get(), "xEditTo")->setText("011-234-5678");
        control<TxEdit>(window.get(), "xEditFrom")->setText("02-555-0000");
        control<QPlainTextEdit>(window.get(), "MemoMessage")->setPlainText("hello");
        window->sendSilently();
        // The first silent send logs in again before sending, since the earlier login failed.
        EXPECT_EQ(logins(), 2) << v.vendor;
        EXPECT_EQ(sends(), 1) << v.vendor;
        window->sendSilently();
        // The second silent send goes straight to the component without logging in again.
        EXPECT_EQ(logins(), 2) << v.vendor;
        EXPECT_EQ(sends(), 2) << v.vendor;
        EXPECT_TRUE(control<QPushButton>(window.get(), "SpeedButtonCashRefer")->isEnabled()) << v.vendor;
    }
}

// With the component unavailable an automatic send opens the window silently, while a user's job
// shows the missing notice once; buttons needing the component refuse with that notice, the
// register button gives its own, and the fakes are never called.
TEST(SmsVendorWindows, WithoutItsComponentAWindowSaysSoOnceAndAsksNothingOfIt)
{
    const QString missing[] = {componentMissingNotice(QStringLiteral("슈어엠")),
                               componentMissingNotice(QStringLiteral("나무넷"))};
    const struct {
        const char* vendor;
        const char* code;
        QString notice;
        const char* registerButton;
        // Buttons that stay enabled but answer with the missing notice instead of doing their
        // work.
        QStringList refusingButtons; // each answers with the notice
    } cases[] = {
        {"Surem", "1", missing[0], "레지스터등록", {"로 그 인"}},
        {"Namoo", "3", missing[1], "레지스터", {"로그인", "잔액충전", "전송결과", "전송"}},
    };
    for (const auto& c : cases) {
        test::TempProgramFolder root;
        root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nSMS=" + QByteArray(c.code) +
                                             "\r\nUserSID=me\r\nUserSPass=pw\r\nUserNID=me\r\nUserNPass=pw\r\n"
                                             "UserCash=Y\r\n");
        MessageRecorder messages;
        auto surem = std::make_unique<AbsentSuremSms>();
        auto namoo = std::make_unique<AbsentNamoo>();
        // References taken before the fakes move into the windows, to read their logins and sends
        // at the end.
        const AbsentSuremSms& suremSeen = *surem;
        const AbsentNamoo& namooSeen = *namoo;
        FormKVSmsSuremCall suremWindow(nullptr, std::make_unique<SuremBackend>(std::move(surem),
                                                                               std::make_unique<test::FakeSuremMms>()));
        FormKVSmsNamooCall namooWindow(nullptr, std::make_unique<NamooBackend>(std::move(namoo), "000", "KEY", ""));
        // Both windows are registered; the SMS code in the user settings decides which one the
        // dispatcher uses.
        suremWindow.registerWithDispatcher();
        namooWindow.registerWithDispatcher();
        SmsVendorWindow* window = c.code == QByteArray("1") ? static_cast<SmsVendorWindow*>(&suremWindow)
                                                            : static_cast<SmsVendorWindow*>(&namooWindow);

        // An automatic send shows nothing and sends nothing.
        TxSMS alert = personJob();
        alert.Message = QStringLiteral("부재중 전화");
        alert.SendPhone = QStringLiteral("02-555-0000");
        alert.AutoSend = true;
        EXPECT_EQ(SendSms(alert), 1);
        ASSERT_TRUE(window->isVisible()) << c.vendor;
        EXPECT_EQ(messages.count(), 0) << c.vendor;

        // Shown by a job of the user's: the notice once, and every button that needs
        // the component refuses with the same notice.
        window->close();
        TxSMS job = personJob();
        EXPECT_EQ(SendSms(job), 1);
        EXPECT_EQ(messages.texts(), QStringList{c.notice}) << c.vendor;
        EXPECT_FALSE(control<QPushButton>(window, "잔액조회")->isEnabled()) << c.vendor;
        for (const QString& button : c.refusingButtons) {
            messages.clear();
            EXPECT_TRUE(click(window, button)) << c.vendor << " " << button.toStdString();
            EXPECT_EQ(messages.texts(), QStringList{c.notice}) << c.vendor << " " << button.toStdString();
        }
        messages.clear();
        ASSERT_TRUE(click(window, QString::fromUtf8(c.registerButton)));
        EXPECT_TRUE(messages.lastText().startsWith(nothingToRegisterNotice())) << c.vendor;
        EXPECT_TRUE(suremSeen.logins.isEmpty() && suremSeen.sends.isEmpty()) << c.vendor;
        EXPECT_TRUE(namooSeen.logins.isEmpty() && namooSeen.sends.isEmpty()) << c.vendor;
    }
}

// Account code 2 makes FormKVSmsSuremCall log in with the second account, title itself with the
// site and open pages for it; PACK rewraps the memo, an unaffordable group is refused, and with
// the confirm switch a No sends nothing.
TEST(FormKVSmsSuremCall, TheAccountCodeChoosesKeysCaptionAndPagesAndTheButtonsDoSuremsWork)
{
    test::TempProgramFolder root;
    root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nSMS=2\r\nUserSID=me\r\nUserSPass=pw\r\nUserMID=me2\r\nUserMPass=pw2\r\n"
                                     "[WEB]\r\nSuremSite=http://surem.example\r\n");
    ScopedFixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    RecordingShellService shell;
    MessageRecorder messages;
    auto sms = std::make_unique<test::FakeSuremSms>();
    test::FakeSuremSms& seen = *sms;
    // Cash 40 at a price of 20 is shown as 2 possible messages.
    seen.cash = 40; // two messages at 20
    FormKVSmsSuremCall window(nullptr,
                              std::make_unique<SuremBackend>(std::move(sms), std::make_unique<test::FakeSuremMms>()));
    window.registerWithDispatcher();
    TxSMS job = personJob();
    EXPECT_EQ(SendSms(job), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral(" 문자메시지-슈어엠2 [http://surem.example]"));
    EXPECT_EQ(seen.logins, QStringList{"me2/pw2"});
    EXPECT_EQ(control<QLabel>(&window, "LabelCount")->text(), "2");
    ASSERT_TRUE(click(&window, "잔액충전"));
    ASSERT_TRUE(click(&window, "예약취소 및 관리메뉴"));
    ASSERT_EQ(shell.requests.size(), 2);
    EXPECT_EQ(shell.requests[0].target, "http://surem.example/client/vorlinte1/cash.asp?usercode=me2");
    EXPECT_EQ(shell.requests[1].target, "http://surem.example/main.asp");

    // A chosen message also titles the message; PACK wraps the lines at 16 bytes.
    window.onPickMessage = [](QString& text) {
        // The picked text has a line break and is longer than the title allows.
        text = QStringLiteral("봄맞이\r\n세일 안내") + QString(100, QLatin1Char('x'));
        return true;
    };
    ASSERT_TRUE(click(&window, "문장가져오기"));
    // The line break is dropped and the title is cut, keeping 73 of the 100 x's.
    EXPECT_EQ(text(&window, "xEditHead"), QStringLiteral("봄맞이세일 안내") + QString(73, QLatin1Char('x')));
    control<QPlainTextEdit>(&window, "MemoMessage")->setPlainText(QStringLiteral("abc\n  defghijklmnop\nqrs"));
    // Lines are joined with their leading spaces removed and wrapped at 16 bytes: "abc" +
    // "defghijklmnop" is 16, so "qrs" starts a new line.
    ASSERT_TRUE(click(&window, "PACK"));
    EXPECT_EQ(control<QPlainTextEdit>(&window, "MemoMessage")->toPlainText(),
              QStringLiteral("abcdefghijklmnop\nqrs"));

    // A group beyond the shown count is refused in Surem's words.
    for (int i = 1; i <= 3; ++i) {
        SmsRecipient e;
        e.Phone = QStringLiteral("010-1000-000%1").arg(i);
        ASSERT_TRUE(window.engine().recipients().add(e));
    }
    control<TxEdit>(&window, "xEditTo")->setText(groupHeading(3));
    control<TxEdit>(&window, "xEditFrom")->setText("02-555-0000");
    control<QPlainTextEdit>(&window, "MemoMessage")->setPlainText("hello");
    // Three recipients against 2 possible messages: refused, nothing sent.
    ASSERT_TRUE(click(&window, "SpeedButtonSendOK"));
    EXPECT_TRUE(seen.sends.isEmpty());
    EXPECT_EQ(messages.lastText(),
              QStringLiteral("단체발송 3건을 보내기에 잔액이 부족합니다\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다"));

    // With the confirm switch the send button asks first; No sends nothing and logs in to nothing.
    root.writeSettings("KVUSER.INI", "[SMS]\nSMS=2\nUserMID=me2\nUserMPass=pw2\nANSW=Y\n");
    ASSERT_TRUE(click(&window, "로 그 인"));
    control<TxEdit>(&window, "xEditTo")->setText("011-234-5678");
    messages.queueAnswer(false);
    ASSERT_TRUE(click(&window, "SpeedButtonSendOK"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("확실히 전송하겠습니까 ?"));
    EXPECT_EQ(seen.logins.size(), 2);
    EXPECT_TRUE(seen.sends.isEmpty());
}

// FormKVSmsNamooCall takes its own saved sender for a person's job but keeps the dispatcher's for
// a group job, counts the memo against 80, quotes the component on a failed balance, and saves the
// duplicate box's state on close.
TEST(FormKVSmsNamooCall, CounterSenderKeptAndDuplicateBoxFollowTheWindowsOwnRules)
{
    test::TempProgramFolder root;
    root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nSMS=3\r\nUserNID=me\r\nUserNPass=pw\r\nOKTele=Y\r\n"
                                     "UserTele=031-000-0000\r\n");
    // The window's own saved sender, which replaces the dispatcher's for a person's job.
    root.writeSettings("KVSTRING.INI", "[Namoo]\nSENDFROM=02-111-2222\n");
    ScopedFixedClock clock(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    MessageRecorder messages;
    auto api = std::make_unique<test::FakeNamoo>();
    test::FakeNamoo& seen = *api;
    FormKVSmsNamooCall window(nullptr, std::make_unique<NamooBackend>(std::move(api), "000", "KEY", "www.example.com"));
    window.registerWithDispatcher();

    // Without the group flag the window's own sender replaces the dispatcher's.
    TxSMS job = personJob();
    EXPECT_EQ(SendSms(job), 1);
    EXPECT_EQ(window.width(), 563);
    EXPECT_EQ(text(&window, "xEditFrom"), "02-111-2222");

    auto* memo = control<QPlainTextEdit>(&window, "MemoMessage");
    auto* counter = control<QLabel>(&window, "LabelMessage");
    memo->setFocus();
    QTest::keyClicks(memo, "abc");
    EXPECT_EQ(counter->text(), "3 / 80");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "de");
    EXPECT_EQ(counter->text(), "19 / 80");
    // Six lines of 16 plus five line breaks make 101, past 80, so the counter turns red.
    memo->setPlainText(QStringList(6, QString(16, QLatin1Char('x'))).join('\n'));
    EXPECT_EQ(counter->text(), "101 / 80");
    EXPECT_TRUE(counter->styleSheet().contains("red"));

    // A failed balance quotes the component.
    seen.balanceAnswer = false;
    seen.errorText = QStringLiteral("서버 점검중");
    ASSERT_TRUE(click(&window, "잔액조회"));
    EXPECT_TRUE(messages.texts().contains(QStringLiteral("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오.\r\r서버 점검중")));
    seen.balanceAnswer = true;
    window.close();

    // A group job sets the flag: the dispatcher's sender stays, and is not kept.
    TxSMS group;
    group.Mode = QStringLiteral("A");
    EXPECT_EQ(SendSms(group), 1);
    // Mode "A" marks the window's job as a group job.
    EXPECT_TRUE(window.groupJob());
    EXPECT_EQ(text(&window, "xEditFrom"), "031-000-0000");
    for (const char* mark : {" ", "*", " "}) {
        SmsRecipient e;
        e.Phone = QStringLiteral("010-1000-0001");
        e.Name = QStringLiteral("고객");
        e.Mark = QString::fromLatin1(mark);
        ASSERT_TRUE(window.engine().recipients().add(e));
    }
    // Set by hand because the test adds entries one by one.
    window.engine().recipients().DupCount = 1;
    control<TxEdit>(&window, "xEditTo")->setText(groupHeading(3));
    memo->setPlainText(QStringLiteral(".NAME님 안녕하세요"));
    // Ticking the box leaves the "*" entry out, so two of three are sent.
    ASSERT_TRUE(click(&window, "단체발송목록에서 중복된 전화번호는 제외합니다"));
    ASSERT_TRUE(click(&window, "전송"));
    EXPECT_EQ(seen.sends.size(), 2);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("문자메시지 전송을 완료하였습니다 ( 2 )\r")));
    window.close();
    // The group's sender was not saved: the window's earlier sender is still stored, while the
    // duplicate box is saved as checked.
    EXPECT_EQ(ReadStringSetting(QStringLiteral("Namoo"), QStringLiteral("SENDFROM"), QString()), "02-111-2222");
    EXPECT_EQ(ReadStringSetting(QStringLiteral("Namoo"), QStringLiteral("UserDupe"), QString()), "Y");
}

// A booked message goes at a whole time or not at all: the reservation's 시:분 typed
// with the keypad's point (9 . 30) or pasted (9:30) is 09:30 wherever the send is
// pressed from, also with the caret still in the box; 2575 is refused by the box's
// name and nothing is sent.
TEST(SmsVendorWindows, AReservationGoesAtAWholeTimeOrNotAtAll)
{
    // Each case enters the time in one way; reservation is the expected hour and minute, or
    // nullptr when the send must be refused.
    const struct {
        const char* name;
        std::function<void(TxEdit*)> enter;
        const char* reservation;   // nullptr: refused, nothing sent
    } cases[] = {
        {"keypad point",
         [](TxEdit* time) {
             QTest::keyClick(time, '9');
             QTest::keyClick(time, Qt::Key_Period, Qt::KeypadModifier);
             QTest::keyClicks(time, "30");
         },
         "0930"},
        {"pasted",
         [](TxEdit* time) {
             QApplication::clipboard()->setText(QStringLiteral("9:30"));
             QTest::keyClick(time, Qt::Key_V, Qt::ControlModifier);
         },
         "0930"},
        {"no time", [](TxEdit* time) { QTest::keyClicks(time, "2575"); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempProgramFolder root;
        root.writeFile("LOG/KVUSER.INI", "[SMS]\r\nUserNID=me\r\nUserNPass=pw\r\n");
        ScopedFixedClock clock(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        MessageRecorder messages;
        auto api = std::make_unique<test::FakeNamoo>();
        test::FakeNamoo* seen = api.get();
        FormKVSmsNamooCall window(nullptr, std::make_unique<NamooBackend>(std::move(api), "000", "KEY", "www.example.com"));
        window.show();
        control<TxEdit>(&window, "xEditTo")->setText("011-234-5678");
        control<TxEdit>(&window, "xEditFrom")->setText("02-555-0000");
        control<QPlainTextEdit>(&window, "MemoMessage")->setPlainText("hello");
        test::typeInto(&window, "xEditDate", "20261218");
        ASSERT_TRUE(click(&window, "예약전송"));
        TxEdit* time = control<TxEdit>(&window, "xEditTime");
        // A click puts the caret in the box and select-all makes the entered text replace the old
        // time.
        nq::test::clickAt(time, nq::test::Edge::Middle);
        QTest::keyClick(time, Qt::Key_A, Qt::ControlModifier);
        c.enter(time);
        messages.clear();
        ASSERT_TRUE(click(&window, "SpeedButtonSendOK"));
        if (!c.reservation) {
            EXPECT_TRUE(seen->sends.isEmpty());
            ASSERT_EQ(messages.count(), 1);
            // The refusal quotes the typed digits as hour 25 and minute 75, neither a valid time.
            EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("예약전송 시:분 \"25:75\"은(는) 시각이 아니어서")))
                << messages.lastText().toStdString();
            continue;
        }
        ASSERT_EQ(seen->sends.size(), 1) << messages.texts().join(u'|').toStdString();
        // The reservation is the typed date followed by the four-digit hour and minute.
        EXPECT_EQ(seen->sends[0].reservation, QStringLiteral("20261218") + QLatin1String(c.reservation));
    }
}
