// Two PCs change one record at once, each a different part of it: this PC begins a
// change, the other PC (a second process, working through its own window as a shop's
// second PC does) changes another part and saves, then this PC saves. Read back from
// the files, both changes are there: a save writes what this PC changed (a line of a
// document, a value of a row, a document of the list, a time slot, the memo only
// when it was changed here) onto the record as it is stored then, and what follows
// from it (a document's totals, an anniversary's planner line) follows what is stored.
#include "books/form_year_main.h"
#include "customers/customer_summary.h"
#include "invoices/form_kv_tax_main.h"
#include "owners/anniversaries.h"
#include "owners/form_kv_days.h"
#include "owners/form_kv_doc.h"
#include "owners/form_kv_memo.h"

#include "common/data/customer_tables.h"
#include "common/data/invoice_tables.h"
#include "common/data/period_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/side_record_tables.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/path_resolver.h"
#include "support/qt_print.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

using namespace nq;
using nq::test::control;
using nq::test::inNextModal;
using nq::test::keyTo;
using nq::test::pressKey;
using nq::test::showActive;
using nq::test::typeInto;
using nq::test::typeLeaving;

namespace {

// Both PCs work on the same day of the same year.
const QDateTime kNow(QDate(2026, 6, 1), QTime(9, 0));
const Owner kOwner{OwnerKind::Customer, "7"};
const QString kName = QStringLiteral("홍길동");
const QString kDocument = QStringLiteral("1000-00001");

QString memoPath()
{
    return joinPath(GetDataFolder(), kOwner.memoFile());
}

QString readMemo()
{
    QStringList lines;
    LoadListFile(lines, memoPath());
    return lines.join('|');
}

FormKVDays* anniversaries()
{
    auto* days = new FormKVDays;
    days->OwnerKey = kOwner;
    days->OwnerName = kName;
    days->OpenMasterTable = OpenTableNQM;
    days->MasterKeyField = "KVM05";
    days->FillDMRecord = FillCustomerDMRecord;
    return days;
}

FormKVDoc* documents()
{
    auto* docs = new FormKVDoc;
    docs->RecordOwner = kOwner;
    docs->OwnerName = kName;
    return docs;
}

FormKVMemo* memo()
{
    auto* memo = new FormKVMemo;
    memo->RecordOwner = kOwner;
    memo->FileName = memoPath();
    return memo;
}

// The register's document as the shop reaches it: the list, F3, the editor.
void inRegisterEditor(const std::function<void(QWidget* editor)>& steps)
{
    FormKVTaxMain list;
    showActive(&list);
    ASSERT_TRUE(list.headers().goTop().ok());
    bool ran = false;
    inNextModal([&](QWidget* editor) {
        ran = true;
        steps(editor);
    });
    pressKey(&list, Qt::Key_F3);
    EXPECT_TRUE(ran);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the editor stayed open";
    list.reject();
}

// The lines of the document: "price x quantity = supply + vat" in slot order.
QStringList registerLines()
{
    QtTable lines;
    EXPECT_TRUE(OpenTableKVTAXB(GetDataFolder(), lines, false, false).ok());
    EXPECT_TRUE(lines.setOrder("KVTAXB01").ok());
    QStringList found;
    for (xb::Status s = lines.goTop(); s && !lines.eof(); s = lines.skip())
        found << lines.text("KVTAXB02") + ":" + lines.trimmed("KVTAXB04") + " " +
                     QStringLiteral("%1x%2=%3+%4")
                         .arg(lines.integer("KVTAXB06"))
                         .arg(lines.integer("KVTAXB07"))
                         .arg(lines.integer("KVTAXB08"))
                         .arg(lines.integer("KVTAXB10"));
    return found;
}

class TwoPCChanges : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createInstalledTables(dataDir());
        ASSERT_TRUE(WritePassNoUse("Y").ok());   // every right granted
        test::addRecord("NQM.DBF", {{"KVM05", kOwner.paddedNumber()}, {"KVM01", kName}});
        // A document of three lines of 100 each, 10 % VAT.
        test::addRecord("KVTAX.DBF", {{"KVTAX01", kDocument}, {"KVTAX02", "2026.05.20"}, {"KVTAX05", "가나상사"},
                                      {"KVTAX13", "300"}, {"KVTAX14", "30"}, {"KVTAX15", "330"}, {"KVTAX22", "C"}});
        for (const char* n : {"1", "2", "3"})
            test::addRecord("KVTAXB.DBF", {{"KVTAXB01", kDocument}, {"KVTAXB02", n}, {"KVTAXB03", "2026.05.20"},
                                           {"KVTAXB04", QStringLiteral("품목") + n}, {"KVTAXB06", "100"},
                                           {"KVTAXB07", "1"}, {"KVTAXB08", "100"}, {"KVTAXB09", "N"}, {"KVTAXB10", "10"}});
        // One document attached, and the memo.
        test::addRecord("KVDOC.DBF", {{"KVDOC01", kOwner.key()}, {"KVDOC02", "1"}, {"KVDOC11", "계약서"},
                                      {"KVDOC12", "홍길동_계약서.hwp"}});
        ASSERT_TRUE(SaveMemoFile(QStringList{"첫 메모"}, memoPath()).ok());
        // A yearly birthday with its planner lines (its own day and this year's), and
        // today's planner day with one slot.
        QtTable t;
        ASSERT_TRUE(OpenTableKVMS(dataDir(), t, false, false).ok());
        ASSERT_TRUE(SaveAnniversary(t, kOwner, kName, {}, true, {"2020.05.05", "양", "생일", "", true}).ok());
        t.close();
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), t, false, false, 2026).ok());
        ASSERT_TRUE(t.append().ok());
        const std::pair<const char*, const char*> day[] = {{"DATE", "2026.06.01"}, {"H01", "10:00"}, {"T01", "회의"}};
        for (const auto& [field, value] : day)
            ASSERT_TRUE(t.setText(field, QString::fromUtf8(value)).ok());
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }

    // The other PC does `how` (TwoPCSeat below) and has finished when this returns.
    void otherPC(const char* how)
    {
        auto seat = test::startSeat("TwoPCSeat.Changes", {{"NQ_2PC_PROGRAM", programDir()}, {"NQ_2PC_HOW", how}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
};

// One case: what the other PC changes (TwoPCSeat), this PC's play (it opens the
// window, begins its change, lets the other PC save with `other`, and saves), and the
// files read back.
struct TwoPCCase {
    const char* name;
    const char* other;
    std::function<void(const std::function<void()>& other)> play;
    std::function<void()> check;
};

TEST_F(TwoPCChanges, EachPCKeepsWhatItChanged)
{
    const std::vector<TwoPCCase> cases = {
        {"tax-invoice register: this PC row 1's quantity, the other row 2's price", "register",
         [](const std::function<void()>& other) {
             inRegisterEditor([&](QWidget* editor) {
                 typeInto(editor, "xEditQty1", "3");
                 other();
                 pressKey(editor, Qt::Key_F12);
             });
         },
         [] {
             EXPECT_EQ(registerLines(), (QStringList{"1:품목1 100x3=300+30", "2:품목2 250x1=250+25",
                                                     "3:품목3 100x1=100+10"}));
             QtTable headers;   // the totals follow the lines as stored
             ASSERT_TRUE(OpenTableKVTAX(GetDataFolder(), headers, false, false).ok());
             ASSERT_TRUE(headers.goTop().ok());
             EXPECT_EQ(headers.integer("KVTAX13"), 650);
             EXPECT_EQ(headers.integer("KVTAX14"), 65);
             EXPECT_EQ(headers.integer("KVTAX15"), 715);
             EXPECT_EQ(headers.trimmed("KVTAX05"), "가나상사");
         }},
        {"tax-invoice register: each PC adds a line in row 4", "register-add",
         [](const std::function<void()>& other) {
             inRegisterEditor([&](QWidget* editor) {
                 typeInto(editor, "xEditItem4", "추가A");
                 typeInto(editor, "xEditPrice4", "300");
                 other();
                 pressKey(editor, Qt::Key_F12);
             });
         },
         [] {
             EXPECT_EQ(registerLines(), (QStringList{"1:품목1 100x3=300+30", "2:품목2 250x1=250+25",
                                                     "3:품목3 100x1=100+10", "4:추가B 400x1=400+40",
                                                     "5:추가A 300x1=300+30"}));
             QtTable headers;
             ASSERT_TRUE(OpenTableKVTAX(GetDataFolder(), headers, false, false).ok());
             ASSERT_TRUE(headers.goTop().ok());
             EXPECT_EQ(headers.integer("KVTAX15"), 1485);
         }},
        {"anniversaries: this PC 기념내용, the other 기념일자", "anniversary",
         [](const std::function<void()>& other) {
             std::unique_ptr<FormKVDays> days(anniversaries());
             showActive(days.get());
             pressKey(days.get(), Qt::Key_F3);
             typeInto(days.get(), "xEditKVMS04", "생일잔치");
             other();
             pressKey(days.get(), Qt::Key_F12);
             days->reject();
         },
         [] {
             QtTable kvms;
             ASSERT_TRUE(OpenTableKVMS(GetDataFolder(), kvms, false, false).ok());
             ASSERT_TRUE(kvms.goTop().ok());
             EXPECT_EQ(kvms.text("KVMS02"), "2026.12.28");
             EXPECT_EQ(kvms.trimmed("KVMS04"), "생일잔치");
             EXPECT_EQ(kvms.text("KVDM05"), "2026.12.28");
             // The planner line follows the date as saved, with the text as saved.
             EXPECT_EQ(test::plannerMemo("2026.12.28"), "(생일잔치)홍길동");
             EXPECT_EQ(test::plannerMemo("2020.05.05"), "-");
             EXPECT_EQ(test::plannerMemo("2026.05.05"), "-");
         }},
        {"documents: this PC a description, the other a new document", "document",
         [](const std::function<void()>& other) {
             std::unique_ptr<FormKVDoc> docs(documents());
             showActive(docs.get());
             typeInto(docs.get(), "EditDescription1", "계약서 사본");
             other();
             pressKey(docs.get(), Qt::Key_F12);
             EXPECT_FALSE(docs->isVisible());
         },
         [] {
             QtTable t;
             ASSERT_TRUE(OpenTableKVDOC(GetDataFolder(), t, false, false).ok());
             ASSERT_TRUE(t.goTop().ok());
             EXPECT_EQ(t.integer("KVDOC02"), 2);
             EXPECT_EQ(t.trimmed("KVDOC11") + "|" + t.trimmed("KVDOC12"), "계약서 사본|홍길동_계약서.hwp");
             EXPECT_EQ(t.trimmed("KVDOC21") + "|" + t.trimmed("KVDOC22"), "견적서|홍길동_견적서.txt");
         }},
        {"memo: left as shown here, changed on the other PC", "memo",
         [](const std::function<void()>& other) {
             std::unique_ptr<FormKVMemo> m(memo());
             showActive(m.get());
             other();
             pressKey(m.get(), Qt::Key_F12);
             EXPECT_FALSE(m->isVisible());
         },
         [] { EXPECT_EQ(readMemo(), "첫 메모|다른 PC의 메모"); }},
        {"planner time slots: this PC a slot's text, the other a pair earlier that day", "slot",
         [](const std::function<void()>& other) {
             FormYearMain planner;
             showActive(&planner);
             typeInto(&planner, "xEditT01", "회의실 예약");
             other();
             keyTo(control<TxEdit>(&planner, "xEditT01"), Qt::Key_Return);   // leaves the text
             QCoreApplication::processEvents();
             planner.reject();
         },
         [] { EXPECT_EQ(test::plannerSlots("2026.06.01"), (QStringList{"08:00 조회", "10:00 회의실 예약"})); }},
        {"planner time slots: each PC fills the empty slot 3", "slot-same-place",
         [](const std::function<void()>& other) {
             FormYearMain planner;
             showActive(&planner);
             typeInto(&planner, "xEditH03", "1200");
             other();
             keyTo(control<TxEdit>(&planner, "xEditH03"), Qt::Key_Return);   // sorted; the focus follows
             QCoreApplication::processEvents();
             typeLeaving(&planner, "xEditT03", "점심");
             planner.reject();
         },
         [] {
             EXPECT_EQ(test::plannerSlots("2026.06.01"), (QStringList{"08:00 조회", "10:00 회의실 예약", "12:00 점심", "15:00 퇴근"}));
         }},
    };
    for (const TwoPCCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        c.play([&] { otherPC(c.other); });
        c.check();
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
    }
}

// The other PC of the test above, through its own window. NQ_2PC_HOW: "register"
// gives row 2 of the document the price 250, "register-add" adds 추가B at 400 in row
// 4; "anniversary" moves the birthday to 2026.12.28; "document" attaches 견적서.txt in
// row 2; "memo" adds a line to the memo; "slot" fills the empty slot 2 with 08:00 조회
// (sorted before 10:00), "slot-same-place" the empty slot 3 with 15:00 퇴근.
TEST(TwoPCSeat, Changes)
{
    const QString program = qEnvironmentVariable("NQ_2PC_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-PC tests";
    setProgramFolder(program);
    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
    const QString how = qEnvironmentVariable("NQ_2PC_HOW");
    if (how == "register") {
        inRegisterEditor([](QWidget* editor) {
            typeInto(editor, "xEditPrice2", "250");
            pressKey(editor, Qt::Key_F12);
        });
    } else if (how == "register-add") {
        inRegisterEditor([](QWidget* editor) {
            typeInto(editor, "xEditItem4", "추가B");
            typeInto(editor, "xEditPrice4", "400");
            pressKey(editor, Qt::Key_F12);
        });
    } else if (how == "anniversary") {
        std::unique_ptr<FormKVDays> days(anniversaries());
        showActive(days.get());
        pressKey(days.get(), Qt::Key_F3);
        typeInto(days.get(), "xEditKVMS02", "20261228");
        pressKey(days.get(), Qt::Key_F12);
        days->reject();
    } else if (how == "document") {
        ASSERT_TRUE(QDir().mkpath(GetDataFolder() + "/in"));
        const QString source = GetDataFolder() + QStringLiteral("/in/견적서.txt");
        {
            QFile f(source);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("quote");
        }
        ScopedFilePicker picker([&](const FileRequest&) { return source; });
        std::unique_ptr<FormKVDoc> docs(documents());
        showActive(docs.get());
        docs->row(2).attach->click();
        pressKey(docs.get(), Qt::Key_F12);
    } else if (how == "memo") {
        std::unique_ptr<FormKVMemo> m(memo());
        showActive(m.get());
        auto* box = m->findChild<QPlainTextEdit*>();
        box->setFocus();
        QInputMethodEvent typed;   // Hangul comes as the input method commits it
        typed.setCommitString("다른 PC의 메모");
        QApplication::sendEvent(box, &typed);
        pressKey(m.get(), Qt::Key_F12);
    } else if (how == "slot" || how == "slot-same-place") {
        // A time typed into an empty slot and left: the slots sort and the focus goes
        // to the text of the slot the time went to, where the text is typed and left.
        const bool first = how == "slot";
        FormYearMain planner;
        showActive(&planner);
        typeLeaving(&planner, first ? "xEditH02" : "xEditH03", first ? "0800" : "1500");
        typeLeaving(&planner, first ? "xEditT01" : "xEditT03", first ? "조회" : "퇴근");
        planner.reject();
    } else {
        FAIL() << how.toStdString();
    }
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
}

} // namespace
