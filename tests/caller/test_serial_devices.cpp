// The serial devices as the call window meets them: each COM port points at the
// slave of a pseudo-terminal, and the test plays the device on the master: frames
// written there become rows of KVCIDT.DBF, and what the program writes back
// (acknowledgements, test requests) is read there. Also a port that cannot open,
// a device that goes away and comes back under the same name or appears only after
// the start, line noise, the away alert of two PCs that share the device's calls,
// and the usage notice sent to a local web server while the calls go on.
#include "caller/call_reactions.h"
#include "caller/form_kv_caller_main.h"
#include "caller/serial_call_source.h"
#include "caller/usage_notice.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "messaging/form_kv_sms_msoft_call.h"
#include "messaging/tx_sms_dispatch.h"
#include "platform/web_hosts.h"
#include "support/local_http_server.h"
#include "support/pty_device.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>

#include <functional>

using namespace nq;
using namespace nq::test;

namespace {

class SerialDevices : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(ensureSettingsFolder().ok());
        ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), table, false, false).ok());
    }
    void TearDown() override
    {
        window.reset();
        table.close();
        DataFolderTest::TearDown();
    }

    // KVCALLER.INI: the model, the enabled ports and their device names.
    void configure(const QString& model, const std::map<int, QString>& devices, const QString& extra = {})
    {
        QByteArray ini = "[SET]\r\nCIDIS=" + model.toLatin1() + "\r\n";
        for (int port = 1; port <= 5; ++port)
            ini += "CIDP" + QByteArray::number(port) + "=" + (devices.count(port) ? "Y" : "N") + "\r\n";
        ini += extra.toLatin1();
        ini += "[PORT]\r\n";
        for (const auto& [port, device] : devices)
            ini += "COM" + QByteArray::number(port) + "=" + device.toLocal8Bit() + "\r\n";
        QFile file(settingsFile("KVCALLER.INI"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    void open()
    {
        window = std::make_unique<FormKVCallerMain>();
        window->setCallTable(&table);
        auto source = std::make_unique<SerialCallSource>();
        serial = source.get();
        window->addSource(std::move(source));
        window->LoadCallerSettings();
        window->OpenDevices(true);
    }

    // "점검" of the standard command row.
    void pressCheck() { EXPECT_TRUE(click(control<QWidget>(window.get(), "PanelMenu1"), "  점검")); }
    QString pane() const { return control<QPlainTextEdit>(window.get(), "MemoCID_L")->toPlainText(); }
    int rows() const { return window->rows().rowCount(); }
    int logged()
    {
        return int(table.recordCount());
    }

    QtTable table;
    std::unique_ptr<FormKVCallerMain> window;
    SerialCallSource* serial = nullptr;
    MessageRecorder messages;
};

const QByteArray kCallStarCall = "SI1" + QByteArray("05011030") + "0255557788E";

} // namespace

TEST_F(SerialDevices, CallStarFramesBecomeRowsAndEveryEndIsAcknowledged)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 2), QTime(9, 0)));
    Pty device;
    configure("7", {{1, device.slave()}});
    open();
    EXPECT_EQ(serial->portState(1), "Y");
    EXPECT_TRUE(pane().contains(" 통신포트 COM1\n 콜스타 버퍼기능 단말기가 정상적으로 준비되었습니다.")) << pane().toStdString();
    EXPECT_EQ(device.read(3), "SME");   // the start request

    // Two calls, the second split over two writes.
    device.write(kCallStarCall + "SI2" + "0501");
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    EXPECT_EQ(device.read(3), "SIE");
    device.write("1031" + QByteArray("0311112222E"));
    ASSERT_TRUE(waitUntil([&] { return rows() == 2; }));
    EXPECT_EQ(device.read(3), "SIE");
    EXPECT_EQ(logged(), 2);
    EXPECT_EQ(window->rows().row(0).dateTime, "2024.05.01 10:30");
    EXPECT_EQ(window->rows().row(0).data, "0255557788");
    EXPECT_EQ(window->rows().row(1).data, "0311112222");

    // "점검" sends the start request again; the device's "B" answer is shown.
    pressCheck();
    EXPECT_EQ(device.read(3), "SME");
    device.write("SB1E");
    ASSERT_TRUE(waitUntil([&] { return pane().contains(" 콜스타 CID 단말기가 시리얼포트 COM1"); }));
    EXPECT_TRUE(pane().contains(" 현재시간: 09:00:00"));
}

TEST_F(SerialDevices, TestRequestsOfTheModels)
{
    {
        Pty device;
        configure("4", {{1, device.slave()}});
        open();
        pressCheck();
        EXPECT_EQ(device.read(1), "?");
        device.write("?V");
        ASSERT_TRUE(waitUntil([&] { return pane().contains(" 부르미 단말기가 시리얼포트 COM1"); }));
        device.write(QByteArray("\x90\xB0\xB2\x9F"));
        ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
        EXPECT_EQ(window->rows().row(0).line, "회선1x3");
    }
    {
        Pty device;
        configure("8", {{2, device.slave()}});
        open();
        pressCheck();
        EXPECT_EQ(device.read(22), "\x02 P" + QByteArray(18, ' ') + "\x03");
    }
    {
        // The Call Keeper is asked nothing: its next frame ending in 0x20 answers.
        // Its masked frames may hold NUL bytes, which must reach the parser.
        Pty device;
        configure("5", {{1, device.slave()}});
        open();
        pressCheck();
        EXPECT_EQ(device.read(1, 300), "");
        device.write(QByteArray("\x80\x81\x01\x20"));
        ASSERT_TRUE(waitUntil([&] { return pane().contains(" 콜키퍼(Call Keeper) 단말기가 시리얼포트 COM1"); }));
        QByteArray data(1, char(kCallKeeperMask[0]));   // masked, this byte goes out as NUL
        data += QByteArray("\x02\x03", 2);
        data += "311";
        QByteArray frame("\x80\x81");
        frame += char(data.size());
        for (qsizetype k = 0; k < data.size(); ++k)
            frame += char(std::uint8_t(data[k]) ^ kCallKeeperMask[std::size_t(k % 5)]);
        ASSERT_TRUE(frame.contains('\0'));
        device.write(frame);
        ASSERT_TRUE(waitUntil([&] { return rows() == 2; }));   // after the call of model 4
        EXPECT_EQ(window->rows().row(1).data, "311");
    }
    {
        configure("1", {});
        open();
        pressCheck();
        EXPECT_TRUE(pane().contains(" 환경설정에서 단말기 종류를 설정하십시오\n 현재 지정된 단말기가 없습니다."));
    }
}

// A call shown while the next one arrives (its reactions run the message loop):
// the next one is read as soon as the first is done, with no further byte.
TEST_F(SerialDevices, ACallArrivingWhileOneIsShownIsNotLeftWaiting)
{
    Pty device;
    configure("8", {{1, device.slave()}});
    open();
    bool first = true;
    window->onLiveCall = [&](const CallInfo&) {
        if (!first)
            return;
        first = false;
        device.write("\x02" "1I0311112222\x03");
        waitUntil([] { return false; }, 300);
    };
    device.write("\x02" "1I0255557788\x03");
    ASSERT_TRUE(waitUntil([&] { return rows() == 2; }));
    EXPECT_EQ(window->rows().row(1).data, "0311112222");
}

// "점검" while a caller's memo is being edited first offers to save it.
TEST_F(SerialDevices, TheCheckOffersToSaveAMemoBeingEdited)
{
    Pty device;
    configure("8", {{1, device.slave()}}, "MEMON=Y\r\n");
    open();
    int saved = 0;
    window->hooks.OnLoadMemo = [](QPlainTextEdit& memo, Owner&) { memo.setPlainText("memo"); };
    window->hooks.OnSaveMemo = [&](QPlainTextEdit&, const MemoAsRead&, const Owner& owner) {
        EXPECT_EQ(owner.number, "        12");
        ++saved;
        return true;
    };
    window->log().setLookup([](const QString&) {
        CallerData found;
        found.Seri = "        12";
        found.Name = "홍길동";
        found.Memo = " 관리번호: 12";
        return found;
    });
    device.write("\x02" "1I0255557788\x03");
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    window->grid()->setCurrentIndex({});
    window->selectRow(0);   // the memo of the row's caller opens
    keyTo(control<QPlainTextEdit>(window.get(), "MemoCall"), Qt::Key_A);
    messages.queueAnswer(true);
    pressCheck();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.messages().at(0).text, "편집중이던 메모창을 저장하겠습니까 ? ");
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(device.read(22).size(), 22);   // and the test request went out
    EXPECT_TRUE(control<QWidget>(window.get(), "TabSheet1")->isVisibleTo(window.get()));
}

TEST_F(SerialDevices, APortThatCannotOpenIsReportedAndTheOthersOpen)
{
    Pty device;
    configure("9", {{1, dataFile("no-such-device")}, {3, device.slave()}});
    open();
    EXPECT_EQ(serial->portState(1), "N");
    EXPECT_EQ(serial->portState(3), "Y");
    EXPECT_TRUE(pane().contains(" 통신포트 COM1\n 디지탈키폰 LDK50/100 시스템이 초기화에 문제가 발생하였습니다."));
    EXPECT_TRUE(pane().contains(" 통신포트 COM3\n 디지탈키폰 LDK50/100 시스템이 정상적으로 준비되었습니다."));
    device.write("\x07" "003   02555577889\r\n");
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(window->rows().row(0).line, "회선3x3");
}

TEST_F(SerialDevices, AnUnknownModelOpensThePortsAndLogsNothing)
{
    Pty device;
    configure("3", {{1, device.slave()}});
    open();
    EXPECT_EQ(serial->portState(1), "Y");
    EXPECT_TRUE(pane().contains(" 통신포트 COM1\n 정상적으로 준비되었습니다."));
    device.write(kCallStarCall + "\x02" "1I0311\x03" "\x07" "003   0255557788\n");
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(logged(), 0);
}

// "설정" saved: the ports close and open again by the settings read anew, and the
// grid is not loaded again.
TEST_F(SerialDevices, SavedSettingsReopenThePorts)
{
    Pty device;
    configure("8", {{1, device.slave()}});
    open();
    device.write("\x02" "1I0311112222\x03");
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    configure("7", {{1, device.slave()}});   // what the settings window shows and saves
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            pressKey(dialog, Qt::Key_F12);
    });
    EXPECT_TRUE(click(control<QWidget>(window.get(), "PanelMenu1"), "  설정"));
    EXPECT_EQ(device.read(3), "SME");
    EXPECT_TRUE(pane().endsWith(" 통신포트 COM1\n 콜스타 버퍼기능 단말기가 정상적으로 준비되었습니다."));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(serial->portState(1), "Y");
}

// A USB adapter pulled and plugged in again (here: the link of COM1 repointed to a
// new pair): the loss is told, the port comes back by itself, and the next call is
// logged once; the other port goes on meanwhile.
TEST_F(SerialDevices, ALostPortIsOpenedAgainUnderItsName)
{
    auto first = std::make_unique<Pty>();
    Pty other;
    const QString link = dataFile("com1");
    ASSERT_TRUE(QFile::link(first->slave(), link));
    configure("8", {{1, link}, {2, other.slave()}});
    open();
    ASSERT_EQ(serial->portState(1), "Y");

    first->write("\x02" "1I03");   // half a frame, read; then the device goes
    waitUntil([] { return false; }, 300);
    first.reset();
    ASSERT_TRUE(waitUntil([&] { return pane().contains(" 연결이 끊어졌습니다. 다시 연결합니다."); }));
    EXPECT_TRUE(pane().contains(" 통신포트 COM1\n 연결이 끊어졌습니다. 다시 연결합니다."));
    EXPECT_EQ(serial->portState(1), "N");
    other.write("\x02" "2I0311112222\x03");
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));

    Pty second;
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(second.slave(), link));
    ASSERT_TRUE(waitUntil([&] { return serial->portState(1) == "Y"; }, 3 * SerialCallSource::kRetryMs));
    // (the call of COM2 took the pane's earlier lines to the other side)
    EXPECT_TRUE(pane().endsWith(" 통신포트 COM1\n 콜스타 USB전용 단말기가 정상적으로 준비되었습니다.")) << pane().toStdString();
    second.write("11112222\x03" "\x02" "1I0255557788\x03");   // the tail of the lost frame is no call
    ASSERT_TRUE(waitUntil([&] { return rows() == 2; }));
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(logged(), 2);
    EXPECT_EQ(window->rows().row(1).data, "0255557788");
}

// A USB adapter plugged in after the start (here: the link of COM1 made 2 s after
// it): the port waits for it, says so, opens by itself and takes the next call.
TEST_F(SerialDevices, ADeviceAbsentAtTheStartIsOpenedWhenItAppears)
{
    Pty device;
    const QString link = dataFile("com1");
    configure("8", {{1, link}});
    open();
    EXPECT_EQ(serial->portState(1), "N");
    EXPECT_TRUE(pane().contains(" 통신포트 COM1\n 콜스타 USB전용 단말기가 초기화에 문제가 발생하였습니다.\n"
                                " 단말기가 연결되기를 기다립니다 (3초마다 다시 시도합니다)."))
        << pane().toStdString();
    waitUntil([] { return false; }, 2000);
    ASSERT_TRUE(QFile::link(device.slave(), link));
    ASSERT_TRUE(waitUntil([&] { return serial->portState(1) == "Y"; }, 3 * SerialCallSource::kRetryMs));
    EXPECT_TRUE(pane().endsWith(" 통신포트 COM1\n 콜스타 USB전용 단말기가 정상적으로 준비되었습니다."));
    device.write("\x02" "1I01055550004\x03");
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(window->rows().row(0).data, "01055550004");
}

// Noise on a four-line box framed by chance: no row, no reaction; the drops are
// counted in the pane, the first at once and then at most every few seconds.
TEST_F(SerialDevices, NoiseFramesAreDroppedAndCounted)
{
    Pty device;
    configure("4", {{1, device.slave()}});
    open();
    int reactions = 0;
    window->onLiveCall = [&](const CallInfo&) { ++reactions; };
    QByteArray noise;
    for (int i = 0; i < 30; ++i)
        noise += QByteArray("\x10=#HKLIM.:@1:\x1F\x50\x81\x82\x5F");   // on line 1, and "AB" on line 2
    device.write(noise);
    ASSERT_TRUE(waitUntil([&] { return serial->noiseCount(1) == 60; }));
    const QString told = " 통신포트 COM1: 전화번호가 아닌 신호를 버렸습니다 (모두 %1건).";
    EXPECT_TRUE(pane().contains(told.arg(1))) << pane().toStdString();
    ASSERT_TRUE(waitUntil([&] { return pane().contains(told.arg(60)); }, 2 * SerialCallSource::kNoiseReportMs));
    EXPECT_EQ(pane().count("전화번호가 아닌 신호"), 2);
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(reactions, 0);
    device.write(QByteArray("\x90\xB0\xB2\x9F"));
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    EXPECT_EQ(logged(), 1);
    EXPECT_EQ(reactions, 1);
    EXPECT_EQ(window->rows().row(0).data, "02");
}

// Two PCs (two program folders over one data folder), both away with one mobile
// number, the device on PC A: one call makes one SMS, sent by A to the SMS vendor
// (a local server); B shows the call through its poll and sends nothing.
TEST_F(SerialDevices, OneCallSendsTheAwayAlertOnce)
{
    LocalHttpServer vendor;
    vendor.reply("/member/Login_proc.asp", "1");
    vendor.reply("/member/CashCheck_proc.asp", "10000");
    vendor.reply("/member/price_proc.asp", "20|50|200");
    vendor.reply("/sendmsg/SendMsg_Proc.asp", "1");
    Pty device;
    const QString markers = dataDir() + "/markers";
    ASSERT_TRUE(QDir().mkpath(markers));
    std::vector<std::unique_ptr<QProcess>> seats;
    for (const QString pc : {"A", "B"}) {
        const QString program = dataDir() + "/../pc" + pc;
        ASSERT_TRUE(QDir().mkpath(program + "/LOG"));
        QFile user(program + "/LOG/KVUSER.INI");
        ASSERT_TRUE(user.open(QIODevice::WriteOnly));
        user.write(("[SERVER]\r\nServerName=" + dataDir() + "\r\n[SMS]\r\nSMS=4\r\nUser4ID=shop\r\nUser4Pass=pw\r\n"
                    "OKTele=Y\r\nUserTele=02-555-0000\r\n[WEB]\r\nMSoftSite=" + vendor.base() + "\r\n")
                       .toLocal8Bit());
        QFile caller(program + "/LOG/KVCALLER.INI");
        ASSERT_TRUE(caller.open(QIODevice::WriteOnly));
        caller.write(("[SET]\r\nCIDIS=8\r\nCIDP1=" + QString(pc == "A" ? "Y" : "N") +
                      "\r\nOKCALL=Y\r\nMYCALL=010-9999-0000\r\nCIDSH=Y\r\n[PORT]\r\nCOM1=" + device.slave() + "\r\n")
                         .toLocal8Bit());
        seats.push_back(startSeat("AwayAlertSeat.Runs", {{"NQ_AA_PROGRAM", program}, {"NQ_AA_PC", pc},
                                                         {"NQ_AA_MARKERS", markers}}));
    }
    ASSERT_TRUE(waitForFile(markers + "/ready-A", 30000));
    ASSERT_TRUE(waitForFile(markers + "/ready-B", 30000));
    device.write("\x02" "1I01055550004\x03");
    // Each seat marks when its grid shows the call, its reactions done.
    EXPECT_TRUE(waitForFile(markers + "/seen-A", 30000));
    EXPECT_TRUE(waitForFile(markers + "/seen-B", 30000));
    touchFile(markers + "/stop");
    for (auto& seat : seats) {
        ASSERT_TRUE(seat->waitForFinished(30000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }
    const auto sends = vendor.requestsTo("/sendmsg/SendMsg_Proc.asp");
    ASSERT_EQ(sends.size(), 1);
    EXPECT_TRUE(sends[0].body.contains("sRecv=010-9999-0000")) << sends[0].body.constData();
    EXPECT_EQ(logged(), 1);
}

// One PC of the test above: the call window with its device, its reactions and the
// SMS vendor window, as the program puts them together.
TEST(AwayAlertSeat, Runs)
{
    const QString program = qEnvironmentVariable("NQ_AA_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the away alert test";
    const QString pc = qEnvironmentVariable("NQ_AA_PC");
    const QString markers = qEnvironmentVariable("NQ_AA_MARKERS");
    setProgramFolder(program);
    MessageRecorder messages;
    ScopedModuleHooks hooks;
    hooks->sendSms = [](TxSMS& job) { return SendSms(job); };
    FormKVSmsMSoftCall vendor;
    vendor.registerWithDispatcher();
    QtTable table;
    ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), table, false, false).ok());
    FormKVCallerMain calls;
    calls.setCallTable(&table);
    calls.addSource(std::make_unique<SerialCallSource>());
    CallReactions reactions(calls, nullptr, nullptr, nullptr);
    reactions.attach();
    calls.LoadCallerSettings();
    calls.OpenDevices(true);
    calls.startPolling();
    touchFile(markers + "/ready-" + pc);
    ASSERT_TRUE(waitUntil([&] { return calls.rows().rowCount() == 1; }, 20000));
    touchFile(markers + "/seen-" + pc);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(markers + "/stop"); }, 30000));
    EXPECT_EQ(calls.rows().rowCount(), 1);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();
}

// The usage notice: the fields the maker's service receives, and a service that is
// absent or slow changes nothing and holds up no call.
class UsageNotice : public SerialDevices {
protected:
    void setMaker(const QString& host, int timeout = 30)
    {
        IniFile ini(settingsFile("KVUSER.INI"));
        ASSERT_TRUE(ini.writeString(web::Section, web::MakerSite, host).ok());
        ASSERT_TRUE(ini.writeInteger(web::Section, web::PostTimeout, timeout).ok());
    }
    void waitForNotices() { EXPECT_TRUE(waitUntil([] { return makerNoticesPending() == 0; }, 15000)); }
};

TEST_F(UsageNotice, TheServiceReceivesTheModelAndTheKtAccount)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 2), QTime(9, 0)));
    LocalHttpServer server;
    server.reply(kUsageNoticePath, "OK");
    setMaker(server.base());
    IniFile user(settingsFile("KVUSER.INI"));
    ASSERT_TRUE(user.writeString("KT", "UserOK", "Y").ok());
    ASSERT_TRUE(user.writeString("KT", "UserID", "nf!c").ok());   // "me b" shifted
    configure("8", {});
    open();
    waitForNotices();
    const auto requests = server.requestsTo(kUsageNoticePath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "MODE=GUEST&PCIDIS=8&KTOAIS=H&KTOALM=2024.05.02&KTOAID=me+b");
    EXPECT_EQ(requests[0].headers.value("content-type"), "application/x-www-form-urlencoded");

    // CIDNO reports no model; no KT client reports "X".
    CallerSettings s = CallerSettings::defaults();
    s.set("CIDNO", "Y");
    const FormFields fields = usageNoticeFields(s, OperatorAccounts{}, QDate(2024, 5, 2));
    EXPECT_EQ(fields.at(1).second, "X");
    EXPECT_EQ(fields.at(2).second, "X");
}

TEST_F(UsageNotice, NoHostOrARefusedPostChangesNothing)
{
    configure("8", {});
    setMaker(QString());
    open();
    EXPECT_EQ(makerNoticesPending(), 0);   // nothing sent
    const QString before = pane();

    setMaker(QStringLiteral("http://127.0.0.1:%1").arg(refusedPort()));
    window->OpenDevices(false);
    waitForNotices();
    EXPECT_EQ(pane(), before);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(UsageNotice, ASlowServiceHoldsUpNoCall)
{
    LocalHttpServer server;
    server.reply(kUsageNoticePath, "OK", 200, 6000);
    setMaker(server.base(), 4);
    Pty device;
    configure("8", {{1, device.slave()}});
    open();
    // The notice is still on its way while the call is logged.
    device.write("\x02" "1I0255557788\x03");
    ASSERT_TRUE(waitUntil([&] { return rows() == 1; }));
    EXPECT_EQ(makerNoticesPending(), 1);
    waitForNotices();
}
