// Changing one record's number and renumbering a run of records: what is written,
// where a run stops and with which message, the audit rows, and that a record
// another seat holds locked is left alone.
#include "common/data/event_log.h"
#include "common/settings/messages.h"
#include "common/windows/form_change_no.h"
#include "common/widgets/form_progress.h"
#include "common/data/qt_table.h"
#include "common/windows/renumber.h"
#include "common/data/table_registry.h"
#include "support/numbered_table.h"
#include "support/qt_print.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "xbase/environment.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>

#include <functional>
#include <optional>

using namespace nq;
using namespace nq::test;

namespace {

// These are compared literally with the recorded message texts, "\r" line breaks included.
const QString kEndOfData = QStringLiteral("작업을 중단합니다.\r\r자료의 마지막에 도달하였습니다.");
const QString kNumberTaken = QStringLiteral(
    "작업을 중단합니다.\r\r동일한 관리번호가 발견되어 작업을 중단합니다.\r중단위치에서 관리번호를 다시 부여하여 작업을 "
    "진행하면 됩니다");
const QString kUserStopped = QStringLiteral("사용자가 작업을 중단시켰습니다.");

// The decimal strings from first to last inclusive, e.g. (1, 4) gives "1","2","3","4". If first >
// last the list is empty.
QStringList numbersFrom(int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out << QString::number(i);
    return out;
}

// Only a visible progress window counts, so one that has been hidden but still exists gives
// nullptr.
FormProgressTerm* visibleProgress()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<FormProgressTerm*>(w); progress && progress->isVisible())
            return progress;
    return nullptr;
}

// Ten numbered records in which record i holds number i and a per-record name in KVM01. There is
// also an empty event log, and a LibProcChange wired to both tables that records every plain-hook
// call.
class Renumbering : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createNumberedTable(dataDir(), 10);
        openNumberedTable(dataDir(), table);
        // The log table is created from the registry's KVEVENT.DBF definition before OpenEventLog
        // opens it.
        createTable(dataFile(QStringLiteral("KVEVENT.DBF")), findTable("KVEVENT.DBF")->fields);
        ASSERT_TRUE(OpenEventLog(dataDir(), log, false).ok());
        change.Table = &table;
        change.EventTable = &log;
        change.NumberField = QStringLiteral("KVM05");
        // Inside a run the hook must fire while the table's controls are disabled; outside a run
        // nothing is required of them. Calls are kept as "from>to", trimmed.
        change.OnNumberChanged = [this](const QString& from, const QString& to) {
            EXPECT_TRUE(table.controlsDisabled() || !inRun);
            hookCalls << from.trimmed() + u'>' + to.trimmed();
        };
    }

    // The audit rows as "kind action number>new number", in the order written.
    QStringList events()
    {
        QStringList out;
        // Order 0 makes the rows come back in the order they were written.
        EXPECT_TRUE(log.setOrder(0).ok());
        xb::Status s;
        for (s = log.goTop(); s && !log.eof(); s = log.skip())
            out << log.trimmed(QStringLiteral("KVEVENT03")) + u' ' + log.trimmed(QStringLiteral("KVEVENT04")) + u' '
                       + log.trimmed(QStringLiteral("KVEVENT05")) + u'>' + log.trimmed(QStringLiteral("KVEVENT06"));
        EXPECT_TRUE(s.ok()) << s.message();
        return out;
    }

    // Renumbers from the record with the start number; the run's message boxes must
    // come after the progress window is gone.
    int renumber(std::uint32_t from, const QString& start)
    {
        // RenumberAll starts from the current record, so the table is positioned first.
        EXPECT_TRUE(table.go(from).ok());
        script.queueStartNumber(start);
        // The check runs for every message box during the run, so a box shown while the progress
        // window is still up fails.
        messages.onMessage = [](const MessageRequest&) { EXPECT_EQ(visibleProgress(), nullptr); };
        inRun = true;
        const int changed = RenumberAll(change);
        inRun = false;
        // After the run, whatever way it ended, the controls must be enabled again.
        EXPECT_FALSE(table.controlsDisabled());
        return changed;
    }

    QtTable table;
    QtTable log;
    LibProcChange change;
    NumberDialogScript script;
    MessageRecorder messages;
    QStringList hookCalls;
    bool inRun = false;
};

} // namespace

TEST_F(Renumbering, FromRecordFiveOfTenWritesTheRunAndStopsAtTheEndOfTheData)
{
    // Trace: records 5..10 get 100..105, six changes, and then the run reaches the end of the
    // data.
    EXPECT_EQ(renumber(5, QStringLiteral("100")), 6);

    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM05")), numbersFrom(1, 4) + numbersFrom(100, 105));
    EXPECT_EQ(messages.texts(), QStringList{kEndOfData});
    // The start dialog is shown the current record's number in its formatted form.
    EXPECT_EQ(script.startRequests, QStringList{ManagementNumber(QStringLiteral("5"))});
    EXPECT_EQ(hookCalls, (QStringList{"5>100", "6>101", "7>102", "8>103", "9>104", "10>105"}));
    // One "ALL" row for the run comes first, followed by one "ONE" row per changed record.
    EXPECT_EQ(events(), (QStringList{"ALL 자동 5>100", "ONE 변경 5>100", "ONE 변경 6>101", "ONE 변경 7>102",
                                     "ONE 변경 8>103", "ONE 변경 9>104", "ONE 변경 10>105"}));
    EXPECT_EQ(table.recNo(), 10u);
}

TEST_F(Renumbering, ATakenNumberStopsBeforeThatRecordEvenWhenTheViewHidesItsHolder)
{
    // Record 2 holds 103, the number record 8 would get; the view's filter hides it.
    ASSERT_TRUE(table.go(2).ok());
    // Record 8 would get 103 (5→100, 6→101, 7→102, 8→103), so the run must stop before record 8,
    // leaving three changes and the table on record 8.
    ASSERT_TRUE(table.setText(QStringLiteral("KVM05"), ManagementNumber(QStringLiteral("103"))).ok());
    ASSERT_TRUE(table.unlockRecord().ok());
    // The filter hides record 2, but the duplicate check must still find it.
    ASSERT_TRUE(table.setFilter(QStringLiteral("KVM01 # \"이름2\"")).ok());

    EXPECT_EQ(renumber(5, QStringLiteral("100")), 3);

    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM05")),
              (QStringList{"1", "103", "3", "4", "100", "101", "102", "8", "9", "10"}));
    EXPECT_EQ(messages.texts(), QStringList{kNumberTaken});
    EXPECT_EQ(events(), (QStringList{"ALL 자동 5>100", "ONE 변경 5>100", "ONE 변경 6>101", "ONE 변경 7>102"}));
    EXPECT_EQ(table.recNo(), 8u);
}

TEST_F(Renumbering, ARecordKeepingItsOwnNumberIsNoDuplicate)
{
    // Every record gets its own number back. Its current number is not taken for a duplicate, so
    // all 10 change, giving 10 ONE rows plus the ALL row: 11.
    EXPECT_EQ(renumber(1, QStringLiteral("1")), 10);
    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM05")), numbersFrom(1, 10));
    EXPECT_EQ(messages.texts(), QStringList{kEndOfData});
    EXPECT_EQ(events().size(), 11);
}

TEST_F(Renumbering, TheUserCanStopTheRunOrNotStartIt)
{
    // Cancelled start dialog: nothing at all.
    ASSERT_TRUE(table.go(5).ok());
    // No start number is queued, so the dialog answers as cancelled: no change, no log row and no
    // message.
    EXPECT_EQ(RenumberAll(change), 0);
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(messages.count(), 0);

    // The stop button pressed during the second record's change: the run ends after it.
    int calls = 0;
    // This replaces the fixture's hook, so hookCalls stays empty here. The click on the second
    // call (record 6) ends the run after that record.
    change.OnNumberChanged = [&calls](const QString&, const QString&) {
        if (++calls == 2)
            visibleProgress()->stopButton()->click();
    };
    EXPECT_EQ(renumber(5, QStringLiteral("100")), 2);
    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM05")),
              (QStringList{"1", "2", "3", "4", "100", "101", "7", "8", "9", "10"}));
    EXPECT_EQ(messages.texts(), QStringList{kUserStopped});
    EXPECT_EQ(events(), (QStringList{"ALL 자동 5>100", "ONE 변경 5>100", "ONE 변경 6>101"}));
}

// In number order the records already changed to 100 and above sort after 10. The run therefore
// wraps round to its start record and ends without a message.
TEST_F(Renumbering, InNumberOrderTheRunEndsSilentlyWhenItComesRoundToItsStart)
{
    // Each changed record moves behind the others, so the last one's follower is the
    // start record again.
    ASSERT_TRUE(table.setOrder(QStringLiteral("KVM05")).ok());
    EXPECT_EQ(renumber(5, QStringLiteral("100")), 6);
    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM05")), numbersFrom(1, 4) + numbersFrom(100, 105));
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(Renumbering, ChangeNumberWritesTheRecordLogsOneRowAndCallsTheHook)
{
    // With a sub-number field: both written, the extended hook called, the table on
    // the record that followed when asked.
    QStringList exCalls;
    // With a sub-number field set, the name is written too and the extended hook is called instead
    // of the plain one.
    change.SubNumberField = QStringLiteral("KVM01");
    change.OnNumberChangedEx = [&](const QString& from, const QString& fromSub, bool hasSub, const QString& toSub,
                                   const QString& to) {
        exCalls << QStringList{from.trimmed(), fromSub.trimmed(), hasSub ? "sub" : "-", toSub, to.trimmed()}.join('|');
    };
    ASSERT_TRUE(table.go(3).ok());
    // The answer is number 77 and a padded name, which is stored trimmed. The true flag asks for
    // the table to be left on the following record, hence record 4.
    script.queueNewNumber(QStringLiteral("77"), QStringLiteral(" 새이름 "), true);
    EXPECT_TRUE(ChangeNumber(change));
    EXPECT_EQ(table.recNo(), 4u);
    EXPECT_EQ(exCalls, QStringList{"3|이름3|sub|새이름|77"});
    EXPECT_TRUE(hookCalls.isEmpty());
    ASSERT_TRUE(table.go(3).ok());
    EXPECT_EQ(table.text(QStringLiteral("KVM05")), ManagementNumber(QStringLiteral("77")));
    EXPECT_EQ(table.trimmed(QStringLiteral("KVM01")), QStringLiteral("새이름"));

    // Without: the plain hook, the table back on the changed record.
    change.SubNumberField.clear();
    change.OnNumberChangedEx = nullptr;
    ASSERT_TRUE(table.go(6).ok());
    // Without the third argument the table goes back to the changed record, 6.
    script.queueNewNumber(QStringLiteral("66"));
    EXPECT_TRUE(ChangeNumber(change));
    EXPECT_EQ(table.recNo(), 6u);
    EXPECT_EQ(hookCalls, QStringList{"6>66"});
    EXPECT_EQ(table.trimmed(QStringLiteral("KVM01")), QStringLiteral("이름6"));

    // Cancelled: nothing written, the table back where the user was.
    ASSERT_TRUE(table.go(8).ok());
    // No answer is queued, so the dialog is cancelled: false, and the table stays on record 8.
    EXPECT_FALSE(ChangeNumber(change));
    EXPECT_EQ(table.recNo(), 8u);

    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM05")),
              (QStringList{"1", "2", "77", "4", "5", "66", "7", "8", "9", "10"}));
    EXPECT_EQ(events(), (QStringList{"ONE 변경 3>77", "ONE 변경 6>66"}));
    // Three requests, the cancelled one included; the first was shown record 3's current name.
    EXPECT_EQ(script.changeRequests.size(), 3);
    EXPECT_EQ(script.changeRequests[0].currentSubNumber.trimmed(), QStringLiteral("이름3"));
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(Renumbering, ChangeNumberRefusesANumberThatARecordOutsideTheViewHolds)
{
    // The record holding 2 lies outside this view, but ChangeNumber must still refuse the number.
    ASSERT_TRUE(table.setFilter(QStringLiteral("GRP = \"A\"")).ok());
    ASSERT_TRUE(table.go(3).ok());
    script.queueNewNumber(QStringLiteral("2"));
    EXPECT_FALSE(ChangeNumber(change));
    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM05")), numbersFrom(1, 10));
    EXPECT_TRUE(events().isEmpty());
    EXPECT_TRUE(hookCalls.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.")});
}

// The other seat of the test below: runs only inside the child process it starts.
TEST(RenumberSeat, HoldsRecordThreeLocked)
{
    // The child acts only when NQ_HOLD_DIR is set; in an ordinary run it is skipped.
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_HOLD_DIR"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by ChangeNumberLeavesARecordAnotherSeatHoldsAlone";
    QtTable table;
    openNumberedTable(dir, table);
    ASSERT_TRUE(table.go(3).ok());
    // Holds record 3 locked, announces this with the "locked" file and keeps the lock until
    // "release" appears, or for up to 30 s.
    ASSERT_TRUE(table.lockRecord().ok());
    touchFile(dir + QStringLiteral("/locked"));
    EXPECT_TRUE(waitForFile(dir + QStringLiteral("/release"), 30000));
    ASSERT_TRUE(table.unlockRecord().ok());
}

TEST_F(Renumbering, ChangeNumberLeavesARecordAnotherSeatHoldsAlone)
{
    // The global environment is saved so it can be restored. The 200 ms lock timeout makes
    // ChangeNumber give up quickly on the held record.
    const xb::Environment saved = xb::environment();
    xb::environment().lockTimeoutMs = 200;
    auto seat = startSeat(QStringLiteral("RenumberSeat.HoldsRecordThreeLocked"), {{"NQ_HOLD_DIR", dataDir()}});
    ASSERT_TRUE(waitForFile(dataDir() + QStringLiteral("/locked"), 20000)) << seat->readAll().toStdString();

    ASSERT_TRUE(table.go(3).ok());
    script.queueNewNumber(QStringLiteral("77"));
    // Record 3 cannot be locked here while the child holds it, so the change is refused.
    EXPECT_FALSE(ChangeNumber(change));

    touchFile(dataDir() + QStringLiteral("/release"));
    ASSERT_TRUE(seat->waitForFinished(30000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    // Restored only after the child has exited, so the short timeout covers the whole attempt.
    xb::environment() = saved;

    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM05")), numbersFrom(1, 10));
    EXPECT_TRUE(events().isEmpty());
    EXPECT_TRUE(hookCalls.isEmpty());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("다른 곳에서 사용중인 자료이므로 고유번호를 변경할 수 없습니다.")))
        << messages.lastText().toStdString();
}

namespace {

// The number change dialog, with another seat changing the record while the user types.
class TypedWhileAnotherSeatWrites : public NumberDialogs {
public:
    // Answers through the scripted dialogs, then runs meanwhile, so the other seat writes after
    // the user has typed and before ChangeNumber writes. installed_ is declared last and so built
    // after typed_ and meanwhile_ are set; for its lifetime it makes this object the active
    // dialogs.
    TypedWhileAnotherSeatWrites(NumberDialogs& typed, std::function<void()> meanwhile)
        : typed_(typed), meanwhile_(std::move(meanwhile)) {}
    std::optional<NumberChangeAnswer> askNewNumber(const NumberChangeRequest& request) override
    {
        // The answer is taken first, so the other seat's change falls between the dialog and the
        // write.
        std::optional<NumberChangeAnswer> answer = typed_.askNewNumber(request);
        meanwhile_();
        return answer;
    }
    std::optional<QString> askStartNumber(const QString& currentNumber) override
    {
        return typed_.askStartNumber(currentNumber);
    }

private:
    NumberDialogs& typed_;
    std::function<void()> meanwhile_;
    ScopedNumberDialogs installed_{*this};
};

} // namespace

TEST_F(Renumbering, ARecordAnotherSeatRenumberedOrDeletedMeanwhileIsRefusedByName)
{
    // The side records went with the other seat's change: moving them from the number
    // shown would leave them behind, and the same number given again would clear them.
    struct Case {
        const char* name;
        const char* otherNumber;   // nullptr: the other seat deletes the record
        const char* said;
    };
    // Three cases: renumbered elsewhere, renumbered elsewhere to the very number typed (77), and
    // deleted. All must be refused, and the message must name what happened.
    for (const Case& c : {Case{"renumbered", "12", "이 자료의 관리번호가 다른 곳에서 3에서 12(으)로 바뀌었습니다."},
                          Case{"renumbered to the same", "77", "이 자료의 관리번호가 다른 곳에서 3에서 77(으)로 바뀌었습니다."},
                          Case{"deleted", nullptr, "이 자료(관리번호 3)는 다른 곳에서 삭제되었습니다."}}) {
        SCOPED_TRACE(c.name);
        QtTable other;
        openNumberedTable(dataDir(), other);
        ASSERT_TRUE(other.go(3).ok());
        ASSERT_TRUE(other.lockRecord().ok());
        // Resets record 3 to number 3, since the previous case left it at 12 or 77.
        ASSERT_TRUE(other.setText(QStringLiteral("KVM05"), ManagementNumber(QStringLiteral("3"))).ok());
        ASSERT_TRUE(other.unlockRecord().ok());
        // Scoped to this iteration, so each case installs its own dialogs.
        TypedWhileAnotherSeatWrites dialogs(script, [&] {
            ASSERT_TRUE(other.lockRecord().ok());
            if (c.otherNumber)
                ASSERT_TRUE(other.setText(QStringLiteral("KVM05"), ManagementNumber(QString::fromLatin1(c.otherNumber))).ok());
            else
                ASSERT_TRUE(other.deleteRecord().ok());
            ASSERT_TRUE(other.unlockRecord().ok());
        });
        ASSERT_TRUE(table.go(3).ok());
        script.queueNewNumber(QStringLiteral("77"));
        const int before = messages.count();
        EXPECT_FALSE(ChangeNumber(change));
        ASSERT_TRUE(other.reread().ok());
        // The other seat's change stands: 12 or 77, or still 3 for the deleted record.
        EXPECT_EQ(other.trimmed(QStringLiteral("KVM05")), QString::fromLatin1(c.otherNumber ? c.otherNumber : "3"));
        ASSERT_EQ(messages.count(), before + 1);
        EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8(c.said))) << messages.lastText().toStdString();
        // The deleted record is recalled, so the table ends the test as it began.
        if (!c.otherNumber) {
            ASSERT_TRUE(other.lockRecord().ok());
            ASSERT_TRUE(other.recall().ok());
            ASSERT_TRUE(other.unlockRecord().ok());
        }
    }
    // No case may write a log row or call the hook.
    EXPECT_TRUE(events().isEmpty());
    EXPECT_TRUE(hookCalls.isEmpty());
}

TEST_F(Renumbering, ARunNumbersARecordFromTheNumberItHoldsWhenItsTurnComes)
{
    // Another seat renumbers record 6 to 50 while the run stands on it (between the
    // run reading it and locking it): its side records lie under 50 now.
    QtTable other;
    openNumberedTable(dataDir(), other);
    ASSERT_TRUE(other.go(6).ok());
    change.OnNumberChanged = [&](const QString& from, const QString& to) {
        hookCalls << from.trimmed() + u'>' + to.trimmed();
        if (hookCalls.size() != 1)
            return;
        // The hook fires first for record 5. The other seat must write when the progress bar moves
        // one step further, i.e. once the run has reached record 6.
        auto* bar = visibleProgress()->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        const int next = bar->value() + 1;
        // The connection lasts for the rest of the run but acts only on that one value.
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&other, next](int value) {
            if (value != next)
                return;
            ASSERT_TRUE(other.lockRecord().ok());
            ASSERT_TRUE(other.setText(QStringLiteral("KVM05"), ManagementNumber(QStringLiteral("50"))).ok());
            ASSERT_TRUE(other.unlockRecord().ok());
        });
    };
    EXPECT_EQ(renumber(5, QStringLiteral("100")), 6);
    // "50>101": record 6 is renumbered from the number it holds at that moment, 50, not the 6 read
    // earlier.
    EXPECT_EQ(hookCalls, (QStringList{"5>100", "50>101", "7>102", "8>103", "9>104", "10>105"}));
    EXPECT_EQ(fieldByRecord(table, QStringLiteral("KVM05")), numbersFrom(1, 4) + numbersFrom(100, 105));
}
