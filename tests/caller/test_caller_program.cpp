// The program around the call log: the tray window's table check and binding, the
// record requests that go to NQRun (answered by a stand-in NQRun, or NQRun started
// from the program folder when none answers), and one instance per program folder.
#include "caller/caller_records.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_main_nq_caller.h"

#include "common/data/caller_link.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "platform/shell_service.h"
#include "support/side_fixture.h"
#include "support/stand_in_run.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QThread>

#include <unistd.h>

using namespace nq;
using namespace nq::test;

namespace {

// A source that only counts its starts.
class CountingSource : public CallSource {
public:
    explicit CountingSource(int& starts) : starts_(starts) {}
    void start(const CallerSettings&) override { ++starts_; }
    void stop() override {}

private:
    int& starts_;
};

class CallerProgram : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
    }
    MessageRecorder messages;
};

} // namespace

TEST_F(CallerProgram, ACallLogOfAnotherMakeStopsTheServiceWithItsMessage)
{
    // CIDSNUM numeric: the log is not ours.
    QFile::remove(dataFile("KVCIDT.DBF"));
    QFile::remove(dataFile("KVCIDT.NSX"));
    QFile::remove(dataFile("KVCIDT.SMT"));
    xb::FieldList fields = findTable("KVCIDT.DBF")->fields;
    for (xb::FieldDef& f : fields)
        if (f.name == "CIDSNUM")
            f = {"CIDSNUM", xb::FieldType::Numeric, 10, 0};
    createTable(dataFile("KVCIDT.DBF"), fields);

    FormKVCallerMain calls;
    int starts = 0;
    calls.addSource(std::make_unique<CountingSource>(starts));
    FormMainNQCaller tray(calls);
    tray.show();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("프로그램 버전과 데이타베이스 버전이 일치하지 않아 발신자표시 서비스는\r"));
    EXPECT_FALSE(tray.callerButton()->isEnabled());
    EXPECT_EQ(starts, 0);
    EXPECT_FALSE(tray.callTable().isOpen());
    EXPECT_TRUE(calls.isVisible());
    EXPECT_EQ(calls.rows().rowCount(), 0);
    calls.TimerNetworkTimer();   // the poll does nothing with the log closed, nor opens it again
    EXPECT_EQ(calls.rows().rowCount(), 0);
    EXPECT_FALSE(tray.callTable().isOpen());
    EXPECT_EQ(messages.count(), 1);
}

TEST_F(CallerProgram, SoundTablesBindTheWindowAndStartTheSources)
{
    addRecord("NQM.DBF", {{"KVM05", "         7"}, {"KVM01", "홍길동"}, {"KVM27", "02-555-0101"},
                          {"KVM65", "홍길동025550101"}});
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.05.01"}, {"CIDTIME", "09:00"}, {"CIDTELE", "02  -555-0101"},
                             {"CIDSNUM", "c240501-090000000-00001"}});
    FormKVCallerMain calls;
    int starts = 0;
    calls.addSource(std::make_unique<CountingSource>(starts));
    FormMainNQCaller tray(calls);
    tray.show();
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    EXPECT_TRUE(tray.callerButton()->isEnabled());
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(calls.rows().rowCount(), 1);
    // A call from the customer's number names the customer in the log and the pane.
    IncomingCall c;
    c.port = 1;
    c.line = 2;
    c.dateTime = "2024.05.01 10:00";
    c.number = "025550101";
    calls.LogIncomingCall(c);
    ASSERT_EQ(calls.rows().rowCount(), 2);
    EXPECT_EQ(calls.rows().row(1).seri, "         7");
    EXPECT_EQ(calls.rows().row(1).line, "회선1x2");
    EXPECT_TRUE(control<QPlainTextEdit>(&calls, "MemoCID_R")->toPlainText().startsWith(" 수신번호 : 02"));
    EXPECT_TRUE(CallerRecordExists(tray.customers(), tray.companies(), "7", "P"));
    EXPECT_FALSE(CallerRecordExists(tray.customers(), tray.companies(), "8", "P"));
}

// "발신자표시" brings the call window up whether it was closed or minimised (its
// task-bar button is not the only way back); a maximised one stays maximised.
TEST_F(CallerProgram, TheButtonBringsTheCallWindowBackClosedOrMinimised)
{
    FormKVCallerMain calls;
    FormMainNQCaller tray(calls);
    tray.show();
    ASSERT_TRUE(calls.isVisible());
    const auto press = [&] { tray.callerButton()->click(); };
    calls.close();
    press();
    EXPECT_TRUE(calls.isVisible());
    calls.showMinimized();
    ASSERT_TRUE(calls.isMinimized());
    press();
    EXPECT_TRUE(calls.isVisible());
    EXPECT_FALSE(calls.isMinimized());
    calls.showMaximized();
    calls.setWindowState(calls.windowState() | Qt::WindowMinimized);
    press();
    EXPECT_EQ(calls.windowState() & ~Qt::WindowActive, Qt::WindowMaximized);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
}

// Left open (or minimised) partly under the task bar or off the screen's edge,
// "발신자표시" brings the call window up wholly in the work area, moved no further
// than that needs.
TEST_F(CallerProgram, TheButtonBringsAnOpenCallWindowWhollyIntoTheWorkArea)
{
    FormKVCallerMain calls;
    FormMainNQCaller tray(calls);
    tray.show();
    ASSERT_TRUE(calls.isVisible());
    const QRect room = QApplication::primaryScreen()->availableGeometry();
    const QSize outer = calls.frameGeometry().size();
    ASSERT_TRUE(outer.width() < room.width() && outer.height() < room.height()) << "the window fits the screen";
    const struct {
        QPoint at;   // where the frame was left
        bool minimised;
    } cases[] = {
        {{room.left(), room.bottom() - 60}, false},
        {{room.right() - 50, room.top() + 30}, false},
        {{room.right() - 50, room.bottom() - 60}, true},
        {{room.left() - 30, room.top() - 20}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "left at " << c.at.x() << "," << c.at.y() << (c.minimised ? ", minimised" : ""));
        calls.move(c.at);
        ASSERT_EQ(calls.frameGeometry().topLeft(), c.at);
        if (c.minimised)
            calls.showMinimized();
        tray.callerButton()->click();
        QApplication::processEvents();
        EXPECT_FALSE(calls.isMinimized());
        EXPECT_EQ(calls.frameGeometry().size(), outer) << "its size kept";
        EXPECT_EQ(calls.frameGeometry().topLeft(),
                  QPoint(std::clamp(c.at.x(), room.left(), room.right() + 1 - outer.width()),
                         std::clamp(c.at.y(), room.top(), room.bottom() + 1 - outer.height())));
        EXPECT_TRUE(room.contains(calls.frameGeometry()));
    }
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
}

TEST_F(CallerProgram, RecordRequestsGoToTheRunningNQRun)
{
    StandInRun run("OK");
    run.startListening();
    EXPECT_TRUE(OpenCallerRecord("02  -555-0101", "         7", "P", "c240501-090000000-00001"));
    EXPECT_TRUE(NewCompanyFromCall("0255501234", ""));
    EXPECT_TRUE(NewConsultationFromCall("         7", "홍길동/단골", "010-1234-5678", "P"));
    EXPECT_EQ(run.requests(), (QStringList{"open\tP\t         7\t025550101\tc240501-090000000-00001",
                                           "new\tC\t0255501234\t", "consultation\t         7\t홍길동/단골\t01012345678\tP"}));
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(CallerProgram, NQRunsMessageIsShownHere)
{
    StandInRun run("거래처관리 기능이 설치되어 있지 않습니다.");
    run.startListening();
    NewCompanyFromCall("0255501234", "");
    EXPECT_EQ(messages.lastText(), "거래처관리 기능이 설치되어 있지 않습니다.");
}

TEST_F(CallerProgram, WithNoNQRunAnsweringItIsStartedWithTheRequest)
{
    RecordingShellService shell;
    NewCustomerFromCall("0255501234", "q55");
    // No NQRun beside the program: said, and nothing started.
    EXPECT_TRUE(shell.requests.isEmpty());
    EXPECT_TRUE(messages.lastText().contains("NQRun"));
    QFile program(programFolder() + "NQRun");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    NewCustomerFromCall("0255501234", "q55");
    ASSERT_EQ(shell.requests.size(), 1);
    EXPECT_EQ(shell.requests[0].kind, RecordingShellService::Request::Program);
    EXPECT_EQ(QFileInfo(shell.requests[0].target).absoluteFilePath(), QFileInfo(program).absoluteFilePath());
    EXPECT_EQ(shell.requests[0].arguments, (QStringList{"/CALLER", "new", "P", "0255501234", "q55"}));
    EXPECT_EQ(QDir(shell.requests[0].workingFolder), QDir(programFolder()));
}

// The program started twice from one program folder: the second raises the first
// and ends; the first goes on.
TEST_F(CallerProgram, StartedTwiceOneIsLeftAndRaised)
{
    // The program in this test's own program folder (one PC of its own).
    const QString exe = programDir() + "/NQCaller";
    const QString built = QStringLiteral(NQ_BINARY_DIR "/bin/NQCaller");
    if (::link(built.toLocal8Bit().constData(), exe.toLocal8Bit().constData()) != 0) {
        ASSERT_TRUE(QFile::copy(built, exe));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(exe, {});
    ASSERT_TRUE(first.waitForStarted());
    // Up once its socket answers.
    bool up = false;
    for (int i = 0; i < 300 && !up; ++i) {
        QLocalSocket probe;
        probe.connectToServer(instanceName("NQCaller"));
        up = probe.waitForConnected(100);
        if (!up)
            QThread::msleep(50);
    }
    ASSERT_TRUE(up) << first.readAllStandardError().toStdString();
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);   // the first answered the raise
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}
