// The call window's commands: every button, key and menu item with what it sends
// (requests to a stand-in NQRun over the caller link, SMS jobs to the SMS hook, pages
// to the shell service), its state without the right, and the poll stopped while it
// runs; the copy, the delete, the look-up again and the repair of duplicate keys.
#include "caller/call_commands.h"
#include "caller/call_reactions.h"
#include "caller/form_kv_caller_big.h"
#include "caller/form_kv_caller_yn.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_main_nq_caller.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/windows/form_dbf2_excel.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"
#include "support/call_log_fixture.h"
#include "support/side_fixture.h"
#include "support/stand_in_run.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <random>

using namespace nq;
using namespace nq::test;

namespace {

const QString kKnownKey = "c240501-090000000-00001";
const QString kUnknownKey = "c240501-091000000-00002";

void addCall(const QString& date, const QString& time, const QString& phone, const QString& seri, const QString& name,
             const QString& key, const QString& data = {})
{
    addRecord("KVCIDT.DBF", {{"CIDDATE", date}, {"CIDTIME", time}, {"CIDTELE", phone}, {"CIDSERI", seri},
                             {"CIDNAME", name}, {"CIDMODE", "P"}, {"CIDLINE", "회선1x1"}, {"CIDSTAT", "T"},
                             {"CIDDATA", data}, {"CIDSNUM", key}});
}

// Every key of the live log in record order.
QStringList loggedKeys()
{
    QtTable t;
    EXPECT_TRUE(OpenTableKVCIDT(GetDataFolder(), t, false, false).ok());
    QStringList keys;
    EXPECT_TRUE(t.setOrder(0).ok());
    for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
        keys << t.trimmed("CIDSNUM");
    return keys;
}

class CallCommandsTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        addRecord("NQM.DBF", {{"KVM05", "         7"}, {"KVM01", "홍길동"}, {"KVM27", "02-555-0101"},
                              {"KVM65", "홍길동025550101"}});
        addCall("2024.05.01", "09:00", "02-555-0101", "         7", "홍길동/", kKnownKey, "025550101");
        addCall("2024.05.01", "09:10", "010-1234-5678", "", "", kUnknownKey, "01012345678");
        IniFile ini(settingsFile("KVCALLER.INI"));
        ASSERT_TRUE(ini.writeString("SET", "OKCALL", "Y").ok());
        ASSERT_TRUE(ini.writeString("SET", "MYCALL", "010-9999-8888").ok());
        ASSERT_TRUE(programUserIni().writeString("WEB", "HelpSite", "http://127.0.0.1:9").ok());
        calls.LoadCallerSettings();
        hooks->sendSms = [this](TxSMS& job) {
            sent << job.Name + "|" + job.Phone + "|" + job.Message + "|" + job.SendPhone;
            pollStopped << !timer()->isActive();
            return 1;
        };
        tray.show();
        ASSERT_EQ(calls.rows().rowCount(), 2);
        // Each record request notes whether the poll rested meanwhile.
        CallerHooks& h = calls.hooks;
        h.OnOpenRecord = [this, open = h.OnOpenRecord](const QString& a, const QString& b, const QString& c,
                                                       const QString& d, const QString& e, const QString& f) {
            pollStopped << !timer()->isActive();
            return open(a, b, c, d, e, f);
        };
        for (auto* hook : {&h.OnNewCustomer, &h.OnNewCompany})
            *hook = [this, next = *hook](const QString& a, const QString& b, const QString& c) {
                pollStopped << !timer()->isActive();
                return next(a, b, c);
            };
        h.OnConsultation = [this, next = h.OnConsultation](const QString& a, const QString& b, const QString& c,
                                                           const QString& d) {
            pollStopped << !timer()->isActive();
            return next(a, b, c, d);
        };
        commands = std::make_unique<CallCommands>(calls, &reactions);
        calls.hide();
        showActive(&calls);   // the buttons take their state from the hooks
    }
    QTimer* timer() { return calls.findChild<QTimer*>("TimerNetwork"); }

    MessageRecorder messages;
    ScopedModuleHooks hooks;
    RecordingShellService shell;
    QStringList sent;
    QList<bool> pollStopped;
    FormKVCallerMain calls;
    FormMainNQCaller tray{calls};
    FormKVCallerYN question;
    FormKVCallerBig big;
    CallReactions reactions{calls, &tray, &question, &big};
    std::unique_ptr<CallCommands> commands;
    bool otherPCDone = false;
};

} // namespace

TEST_F(CallCommandsTest, EveryCommandSendsWhatItShould)
{
    StandInRun run("OK");
    run.startListening();
    const QString open = "open\tP\t         7\t025550101\t" + kKnownKey;
    const struct {
        int row;
        const char* trigger;   // a key ("F2", "Enter"), a button caption or a menu item
        QString request;       // to NQRun, or the SMS job, or the page opened
    } cases[] = {
        {1, "F2", "new\tP\t01012345678\t" + kUnknownKey},
        {1, " 신규A[F2]", "new\tP\t01012345678\t" + kUnknownKey},
        {0, "F2", "new\tP\t\t"},   // a registered caller: an empty new customer
        {1, "F3", "new\tC\t01012345678\t" + kUnknownKey},
        {0, "F4", "consultation\t         7\t홍길동/\t025550101\tP"},
        {1, " 상담[F4]", "consultation\t\t\t01012345678\tP"},
        {0, "F5", open},
        {0, " 정보[F5]", open},
        {1, "F5", ""},
        {0, "Enter", open},
        {1, "Enter", "new\tP\t01012345678\t" + kUnknownKey},
        {1, "F10", "sms:|010-1234-5678||"},
        {0, " 문자[F10]", "sms:홍길동/|||"},
        {0, "F11", ""},   // the label hook is never assigned
        {0, "&2. 알림중지 - 부재시 알림이 서비스가 실행 상태입니다", "sms:외출중|010-9999-8888|알림이 테스트입니다|"},
        {0, "&d. 도 움 말 - 사용법을 간단하게 안내합니다", "page:http://127.0.0.1:9/zivaDizu/upgrade/co/u_cow108.htm"},
    };
    const std::map<QString, int> keys = {{"F2", Qt::Key_F2},   {"F3", Qt::Key_F3},   {"F4", Qt::Key_F4},
                                         {"F5", Qt::Key_F5},   {"F10", Qt::Key_F10}, {"F11", Qt::Key_F11},
                                         {"Enter", Qt::Key_Return}};
    int requests = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.trigger) + " on row " + std::to_string(c.row));
        calls.selectRow(c.row);
        calls.grid()->setFocus();
        sent.clear();
        shell.requests.clear();
        pollStopped.clear();
        const QString trigger = c.trigger;
        if (keys.count(trigger))
            pressKey(&calls, keys.at(trigger));
        else if (trigger.startsWith('&'))
            action(&calls, trigger)->trigger();
        else   // the button of the row the screen shows
            click(control<QWidget>(&calls, "PanelMenu1"), trigger);
        QString got;
        if (run.requests().size() > requests)
            got = run.requests().last();
        requests = int(run.requests().size());
        if (!sent.isEmpty())
            got = "sms:" + sent.last();
        if (!shell.requests.isEmpty())
            got = "page:" + shell.requests.last().target;
        EXPECT_EQ(got.toStdString(), c.request.toStdString());
        if (!c.request.isEmpty() && !c.request.startsWith("page:")) {
            EXPECT_EQ(pollStopped, QList<bool>{true});
        }
        EXPECT_TRUE(timer()->isActive());   // and goes on afterwards
    }
    EXPECT_FALSE(control<QPushButton>(&calls, " 라벨[F11]")->isEnabled());
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
}

// A company's call is consulted as the company's: the request says so, and NQRun
// then leaves the journal's customer number empty.
TEST_F(CallCommandsTest, ACompanysCallIsConsultedAsTheCompanys)
{
    StandInRun run("OK");
    run.startListening();
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.05.01"}, {"CIDTIME", "09:20"}, {"CIDTELE", "051-555-1234"},
                             {"CIDSERI", "         1"}, {"CIDNAME", "한빛상사"}, {"CIDMODE", "C"},
                             {"CIDLINE", "회선1x1"}, {"CIDSTAT", "T"}, {"CIDDATA", "0515551234"},
                             {"CIDSNUM", "c240501-092000000-00003"}});
    calls.LoadRecentCalls();
    ASSERT_EQ(calls.rows().rowCount(), 3);
    calls.selectRow(2);
    calls.grid()->setFocus();
    pressKey(&calls, Qt::Key_F4);
    EXPECT_EQ(run.requests(), QStringList{"consultation\t         1\t한빛상사\t0515551234\tC"});
}

// Items that change or delete the log need the right; without it they are disabled,
// and run all the same they say which right is missing and do nothing.
TEST_F(CallCommandsTest, MenuItemsNeedTheirRights)
{
    const char* items[] = {"PopUpRelookup", "PopUpDelete", "PopUpExcel", "PopUpRepair"};
    for (const char* item : items)
        EXPECT_TRUE(action(&calls, item)->isEnabled()) << item;
    ASSERT_TRUE(WritePassNoUse("N").ok());
    ASSERT_TRUE(WriteStringSetting("PASS", "REP", "N").ok());
    ASSERT_TRUE(WriteStringSetting("PASS", "DEL", "N").ok());
    ASSERT_TRUE(WriteStringSetting("PASS", "PRT", "N").ok());
    calls.hide();
    calls.show();
    for (const char* item : items)
        EXPECT_FALSE(action(&calls, item)->isEnabled()) << item;
    calls.selectRow(0);
    commands->deleteCall();
    commands->repairKeys();
    commands->lookUpAgain();
    EXPECT_EQ(messages.texts(), (QStringList{NoWriteRightMessage(WriteRight::Delete), NoWriteRightMessage(WriteRight::Change),
                                             NoWriteRightMessage(WriteRight::Change)}));
    EXPECT_EQ(loggedKeys().size(), 2);
}

// "복사" with TIMON off: a row of the same date and time under a new key, selected by
// that key, and the caller opened with it. A caller no longer registered: the message.
TEST_F(CallCommandsTest, CopySelectsAndOpensTheNewKey)
{
    StandInRun run("OK");
    run.startListening();
    // A third call in the same minute as the copied one, after it.
    addCall("2024.05.01", "09:00", "02-555-0101", "         7", "홍길동/", "c240501-090000000-00003");
    calls.LoadRecentCalls();
    calls.selectRow(0);
    pressKey(&calls, Qt::Key_F6);
    const QStringList keys = loggedKeys();
    ASSERT_EQ(keys.size(), 4);
    const QString fresh = keys.last();
    EXPECT_TRUE(fresh.startsWith('c'));
    EXPECT_EQ(fresh.size(), 23);
    const CallRow& selected = calls.rows().row(calls.selectedRow());
    EXPECT_EQ(selected.key, fresh);
    EXPECT_EQ(selected.dateTime, "2024.05.01 09:00");
    EXPECT_EQ(selected.seri, "         7");
    EXPECT_EQ(run.requests(), QStringList{"open\tP\t         7\t025550101\t" + fresh});

    addCall("2024.05.01", "09:20", "02-555-0202", "         8", "없는분", "c240501-092000000-00004");
    calls.LoadRecentCalls();
    calls.selectRow(calls.rows().findKey("c240501-092000000-00004"));
    pressKey(&calls, Qt::Key_F6);
    EXPECT_EQ(messages.lastText(), "고객번호( 8 )가 존재하지 않아 복사가 안됩니다");
    EXPECT_EQ(loggedKeys().size(), 5);
}

// "&6." asks with the call's fields and deletes it; the grid is loaded again.
TEST_F(CallCommandsTest, DeleteOneCall)
{
    calls.selectRow(1);
    messages.queueAnswer(true);
    action(&calls, "PopUpDelete")->trigger();
    EXPECT_TRUE(messages.lastText().startsWith("확실히 자료를 삭제하겠습니까 ?\r\r수신일자: 2024.05.01\r수신시간: 09:10"));
    EXPECT_EQ(loggedKeys(), QStringList{kKnownKey});
    EXPECT_EQ(calls.rows().rowCount(), 1);
}

// "&4." from the middle of the grid: the rows above stay as they are.
TEST_F(CallCommandsTest, LookUpAgainFromTheSelectedRowOn)
{
    for (const char* key : {"c240501-100000000-00011", "c240501-100100000-00012"})
        addCall("2024.05.01", "10:00", "02-555-0101", "", "", key, "025550101");
    calls.LoadRecentCalls();
    // Rows: known, unknown mobile, then two unregistered calls from the customer's number;
    // the look-up starts at the unknown mobile (row 1) and must leave row 0 alone.
    CallRow first = calls.rows().row(0);
    calls.selectRow(2);
    messages.queueAnswer(true);
    action(&calls, "PopUpRelookup")->trigger();
    EXPECT_EQ(messages.lastText(), "2건의 자료가 갱신되었습니다.");
    EXPECT_EQ(calls.rows().row(0).key, first.key);
    EXPECT_EQ(calls.rows().row(1).seri.trimmed(), "");
    EXPECT_EQ(calls.rows().row(2).seri.trimmed(), "7");
    EXPECT_EQ(calls.rows().row(3).name, "홍길동/");
    QtTable t;
    ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), t, false, false).ok());
    ASSERT_TRUE(t.go(3).ok());
    EXPECT_EQ(t.text("CIDSERI"), "         7");
    EXPECT_TRUE(t.memo("CIDMEMO").contains("홍길동"));
    ASSERT_TRUE(t.go(2).ok());
    EXPECT_EQ(t.trimmed("CIDSERI"), "");
}

// "&4." judges "no owner yet" again under the call's lock: an owner another PC gives a
// call while this PC looks it up stays, and the row shows it; the other calls are
// given theirs.
TEST_F(CallCommandsTest, LookUpAgainKeepsTheOwnerAnotherPCGaveMeanwhile)
{
    const QString taken = "c240501-100000000-00011";
    addCall("2024.05.01", "10:00", "02-555-0101", "", "", taken, "025550101");
    addCall("2024.05.01", "10:01", "02-555-0101", "", "", "c240501-100100000-00012", "025550101");
    calls.LoadRecentCalls();
    ASSERT_EQ(calls.rows().row(2).key, taken);
    calls.hooks.OnLookupCaller = [this, taken, lookup = calls.hooks.OnLookupCaller](
                                     const QString& number, const QString& mode, CallerData& out) {
        if (calls.rows().findKey(taken) == 2 && calls.rows().row(2).seri.trimmed().isEmpty() && !otherPCDone) {
            otherPCDone = true;
            OtherPCGivesCallAnOwner("CallCommandsSeat.GivesAnOwner", programDir(), "KVCIDT.DBF", taken,
                                    "        99", "김다른");
        }
        lookup(number, mode, out);
    };
    calls.selectRow(2);
    messages.queueAnswer(true);
    action(&calls, "PopUpRelookup")->trigger();
    ASSERT_TRUE(otherPCDone);
    EXPECT_EQ(messages.lastText(), "1건의 자료가 갱신되었습니다.");
    EXPECT_EQ(calls.rows().row(2).seri, "99");
    EXPECT_EQ(calls.rows().row(2).name, "김다른");
    EXPECT_EQ(calls.rows().row(3).seri, "7");
    QtTable t;
    ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), t, false, false).ok());
    ASSERT_TRUE(t.go(3).ok());
    EXPECT_EQ(t.text("CIDSERI"), "        99");
    EXPECT_EQ(t.trimmed("CIDNAME"), "김다른");
    ASSERT_TRUE(t.go(4).ok());
    EXPECT_EQ(t.text("CIDSERI"), "         7");
}

TEST(CallCommandsSeat, GivesAnOwner)
{
    GiveCallAnOwnerAsSeat();
}

// "&a.": the grid with its headings as the workbook's first row, into DOC beside the
// program under the dated name.
TEST_F(CallCommandsTest, ExcelOfTheGrid)
{
    bool shown = false;
    commands->onShowExport = [&](QDialog& dialog) {
        shown = true;
        auto& excel = dynamic_cast<FormDBF2Excel&>(dialog);
        EXPECT_EQ(excel.Mode, "ADV");
        EXPECT_EQ(excel.FormKey, "KVCID");
        EXPECT_TRUE(excel.FileName.contains("/DOC/ZENTUQ-발신자-")) << excel.FileName.toStdString();
        EXPECT_TRUE(excel.FileName.endsWith(".xlsx"));
        ASSERT_EQ(excel.SourceGrid->rowCount(), 3);
        EXPECT_EQ(excel.SourceGrid->index(0, 1).data().toString(), "수신일시");
        EXPECT_EQ(excel.SourceGrid->index(2, 2).data().toString(), "010-1234-5678");
    };
    calls.selectRow(0);
    action(&calls, "PopUpExcel")->trigger();
    EXPECT_TRUE(shown);
}

// The repair of duplicate keys: X, X, X become X, X1, X2; twins far apart by date
// meet; a full-width key, or one whose number another row holds, gets a fresh key.
TEST_F(CallCommandsTest, RepairGivesEveryTwinAFreeKey)
{
    const QString full = "c240501-090000000-12345";   // 23 characters: no room for a number
    const struct {
        const char* date;
        QString key;
    } rows[] = {
        {"2024.01.01", "X"},  {"2024.01.02", "X"},  {"2024.01.03", "X"},   {"2024.02.01", "q12"},
        {"2024.03.01", full}, {"2024.04.01", "q124"}, {"2024.05.01", "q12"}, {"2024.06.01", full},
    };
    for (const auto& r : rows)
        addCall(r.date, "10:00", "02-555-0101", "", "", r.key);
    messages.queueAnswer(true);
    action(&calls, "PopUpRepair")->trigger();
    EXPECT_EQ(messages.lastText(), "작업을 완료하였습니다 4");
    const QStringList keys = loggedKeys();
    ASSERT_EQ(keys.size(), 10);
    // record order: the two of the fixture, then the rows above
    EXPECT_EQ(keys.mid(2, 3), (QStringList{"X", "X1", "X2"}));
    EXPECT_EQ(keys[5], "q12");
    EXPECT_EQ(keys[6], full);
    EXPECT_EQ(keys[7], "q124");
    // In key order the twins are X, X, the full key (running number 3: no room) and
    // q12, whose "q124" another row holds: both get fresh keys.
    for (int i : {8, 9}) {
        EXPECT_TRUE(keys[i].startsWith('c')) << keys[i].toStdString();
        EXPECT_EQ(keys[i].size(), 23);
    }
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 10);
}

// The pop-up tests of the grid menu fill the pop-ups from the selected row; with no
// working windows the auto-close test says so first.
TEST_F(CallCommandsTest, PopupTestsFromTheRow)
{
    calls.selectRow(0);
    action(&calls, "&8. 크게보기 - 환경설정에서 최대한으로 크게보기를 테스트합니다")->trigger();
    EXPECT_TRUE(big.isVisible());
    EXPECT_EQ(big.Seri, "7");
    EXPECT_EQ(big.Phone, "02-555-0101");
    EXPECT_EQ(big.CallKey, kKnownKey);
    big.close();
    action(&calls, "&9. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫기 테스트합니다")->trigger();
    EXPECT_EQ(messages.lastText(), "작업중인 창이 없지만 테스트로 자동닫기가 실행됩니다");
    EXPECT_TRUE(question.isVisible());
    EXPECT_EQ(question.CallKey, kKnownKey);
    question.close();
}
