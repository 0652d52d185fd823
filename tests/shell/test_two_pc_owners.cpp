// A window of records that belong to an owner (a customer, a company) is opened on
// this PC; the other PC (a second process) renumbers the owner, deletes it, or deletes
// it and gives its number to a new owner; then this PC saves what it typed. Every
// such save is refused by name with nothing written: no row, file or picture lands
// under a number that is no longer the owner's the window was opened for. One table of
// every side window of a customer and of a company, each driven by real keys; the
// files are compared before and after the save.
#include "companies/form_corp_main.h"
#include "companies/form_kv_com.h"
#include "companies/form_kv_corp_member.h"
#include "companies/form_kv_lst_main.h"
#include "companies/form_kv_model_main.h"
#include "customers/form_kv_front.h"
#include "customers/form_nq_books.h"
#include "customers/customer_summary.h"
#include "customers/form_nq_point.h"
#include "owners/form_kv_days.h"
#include "owners/form_kv_doc.h"
#include "owners/form_kv_fam.h"
#include "owners/form_kv_image.h"
#include "owners/form_kv_memo.h"
#include "owners/form_kv_rel_main.h"
#include "owners/form_kv_saup.h"
#include "owners/side_records.h"

#include "common/data/customer_tables.h"
#include "common/data/equipment_tables.h"
#include "common/data/event_log.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/renumber.h"
#include "platform/path_resolver.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QStringList>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace nq;
using nq::test::control;
using nq::test::keyTo;
using nq::test::pressKey;
using nq::test::showActive;
using nq::test::typeInto;

namespace {

const QString kCustomer = ManagementNumber("7");
const QString kCompany = ManagementNumber("17");

// A window of one owner, as its record window opens it, and how this PC types a
// new entry into it and saves (F12).
struct SideCase {
    const char* name;
    OwnerKind kind;
    WriteRight right;   // what the save needs of the user
    std::function<std::unique_ptr<QDialog>()> open;
    std::function<void(QDialog* window)> save;
};

// A box typed and left by Enter, as the shop types a row.
void enter(QWidget* window, const char* box, const char* text)
{
    if (control<TxEdit>(window, QString::fromLatin1(box))->isReadOnly())
        return;   // not offered: nothing to type into (Enter there would open its pick list)
    typeInto(window, QString::fromLatin1(box), QString::fromUtf8(text));
    keyTo(control<TxEdit>(window, QString::fromLatin1(box)), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// F2, the boxes typed, F12.
auto addNew(std::vector<std::pair<const char*, const char*>> boxes)
{
    return [=](QDialog* w) {
        pressKey(w, Qt::Key_F2);
        for (const auto& [box, text] : boxes)
            enter(w, box, text);
        pressKey(w, Qt::Key_F12);
    };
}

// A sheet always open for typing: the box typed, F12.
auto typeOnSheet(const QString& box, const char* text)
{
    return [=](QDialog* w) {
        typeInto(w, box, QString::fromUtf8(text));
        pressKey(w, Qt::Key_F12);
    };
}

template <class Window>
std::unique_ptr<QDialog> made(Window* w)
{
    return std::unique_ptr<QDialog>(w);
}

// Every file of the data folder with a hash of what it holds, one line each: a
// refused save leaves them all as they were. The documents folder is left out: a file
// is copied there as it is attached, before any save, and stays when the entry is
// given up, as with a cancel.
QStringList dataFiles()
{
    QStringList files;
    QDirIterator it(GetDataFolder(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(GetDataFolder()).relativeFilePath(path);
        if (name.endsWith(QLatin1String(".JNL"), Qt::CaseInsensitive) || name.startsWith(QLatin1String("DOCRUN/")))
            continue;   // a seat's write journal slot; the attached documents
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files << name + " " + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex().left(12);
    }
    files.sort();
    return files;
}

class TwoPCOwners : public test::DataFolderTest {
protected:
    // A fresh data folder: customers 3, 7 and 9, companies 5 and 17, a file to attach.
    void freshData()
    {
        QDir(dataDir()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dataDir()));
        test::createInstalledTables(dataDir());
        ASSERT_TRUE(WritePassNoUse("Y").ok());   // every right granted
        ASSERT_TRUE(QDir().mkpath(dataDir() + "/in"));
        QFile doc(dataDir() + "/in/quote.txt");
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("quote");
        for (const char* n : {"3", "7", "9"})
            test::addRecord("NQM.DBF", {{"KVM05", ManagementNumber(n)}, {"KVM01", QStringLiteral("고객") + n}});
        for (const char* n : {"5", "17"})
            test::addRecord("KVC.DBF", {{"KVM05", ManagementNumber(n)}, {"KVM01", QStringLiteral("업체") + n}});
    }

    // The other PC does `how` to the owner of the kind and has finished when this returns.
    void otherPC(const QString& how, OwnerKind kind)
    {
        auto seat = test::startSeat("OwnerSeat.ChangesTheOwner",
                                    {{"NQ_OWN_PROGRAM", programDir()},
                                     {"NQ_OWN_HOW", how},
                                     {"NQ_OWN_KIND", kind == OwnerKind::Customer ? "customer" : "company"}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    std::vector<SideCase> cases();
    // The record windows' own writes, and the companion's 신규 that opens them.
    std::vector<SideCase> recordCases();

    MessageRecorder messages;
    QtTable customers_;   // the points window's customer, as the customer window holds it
};

std::vector<SideCase> TwoPCOwners::cases()
{
    const auto family = [](OwnerKind kind, const QString& number) {
        return [=] {
            auto* w = new FormKVFam;
            w->OwnerKey = {kind, number};
            w->OwnerName = QStringLiteral("고객7");
            return made(w);
        };
    };
    const auto memo = [](OwnerKind kind, const QString& number) {
        return [=] {
            auto* w = new FormKVMemo;
            w->RecordOwner = {kind, number};
            w->FileName = joinPath(GetDataFolder(), Owner{kind, number}.memoFile());
            return made(w);
        };
    };
    const auto memoTyped = [](QDialog* w) {
        auto* box = w->findChild<QPlainTextEdit*>();
        box->setFocus();
        QTest::keyClicks(box, "late line");
        pressKey(w, Qt::Key_F12);
    };
    const auto picture = [](OwnerKind kind, const QString& number) {
        return [=] {
            auto* w = new FormKVImage;
            w->RecordOwner = {kind, number};
            w->RecordName = QStringLiteral("소유자");
            return made(w);
        };
    };
    const auto pictureSaved = [](QDialog* w) {
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        static_cast<FormKVImage*>(w)->setImage(red);
        pressKey(w, Qt::Key_F12);
    };
    const auto related = [](OwnerKind kind, const QString& number) {
        return [=] {
            auto* w = new FormKVRelMain;
            w->RecordOwner = {kind, number};
            return made(w);
        };
    };
    const auto documents = [](OwnerKind kind, const QString& number) {
        return [=] {
            auto* w = new FormKVDoc;
            w->RecordOwner = {kind, number};
            w->OwnerName = QStringLiteral("소유자");
            return made(w);
        };
    };
    const auto documentAttached = [](QDialog* w) {
        ScopedFilePicker picker([](const FileRequest&) { return GetDataFolder() + "/in/quote.txt"; });
        static_cast<FormKVDoc*>(w)->row(1).attach->click();
        pressKey(w, Qt::Key_F12);
    };
    return {
        {"customer: family", OwnerKind::Customer, WriteRight::Change, family(OwnerKind::Customer, kCustomer),
         typeOnSheet(QStringLiteral("xEditName1"), "LATE")},
        {"customer: anniversaries", OwnerKind::Customer, WriteRight::Add,
         [] {
             auto* w = new FormKVDays;
             w->OwnerKey = {OwnerKind::Customer, kCustomer};
             w->OwnerName = QStringLiteral("고객7");
             w->OpenMasterTable = OpenTableNQM;
             w->MasterKeyField = "KVM05";
             w->FillDMRecord = FillCustomerDMRecord;
             return made(w);
         },
         addNew({{"xEditKVMS02", "19900101"}, {"xEditKVMS04", "WEDDING"}})},
        {"customer: memo", OwnerKind::Customer, WriteRight::Change, memo(OwnerKind::Customer, kCustomer), memoTyped},
        {"customer: documents", OwnerKind::Customer, WriteRight::Add, documents(OwnerKind::Customer, kCustomer), documentAttached},
        {"customer: related persons", OwnerKind::Customer, WriteRight::Add, related(OwnerKind::Customer, kCustomer),
         addNew({{"xEditKVREL03", "LATE"}})},
        {"customer: picture", OwnerKind::Customer, WriteRight::Change, picture(OwnerKind::Customer, kCustomer), pictureSaved},
        {"customer: points", OwnerKind::Customer, WriteRight::Add,
         [this] {
             EXPECT_TRUE(OpenTableNQM(dataDir(), customers_, true, false).ok());
             EXPECT_TRUE(customers_.setOrder("KVM05").ok());
             EXPECT_TRUE(*customers_.seek(kCustomer));
             auto* w = new FormNQBooks;
             w->Number = kCustomer;
             w->CustomerTable = &customers_;
             return made(w);
         },
         addNew({{"xEditNQS05", "70"}})},
        {"customer: consultations", OwnerKind::Customer, WriteRight::Add,
         [] {
             auto* w = new FormKVFront;
             w->SetNewConsultation(kCustomer, QStringLiteral("고객7"), QStringLiteral("02-555-7788"));
             return made(w);
         },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             control<TxEdit>(w, "xEditKVFRONT06")->setText("LATE");
             pressKey(w, Qt::Key_F12);
         }},
        {"company: memo", OwnerKind::Company, WriteRight::Change, memo(OwnerKind::Company, kCompany), memoTyped},
        {"company: documents", OwnerKind::Company, WriteRight::Add, documents(OwnerKind::Company, kCompany), documentAttached},
        {"company: related persons", OwnerKind::Company, WriteRight::Add, related(OwnerKind::Company, kCompany),
         addNew({{"xEditKVREL03", "LATE"}})},
        {"company: picture", OwnerKind::Company, WriteRight::Change, picture(OwnerKind::Company, kCompany), pictureSaved},
        {"company: dealings", OwnerKind::Company, WriteRight::Add,
         [] {
             auto* w = new FormKVLstMain;
             w->Number = kCompany;
             w->Name = QStringLiteral("업체17");
             return made(w);
         },
         addNew({{"xEditKVLST03", "LATESALE"}, {"xEditKVLST10", "50000"}, {"xEditKVLST11", "1"}})},
        {"company: business details", OwnerKind::Company, WriteRight::Add,
         [] {
             auto* w = new FormKVSaup;
             w->Number = kCompany;
             w->Kind = QStringLiteral("C");
             w->CompanyName = QStringLiteral("업체17");
             return made(w);
         },
         typeOnSheet(QStringLiteral("xEditJHDOC04"), "NORIGHTCEO")},
        {"company: employees", OwnerKind::Company, WriteRight::Add,
         [] {
             auto* w = new FormKVCorpMember;
             w->CompanyNo = kCompany;
             w->CompanyName = QStringLiteral("업체17");
             return made(w);
         },
         addNew({{"xEditKVCMEM04", "LATE"}})},
        {"company: equipment", OwnerKind::Company, WriteRight::Add,
         [] {
             auto* w = new FormKVCom;
             w->OwnerKey = kCompany + "C";
             w->OwnerName = QStringLiteral("업체17");
             return made(w);
         },
         typeOnSheet("xEdit" + equipment::partField(equipment::FirstPart), "586")},
        {"company: shipments", OwnerKind::Company, WriteRight::Add,
         [] {
             auto* w = new FormKVModelMain;
             w->DealerNo = kCompany;
             w->DealerName = QStringLiteral("업체17");
             return made(w);
         },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             control<TxEdit>(w, "xEditKVMODEL01")->setText("SN 300");
             pressKey(w, Qt::Key_F12);
         }},
    };
}

TEST_F(TwoPCOwners, ASaveForAnOwnerRenumberedOrDeletedElsewhereIsRefusedWithNothingWritten)
{
    for (const char* how : {"renumber", "delete", "reuse"}) {
        for (const SideCase& c : cases()) {
            SCOPED_TRACE(std::string(c.name) + " / " + how);
            freshData();
            messages.clear();
            std::unique_ptr<QDialog> w = c.open();
            showActive(w.get());
            otherPC(QString::fromLatin1(how), c.kind);
            const QStringList before = dataFiles();
            c.save(w.get());
            EXPECT_TRUE(messages.texts().join(" | ").contains(QStringLiteral("저장하지 않았습니다")))
                << messages.texts().join(" | ").toStdString();
            EXPECT_EQ(dataFiles().join('\n').toStdString(), before.join('\n').toStdString());
            w.reset();
            customers_.close();
        }
    }
}

std::vector<SideCase> TwoPCOwners::recordCases()
{
    const auto customers = [] { return made(new FormNQPoint); };
    const auto companies = [] { return made(new FormCorpMain); };
    const auto typedAndSaved = [](const char* key, const char* box, const char* text) {
        return [=](QDialog* w) {
            if (key)
                pressKey(w, std::string(key) == "F2" ? Qt::Key_F2 : Qt::Key_F3);
            control<TxEdit>(w, QStringLiteral("xEdit") + QString::fromLatin1(box))->setText(QString::fromLatin1(text));
            pressKey(w, Qt::Key_F12);
        };
    };
    // Its questions are answered "yes" by the test.
    const auto deleted = [](QDialog* w) { pressKey(w, Qt::Key_F4); };
    return {
        {"customer window: 신규고객[F2]", OwnerKind::Customer, WriteRight::Add, customers,
         typedAndSaved("F2", "KVM01", "NORIGHT")},
        {"customer window: the companion's 신규A", OwnerKind::Customer, WriteRight::Add, customers,
         [](QDialog* w) {
             static_cast<FormNQPoint*>(w)->NewFromCall("0277776666", "c1");
             control<TxEdit>(w, "xEditKVM01")->setText("NORIGHT");
             pressKey(w, Qt::Key_F12);
         }},
        {"customer window: 자료수정[F3]", OwnerKind::Customer, WriteRight::Change, customers,
         typedAndSaved("F3", "KVM02", "CHANGED")},
        {"customer window: 고객삭제[F4]", OwnerKind::Customer, WriteRight::Delete, customers, deleted},
        {"company window: 신규[F2]", OwnerKind::Company, WriteRight::Add, companies,
         typedAndSaved("F2", "KVM01", "NORIGHT")},
        {"company window: the companion's 신규B", OwnerKind::Company, WriteRight::Add, companies,
         [](QDialog* w) {
             static_cast<FormCorpMain*>(w)->NewFromCall("0277776666", "c1");
             control<TxEdit>(w, "xEditKVM01")->setText("NORIGHT");
             pressKey(w, Qt::Key_F12);
         }},
        {"company window: 수정[F3]", OwnerKind::Company, WriteRight::Change, companies,
         typedAndSaved("F3", "KVM01", "CHANGED")},
        {"company window: 삭제[F4]", OwnerKind::Company, WriteRight::Delete, companies, deleted},
    };
}

// Login on; the user KIM lacks one right (the others granted). Every write path that
// needs the right is refused by name or not offered, with nothing written; with the
// right, the same path writes, and the audit rows it adds name KIM.
TEST_F(TwoPCOwners, EveryWriteAsksTheUsersRightWhereItIsWritten)
{
    std::vector<SideCase> paths = cases();
    for (SideCase& c : recordCases())
        paths.push_back(std::move(c));
    const std::pair<WriteRight, const char*> lacking[] = {
        {WriteRight::Add, "ADD"}, {WriteRight::Change, "REP"}, {WriteRight::Delete, "DEL"}};
    for (const SideCase& c : paths) {
        for (const auto& [right, key] : lacking) {
            SCOPED_TRACE(std::string(c.name) + " / without " + key);
            freshData();
            ASSERT_TRUE(WritePassNoUse("N").ok());
            for (const char* k : {"ADD", "REP", "DEL", "PRT", "SUP", "COS"})
                ASSERT_TRUE(WriteStringSetting("PASS", k, QLatin1String(k) == QLatin1String(key) ? "N" : "Y").ok());
            ASSERT_TRUE(WriteStringSetting("PASS", "ID", "KIM").ok());
            MessageRecorder said;
            if (c.right == WriteRight::Delete)
                for (int i = 0; i < 3; ++i)
                    said.queueAnswer(true);
            QStringList before;
            {
                std::unique_ptr<QDialog> w = c.open();
                showActive(w.get());
                before = dataFiles();   // as the window found them (an index it built included)
                c.save(w.get());
            }
            customers_.close();
            const QStringList after = dataFiles();
            if (right == c.right) {
                EXPECT_EQ(after.join('\n').toStdString(), before.join('\n').toStdString()) << "written without the right";
                for (const QString& text : said.texts())
                    EXPECT_TRUE(text == NoWriteRightMessage(right) || text == QString::fromUtf8(kCancelEntryQuestion))
                        << text.toStdString();
            } else {
                EXPECT_NE(after.join('\n').toStdString(), before.join('\n').toStdString()) << "nothing written with the right";
                QtTable log;
                ASSERT_TRUE(OpenEventLog(dataDir(), log, false).ok());
                for (xb::Status s = log.goTop(); s && !log.eof(); s = log.skip())
                    EXPECT_EQ(log.trimmed("KVEVENT07"), "KIM");
            }
        }
    }
}

// The other PC of the test above. NQ_OWN_HOW: "renumber" gives customer 7 the number
// 12 (company 17: 23), "delete" deletes it with its side records, "reuse" deletes it
// and stores a new owner under its number.
TEST(OwnerSeat, ChangesTheOwner)
{
    const QString program = qEnvironmentVariable("NQ_OWN_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-PC owner tests";
    setProgramFolder(program);
    MessageRecorder messages;
    const bool customer = qEnvironmentVariable("NQ_OWN_KIND") == "customer";
    const OwnerKind kind = customer ? OwnerKind::Customer : OwnerKind::Company;
    const QString number = customer ? kCustomer : kCompany;
    const QString how = qEnvironmentVariable("NQ_OWN_HOW");
    QtTable owners, log;
    ASSERT_TRUE((customer ? OpenTableNQM : OpenTableKVC)(GetDataFolder(), owners, true, false).ok());
    ASSERT_TRUE(owners.setOrder("KVM05").ok());
    ASSERT_TRUE(*owners.seek(number));
    ASSERT_TRUE(OpenEventLog(GetDataFolder(), log, true).ok());
    if (how == "renumber") {
        NumberDialogScript dialogs;
        dialogs.queueNewNumber(customer ? "12" : "23");
        LibProcChange change;
        change.Table = &owners;
        change.EventTable = &log;
        change.NumberField = "KVM05";
        AttachSideRecordMoves(change, kind);
        ASSERT_TRUE(ChangeNumber(change));
    } else {
        ASSERT_TRUE(DeleteOwnerWithSideRecords(owners, kind, log).ok());
        if (how == "reuse")
            test::addRecord(customer ? "NQM.DBF" : "KVC.DBF", {{"KVM05", number}, {"KVM01", QStringLiteral("새 소유자")}});
    }
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
}

} // namespace
