// The big pop-up's memo while the calls go on: NQCaller as a shop runs it (the tray
// window with its tables and hooks, the call window, the big pop-up), a caller-ID
// device on a pseudo-terminal. 김민수 calls, the shop types into the pop-up's memo,
// and then something happens: another caller rings on line 2, 김민수 calls again from
// his home phone, a tick of the pop-up rebuilds its text, the pop-up is closed. The
// memo files read back say where the typing went: kept as typed for its own caller,
// saved for that caller, or given up because the shop said so; never into another
// caller's memo.
#include "caller/call_reactions.h"
#include "caller/form_kv_caller_big.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_main_nq_caller.h"
#include "caller/serial_call_source.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"

#include "common/data/person_keys.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "platform/path_resolver.h"
#include "support/call_log_fixture.h"
#include "support/pty_device.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

const Owner kKim{OwnerKind::Customer, ManagementNumber("1")};
const Owner kHaneul{OwnerKind::Customer, ManagementNumber("2")};
const char* const kFourLines = "첫째 줄|둘째 줄|셋째 줄|넷째 줄";

QString memoFile(const Owner& owner)
{
    QStringList lines;
    LoadListFile(lines, joinPath(GetDataFolder(), owner.memoFile()));
    return lines.join('|');
}

bool memoFileExists(const Owner& owner)
{
    return QFile::exists(resolvePath(joinPath(GetDataFolder(), owner.memoFile())));
}

// A call frame of the USB model: line, kind "I", number.
QByteArray callFrame(int line, const char* number)
{
    return "\x02" + QByteArray::number(line) + "I" + QByteArray(number) + "\x03";
}

class PopupMemoAcrossCalls : public DataFolderTest {
public:   // the cases' events act through it
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(ensureSettingsFolder().ok());
        addRecord("NQM.DBF", {{"KVM05", kKim.number}, {"KVM01", "김민수"}, {"KVM12", "010-5555-0001"},
                              {"KVM27", "02-555-0101"}, {"KVM65", "김민수01055550001025550101"}});
        addRecord("NQM.DBF",
                  {{"KVM05", kHaneul.number}, {"KVM01", "하늘빛"}, {"KVM27", "031-555-7788"}, {"KVM65", "하늘빛0315557788"}});
        ASSERT_TRUE(SaveMemoFile(QString(kFourLines).split('|'), joinPath(GetDataFolder(), kKim.memoFile())).ok());
        QFile ini(settingsFile("KVCALLER.INI"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[SET]\r\nCIDIS=8\r\nCIDP1=Y\r\nBIGON=Y\r\nMEMON=Y\r\n[PORT]\r\nCOM1=" + device.slave().toLocal8Bit() + "\r\n");
        ini.close();

        calls.addSource(std::make_unique<SerialCallSource>());
        calls.LoadCallerSettings();
        reactions.attach();
        tray.show();   // binds the hooks, opens the tables and the device
        calls.pollTimer()->stop();
    }
    void TearDown() override
    {
        big.hide();
        tray.hide();
        DataFolderTest::TearDown();
    }

    // The device delivers a call; the pop-up has shown it when this returns.
    void ring(int line, const char* number)
    {
        const int before = calls.rows().rowCount();
        device.write(callFrame(line, number));
        ASSERT_TRUE(waitUntil([&] { return calls.rows().rowCount() == before + 1; }, 15000));
    }
    QPlainTextEdit* memo() { return control<QPlainTextEdit>(&big, "MemoCall"); }
    QString bigText() { return control<QPlainTextEdit>(&big, "MemoCID")->toPlainText(); }
    bool saveOn() { return control<QPushButton>(&big, "메모저장[F11]")->isEnabled(); }

    Pty device;
    MessageRecorder messages;
    FormKVCallerMain calls;
    FormMainNQCaller tray{calls};
    FormKVCallerBig big;
    CallReactions reactions{calls, nullptr, nullptr, &big};
};

// What happens after "CALL A" was typed on the line the memo opened at its end, and
// what the pop-up and the memo files then hold.
struct Case {
    std::string name;
    std::function<void(PopupMemoAcrossCalls&)> event;
    const char* kimFile;        // 김민수's memo file afterwards
    const char* shownCaller;    // whose name the pop-up's big text holds
    const char* memoBox;        // the pop-up's memo box, lines joined by '|'
    bool saveStaysOn;           // F11 usable afterwards
    std::vector<bool> answers;  // to the question asked
};

const char* const kFiveLines = "첫째 줄|둘째 줄|셋째 줄|넷째 줄|CALL A";

const std::vector<Case>& cases()
{
    using T = PopupMemoAcrossCalls;
    static const std::vector<Case> all = {
        {"another caller rings on line 2: saved for 김민수 first", [](T& t) { t.ring(2, "0315557788"); }, kFiveLines,
         "하늘빛", "", false, {}},
        {"김민수 calls again from home: kept as typed", [](T& t) { t.ring(2, "025550101"); }, kFourLines, "김민수",
         kFiveLines, true, {}},
        {"고객정보 ticked: the text is rebuilt, the typing kept",
         [](T& t) { control<QCheckBox>(&t.big, "CheckBox_INF")->click(); }, kFourLines, "김민수", kFiveLines, true, {}},
        {"the clock ticks", [](T& t) { fireTimers(&t.big); }, kFourLines, "김민수", kFiveLines, true, {}},
        {"closed, saved on the question", [](T& t) { pressKey(&t.big, Qt::Key_Escape); }, kFiveLines, "김민수",
         kFiveLines, false, {true}},
        {"closed, given up on the question", [](T& t) { pressKey(&t.big, Qt::Key_Escape); }, kFourLines, "김민수",
         kFourLines, false, {false}},
    };
    return all;
}

class PopupMemoEvents : public PopupMemoAcrossCalls, public ::testing::WithParamInterface<std::size_t> {};

} // namespace

TEST_P(PopupMemoEvents, TypingStaysWithItsCaller)
{
    const Case& c = cases()[GetParam()];
    ring(1, "01055550001");
    ASSERT_TRUE(big.isVisible());
    ASSERT_TRUE(bigText().contains("김민수"));
    activate(&big);
    memo()->setFocus();   // the shop clicks into the memo: a line opens at its end
    commitText(memo(), "CALL A");
    ASSERT_TRUE(saveOn());
    for (bool answer : c.answers)
        messages.queueAnswer(answer);
    c.event(*this);
    EXPECT_EQ(memoFile(kKim), QString::fromUtf8(c.kimFile));
    EXPECT_FALSE(memoFileExists(kHaneul));
    EXPECT_TRUE(bigText().contains(QString::fromUtf8(c.shownCaller))) << bigText().toStdString();
    EXPECT_EQ(memo()->toPlainText().split('\n').join('|'), QString::fromUtf8(c.memoBox));
    EXPECT_EQ(saveOn(), c.saveStaysOn);
    ASSERT_EQ(messages.count(), int(c.answers.size())) << messages.texts().join(" | ").toStdString();
    if (!c.answers.empty()) {
        EXPECT_EQ(messages.lastText(), "편집중이던 메모를 저장하겠습니까 ? ");
    }
    if (c.saveStaysOn) {   // F11 stays usable and saves for 김민수
        pressKey(&big, Qt::Key_F11);
        EXPECT_EQ(memoFile(kKim), kFiveLines);
        EXPECT_FALSE(saveOn());
    }
}

INSTANTIATE_TEST_SUITE_P(Events, PopupMemoEvents, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return test::caseTestName(cases()[info.param].name);
                         });

// The memo saved at the next call is refused (another PC changed the same line
// meanwhile): the message says why, the pop-up keeps 김민수 with the typing and F11,
// and 하늘빛's call is in the call window. 메모취소 then gives the typing up.
TEST_F(PopupMemoAcrossCalls, ARefusedSaveKeepsTheTypingAndItsCaller)
{
    ring(1, "01055550001");
    activate(&big);
    memo()->setFocus();
    appendToLine(memo(), 4, " CALL A");
    ASSERT_TRUE(SaveMemoFile(QStringList{"첫째 줄", "둘째 줄", "셋째 줄", "넷째 줄 다른 PC"},
                             joinPath(GetDataFolder(), kKim.memoFile()))
                    .ok());
    ring(2, "0315557788");
    ASSERT_EQ(messages.count(), 1) << messages.texts().join(" | ").toStdString();
    EXPECT_TRUE(messages.lastText().contains("같은 줄을 고쳐 저장했습니다")) << messages.lastText().toStdString();
    EXPECT_EQ(memoFile(kKim), "첫째 줄|둘째 줄|셋째 줄|넷째 줄 다른 PC");
    EXPECT_FALSE(memoFileExists(kHaneul));
    EXPECT_TRUE(bigText().contains("김민수"));
    EXPECT_TRUE(memo()->toPlainText().startsWith("첫째 줄\n둘째 줄\n셋째 줄\n넷째 줄 CALL A"));
    EXPECT_TRUE(saveOn());
    EXPECT_EQ(calls.rows().row(1).data.trimmed(), "0315557788");
    ASSERT_TRUE(click(&big, "메모취소"));
    EXPECT_EQ(memo()->toPlainText().split('\n').join('|'), "첫째 줄|둘째 줄|셋째 줄|넷째 줄 다른 PC");
}

namespace {

// The call list's memo page, open on 김민수's memo with "CALL A" typed, and what
// reads the window again meanwhile.
struct PaneCase {
    std::string name;
    std::function<void(PopupMemoAcrossCalls&)> event;
};

const std::vector<PaneCase>& paneCases()
{
    using T = PopupMemoAcrossCalls;
    static const std::vector<PaneCase> all = {
        {"a call of another caller", [](T& t) { t.ring(2, "0315557788"); }},
        {"a call of the same caller", [](T& t) { t.ring(2, "025550101"); }},
        {"the poll brings another PC's call",
         [](T& t) {
             FormKVCallerMain other;   // another PC's call window over the same log
             QtTable log;
             ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), log, false, false).ok());
             other.setCallTable(&log);
             other.LogIncomingCall(deviceCall("0315557788"));
             other.setCallTable(nullptr);
             const int before = t.calls.rows().rowCount();
             fireTimers(&t.calls);
             // The poll brings at least the other PC's call (a call of this PC still
             // on its way may come with it).
             EXPECT_GT(t.calls.rows().rowCount(), before);
         }},
        {"the settings are read again", [](T& t) { t.calls.LoadCallerSettings(); }},
        {"the pop-up saves the same caller's memo",
         [](T& t) { t.calls.reloadMemoOf(kKim.paddedNumber(), QStringLiteral("P")); }},
    };
    return all;
}

class CallListMemoEvents : public PopupMemoAcrossCalls, public ::testing::WithParamInterface<std::size_t> {};

} // namespace

TEST_P(CallListMemoEvents, TypingStaysOnThePage)
{
    const PaneCase& c = paneCases()[GetParam()];
    ring(1, "01055550001");
    big.hide();
    calls.grid()->setCurrentIndex({});
    calls.selectRow(0);   // the row picked: the memo page, a line opened at its end
    auto* memo = control<QPlainTextEdit>(&calls, "MemoCall");
    auto* save = control<QPushButton>(&calls, "저장");
    commitText(memo, "CALL A");
    ASSERT_TRUE(save->isEnabled());
    c.event(*this);
    EXPECT_EQ(memo->toPlainText().split('\n').join('|'), kFiveLines);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(control<QWidget>(&calls, "TabSheet2")->isVisibleTo(&calls));
    EXPECT_EQ(memoFile(kKim), kFourLines);
    ASSERT_TRUE(click(&calls, "저장"));
    EXPECT_EQ(memoFile(kKim), kFiveLines);
    EXPECT_FALSE(memoFileExists(kHaneul));
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Events, CallListMemoEvents, ::testing::Range<std::size_t>(0, paneCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return test::caseTestName(paneCases()[info.param].name);
                         });
