// The operators' clients in the call window, with fakes raising their events: KT
// logins (the key setting, the caption, the line notice), calls and messages with
// their keys, the missed-list import, the LG U+ logins and rings, dialling; and the
// stand-ins that say the clients are not installed.
#include "caller/maker_notice.h"
#include "caller/caller_operators.h"
#include "caller/form_kv_caller_main.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/web_hosts.h"
#include "support/fake_operators.h"
#include "support/local_http_server.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QThread>

#include <map>

using namespace nq;
using namespace nq::test;

namespace {

// Waits until every notice to the maker's service has been answered (or 10 s).
void waitForNotices()
{
    for (int i = 0; i < 2000 && makerNoticesPending() > 0; ++i)
        QThread::msleep(5);
}

QString shifted(const QString& plain)
{
    QString stored;
    EXPECT_TRUE(encodeShifted(plain, stored));
    return stored;
}

class CallerOperatorsTest : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), table, false, false).ok());
    }
    void TearDown() override
    {
        waitForNotices();
        DataFolderTest::TearDown();
    }
    void accounts(const QVector<IniFile::Value>& values)
    {
        IniFile ini(settingsFile("KVUSER.INI"));
        ASSERT_TRUE(ini.writeStrings(values).ok());
    }
    // The call window with its operators (the fakes are made here), then started as
    // at program start.
    void start()
    {
        build();
        calls->OpenDevices(true);
    }
    void build()
    {
        calls = std::make_unique<FormKVCallerMain>();
        calls->setCallTable(&table);
        calls->hooks.OnLookupCaller = [this](const QString& number, const QString& mode, CallerData& out) {
            lookups.push_back({number, mode});
            if (number == "0215550000") {
                out.Seri = "         7";
                out.Name = "홍길동/단골";
                out.Memo = " 관리번호: 7";
            }
        };
        calls->log().setLookup([this](const QString& number) {
            CallerData d;
            calls->hooks.OnLookupCaller(number, "N", d);
            return d;
        });
        auto ops = std::make_unique<CallerOperators>(*calls);
        operators = ops.get();
        calls->addSource(std::move(ops));
    }
    QString leftPane() const { return control<QPlainTextEdit>(calls.get(), "MemoCID_L")->toPlainText(); }
    void trigger(const char* name) { calls->findChild<QAction*>(name)->trigger(); }
    std::map<QString, CallRow> loggedByKey()
    {
        std::map<QString, CallRow> rows;
        for (const CallRow& r : calls->rows().rows())
            rows[r.key] = r;
        return rows;
    }

    MessageRecorder messages;
    ScopedFixedClock clock{QDateTime(QDate(2024, 5, 1), QTime(10, 30))};
    QtTable table;
    std::unique_ptr<FormKVCallerMain> calls;
    CallerOperators* operators = nullptr;
    std::vector<std::pair<QString, QString>> lookups;
};

} // namespace

TEST_F(CallerOperatorsTest, KtLoginPassesTheKeySettingAndReportsTheLines)
{
    FakeOperators fakes;
    LocalHttpServer maker;
    maker.reply("/call/csprogram/csMemCallQook.asp", "OK");
    accounts({{"KT", "UserOK", "Y"}, {"KT", "UserID", shifted("shop1")}, {"KT", "UserPW", shifted("pw!9")},
              {"WEB", "MakerSite", maker.base()}});
    build();
    FakeKtClient& kt = *fakes.kt(0);
    kt.lines = {"0212345678", "0311112222"};
    calls->OpenDevices(true);
    ASSERT_EQ(kt.calls, QStringList({QString("login 1 ") + web::DefaultKtAuthKey + " shop1 pw!9"}));
    EXPECT_EQ(calls->windowTitle(), " CID 수신내역 : ☏ KT OPEN API: 서버요청성공");
    EXPECT_TRUE(operators->ktLoggedIn());
    waitForNotices();
    const auto posts = maker.requestsTo("/call/csprogram/csMemCallQook.asp");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0].body, "MODE=GUEST&KTOATL=0212345678%2C0311112222");

    // Saved settings log in again, the old login ended first, with the key as set.
    accounts({{"WEB", "KtAuthKey", "0123456789abcdef"}});
    kt.loginCode = 405;
    kt.calls.clear();
    calls->OpenDevices(false);
    EXPECT_EQ(kt.calls, QStringList({"logout", "login 1 0123456789abcdef shop1 pw!9"}));
    EXPECT_EQ(calls->windowTitle(), " CID 수신내역 : ☏ KT OPEN API: 비밀번호오류");
    EXPECT_FALSE(operators->ktLoggedIn());
    // Not logged in: the missed-list import does nothing.
    kt.missedCallList = {{"0215550000", "02-100", "5", "2024-04-30 09:15"}};
    kt.calls.clear();
    trigger("PopUpKtMissed");
    EXPECT_TRUE(kt.calls.isEmpty());
    EXPECT_EQ(calls->rows().rowCount(), 0);
}

TEST_F(CallerOperatorsTest, TheStandInsSayTheClientsAreNotInstalled)
{
    accounts({{"KT", "UserOK", "Y"}, {"LGCEN", "UserOK", "Y"}, {"LGCEN", "US01", "Y"},
              {"LGCEN", "ID01", shifted("070-5556-7788")}, {"LGCEN", "US03", "Y"},
              {"LGCEN", "ID03", shifted("070-1111-2222")}});
    start();
    EXPECT_EQ(calls->windowTitle(), " CID 수신내역 : ☏ KT OPEN API: " + ktMissingText());
    EXPECT_TRUE(leftPane().contains(lgMissingText("070-5556-7788")));
    EXPECT_TRUE(leftPane().contains(lgMissingText("070-1111-2222")));
    EXPECT_FALSE(operators->lgLoggedIn());
    // Dialling says why nothing happens.
    IncomingCall c;
    c.dateTime = "2024.05.01 10:00";
    c.number = "0212345678";
    calls->LogIncomingCall(c);
    trigger("PopUpCall");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("로그인되어 있지 않아"));
}

TEST_F(CallerOperatorsTest, KtCallsAndMessagesAreLoggedOnceEachUnderTheirOwnKeys)
{
    FakeOperators fakes;
    accounts({{"KT", "UserOK", "Y"}});
    start();
    IKtClient& kt = *fakes.kt(0);
    kt.OnEventCID({"0215550000", "02-100-2000", "200", "77", ""});
    kt.OnEventSMS({"0215550000", "02-100-2000", "첫줄\n둘째줄\r\n셋째줄", "77"});
    kt.OnEventSMS({"0215550000", "02-100-2000", "첫줄\n둘째줄\r\n셋째줄", "77"});   // delivered again
    kt.OnEventCID({"0215550000", "02-100-2000", "486", "77", ""});                // reported again, missed
    kt.OnEventSMS({"01099998888", "02-100-2000", "안녕", "78"});
    ASSERT_EQ(calls->rows().rowCount(), 3);
    auto rows = loggedByKey();
    const CallRow& call = rows["q77"];
    EXPECT_EQ(call.stat, "T");
    EXPECT_EQ(call.buff, "B");   // blank at first, marked by the second report
    EXPECT_EQ(call.line, "02-100-2000");
    EXPECT_EQ(call.dateTime, "2024.05.01 10:30");
    EXPECT_EQ(call.seri, "         7");
    const CallRow& message = rows["qS77"];
    EXPECT_EQ(message.stat, "S");
    EXPECT_EQ(message.buff, "");
    EXPECT_EQ(message.memo, " 고 객 명: 홍길동/단골\r\n\r\n첫줄\r\n둘째줄\r\n셋째줄");
    EXPECT_EQ(message.data, "0215550000");
    EXPECT_EQ(rows["qS78"].memo, " 고 객 명: \r\n\r\n안녕");
    // Messages are looked up whatever their length, with "N".
    EXPECT_EQ(lookups.back(), std::make_pair(QString("01099998888"), QString("N")));
    // The log holds the same three rows; a fresh load shows them again.
    calls->LoadRecentCalls();
    EXPECT_EQ(calls->rows().rowCount(), 3);
    EXPECT_EQ(loggedByKey()["q77"].buff, "B");
    EXPECT_TRUE(control<QPlainTextEdit>(calls.get(), "MemoCID_R")->toPlainText().startsWith(" 문자수신 : "));
}

TEST_F(CallerOperatorsTest, TheMissedListsImportOnceAndAreAcknowledged)
{
    FakeOperators fakes;
    accounts({{"KT", "UserOK", "Y"}});
    start();
    FakeKtClient& kt = *fakes.kt(0);
    const std::vector<KtMissedCall> missed{{"0215550000", "02-100", "5", "2024-04-30 09:15"},
                                           {"0319998888", "02-100", "6", "2024-04-30 11:40"},
                                           {"0317776666", "02-100", "9", "2024-04-30 12:00"}};
    const std::vector<KtMissedMessage> texts{{"01012345678", "02-100", "늦게 봤어요\n연락주세요", "5", "2024-04-30 10:00"}};
    kt.OnEventCID({"0317776666", "02-100", "200", "9", ""});   // reached this PC live
    kt.missedCallList = missed;
    kt.missedMessageList = texts;
    trigger("PopUpKtMissed");
    auto rows = loggedByKey();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows["q5"].dateTime, "2024.04.30 09:15");
    EXPECT_EQ(rows["q5"].buff, "B");
    EXPECT_EQ(rows["q5"].seri, "         7");
    EXPECT_EQ(rows["q6"].stat, "T");
    EXPECT_EQ(rows["q9"].buff.trimmed(), "");   // the live row is kept as it was
    EXPECT_EQ(rows["qS5"].stat, "S");
    EXPECT_EQ(rows["qS5"].buff, "B");
    EXPECT_EQ(rows["qS5"].memo, " 고 객 명: \r\n\r\n늦게 봤어요\r\n연락주세요");
    // The grid was loaded again: date order, the missed calls first.
    EXPECT_EQ(calls->rows().row(0).key, "q5");
    EXPECT_TRUE(kt.missedCallList.empty());
    EXPECT_TRUE(kt.missedMessageList.empty());
    EXPECT_TRUE(kt.calls.contains("ack 9"));
    EXPECT_TRUE(kt.calls.contains("ackS 5"));

    // The client hands the same items out again: nothing new, all acknowledged again.
    kt.missedCallList = missed;
    kt.missedMessageList = texts;
    trigger("PopUpKtMissed");
    EXPECT_EQ(loggedByKey().size(), 4u);
    EXPECT_EQ(calls->rows().rowCount(), 4);
    EXPECT_TRUE(kt.missedCallList.empty());
    EXPECT_TRUE(kt.missedMessageList.empty());
}

TEST_F(CallerOperatorsTest, LgLinesLogInByTheirDigitsAndLabelCallsAsTyped)
{
    FakeOperators fakes;
    accounts({{"LGCEN", "UserOK", "Y"}, {"LGCEN", "LINE", "0"},
              {"LGCEN", "US01", "Y"}, {"LGCEN", "ID01", shifted("070-5556-7788")}, {"LGCEN", "PW01", shifted("pw1")},
              {"LGCEN", "US02", "Y"}, {"LGCEN", "ID02", shifted("070-2222-3333")},
              {"LGCEN", "US03", "N"}, {"LGCEN", "ID03", shifted("070-4444-5555")}});
    build();
    fakes.lg(0, 2)->loginAnswer = false;
    calls->OpenDevices(true);
    EXPECT_EQ(fakes.lg(0, 1)->calls, QStringList({"login 07055567788 pw1 "}));
    EXPECT_TRUE(fakes.lg(0, 3)->calls.isEmpty());
    EXPECT_TRUE(leftPane().contains("LG U+ 로그인 성공함 전화번호(070-5556-7788)"));
    EXPECT_FALSE(leftPane().contains("070-2222-3333"));   // a refused line is not reported
    EXPECT_TRUE(operators->lgLoggedIn());

    fakes.lg(0, 1)->OnSendRingEvent("ISDIAL:0|CALLERID:0212345678");
    fakes.lg(0, 1)->OnSendRingEvent("ISDIAL:1|CALLERID:0299990000");   // dialling out: not a call
    QStringList twenty;
    twenty << "ISDIAL:0" << "CALLERID:0215550000";
    for (int i = 3; i <= 19; ++i)
        twenty << QString("ITEM%1:x").arg(i);
    twenty << "CALLERID:0000000000";   // the 20th item is ignored
    fakes.lg(0, 1)->OnSendRingEvent(twenty.join('|'));
    ASSERT_EQ(calls->rows().rowCount(), 2);
    EXPECT_EQ(calls->rows().row(0).line, "070-5556-7788");
    EXPECT_EQ(calls->rows().row(0).data, "0212345678");
    EXPECT_TRUE(calls->rows().row(0).key.startsWith("c"));
    EXPECT_EQ(calls->rows().row(1).data, "0215550000");

    // Dialling the selected row: its digits through line LINE + 1.
    calls->selectRow(0);
    trigger("PopUpCall");
    EXPECT_EQ(fakes.lg(0, 1)->calls.last(), "call 0212345678");
    // A row without a number makes no call.
    IncomingCall withheld;
    withheld.dateTime = "2024.05.01 10:00";
    calls->LogIncomingCall(withheld);
    ASSERT_EQ(calls->rows().row(2).phone, "발신자표시제한");
    calls->selectRow(2);
    trigger("PopUpCall");
    EXPECT_EQ(fakes.lg(0, 1)->calls.last(), "call 0212345678");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("전화번호가 없어"));

    // A second start ends the logins first.
    calls->OpenDevices(false);
    EXPECT_EQ(fakes.lg(0, 1)->calls.mid(2), QStringList({"logout", "login 07055567788 pw1 "}));
}

TEST_F(CallerOperatorsTest, TheGridMenuKeepsItsOrder)
{
    start();
    QStringList prefixes;
    for (QAction* a : calls->findChild<QMenu*>("PopupMenuGrid")->actions())
        prefixes << a->text().left(3);
    QStringList sorted = prefixes;
    sorted.sort();
    EXPECT_EQ(prefixes, sorted);
    EXPECT_EQ(prefixes.first(), "&1.");
}
