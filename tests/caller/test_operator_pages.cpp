// The operator pages of the settings window, with fake clients: the accounts saved
// shifted only with "저장", cancel leaving KVUSER.INI as it was, F3/F4, the KT page's
// login, and the LG U+ rows as their events and buttons drive them.
#include "caller/form_kv_caller_set.h"
#include "caller/operator_pages.h"

#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/text/routines_phones.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/web_hosts.h"
#include "support/fake_operators.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace nq;
using namespace nq::test;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as "(missing)".
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

const char* const kAccounts = "[SERVER]\nServerName=\n[KT]\nUserID=tipq2\nUserPW=qx2\nUserOK=Y\n"
                              "[LGCEN]\nUserOK=Y\nLINE=2\nUS01=Y\nID01=181.6667.8899\nPW01=bcd\nFW01=1\n";

// Brings a page of the settings window to the front, as a click on its tab does.
void showPage(FormKVCallerSet& w, QWidget* page)
{
    w.findChild<QTabWidget*>()->setCurrentWidget(page);
}

class OperatorPagesTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    MessageRecorder messages;
    FakeOperators fakes;
    // The clock is fixed so that the start stamp of a forward can be compared exactly.
    ScopedFixedClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 30))};
};

} // namespace

TEST_F(OperatorPagesTest, CancelWritesNothing)
{
    folder.writeSettings("KVUSER.INI", kAccounts);
    FormKVCallerSet w;
    showActive(&w);
    // Showing the page moved the older file's passwords into the secret store.
    const QByteArray before = bytesOf(settingsFile("KVUSER.INI"));
    EXPECT_FALSE(before.contains("qx2") || before.contains("bcd")) << before.constData();
    // The KT password now comes from the secret store: qx2 shifted down is pw1.
    EXPECT_EQ(readOperatorAccounts().ktPassword, "pw1");
    // What was stored, decoded.
    EXPECT_EQ(control<TxEdit>(&w, "xEditKTID")->text(), "shop1");
    EXPECT_EQ(control<TxEdit>(&w, "xEditLGCenID01")->text(), "070-5556-7788");
    EXPECT_EQ(control<QComboBox>(&w, "ComboBoxLGCenLine")->currentIndex(), 2);
    EXPECT_EQ(control<QComboBox>(&w, "ComboBoxLGCenFW01")->currentText(), "무조건");
    // Edits on both pages and an unchecked box, none of which may reach the disk on cancel.
    showPage(w, w.ktPage());
    typeInto(&w, "xEditKTID", "other");
    showPage(w, w.lgPage());
    typeInto(&w, "xEditLGCenPW01", "newpass");
    control<QCheckBox>(&w, "CheckBoxQookOK")->setChecked(false);
    // Escape rejects the dialog: KVUSER.INI keeps its bytes, KVCALLER.INI is never created and no
    // message appears.
    pressKey(&w, Qt::Key_Escape);
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(bytesOf(settingsFile("KVUSER.INI")), before);
    EXPECT_FALSE(QFile::exists(settingsFile("KVCALLER.INI")));
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(OperatorPagesTest, SaveWritesTheAccountsShifted)
{
    FormKVCallerSet w;
    showActive(&w);
    // A fresh PC: a missing ID reads "_", shown as "^".
    EXPECT_EQ(control<TxEdit>(&w, "xEditKTID")->text(), "^");
    showPage(w, w.ktPage());
    control<QCheckBox>(&w, "CheckBoxQookOK")->setChecked(true);
    // The typed abc must be stored as bcd.
    typeInto(&w, "xEditKTID", "abc");
    typeInto(&w, "xEditKTPW", "xyz");
    showPage(w, w.lgPage());
    control<QCheckBox>(&w, "CheckBoxLGCenU01")->setChecked(true);
    typeInto(&w, "xEditLGCenID01", "070-5556-7788");
    typeInto(&w, "xEditLGCenPW01", "p1");
    typeInto(&w, "xEditLGCenFT01", "010-1234-5678");
    // FW01 index 3 is stored as 3, and LINE index 1 as 1.
    control<QComboBox>(&w, "ComboBoxLGCenFW01")->setCurrentIndex(3);
    control<QComboBox>(&w, "ComboBoxLGCenLine")->setCurrentIndex(1);

    // Hangul cannot be stored shifted: said, and nothing written.
    typeInto(&w, "xEditLGCenPW02", "비번");
    pressKey(&w, Qt::Key_F12);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("인터넷전화 회선02 비밀번호에는 영문"));
    EXPECT_FALSE(QFile::exists(settingsFile("KVUSER.INI")));
    EXPECT_FALSE(QFile::exists(settingsFile("KVCALLER.INI")));

    typeInto(&w, "xEditLGCenPW02", "ok");
    // With every field storable, F12 saves and accepts.
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    const IniFile ini(settingsFile("KVUSER.INI"));
    // Passwords are blank in the file; empty fields and unused lines store _, the shifted ^, and
    // ID01 is stored shifted as 181.6667.8899. LGCEN's UserOK is N because its box was never
    // checked on this fresh PC.
    const struct {
        const char* section;
        const char* key;
        const char* stored;
    } cases[] = {{"KT", "UserOK", "Y"},     {"KT", "UserID", "bcd"},          {"KT", "UserPW", ""},
                 {"LGCEN", "UserOK", "N"}, {"LGCEN", "LINE", "1"},           {"LGCEN", "US01", "Y"},
                 {"LGCEN", "ID01", "181.6667.8899"}, {"LGCEN", "PW01", ""}, {"LGCEN", "PW02", ""},
                 {"LGCEN", "FT01", "010-1234-5678"}, {"LGCEN", "FW01", "3"},  {"LGCEN", "FD01", "_"},
                 {"LGCEN", "US09", "N"},   {"LGCEN", "ID09", "_"}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "(none)"), QString::fromUtf8(c.stored)) << c.key;
    const OperatorAccounts back = readOperatorAccounts();
    // The passwords are kept in this user's secret store, not in the file.
    EXPECT_EQ(back.ktPassword, "xyz");
    EXPECT_EQ(back.lgLines[0].password, "p1");
    EXPECT_EQ(back.lgLines[1].password, "ok");
    EXPECT_EQ(back.lgLines[0].id, "070-5556-7788");
    EXPECT_EQ(back.lgLines[8].id, "^");
}

TEST_F(OperatorPagesTest, F3ShowsAndF4MasksThePasswords)
{
    FormKVCallerSet w;
    showActive(&w);
    const char* shown[] = {"xEditKTPW", "xEditLGCenPW01", "xEditLGCenPW02", "xEditLGCenPW03"};
    for (const char* name : shown)
        EXPECT_EQ(control<TxEdit>(&w, name)->echoMode(), QLineEdit::Password) << name;
    pressKey(&w, Qt::Key_F3);
    for (const char* name : shown)
        EXPECT_EQ(control<TxEdit>(&w, name)->echoMode(), QLineEdit::Normal) << name;
    EXPECT_EQ(control<TxEdit>(&w, "xEditLGCenPW04")->echoMode(), QLineEdit::Password);
    pressKey(&w, Qt::Key_F4);
    for (const char* name : shown)
        EXPECT_EQ(control<TxEdit>(&w, name)->echoMode(), QLineEdit::Password) << name;
}

TEST_F(OperatorPagesTest, KtPageLogsInAndOut)
{
    folder.writeSettings("KVUSER.INI", kAccounts);
    auto w = std::make_unique<FormKVCallerSet>();
    showActive(w.get());
    showPage(*w, w->ktPage());
    FakeKtClient& kt = *fakes.kt(0);
    EXPECT_EQ(kt.calls, QStringList({"logout"}));   // opening logs the page out
    // After opening, only login is enabled.
    EXPECT_TRUE(control<QPushButton>(w.get(), "SpeedButtonQookLogin")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(w.get(), "SpeedButtonQookLogOut")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(w.get(), "SpeedButtonQookLoginKickOut")->isEnabled());
    auto* state = control<QLabel>(w.get(), "LabelConnectQook");

    typeInto(w.get(), "xEditKTPW", "");
    click(w.get(), "SpeedButtonQookLogin");
    // An empty password stops the login and puts a message in the state label.
    EXPECT_EQ(state->text(), "로그인에 필요한 정보가 충분치 않습니다.");
    // The padded password is trimmed before login, so the call carries pw.
    typeInto(w.get(), "xEditKTPW", " pw ");
    // Code 301 shows its page text and enables kick-out.
    kt.loginCode = 301;
    click(w.get(), "SpeedButtonQookLogin");
    EXPECT_EQ(kt.calls.last(), QString("login 1 ") + web::DefaultKtAuthKey + " shop1 pw");
    EXPECT_EQ(state->text(), "다른 위치에서 로그인");
    EXPECT_TRUE(control<QPushButton>(w.get(), "SpeedButtonQookLoginKickOut")->isEnabled());
    // A connect event with 1 reports that the server was reached.
    kt.OnEventConnect(1);
    EXPECT_EQ(state->text(), "서버 접속 성공");
    // A 200 login swaps the login and logout buttons and enables the info button.
    kt.OnEventLogin(200);
    EXPECT_FALSE(control<QPushButton>(w.get(), "SpeedButtonQookLogin")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(w.get(), "SpeedButtonQookLogOut")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(w.get(), "SpeedButtonQookSetMyInfo")->isEnabled());
    click(w.get(), "SpeedButtonJoin");
    EXPECT_EQ(kt.calls.last(), QString("join ") + web::DefaultKtAuthKey);
    // A 401 login event shows its own logout text.
    kt.OnEventLogin(401);
    EXPECT_EQ(state->text(), "인증키 차단으로 인한 강제 로그아웃");
    kt.OnEventLogin(200);
    // Cleared so that only what closing does is compared.
    kt.calls.clear();
    pressKey(w.get(), Qt::Key_Escape);   // closing logs the page's client out
    EXPECT_EQ(kt.calls, QStringList({"logout"}));
}

TEST_F(OperatorPagesTest, LgRowsFollowTheirEventsAndButtons)
{
    folder.writeSettings("KVUSER.INI", kAccounts);
    FormKVCallerSet w;
    showActive(&w);
    showPage(w, w.lgPage());
    FakeLgLine& line1 = *fakes.lg(0, 1);
    EXPECT_FALSE(control<QPushButton>(&w, "SpeedButtonLGCenCall")->isEnabled());
    click(&w, "SpeedButtonLGCenLogin");
    EXPECT_EQ(line1.calls, QStringList({"login 07055567788 abc "}));
    EXPECT_TRUE(fakes.lg(0, 2)->calls.isEmpty());
    auto* check = control<QCheckBox>(&w, "CheckBoxLGCenU01");
    // Until a result arrives, the box shows failure.
    EXPECT_EQ(check->text(), "실패01");
    line1.OnSendLoginResultEvent("STATUS:1|EXTEN:SIP/12345|CALLERID:07055567788|DOMAIN:lg MSG:x");
    EXPECT_EQ(check->text(), "성공01");
    EXPECT_EQ(check->toolTip(), "로그인 성공함 전화번호(07055567788)  내선번호(2345)");
    EXPECT_EQ(control<TxEdit>(&w, "xEditLGCenNE01")->text(), "2345");
    EXPECT_EQ(control<QCheckBox>(&w, "CheckBoxLGCenU02")->text(), "회선02");
    EXPECT_TRUE(control<QPushButton>(&w, "SpeedButtonLGCenCall")->isEnabled());

    // A ringing outgoing call offers "발신", which does nothing.
    auto* reject = control<QPushButton>(&w, "SpeedButtonLGCenTE01");
    // ISDIAL:1 marks an outgoing call: the button reads 발신, and clicking it sends no reject.
    line1.OnSendRingEvent("ISDIAL:1|CALLERID:0212345678");
    EXPECT_EQ(reject->text(), "발신");
    EXPECT_EQ(control<TxEdit>(&w, "xEditLGCenTE01")->text(), FormatPhoneNumber("0212345678"));
    click(&w, "SpeedButtonLGCenTE01");
    EXPECT_FALSE(line1.calls.contains("reject"));
    // An incoming ring makes the same button send reject.
    line1.OnSendRingEvent("ISDIAL:0|CALLERID:0212345678");
    click(&w, "SpeedButtonLGCenTE01");
    EXPECT_EQ(line1.calls.last(), "reject");

    // In a call: hold and release, record and stop.
    line1.OnSendChannelListEvent("CHANNELLIST|CALLER1ID:0311112222");
    // A channel list disables reject and shows the peer's number.
    EXPECT_FALSE(reject->isEnabled());
    EXPECT_EQ(control<TxEdit>(&w, "xEditLGCenTE01")->text(), FormatPhoneNumber("0311112222"));
    // The first hold click relabels its button and the second releases; the record button likewise
    // starts, then stops.
    click(&w, "SpeedButtonLGCenHG01");
    EXPECT_EQ(control<QPushButton>(&w, "SpeedButtonLGCenHG01")->text(), "해지");
    click(&w, "SpeedButtonLGCenHG01");
    click(&w, "SpeedButtonLGCenRC01");
    click(&w, "SpeedButtonLGCenRC01");
    EXPECT_EQ(line1.calls.mid(line1.calls.size() - 4), QStringList({"hold", "release", "record", "stop"}));
    // A channel-out event disables hold.
    line1.OnSendChannelOutEvent("");
    EXPECT_FALSE(control<QPushButton>(&w, "SpeedButtonLGCenHG01")->isEnabled());

    // Calls and pick-ups go through the line of ComboBoxLGCenLine (here 03).
    FakeLgLine& line3 = *fakes.lg(0, 3);
    // The number is sent with dashes and spaces removed: 02-555 0101 gives 025550101.
    typeInto(&w, "xEditLGCenCall", "02-555 0101");
    click(&w, "SpeedButtonLGCenCall");
    EXPECT_EQ(line3.calls.last(), "call 025550101");
    click(&w, "SpeedButtonLGCenPickUp");   // "임의로"
    // A pick-up with no target sends an empty argument.
    EXPECT_EQ(line3.calls.last(), "pickup ");
    control<QComboBox>(&w, "ComboBoxLGCenPickUp")->setCurrentIndex(1);
    click(&w, "SpeedButtonLGCenPickUp");
    EXPECT_EQ(line3.calls.last(), "pickup 2345");

    // Forwarding with an empty start box dates it now.
    typeInto(&w, "xEditLGCenFT01", "010-1234-5678");
    typeInto(&w, "xEditLGCenFD01", "");
    click(&w, "SpeedButtonLGCenFW");
    // The empty start box is filled with the fixed clock's year, month, day and hour, ten digits
    // in all.
    EXPECT_EQ(control<TxEdit>(&w, "xEditLGCenFD01")->text(), "2024050110");
    // Forward sends mode 1, the target's digits, the start stamp and two empty fields.
    EXPECT_EQ(line1.calls.last(), "forward 1,0,01012345678,2024050110,,");
    EXPECT_EQ(messages.lastText(), "착신전환 처리되었습니다");
    control<QComboBox>(&w, "ComboBoxLGCenFW01")->setCurrentIndex(0);
    // Index 0 sends 0 and leaves every other field empty.
    click(&w, "SpeedButtonLGCenFW");
    EXPECT_EQ(line1.calls.last(), "forward 0,,,,,");

    // Logout sends logout, resets the box to failure and disables calling.
    click(&w, "SpeedButtonLGCenLogout");
    EXPECT_EQ(line1.calls.last(), "logout");
    EXPECT_EQ(check->text(), "실패01");
    EXPECT_FALSE(control<QPushButton>(&w, "SpeedButtonLGCenCall")->isEnabled());
}

TEST(OperatorPagesStandIn, SayTheClientsAreNotInstalled)
{
    // Unlike the fixture, this test sets up no FakeOperators.
    TempProgramFolder folder;
    MessageRecorder messages;
    folder.writeSettings("KVUSER.INI", kAccounts);
    FormKVCallerSet w;
    showActive(&w);
    showPage(w, w.ktPage());
    // The KT login reports ktMissingText in the state label.
    click(&w, "SpeedButtonQookLogin");
    EXPECT_EQ(control<QLabel>(&w, "LabelConnectQook")->text(), ktMissingText());
    showPage(w, w.lgPage());
    // The LG login raises one message and puts lgMissingText for the decoded ID in the line's
    // tooltip.
    click(&w, "SpeedButtonLGCenLogin");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("설치되어 있지 않아"));
    EXPECT_EQ(control<QCheckBox>(&w, "CheckBoxLGCenU01")->toolTip(), lgMissingText("070-5556-7788"));
}
