// Two PCs on one caller's memo: NQCaller saves the memo of customer 7 from its big
// pop-up (F11 메모저장) or from the call list's memo page (저장) while the other PC (a
// second process, through NQRun's memo window) saved it meanwhile. Read back from the
// memo file, both changes are kept, or this later save is refused by name with the
// text typed here kept on screen and open for typing, and nothing of either is lost.
// One table: each save path against different lines, both adding, one adding while
// the other removes, and the same line.
#include "caller/caller_records.h"
#include "caller/form_kv_caller_big.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_main_nq_caller.h"
#include "owners/form_kv_memo.h"

#include "common/data/person_keys.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/settings/settings_files.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "support/call_log_fixture.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

const Owner kOwner{OwnerKind::Customer, ManagementNumber("7")};
const char* const kRefusedMemo = "다른 PC에서 이 메모의 같은 줄을 고쳐 저장했습니다";

QString memoPath()
{
    return joinPath(GetDataFolder(), kOwner.memoFile());
}

QString memoFile()
{
    QStringList lines;
    LoadListFile(lines, memoPath());
    return lines.join('|');
}

// ---- what the other PC does: NQRun's memo window of the customer, F12 ----

void inMemoWindow(const std::function<void(QPlainTextEdit*)>& edit)
{
    FormKVMemo memo;
    memo.RecordOwner = kOwner;
    memo.FileName = memoPath();
    showActive(&memo);
    edit(memo.findChild<QPlainTextEdit*>());
    pressKey(&memo, Qt::Key_F12);
    EXPECT_FALSE(memo.isVisible());
}

// ---- what this PC does ----

// What is on screen after this PC's save: the memo box and whether its save is
// still open (the save button usable).
using After = std::function<void(QPlainTextEdit* memo, bool open)>;

// The big pop-up of the customer's call: the memo box taken (a line opened at its
// end), `edit` changes it, the other PC saves, F11.
void inPopUp(const std::function<void(QPlainTextEdit*)>& edit, const std::function<void()>& other, const After& after)
{
    FormKVCallerBig big;
    big.OnLoadMemo = LoadCallerMemo;
    big.OnSaveMemo = SaveCallerMemo;
    showActive(&big);
    big.Seri = "7";
    big.Mode = "P";
    big.ShowCaller("02-555-0101", " 관리번호: 7\r\n 고객성명: 홍길동");
    auto* memo = control<QPlainTextEdit>(&big, "MemoCall");
    memo->setFocus();
    edit(memo);
    other();
    pressKey(&big, Qt::Key_F11);
    after(memo, control<QPushButton>(&big, "메모저장[F11]")->isEnabled());
}

// The call list with the customer's call: its row picked opens the memo page (a line
// opened at its end), `edit` changes it, the other PC saves, 저장.
void inCallList(const std::function<void(QPlainTextEdit*)>& edit, const std::function<void()>& other, const After& after)
{
    IniFile settings(settingsFile("KVCALLER.INI"));
    ASSERT_TRUE(settings.writeString("SET", "MEMON", "Y").ok());
    FormKVCallerMain calls;
    FormMainNQCaller tray(calls);   // binds the lookup and the memo hooks, opens the tables
    tray.show();
    calls.hide();
    showActive(&calls);
    calls.pollTimer()->stop();
    calls.LogIncomingCall(deviceCall("025550101"));
    ASSERT_EQ(calls.rows().rowCount(), 1);
    calls.grid()->setCurrentIndex({});
    calls.selectRow(0);
    auto* memo = control<QPlainTextEdit>(&calls, "MemoCall");
    ASSERT_EQ(calls.rows().row(0).seri, kOwner.number);   // the registered customer's call
    edit(memo);
    other();
    ASSERT_TRUE(click(&calls, "저장"));
    after(memo, control<QPushButton>(&calls, "저장")->isEnabled());
}

// A save both PCs' changes went into: the box shows the memo as stored, closed.
void shownAsStored(QPlainTextEdit* memo, bool open)
{
    EXPECT_EQ(memo->toPlainText().split('\n').join('|'), memoFile());
    EXPECT_FALSE(open);
}

// A refused save: the box keeps this text, open for typing.
After keptOpen(const char* text)
{
    return [text](QPlainTextEdit* memo, bool open) {
        EXPECT_EQ(memo->toPlainText(), QString::fromUtf8(text));
        EXPECT_TRUE(open);
    };
}

using Path = void (*)(const std::function<void(QPlainTextEdit*)>&, const std::function<void()>&, const After&);

// ---- the table ----

struct MemoCase {
    std::string name;
    std::function<void()> theirs;
    std::function<void(const std::function<void()>& other)> mine;
    const char* stored;
    const char* refusal = "";
};

// The four kinds for one save path.
std::vector<MemoCase> casesOf(const char* path, Path play)
{
    const auto named = [path](const char* kind) { return std::string(path) + ": " + kind; };
    return {
        {named("different lines"), [] { inMemoWindow([](auto* box) { appendToLine(box, 2, " 다른 PC"); }); },
         [play](const auto& other) { play([](auto* memo) { commitText(memo, "CALL A"); }, other, shownAsStored); },
         "첫째 줄|둘째 줄 다른 PC|셋째 줄||CALL A"},
        {named("both add a line"), [] { inMemoWindow([](auto* box) { commitText(box, "다른 PC 줄"); }); },
         [play](const auto& other) { play([](auto* memo) { commitText(memo, "CALL A"); }, other, shownAsStored); },
         "첫째 줄|둘째 줄|셋째 줄|다른 PC 줄|CALL A"},
        {named("one adds a line while the other removes one"),
         [] { inMemoWindow([](auto* box) { removeLine(box, 2); }); },
         [play](const auto& other) { play([](auto* memo) { commitText(memo, "CALL A"); }, other, shownAsStored); },
         "첫째 줄|셋째 줄||CALL A"},
        {named("both change one line: refused, the text stays open"),
         [] { inMemoWindow([](auto* box) { appendToLine(box, 1, " 다른 PC"); }); },
         [play](const auto& other) {
             play([](auto* memo) { appendToLine(memo, 1, " CALL A"); }, other, keptOpen("첫째 줄 CALL A\n둘째 줄\n셋째 줄\n"));
         },
         "첫째 줄 다른 PC|둘째 줄|셋째 줄|", kRefusedMemo},
    };
}

const std::vector<MemoCase>& memoCases()
{
    static const std::vector<MemoCase> cases = [] {
        std::vector<MemoCase> all = casesOf("pop-up", inPopUp);
        for (MemoCase& c : casesOf("call list", inCallList))
            all.push_back(std::move(c));
        return all;
    }();
    return cases;
}

class TwoPCCallerMemo : public DataFolderTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        addRecord("NQM.DBF", {{"KVM05", kOwner.number}, {"KVM01", "홍길동"}, {"KVM27", "02-555-0101"},
                              {"KVM65", "홍길동025550101"}});
        ASSERT_TRUE(SaveMemoFile(QStringList{"첫째 줄", "둘째 줄", "셋째 줄"}, memoPath()).ok());
    }

    // The other PC does its part of the case and has finished when this returns.
    void otherPC(const char* name)
    {
        auto seat = startSeat("TwoPCCallerMemoSeat.DoesItsPart",
                              {{"NQ_CM_PROGRAM", programDir()}, {"NQ_CM_CASE", QString::fromUtf8(name)}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    MessageRecorder messages;
};

TEST_P(TwoPCCallerMemo, BothAreKeptOrTheLaterSaveIsRefusedByName)
{
    const MemoCase& c = memoCases()[GetParam()];
    SCOPED_TRACE(c.name);
    c.mine([&] { otherPC(c.name.c_str()); });
    EXPECT_EQ(memoFile(), QString::fromUtf8(c.stored));
    if (QByteArray(c.refusal).isEmpty()) {
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
    } else {
        ASSERT_EQ(messages.count(), 1) << messages.texts().join(" | ").toStdString();
        EXPECT_TRUE(messages.lastText().contains(QString::fromUtf8(c.refusal))) << messages.lastText().toStdString();
    }
}

// A character the memo file's code page cannot hold would come back as '?': the save
// is refused by its reason, nothing written, and the text stays open for typing.
TEST_F(TwoPCCallerMemo, ACharacterTheMemoFileCannotHoldIsRefusedWithTheTextKept)
{
    inPopUp([](auto* memo) { commitText(memo, "웃음 \U0001F600"); }, [] {}, keptOpen("첫째 줄\n둘째 줄\n셋째 줄\n웃음 \U0001F600"));
    EXPECT_EQ(memoFile(), "첫째 줄|둘째 줄|셋째 줄");
    ASSERT_EQ(messages.count(), 1) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kMemoNotStorable));
}

INSTANTIATE_TEST_SUITE_P(SavePaths, TwoPCCallerMemo, ::testing::Range<std::size_t>(0, memoCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return test::caseTestName(memoCases()[info.param].name);
                         });

// The other PC of the test above, through NQRun's memo window.
TEST(TwoPCCallerMemoSeat, DoesItsPart)
{
    const QString program = qEnvironmentVariable("NQ_CM_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-PC caller memo tests";
    setProgramFolder(program);
    MessageRecorder messages;
    const std::string name = qEnvironmentVariable("NQ_CM_CASE").toStdString();
    bool found = false;
    for (const MemoCase& c : memoCases())
        if (name == c.name) {
            found = true;
            c.theirs();
        }
    EXPECT_TRUE(found) << name;
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
}

} // namespace
