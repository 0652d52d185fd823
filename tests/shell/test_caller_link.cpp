// NQRun's end of the caller link: checked requests reach the module hooks, anything
// malformed is refused and reaches nothing, requests wait until the main window is
// ready, and a request crosses from another process over the local socket.
#include "shell/caller_link_server.h"

#include "common/data/caller_link.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "support/seats.h"
#include "support/temp_program_folder.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

namespace {

const QString kKey = "c240501-101010123-54321";

// Every hook the link may reach, recorded as one line each.
struct RecordingHooks {
    ScopedModuleHooks hooks;
    QStringList calls;
    RecordingHooks()
    {
        hooks->locateCustomer = [this](QWidget*, const QString& phone, const QString& number, const QString& key) {
            calls << "locateCustomer|" + phone + "|" + number + "|" + key;
        };
        hooks->newCustomerFromCall = [this](const QString& phone, const QString& key) {
            calls << "newCustomerFromCall|" + phone + "|" + key;
        };
        hooks->newConsultationFromCall = [this](const QString& number, const QString& name, const QString& phone) {
            calls << "newConsultationFromCall|" + number + "|" + name + "|" + phone;
        };
    }
};

} // namespace

TEST(CallerLink, ValidRequestsReachTheHooksAndMalformedOnesNothing)
{
    MessageRecorder messages;
    RecordingHooks recorded;
    CallerLinkServer server;
    server.setReady(nullptr);
    const struct {
        QStringList fields;
        const char* reply;   // "" : a refusal
        const char* call;
    } cases[] = {
        {{"open", "P", "         7", "01012345678", ""}, "OK", "locateCustomer|01012345678|         7|"},
        {{"new", "P", "0255501234", "q123"}, "OK", "newCustomerFromCall|0255501234|q123"},
        {{"consultation", "         7", "홍길동/단골", "01012345678", "P"}, "OK",
         "newConsultationFromCall|         7|홍길동/단골|01012345678"},
        // an older companion's request, without the kind, is a customer's
        {{"consultation", "         7", "홍길동/단골", "01012345678"}, "OK",
         "newConsultationFromCall|         7|홍길동/단골|01012345678"},
        // a company's number is no customer's: the consultation starts without one
        {{"consultation", "         1", "한빛상사", "0515551234", "C"}, "OK", "newConsultationFromCall||한빛상사|0515551234"},
        {{"consultation", "         1", "한빛상사", "0515551234", "X"}, "", ""},
        // the company side is not installed yet: its message is the reply
        {{"open", "C", "        12", "025550000", ""}, "거래처관리 기능이 설치되어 있지 않습니다.", ""},
        {{"new", "C", "025550000", ""}, "거래처관리 기능이 설치되어 있지 않습니다.", ""},
        {{"open", "X", "7", "010", ""}, "", ""},
        {{"open", "P", "7a", "010", ""}, "", ""},
        {{"open", "P", "12345678901", "010", ""}, "", ""},
        {{"new", "P", "010;rm -rf", ""}, "", ""},
        {{"new", "P", "010", "c1"}, "", ""},
        {{"new", "P", "010", "q12a"}, "", ""},
        {{"consultation", "7", "둘째\n줄", "010"}, "", ""},
        {{"open", "P", "7", "010"}, "", ""},
        {{"delete", "P", "7", "010", ""}, "", ""},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.join('|').toStdString());
        recorded.calls.clear();
        const QString reply = server.handle(c.fields);
        if (QString(c.reply).isEmpty()) {
            EXPECT_TRUE(reply.startsWith("요청을 처리할 수 없습니다: ")) << reply.toStdString();
        } else {
            EXPECT_EQ(reply, QString::fromUtf8(c.reply));
        }
        EXPECT_EQ(recorded.calls.join(""), QString::fromUtf8(c.call));
    }
    // The open request's key reaches the window too.
    recorded.calls.clear();
    EXPECT_EQ(server.handle({"open", "P", "7", "010", kKey}), "OK");
    EXPECT_EQ(recorded.calls, QStringList{"locateCustomer|010|7|" + kKey});
    EXPECT_EQ(messages.count(), 0);   // the replies went back, nothing was shown here
}

TEST(CallerLink, RequestsWaitForTheMainWindow)
{
    MessageRecorder messages;
    RecordingHooks recorded;
    CallerLinkServer server;
    EXPECT_EQ(server.handle({"new", "P", "0255501234", ""}), "OK");
    EXPECT_EQ(server.handle({"new", "C", "0255501234", ""}), "OK");
    EXPECT_TRUE(recorded.calls.isEmpty());
    server.setReady(nullptr);
    EXPECT_EQ(recorded.calls, QStringList{"newCustomerFromCall|0255501234|"});
    // Nobody waits for a held request's reply: its message is shown here.
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.lastText(), "거래처관리 기능이 설치되어 있지 않습니다.");
}

namespace {

// A window the user works in, with an edit that may refuse the close.
class WorkWindow : public QDialog {
public:
    explicit WorkWindow(const QString& name, bool keeps = false) : keeps_(keeps) { setObjectName(name); }
    void done(int result) override
    {
        if (!keeps_)
            QDialog::done(result);
    }

private:
    bool keeps_;
};

} // namespace

// "count" tells the working windows (not the main window, nor windows kept on top);
// "closeopen" answers at once, closes them and opens the record, but a window that
// keeps its edit stops it there and nothing opens over it.
TEST(CallerLink, WorkingWindowsCountedAndClosedBeforeTheRecordOpens)
{
    MessageRecorder messages;
    RecordingHooks recorded;
    CallerLinkServer server;
    EXPECT_EQ(server.handle({"count"}), "0");   // not ready: nothing is open yet
    server.setReady(nullptr);
    QWidget main;
    main.setObjectName("FormMainNQ");
    main.show();
    QWidget onTop(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    onTop.setObjectName("FormKVMessage");
    onTop.show();
    EXPECT_EQ(server.handle({"count"}), "0");
    WorkWindow points("FormNQPoint"), ledger("FormKVLedger", true);
    points.show();
    ledger.show();
    EXPECT_EQ(server.handle({"count"}), "2");
    EXPECT_EQ(server.handle({"closeopen", "P", "         7", "", kKey}), "OK");
    EXPECT_TRUE(recorded.calls.isEmpty());   // after the reply
    QCoreApplication::processEvents();
    EXPECT_TRUE(ledger.isVisible());   // its edit kept: nothing opens over it
    EXPECT_TRUE(recorded.calls.isEmpty());
    ledger.hide();
    EXPECT_EQ(server.handle({"closeopen", "P", "         7", "", kKey}), "OK");
    QCoreApplication::processEvents();
    EXPECT_FALSE(points.isVisible());
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(recorded.calls, QStringList{"locateCustomer||         7|" + kKey});
    EXPECT_TRUE(server.handle({"closeopen", "P", "7a", "", kKey}).startsWith("요청을 처리할 수 없습니다"));
}

// A request sent from another process over the socket of this user and folder.
TEST(CallerLink, ARequestCrossesFromAnotherProcess)
{
    TempProgramFolder folder;
    MessageRecorder messages;
    RecordingHooks recorded;
    CallerLinkServer server;
    ASSERT_TRUE(server.listen());
    server.setReady(nullptr);
    auto sender = startSeat("CallerLinkSender.Sends", {{"NQ_LINK_PROGRAM", folder.path()}});
    QEventLoop loop;
    QObject::connect(sender.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(sender->state(), QProcess::NotRunning);
    EXPECT_EQ(sender->exitCode(), 0) << sender->readAll().toStdString();
    EXPECT_EQ(recorded.calls, (QStringList{"newCustomerFromCall|01099998888|" + kKey, "newCustomerFromCall|0255501234|"}));
}

TEST(CallerLinkSender, Sends)
{
    const QString program = qEnvironmentVariable("NQ_LINK_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the caller link test";
    setProgramFolder(program);
    const std::optional<QString> reply = sendRequest("NQRun", {"new", "P", "01099998888", kKey});
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, "OK");
    const std::optional<QString> refused = sendRequest("NQRun", {"new", "P", "01099998888", "bad key"});
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->startsWith("요청을 처리할 수 없습니다"));
    // An empty call key is the last field: it arrives as a field of its own.
    EXPECT_EQ(sendRequest("NQRun", {"new", "P", "0255501234", ""}).value_or("none"), "OK");
    // A second NQRun of the same folder finds the first listening and leaves it be.
    CallerLinkServer second;
    EXPECT_FALSE(second.listen());
}
