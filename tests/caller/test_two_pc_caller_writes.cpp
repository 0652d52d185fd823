// NQCaller's writes for a caller, each begun here for 김민수 (customer 1) while the
// other PC (a second process, as NQRun does it) renumbers him to 12, deletes him,
// deletes him and gives his number to a new customer, or renumbers him to 12 and
// 가나다 (2) into his number 1. Then this PC finishes what it began: the call list's
// memo page (저장), the big pop-up's memo (메모저장[F11]) and picture (그림편집[F9],
// 그림저장[F10]) are refused by name with the typing or the edit kept and every file
// byte for byte as before; 복사[F6] and a call that waited in the spool go to his new
// number, or are refused (복사) or left to nobody (the spool) where he is gone.
//
// And a user lacking a right: every NQCaller command that writes is off or refused
// in NQRun's words, with nothing written and nothing asked of NQRun.
#include "caller/call_commands.h"
#include "caller/caller_records.h"
#include "caller/form_kv_caller_big.h"
#include "caller/form_kv_caller_comp.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_main_nq_caller.h"
#include "owners/image_editor.h"
#include "owners/received_calls.h"
#include "owners/side_records.h"

#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/routines_files.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/renumber.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"
#include "support/call_log_fixture.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <map>

using namespace nq;
using namespace nq::test;

namespace {

const Owner kKim{OwnerKind::Customer, ManagementNumber("1")};
const Owner kGana{OwnerKind::Customer, ManagementNumber("2")};
const QString kKimPhone = "025550101";

QString memoOf(const Owner& owner)
{
    QStringList lines;
    LoadListFile(lines, joinPath(GetDataFolder(), owner.memoFile()));
    return lines.join('|');
}

void savePicture(const QString& name, const QColor& colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(QDir().mkpath(joinPath(GetDataFolder(), "IMAGE")));
    ASSERT_TRUE(image.save(joinPath(GetDataFolder(), "IMAGE/" + name), "PNG"));
}

// Every file of the data folder with a hash of what it holds (a seat's write journal
// slot left out): a refused write leaves them all as they were.
QString dataFiles()
{
    QStringList files;
    QDirIterator it(GetDataFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(GetDataFolder()).relativeFilePath(path);
        if (name.endsWith(QLatin1String(".JNL"), Qt::CaseInsensitive))
            continue;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files << name + " " + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex().left(12);
    }
    files.sort();
    return files.join('\n');
}

// The customer number of every call in the log, by its key.
std::map<QString, QString> callOwners()
{
    QtTable calls;
    EXPECT_TRUE(OpenTableKVCIDT(GetDataFolder(), calls, true, false).ok());
    std::map<QString, QString> owners;
    for (xb::Status s = calls.goTop(); s && !calls.eof(); s = calls.skip())
        if (!calls.deleted())
            owners[calls.trimmed("CIDSNUM")] = calls.trimmed("CIDSERI");
    return owners;
}

class TwoPCCallerWrites : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        addRecord("NQM.DBF", {{"KVM05", kKim.number}, {"KVM01", "김민수"}, {"KVM27", "02-555-0101"},
                              {"KVM65", "김민수025550101"}});
        addRecord("NQM.DBF", {{"KVM05", kGana.number}, {"KVM01", "가나다"}, {"KVM27", "02-555-0202"},
                              {"KVM65", "가나다025550202"}});
        ASSERT_TRUE(SaveMemoFile(QStringList{"kim note 1"}, joinPath(GetDataFolder(), kKim.memoFile())).ok());
        ASSERT_TRUE(SaveMemoFile(QStringList{"gana note 1"}, joinPath(GetDataFolder(), kGana.memoFile())).ok());
        savePicture("MP1.OLE", Qt::red);
        savePicture("MP2.OLE", Qt::blue);
        IniFile settings(settingsFile("KVCALLER.INI"));
        ASSERT_TRUE(settings.writeString("SET", "MEMON", "Y").ok());
        ASSERT_TRUE(settings.writeString("BIG", "PIC", "Y").ok());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(IniFile(dataFile("LOG/KVCALLER.INI")).writeString("BIG", "PIC", "Y").ok());
        ASSERT_TRUE(programUserIni().writeString("IMAGE", "Editor", "/usr/bin/true").ok());
    }

    // The other PC does `how` to 김민수 and has finished when this returns.
    void otherPC(const char* how)
    {
        auto seat = startSeat("CallerOwnerSeat.ChangesTheOwner", {{"NQ_CW_PROGRAM", programDir()}, {"NQ_CW_HOW", how}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    // Login on; the user KIM lacks `key` ("ADD", "REP", "DEL"), has every other right.
    void lacking(const char* key)
    {
        ASSERT_TRUE(WritePassNoUse("N").ok());
        for (const char* k : {"ADD", "REP", "DEL", "PRT", "SUP", "COS"})
            ASSERT_TRUE(WriteStringSetting("PASS", k, QLatin1String(k) == QLatin1String(key) ? "N" : "Y").ok());
        ASSERT_TRUE(WriteStringSetting("PASS", "ID", "KIM").ok());
    }

    MessageRecorder messages;
};

// The call list with 김민수's call, its tables bound as NQCaller binds them; the
// record windows NQRun would open are noted instead.
struct CallList {
    FormKVCallerMain calls;
    FormMainNQCaller tray{calls};
    std::unique_ptr<CallCommands> commands;
    QStringList asked;   // the records NQRun was asked to open

    CallList()
    {
        tray.show();
        calls.hide();
        calls.pollTimer()->stop();
        commands = std::make_unique<CallCommands>(calls, nullptr);
        calls.hooks.OnOpenRecord = [this](const QString&, const QString&, const QString& seri, const QString&,
                                          const QString&, const QString&) {
            asked << seri.trimmed();
            return true;
        };
        for (auto* hook : {&calls.hooks.OnNewCustomer, &calls.hooks.OnNewCompany})
            *hook = [this](const QString&, const QString&, const QString&) {
                asked << "new";
                return true;
            };
        showActive(&calls);   // the command rows follow the hooks as the window shows
        calls.pollTimer()->stop();
        calls.LogIncomingCall(deviceCall(kKimPhone));
        calls.grid()->setCurrentIndex({});
        calls.selectRow(calls.rows().rowCount() - 1);
    }
    QPlainTextEdit* memo() { return control<QPlainTextEdit>(&calls, "MemoCall"); }
    QString key() { return calls.rows().row(calls.rows().rowCount() - 1).key.trimmed(); }
    void copy()
    {
        calls.grid()->setFocus();
        pressKey(&calls, Qt::Key_F6);
    }
};

// The big pop-up of 김민수's call, its picture edited in this PC's editor.
struct PopUp {
    FormKVCallerBig big;
    PopUp()
    {
        big.OnLoadMemo = LoadCallerMemo;
        big.OnSaveMemo = SaveCallerMemo;
        showActive(&big);
        big.Seri = kKim.number;
        big.Mode = "P";
        big.ShowCaller("02-555-0101", " 관리번호: 1\r\n 고객성명: 김민수");
    }
    QPlainTextEdit* memo() { return control<QPlainTextEdit>(&big, "MemoCall"); }
    void editPicture()
    {
        pressKey(&big, Qt::Key_F9);
        const QString copy = ImageEditor::editedCopy({OwnerKind::Customer, "1"});
        ASSERT_TRUE(QFile::exists(copy));
        QImage edited(8, 8, QImage::Format_RGB32);
        edited.fill(Qt::yellow);
        ASSERT_TRUE(edited.save(copy, "PNG"));
        big.imageEditor().copyChanged(copy);
        QFile::remove(copy);
    }
};

// A call of 김민수 that could not be written (the log held by another seat): it waits
// in the spool of a log of its own until the log can be written again.
struct Spooled {
    CallRowsModel rows;
    CallLog log{rows, settingsFile("SPOOLED.SPL")};
    QtTable customers, companies, table;
    Spooled()
    {
        EXPECT_TRUE(OpenTableNQM(GetDataFolder(), customers, true, false).ok());
        log.setLookup([this](const QString& number) {
            CallerData found;
            std::ignore = LookupCaller(customers, companies, number, found);
            return found;
        });
        const CallLog::Logged waiting = log.log(deviceCall(kKimPhone, "2024.05.01 10:05"));
        EXPECT_FALSE(waiting.written.ok());
        EXPECT_EQ(rows.row(waiting.row).seri.trimmed(), "1");
    }
    // The log can be written again: the poll writes what waits.
    QString written()
    {
        EXPECT_TRUE(OpenTableKVCIDT(GetDataFolder(), table, true, false).ok());
        log.setTable(&table);
        EXPECT_TRUE(log.retrySpool().ok());
        EXPECT_EQ(log.waiting(), 0);
        const QString key = rows.row(rows.rowCount() - 1).key.trimmed();
        table.close();
        return key;
    }
};

class HeldToHisRecord : public TwoPCCallerWrites, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeldToHisRecord, RefusedByNameOrWrittenUnderHisNewNumber)
{
    const char* how = GetParam();
    {
        const bool kept = QByteArray(how) == "renumber" || QByteArray(how) == "swap";   // 김민수 is 12 now
        {
            // Each begun for 김민수: his caller shown, typed, picture edited, call selected.
            CallList list;
            ASSERT_EQ(list.calls.rows().row(list.calls.rows().rowCount() - 1).seri.trimmed(), "1");
            commitText(list.memo(), "kim page note");
            PopUp popUp;
            ASSERT_EQ(popUp.memo()->toPlainText(), "kim note 1");
            popUp.memo()->setFocus();
            commitText(popUp.memo(), "kim popup note");
            popUp.editPicture();
            ASSERT_EQ(popUp.big.picture().pixelColor(0, 0), QColor(Qt::yellow));
            Spooled spooled;
            const QString callKey = list.key();

            otherPC(how);

            // The memo page: refused by name, typing kept, nothing written.
            QString before = dataFiles();
            ASSERT_TRUE(click(&list.calls, "저장"));
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(kOwnerGone));
            EXPECT_TRUE(list.memo()->toPlainText().contains("kim page note"));
            EXPECT_TRUE(control<QPushButton>(&list.calls, "저장")->isEnabled());
            EXPECT_EQ(dataFiles().toStdString(), before.toStdString()) << "memo page";
            // The pop-up's memo and picture, the same.
            messages.clear();
            pressKey(&popUp.big, Qt::Key_F11);
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(kOwnerGone));
            EXPECT_TRUE(popUp.memo()->toPlainText().contains("kim popup note"));
            messages.clear();
            pressKey(&popUp.big, Qt::Key_F10);
            EXPECT_EQ(messages.lastText(), QString::fromUtf8(kOwnerGone));
            EXPECT_TRUE(control<QPushButton>(&popUp.big, "그림저장[F10]")->isEnabled());
            EXPECT_EQ(dataFiles().toStdString(), before.toStdString()) << "pop-up";
            // Given up, the pop-up shows no other customer's lines under his name.
            click(&popUp.big, "메모취소");
            EXPECT_FALSE(popUp.memo()->toPlainText().contains("gana")) << popUp.memo()->toPlainText().toStdString();

            // 복사: to his new number, or refused where he is gone.
            click(&list.calls, "취소");
            messages.clear();
            list.copy();
            const std::map<QString, QString> owners = callOwners();
            if (kept) {
                EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
                ASSERT_EQ(owners.size(), 2u);
                for (const auto& [key, seri] : owners)
                    EXPECT_EQ(seri, "12") << key.toStdString();
                EXPECT_EQ(list.asked, QStringList{"12"});
            } else {
                EXPECT_EQ(messages.lastText(), "고객번호( 1 )가 존재하지 않아 복사가 안됩니다");
                EXPECT_EQ(owners.size(), 1u);
                EXPECT_EQ(owners.at(callKey), "");
                EXPECT_TRUE(list.asked.isEmpty());
            }
            // The spooled call takes its owner as it is written.
            const QString spooledKey = spooled.written();
            EXPECT_EQ(callOwners().at(spooledKey), kept ? "12" : "");
        }
        if (kept) {
            EXPECT_EQ(memoOf({OwnerKind::Customer, ManagementNumber("12")}), "kim note 1");
        }
        if (QByteArray(how) == "swap") {
            EXPECT_EQ(memoOf(kKim), "gana note 1");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OtherPC, HeldToHisRecord, ::testing::Values("renumber", "delete", "reuse", "swap"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// 고객정보 재확인 gives an unregistered call of 김민수's number the customer its lookup
// finds; the other PC renumbers him (and 가나다 into his number) right after the
// lookup read him. The call is written for the record the lookup found or not at all:
// never under a number that is now nobody's or another customer's.
class LookUpAgain : public TwoPCCallerWrites, public ::testing::WithParamInterface<const char*> {};

TEST_P(LookUpAgain, GivesTheCallTheRecordItFoundOrNothing)
{
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.05.01"}, {"CIDTIME", "09:00"}, {"CIDTELE", "02-555-0101"},
                             {"CIDDATA", kKimPhone}, {"CIDSNUM", "u1"}, {"CIDMODE", "P"}, {"CIDSTAT", "T"}});
    CallList list;
    list.calls.selectRow(list.calls.rows().findKey("u1"));
    bool changed = false;
    list.calls.hooks.OnLookupCaller = [&, lookup = list.calls.hooks.OnLookupCaller](
                                          const QString& number, const QString& mode, CallerData& out) {
        lookup(number, mode, out);
        if (!changed) {
            changed = true;
            otherPC(GetParam());
        }
    };
    messages.queueAnswer(true);
    list.commands->lookUpAgain();
    EXPECT_TRUE(changed);
    EXPECT_EQ(callOwners().at("u1"), "");
    EXPECT_EQ(messages.lastText(), "0건의 자료가 갱신되었습니다.");
    // Looked up again, he is found as he now is.
    messages.queueAnswer(true);
    list.calls.selectRow(list.calls.rows().findKey("u1"));
    list.commands->lookUpAgain();
    EXPECT_EQ(callOwners().at("u1"), "12");
}

INSTANTIATE_TEST_SUITE_P(OtherPC, LookUpAgain, ::testing::Values("renumber", "swap"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The link a new customer makes: NQRun's customer window saved 김민수 from his call
// and gives him the call; the other PC renumbered (or deleted) him between the save
// and the link. The call goes to the record saved, under its number now, or to nobody.
class NewCustomerLink : public TwoPCCallerWrites, public ::testing::WithParamInterface<const char*> {};

TEST_P(NewCustomerLink, GoesToTheRecordSavedUnderItsNumberNow)
{
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.05.01"}, {"CIDTIME", "09:00"}, {"CIDTELE", "02-555-0101"},
                             {"CIDDATA", kKimPhone}, {"CIDSNUM", "u1"}, {"CIDMODE", "P"}, {"CIDSTAT", "T"}});
    Owner saved = kKim;
    PinOwner(saved);
    ASSERT_NE(saved.row, 0u);
    otherPC(GetParam());
    ASSERT_TRUE(AssignCallToOwner("u1", saved, "김민수/", "").ok());
    const bool kept = QByteArray(GetParam()) == "renumber" || QByteArray(GetParam()) == "swap";
    EXPECT_EQ(callOwners().at("u1"), kept ? "12" : "");
}

INSTANTIATE_TEST_SUITE_P(OtherPC, NewCustomerLink, ::testing::Values("renumber", "delete", "reuse", "swap"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Login on, the user KIM without one right: the commands that need it are off, and
// run all the same (a key, a menu opened before the login changed) they say so in
// NQRun's words, with nothing written and nothing asked of NQRun.
TEST_F(TwoPCCallerWrites, EveryCommandThatWritesAsksTheUsersRight)
{
    {
        lacking("ADD");
        CallList list;
        auto* copy = control<QPushButton>(&list.calls, "AdvSmoothButton1Cop");
        EXPECT_FALSE(copy->isEnabled());
        for (const QString name : {"SpeedButtonNewA", "SpeedButtonNewB"})
            for (auto* b : list.calls.findChildren<QPushButton*>(name))
                EXPECT_FALSE(b->isEnabled()) << name.toStdString();
        list.calls.grid()->setFocus();
        pressKey(&list.calls, Qt::Key_F2);
        pressKey(&list.calls, Qt::Key_F3);
        messages.clear();
        const QString before = dataFiles();
        CallCommands* commands = list.commands.get();
        commands->copyCall();
        EXPECT_EQ(messages.texts(), QStringList{NoWriteRightMessage(WriteRight::Add)});
        EXPECT_TRUE(list.asked.isEmpty());
        EXPECT_EQ(dataFiles().toStdString(), before.toStdString());
    }
    {
        lacking("REP");
        PopUp popUp;
        EXPECT_FALSE(control<QPushButton>(&popUp.big, "그림편집[F9]")->isEnabled());
        pressKey(&popUp.big, Qt::Key_F9);
        EXPECT_FALSE(QFile::exists(ImageEditor::editedCopy({OwnerKind::Customer, "1"})));
        CallList list;
        CallCommands* commands = list.commands.get();
        const QString before = dataFiles();
        for (const auto& run : {&CallCommands::lookUpAgain, &CallCommands::repairKeys}) {
            messages.clear();
            (commands->*run)();
            EXPECT_EQ(messages.texts(), QStringList{NoWriteRightMessage(WriteRight::Change)});
        }
        EXPECT_EQ(dataFiles().toStdString(), before.toStdString());
    }
    {
        lacking("DEL");
        CallList list;
        CallCommands* commands = list.commands.get();
        const QString before = dataFiles();
        messages.clear();
        messages.queueAnswer(true);
        commands->deleteCall();
        EXPECT_EQ(messages.texts(), QStringList{NoWriteRightMessage(WriteRight::Delete)});
        FormKVCallerComp bulk(&list.calls);
        bulk.TableKind = "T";
        showActive(&bulk);
        control<TxEdit>(&bulk, "xEditFrom")->setText("2000.01.01");
        control<TxEdit>(&bulk, "xEditTo")->setText("2099.12.31");
        messages.clear();
        pressKey(&bulk, Qt::Key_F12);
        EXPECT_EQ(messages.texts(), QStringList{NoWriteRightMessage(WriteRight::Delete)});
        EXPECT_EQ(dataFiles().toStdString(), before.toStdString());
    }
}

// The other PC of the tests above. NQ_CW_HOW: "renumber" gives 김민수 (1) the number
// 12, "delete" deletes him with his side records, "reuse" deletes him and stores a
// new customer under 1, "swap" renumbers him to 12 and then 가나다 (2) to 1.
TEST(CallerOwnerSeat, ChangesTheOwner)
{
    const QString program = qEnvironmentVariable("NQ_CW_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-PC caller write tests";
    setProgramFolder(program);
    MessageRecorder messages;
    const QString how = qEnvironmentVariable("NQ_CW_HOW");
    QtTable owners, log;
    ASSERT_TRUE(OpenTableNQM(GetDataFolder(), owners, true, false).ok());
    ASSERT_TRUE(owners.setOrder("KVM05").ok());
    ASSERT_TRUE(OpenEventLog(GetDataFolder(), log, true).ok());
    const auto renumber = [&](const QString& from, const char* to) {
        ASSERT_TRUE(*owners.seek(from));
        NumberDialogScript dialogs;
        dialogs.queueNewNumber(to);
        LibProcChange change;
        change.Table = &owners;
        change.EventTable = &log;
        change.NumberField = "KVM05";
        AttachSideRecordMoves(change, OwnerKind::Customer);
        ASSERT_TRUE(ChangeNumber(change));
    };
    if (how == "renumber" || how == "swap") {
        renumber(kKim.number, "12");
        if (how == "swap")
            renumber(kGana.number, "1");
    } else {
        ASSERT_TRUE(*owners.seek(kKim.number));
        ASSERT_TRUE(DeleteOwnerWithSideRecords(owners, OwnerKind::Customer, log).ok());
        if (how == "reuse")
            addRecord("NQM.DBF", {{"KVM05", kKim.number}, {"KVM01", "새고객"}});
    }
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
}

} // namespace
