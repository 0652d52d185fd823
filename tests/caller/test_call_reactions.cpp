// What a live call brings besides the panes, by kind, status, mark and switches: the
// window back, the pane's colour, the auto-close question (asked of a stand-in NQRun),
// the big pop-up, the away alert and the tray button. And the auto-close question
// itself: "yes" asks NQRun to close its windows and open the record.
#include "caller/call_reactions.h"
#include "caller/form_kv_caller_big.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_kv_caller_yn.h"
#include "caller/form_main_nq_caller.h"
#include "caller/popup_window.h"

#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "platform/ini_file.h"
#include "support/side_fixture.h"
#include "support/stand_in_run.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QAction>
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

CallInfo liveCall(const QString& kind = "C", const QString& status = "T", const QString& mark = "")
{
    CallInfo i;
    i.kind = kind;
    i.status = status;
    i.buffered = mark;
    i.dateTime = "2024.05.01 10:00";
    i.rawNumber = "025550101";
    i.displayed = "02-555-0101";
    i.memo = " 관리번호: 7\r\n 회원번호: 1\r\n 고객성명: 홍길동\r\n 고객정보: 단골";
    i.name = "홍길동/단골";
    i.seri = "         7";
    i.mode = "P";
    i.line = "회선1x1";
    i.callKey = "c240501-100000000-00001";
    i.address = "서울 종로";
    return i;
}

class CallReactionsTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        hooks->sendSms = [this](TxSMS& job) {
            sent.push_back(job);
            return 1;
        };
    }
    // Section SET of this PC, then read by the call window.
    void set(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        IniFile ini(settingsFile("KVCALLER.INI"));
        for (const auto& [key, value] : values)
            ASSERT_TRUE(ini.writeString("SET", key, value).ok());
        calls.LoadCallerSettings();
    }
    QPlainTextEdit* pane() { return control<QPlainTextEdit>(&calls, "MemoCID_R"); }

    MessageRecorder messages;
    ScopedModuleHooks hooks;
    std::vector<TxSMS> sent;
    FormKVCallerMain calls;
    FormMainNQCaller tray{calls};
    FormKVCallerYN question;
    FormKVCallerBig big;
    CallReactions reactions{calls, &tray, &question, &big};
};

} // namespace

// Only a live call reacts: kind "C", a call (not a text message), without the late
// mark. Every reaction switched on; AUTGO asks NQRun, which reports two windows.
TEST_F(CallReactionsTest, OnlyALiveCallReacts)
{
    StandInRun run([](const QString& line) { return line == "count" ? QString("2") : QString("OK"); });
    run.startListening();
    set({{"SCRON", "Y"}, {"AUTGO", "Y"}, {"BIGON", "Y"}, {"TOPON", "Y"}, {"OKCALL", "Y"}, {"MYCALL", "010-9999-8888"}});
    reactions.attach();
    const struct {
        const char* kind;
        const char* status;
        const char* mark;
        bool reacts;
    } cases[] = {
        {"C", "T", "", true}, {"C", "S", "", false}, {"C", "T", "B", false}, {"D", "T", "", false}, {"D", "S", "B", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + c.status + c.mark);
        calls.hide();
        big.hide();
        question.hide();
        sent.clear();
        tray.callerButton()->setText("발신자표시");
        calls.ShowCallInfo(liveCall(c.kind, c.status, c.mark));
        EXPECT_EQ(calls.isVisible(), c.reacts);
        EXPECT_EQ(big.isVisible(), c.reacts);
        EXPECT_EQ(question.isVisible(), c.reacts);
        EXPECT_EQ(sent.size(), c.reacts ? 1u : 0u);
        EXPECT_EQ(tray.callerButton()->text(), c.reacts ? "02-555-0101\n홍길동/단골" : "발신자표시");
        if (c.reacts) {
            EXPECT_EQ(question.MemoCID2->toPlainText(), pane()->toPlainText());
        }
    }
    EXPECT_EQ(question.Seri, "         7");
    EXPECT_EQ(big.Phone, "02-555-0101");
    EXPECT_EQ(tray.LastSeri, "         7");
    EXPECT_EQ(tray.LastCallKey, "c240501-100000000-00001");
    EXPECT_EQ(messages.count(), 0);
}

// Each switch alone: off, its reaction stays away.
TEST_F(CallReactionsTest, EachReactionByItsSwitch)
{
    set({{"SCRON", "N"}, {"COLON", "N"}, {"AUTGO", "N"}, {"BIGON", "N"}, {"TOPON", "N"}, {"OKCALL", "N"}});
    reactions.attach();
    pane();
    const QColor before = pane()->palette().color(QPalette::Text);
    calls.ShowCallInfo(liveCall());
    EXPECT_FALSE(calls.isVisible());
    EXPECT_FALSE(big.isVisible());
    EXPECT_FALSE(question.isVisible());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(tray.callerButton()->text(), "발신자표시");
    EXPECT_EQ(pane()->palette().color(QPalette::Text), before);

    // COLON: consecutive live calls alternate red and blue.
    set({{"COLON", "Y"}});
    QStringList colours;
    for (int i = 0; i < 3; ++i) {
        calls.ShowCallInfo(liveCall());
        colours << pane()->palette().color(QPalette::Text).name();
    }
    EXPECT_EQ(colours, (QStringList{"#ff0000", "#0000ff", "#ff0000"}));
}

// The question is asked only for a registered caller while NQRun reports working
// windows; with no NQRun at all, none.
TEST_F(CallReactionsTest, AutoCloseOnlyWithWorkingWindows)
{
    set({{"AUTGO", "Y"}, {"SCRON", "N"}});
    reactions.attach();
    calls.ShowCallInfo(liveCall());   // no NQRun answers
    EXPECT_FALSE(question.isVisible());
    {
        StandInRun run("0");
        run.startListening();
        calls.ShowCallInfo(liveCall());
        EXPECT_FALSE(question.isVisible());
    }
    StandInRun run("3");
    run.startListening();
    CallInfo unregistered = liveCall();
    unregistered.memo.clear();
    calls.ShowCallInfo(unregistered);
    EXPECT_FALSE(question.isVisible());
    calls.ShowCallInfo(liveCall());
    EXPECT_TRUE(question.isVisible());
    EXPECT_EQ(run.requests(), QStringList{"count"});   // an unregistered caller asks nothing
}

// "Yes" closes this program's modal windows and asks NQRun to close its windows and
// then open the record; "no" only closes. The Y and N keys answer.
TEST_F(CallReactionsTest, YesAsksNQRunToCloseThemThenOpen)
{
    StandInRun run("OK");
    run.startListening();
    reactions.attach();   // binds "yes" to the link
    reactions.askAutoClose(liveCall(), "text");
    ASSERT_TRUE(question.isVisible());
    keyTo(&question, Qt::Key_N);
    EXPECT_FALSE(question.isVisible());
    EXPECT_TRUE(run.requests().isEmpty());

    // Asked while this program's settings window is up: the question takes clicks,
    // and "yes" closes the settings window first.
    QDialog settings(&calls);
    bool settingsClosed = false;
    QTimer::singleShot(0, [&] {
        reactions.askAutoClose(liveCall(), "text");
        QTest::mouseClick(control<QPushButton>(&question, "ButtonYes"), Qt::LeftButton);
        settingsClosed = !settings.isVisible();
        if (settings.isVisible())
            settings.reject();
    });
    settings.exec();
    EXPECT_TRUE(settingsClosed);
    EXPECT_FALSE(question.isVisible());
    EXPECT_EQ(run.requests(), QStringList{"closeopen\tP\t         7\t\tc240501-100000000-00001"});
    EXPECT_EQ(messages.count(), 0);
}

// The away alert goes from the configured sender, to MYCALL, with the caller's number
// heading the text; unregistered callers get the unregistered text.
TEST_F(CallReactionsTest, AwayAlertFromTheConfiguredSender)
{
    CallerSettings s = CallerSettings::defaults();
    s.set("MYCALL", "010-9999-8888");
    const TxSMS known = AwayAlertJob(s, liveCall());
    EXPECT_EQ(known.Mode, "P");
    EXPECT_EQ(known.Name, "알림이");
    EXPECT_EQ(known.Phone, "010-9999-8888");
    EXPECT_EQ(known.SendPhone, "");
    EXPECT_TRUE(known.AutoSend);
    EXPECT_EQ(known.Message, "02-555-0101 홍길동/단골");
    CallInfo unknown = liveCall();
    unknown.memo.clear();
    unknown.rawNumber = "";
    unknown.displayed = "발신자표시제한";
    EXPECT_EQ(AwayAlertJob(s, unknown).Message, "발신자표시제한 등록 안된 곳에서 전화가 걸려왔습니다 [알림이]");
}
