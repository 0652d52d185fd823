// Two PCs change one record at once, each a different field: this PC begins its change
// of one field, the other PC changes another field and saves, then this PC saves. Both
// changes stay, and what a window computes from the record (a summary, totals) follows
// the record as it is then stored. One table of the windows whose saves take a path of
// their own, each driven by real keys; the other PC is a second process, and the
// tables are read back from the files.
#include "companies/company_employees.h"
#include "companies/form_kv_com.h"
#include "companies/form_kv_corp_member.h"
#include "customers/form_nq_books.h"
#include "customers/form_nq_goods.h"
#include "invoices/form_sg_main.h"
#include "invoices/invoice_parties.h"
#include "messaging/form_kv_mail_message.h"
#include "messaging/form_kv_sms_message.h"
#include "messaging/form_kv_sms_msg_get.h"
#include "owners/form_kv_fam.h"
#include "owners/form_kv_saup.h"

#include "common/data/customer_tables.h"
#include "common/data/equipment_tables.h"
#include "common/data/locked_write.h"
#include "common/data/login_users.h"
#include "common/data/mail_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/sms_tables.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/windows/form_kv_pass21.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace nq;
using nq::test::click;
using nq::test::inNextModal;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

// A field of one record: where the other PC writes, or what is read back.
struct Field {
    QString table;
    std::uint32_t record;
    QString field;
    QString value;
    bool memo = false;
};

using Fill = std::vector<Field>;   // the records both PCs read first, field by field

// One window: what both PCs read, how the window is made, how this PC changes its
// field (it lets the other PC save when its change is under way: `other`), what the
// other PC changes, and what is stored at the end.
struct SeatCase {
    const char* name;
    Fill fill;
    std::function<std::unique_ptr<QDialog>()> open;
    std::function<void(QDialog* window, const std::function<void()>& other)> play;
    Field other;
    std::vector<Field> stored;
};

const TableDef& defOf(const QString& file)
{
    const TableDef* def = findTable(file.toStdString());
    EXPECT_NE(def, nullptr) << file.toStdString();
    return *def;
}

xb::Status openNamed(const QString& folder, const QString& file, QtTable& t)
{
    return OpenRegisteredTable(defOf(file), folder, t, false, false);
}

xb::Status putField(QtTable& t, const Field& f)
{
    return f.memo ? t.setMemo(f.field, f.value) : t.setText(f.field, f.value);
}

class TwoSeatFields : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createRegisteredTables(dataDir());
        // The company whose business details, equipment and employees the cases change.
        fill({{"KVC.DBF", 1, "KVM05", ManagementNumber("5")}, {"KVC.DBF", 1, "KVM01", "가나상사"}});
    }

    void fill(const Fill& fields)
    {
        for (const Field& f : fields) {
            QtTable t;
            ASSERT_TRUE(openNamed(dataDir(), f.table, t).ok()) << f.table.toStdString();
            while (t.recordCount() < f.record) {
                ASSERT_TRUE(t.append().ok());
                ASSERT_TRUE(t.unlockRecord().ok());
                ASSERT_TRUE(t.commit().ok());
            }
            ASSERT_TRUE(t.go(f.record).ok());
            ASSERT_TRUE(t.lockRecord().ok());
            ASSERT_TRUE(ReleaseRecord(t, putField(t, f)).ok()) << f.field.toStdString();
        }
    }

    QString read(const Field& f)
    {
        QtTable t;
        EXPECT_TRUE(openNamed(dataDir(), f.table, t).ok()) << f.table.toStdString();
        EXPECT_TRUE(t.go(f.record).ok());
        return f.memo ? t.memo(f.field) : t.trimmed(f.field);
    }

    // The other PC saves its field (OtherSeat below), and has finished when this returns.
    void otherPCSaves(const Field& f)
    {
        auto seat = test::startSeat("OtherSeat.SavesAField", {{"NQ_TS_PROGRAM", programDir()},
                                                              {"NQ_TS_DATA", dataDir()},
                                                              {"NQ_TS_TABLE", f.table},
                                                              {"NQ_TS_RECORD", QString::number(f.record)},
                                                              {"NQ_TS_FIELD", f.field},
                                                              {"NQ_TS_VALUE", f.value},
                                                              {"NQ_TS_MEMO", f.memo ? "1" : ""}});
        EXPECT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    std::vector<SeatCase> cases();

    MessageRecorder messages;
    QtTable customers_;   // the points window's customer
};

// F3 in a record window, the box typed, the other PC's save, F12.
auto changeBox(const char* box, const char* typed)
{
    return [=](QDialog* w, const std::function<void()>& other) {
        pressKey(w, Qt::Key_F3);
        typeInto(w, QString::fromLatin1(box), QString::fromUtf8(typed));
        other();
        pressKey(w, Qt::Key_F12);
    };
}

// F3 in a list opens its editor dialog: the box typed there, the other PC's save, F12.
auto changeInEditor(const char* box, const char* typed)
{
    return [=](QDialog* w, const std::function<void()>& other) {
        inNextModal([&](QWidget* editor) {
            typeInto(editor, QString::fromLatin1(box), QString::fromUtf8(typed));
            other();
            pressKey(editor, Qt::Key_F12);
        });
        pressKey(w, Qt::Key_F3);
    };
}

// A sheet always open for typing: the box typed, the other PC's save, F12.
auto typeOnSheet(const QString& box, const char* typed)
{
    return [=](QDialog* w, const std::function<void()>& other) {
        typeInto(w, box, QString::fromUtf8(typed));
        other();
        pressKey(w, Qt::Key_F12);
    };
}

std::vector<SeatCase> TwoSeatFields::cases()
{
    const auto make = [](auto* window) { return std::unique_ptr<QDialog>(window); };
    const QString customer = ManagementNumber("7");
    const QString company = ManagementNumber("5");
    const QString member = ManagementNumber("20");
    const Owner family{OwnerKind::Customer, customer};
    const QString part1 = equipment::partField(equipment::FirstPart);
    const QString part2 = equipment::partField(equipment::FirstPart + 1);
    const QString smsText = QStringLiteral("새 인사말");
    return {
        {"saved SMS texts",
         {{"KVSMS.DBF", 1, smsmsg::Group, "인사"}, {"KVSMS.DBF", 1, smsmsg::Summary, "안녕하세요"},
          {"KVSMS.DBF", 1, smsmsg::Text, "안녕하세요", true}},
         [=] { return make(new FormKVSMSMessage); }, changeInEditor("xEditGroup", "새그룹"),
         {"KVSMS.DBF", 1, smsmsg::Text, smsText, true},
         {{"KVSMS.DBF", 1, smsmsg::Group, "새그룹"},
          {"KVSMS.DBF", 1, smsmsg::Text, smsText, true},
          {"KVSMS.DBF", 1, smsmsg::Summary, SmsMessageSummary(smsText)}}},
        {"saved e-mail letters",
         {{"KVMAIL.DBF", 1, kvmail::Group, "안내"}, {"KVMAIL.DBF", 1, kvmail::Title, "제목"},
          {"KVMAIL.DBF", 1, kvmail::Body, "본문", true}},
         [=] { return make(new FormKVMailMessage); }, changeInEditor("xEditMSG", "새제목"),
         {"KVMAIL.DBF", 1, kvmail::Body, "새 본문", true},
         {{"KVMAIL.DBF", 1, kvmail::Title, "새제목"}, {"KVMAIL.DBF", 1, kvmail::Body, "새 본문", true}}},
        {"products: a sale booked elsewhere",
         {{"NQG.DBF", 1, "NQG01", "가공품"}, {"NQG.DBF", 1, "NQG02", "100"}, {"NQG.DBF", 1, "NQG04", "10"}},
         [=] { return make(new FormNQGoods); }, changeBox("xEditNQG02", "250"), {"NQG.DBF", 1, "NQG04", "7"},
         {{"NQG.DBF", 1, "NQG02", "250"}, {"NQG.DBF", 1, "NQG04", "7"}, {"NQG.DBF", 1, "NQG01", "가공품"}}},
        {"invoice parties: the memo",
         {{"JHDOC.DBF", 1, "JHDOC01", PartyNumber("1")}, {"JHDOC.DBF", 1, "JHDOC03", "가공품"},
          {"JHDOC.DBF", 1, "JHDOC04", "대표"}, {"JHDOC.DBF", 1, "JHDOC88", "메모", true}},
         [=] { return make(new FormSGMain); }, changeBox("xEditJHDOC04", "새대표"),
         {"JHDOC.DBF", 1, "JHDOC88", "새 메모", true},
         {{"JHDOC.DBF", 1, "JHDOC04", "새대표"}, {"JHDOC.DBF", 1, "JHDOC88", "새 메모", true}}},
        // The search key holds the trade name another PC changed and this PC left.
        {"business details: the search key",
         {{"JHDOC.DBF", 1, "JHDOC01", company}, {"JHDOC.DBF", 1, "JHDOC35", "C"}, {"JHDOC.DBF", 1, "JHDOC03", "가나상사"},
          {"JHDOC.DBF", 1, "JHDOC04", "대표"}, {"JHDOC.DBF", 1, "JHDOC12", "602-81-53049"},
          {"JHDOC.DBF", 1, "JHDOC65", "6028153049,대표,가나상사,"}},
         [=] {
             auto* w = new FormKVSaup;
             w->Number = company;
             w->Kind = QStringLiteral("C");
             return make(w);
         },
         typeOnSheet("xEditJHDOC04", "새대표"), {"JHDOC.DBF", 1, "JHDOC03", "새상사"},
         {{"JHDOC.DBF", 1, "JHDOC04", "새대표"}, {"JHDOC.DBF", 1, "JHDOC03", "새상사"},
          {"JHDOC.DBF", 1, "JHDOC65", "6028153049,새대표,새상사,"}}},
        {"equipment parts",
         {{"KVCOM.DBF", 1, equipment::OwnerKey, company + "C"}, {"KVCOM.DBF", 1, part1, "486"},
          {"KVCOM.DBF", 1, part2, "4MB"}},
         [=] {
             auto* w = new FormKVCom;
             w->OwnerKey = company + "C";
             w->OwnerName = QStringLiteral("업체");
             return make(w);
         },
         typeOnSheet("xEdit" + part1, "586"), {"KVCOM.DBF", 1, part2, "16MB"},
         {{"KVCOM.DBF", 1, part1, "586"}, {"KVCOM.DBF", 1, part2, "16MB"}}},
        {"members: the person row",
         {{"KVCMEM.DBF", 1, "KVCMEM01", member}, {"KVCMEM.DBF", 1, "KVCMEM02", "영업"},
          {"KVCMEM.DBF", 1, "KVCMEM04", "김철수"}, {"KVCMEM.DBF", 1, "KVCMEM05", kEmployeeRegistered},
          {"KVCMEM.DBF", 1, "KVCMEM06", company}, {"KVM.DBF", 1, "KVM05", member}, {"KVM.DBF", 1, "KVM01", "김철수"},
          {"KVM.DBF", 1, "KVM25", "영업"}, {"KVM.DBF", 1, "KVM27", "02-111-1111"}},
         [=] {
             auto* w = new FormKVCorpMember;
             w->CompanyNo = company;
             w->CompanyName = QStringLiteral("업체");
             w->Tel = QStringLiteral("031-222-2222");
             return make(w);
         },
         changeBox("xEditKVCMEM02", "총무"), {"KVM.DBF", 1, "KVM27", "02-999-9999"},
         {{"KVCMEM.DBF", 1, "KVCMEM02", "총무"}, {"KVM.DBF", 1, "KVM25", "총무"}, {"KVM.DBF", 1, "KVM27", "02-999-9999"}}},
        {"members: the member row",
         {{"KVCMEM.DBF", 1, "KVCMEM01", member}, {"KVCMEM.DBF", 1, "KVCMEM02", "영업"},
          {"KVCMEM.DBF", 1, "KVCMEM04", "김철수"}, {"KVCMEM.DBF", 1, "KVCMEM05", kEmployeeRegistered},
          {"KVCMEM.DBF", 1, "KVCMEM06", company}, {"KVM.DBF", 1, "KVM05", member}, {"KVM.DBF", 1, "KVM01", "김철수"}},
         [=] {
             auto* w = new FormKVCorpMember;
             w->CompanyNo = company;
             w->CompanyName = QStringLiteral("업체");
             return make(w);
         },
         changeBox("xEditKVCMEM02", "총무"), {"KVCMEM.DBF", 1, "KVCMEM04", "김영희"},
         {{"KVCMEM.DBF", 1, "KVCMEM02", "총무"}, {"KVCMEM.DBF", 1, "KVCMEM04", "김영희"}}},
        // The second member was stored with a blank mark on a day only the solar
        // calendar has: it is not this save's to judge.
        {"family",
         {{"KVFAM.DBF", 1, "KVFAM01", family.key()}, {"KVFAM.DBF", 1, "KVFAM02", "1"},
          {"KVFAM.DBF", 1, "KVFAM07", "홍아들"}, {"KVFAM.DBF", 1, "KVFAM03", "자"},
          {"KVFAM.DBF", 1, "KVFAM04", "2000.05.05"}, {"KVFAM.DBF", 1, "KVFAM05", "양"},
          {"KVFAM.DBF", 1, "KVFAM06", "메모"}, {"KVFAM.DBF", 2, "KVFAM01", family.key()},
          {"KVFAM.DBF", 2, "KVFAM02", "2"}, {"KVFAM.DBF", 2, "KVFAM07", "홍할배"},
          {"KVFAM.DBF", 2, "KVFAM03", "조부"}, {"KVFAM.DBF", 2, "KVFAM04", "1955.01.31"},
          {"NQM.DBF", 1, "KVM05", family.paddedNumber()}},
         [=] {
             auto* w = new FormKVFam;
             w->OwnerKey = family;
             w->OwnerName = QStringLiteral("홍길동");
             return make(w);
         },
         typeOnSheet("xEditName1", "홍큰아들"), {"KVFAM.DBF", 1, "KVFAM06", "새메모"},
         {{"KVFAM.DBF", 1, "KVFAM07", "홍큰아들"}, {"KVFAM.DBF", 1, "KVFAM06", "새메모"},
          {"KVFAM.DBF", 1, "KVFAM04", "2000.05.05"}, {"KVFAM.DBF", 2, "KVFAM04", "1955.01.31"},
          {"KVFAM.DBF", 2, "KVFAM05", ""}}},
        {"a point row: its totals",
         {{"NQM.DBF", 1, "KVM05", customer}, {"NQM.DBF", 1, "KVM01", "홍길동"}, {"NQM.DBF", 1, "NQM02", "90000"},
          {"NQM.DBF", 1, "NQM03", "90000"}, {"NQS.DBF", 1, "NQS03", customer}, {"NQS.DBF", 1, "NQS01", "2024.01.01"},
          {"NQS.DBF", 1, "NQS02", "10:00:00"}, {"NQS.DBF", 1, "NQS04", "적립"}, {"NQS.DBF", 1, "NQS05", "100"},
          {"NQS.DBF", 1, "NQS11", "1"}},
         [=, this] {
             EXPECT_TRUE(OpenTableNQM(dataDir(), customers_, true, false).ok());
             EXPECT_TRUE(customers_.setOrder("KVM05").ok());
             EXPECT_TRUE(*customers_.seek(customer));
             auto* w = new FormNQBooks;
             w->Number = customer;
             w->CustomerTable = &customers_;
             return make(w);
         },
         changeBox("xEditNQS05", "300"), {"NQS.DBF", 1, "NQS01", "2024.02.02"},
         {{"NQS.DBF", 1, "NQS05", "300"}, {"NQS.DBF", 1, "NQS01", "2024.02.02"}, {"NQM.DBF", 1, "NQM02", "90200"},
          {"NQM.DBF", 1, "NQM03", "90200"}}},
        {"users",
         {{kLoginUsersFile, 1, "UserName", "전산관리자"}, {kLoginUsersFile, 2, "UserName", "홍길동"},
          {kLoginUsersFile, 2, "UserID", "hong"}, {kLoginUsersFile, 2, "UserAdd", "가능"},
          {kLoginUsersFile, 2, "UserEna", "사용"}},
         [=] { return make(new FormKVPass21); },
         [](QDialog* w, const std::function<void()>& other) {
             typeInto(w, QStringLiteral("xEditUserName02"), QStringLiteral("홍길순"));
             other();
             ASSERT_TRUE(click(w, QStringLiteral("확인[F12]")));
         },
         {kLoginUsersFile, 2, "UserAdd", "불가"},
         {{kLoginUsersFile, 2, "UserName", "홍길순"}, {kLoginUsersFile, 2, "UserAdd", "불가"},
          {kLoginUsersFile, 2, "UserID", "hong"}}},
    };
}

TEST_F(TwoSeatFields, BothPCsChangesToDifferentFieldsStay)
{
    for (const SeatCase& c : cases()) {
        SCOPED_TRACE(c.name);
        messages.clear();
        fill(c.fill);
        std::unique_ptr<QDialog> w = c.open();
        test::showActive(w.get());
        c.play(w.get(), [&] { otherPCSaves(c.other); });
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
        for (const Field& f : c.stored)
            EXPECT_EQ(read(f).toStdString(), f.value.toStdString()) << f.table.toStdString() << " " << f.record << " " << f.field.toStdString();
        w.reset();
        customers_.close();
    }
}

// The other PC of the test above: locks the record, writes the field, unlocks and
// commits, as its own save of that field would.
TEST(OtherSeat, SavesAField)
{
    const QString program = qEnvironmentVariable("NQ_TS_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-seat field tests";
    setProgramFolder(program);
    const Field f{qEnvironmentVariable("NQ_TS_TABLE"), std::uint32_t(qEnvironmentVariableIntValue("NQ_TS_RECORD")),
                  qEnvironmentVariable("NQ_TS_FIELD"), qEnvironmentVariable("NQ_TS_VALUE"),
                  !qEnvironmentVariable("NQ_TS_MEMO").isEmpty()};
    QtTable t;
    ASSERT_TRUE(openNamed(qEnvironmentVariable("NQ_TS_DATA"), f.table, t).ok());
    ASSERT_TRUE(t.go(f.record).ok());
    ASSERT_TRUE(t.lockRecord().ok());
    ASSERT_TRUE(ReleaseRecord(t, putField(t, f)).ok());
}

} // namespace
