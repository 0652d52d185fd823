// A choice toggled away and back within one edit changes nothing: in the windows whose
// choices make or remove linked records (an employee's 개인등록 and its person row, a
// company's business details, a customer's family and anniversaries with their
// anniversary rows and planner lines), the records are first made through the window
// itself, then one edit toggles the choice by keys or clicks and back, F12: every
// table of the data folder reads back exactly as before, field by field, memos and
// deleted records included.
#include "companies/form_kv_corp_member.h"
#include "customers/customer_summary.h"
#include "owners/form_kv_days.h"
#include "owners/form_kv_fam.h"
#include "owners/form_kv_saup.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "xbase/table.h"

#include <QComboBox>
#include <QDirIterator>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

const Owner kCustomer{OwnerKind::Customer, "7"};

// Every table of the folder: file -> its records, each its deletion mark and fields.
using Snapshot = std::map<QString, std::vector<std::string>>;

Snapshot snapshot(const QString& folder)
{
    Snapshot tables;
    QDirIterator files(folder, {"*.DBF", "*.dbf"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        auto opened = xb::Table::open(path.toStdString(), xb::ShareMode::Shared);
        EXPECT_TRUE(opened.ok()) << path.toStdString();
        if (!opened.ok())
            continue;
        xb::Table& t = **opened;
        std::vector<std::string>& records = tables[path.mid(folder.size() + 1)];
        for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
            EXPECT_TRUE(t.go(r).ok());
            std::string record = t.deleted() ? "*" : " ";
            for (int f = 0; f < t.fieldCount(); ++f) {
                const xb::FieldDef& def = t.fields()[std::size_t(f)];
                record += "|" + def.name + "=";
                if (def.type == xb::FieldType::Memo) {
                    const auto memo = t.getMemo(f);
                    record += memo.ok() ? *memo : std::string("<memo unreadable>");
                } else {
                    record += t.getString(f);
                }
            }
            records.push_back(record);
        }
    }
    return tables;
}

// One window: how the linked records are made through it, and one edit that toggles
// its choice away and back (the test then presses F12).
struct ToggleCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> open;
    std::function<void(QDialog*)> make;     // makes the records, saved
    std::function<void(QDialog*)> toggle;   // one edit, the choice away and back
};

std::unique_ptr<QDialog> members()
{
    auto w = std::make_unique<FormKVCorpMember>();
    w->CompanyNo = ManagementNumber("5");
    w->CompanyName = QStringLiteral("한국무역");
    w->Zip = QStringLiteral("135-984");
    w->Address1 = QStringLiteral("서울 강남구");
    return w;
}

std::unique_ptr<QDialog> details()
{
    auto w = std::make_unique<FormKVSaup>();
    w->Number = ManagementNumber("5");
    w->Kind = QStringLiteral("C");
    w->CompanyName = QStringLiteral("한국무역");
    return w;
}

std::unique_ptr<QDialog> family()
{
    auto w = std::make_unique<FormKVFam>();
    w->OwnerKey = kCustomer;
    w->OwnerName = QStringLiteral("홍길동");
    return w;
}

std::unique_ptr<QDialog> days()
{
    auto w = std::make_unique<FormKVDays>();
    w->OwnerKey = kCustomer;
    w->OwnerName = QStringLiteral("홍길동");
    w->OpenMasterTable = OpenTableNQM;
    w->MasterKeyField = QStringLiteral("KVM05");
    w->FillDMRecord = FillCustomerDMRecord;
    return w;
}

// A yearly anniversary entered and saved.
void newDay(QDialog* w)
{
    pressKey(w, Qt::Key_F2);
    typeInto(w, "xEditKVMS02", "19700505");
    typeInto(w, "xEditKVMS03", "양");
    typeInto(w, "xEditKVMS04", "생일");
    pressKey(w, Qt::Key_F12);
}

// Down then Up in the combo box, as the shop goes through its items.
void downAndUp(QDialog* w, const char* combo)
{
    auto* box = control<QComboBox>(w, combo);
    box->setFocus();
    const QString before = box->currentText();
    keyTo(box, Qt::Key_Down);
    EXPECT_NE(box->currentText(), before);
    keyTo(box, Qt::Key_Up);
    EXPECT_EQ(box->currentText(), before);
}

const std::vector<ToggleCase>& cases()
{
    static const std::vector<ToggleCase> all = {
        {"employee registered: 개인등록 미등록, 등록", members,
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             typeInto(w, "xEditKVCMEM04", "KIMA");
             typeInto(w, "xEditKVCMEM03", "과장");
             pressKey(w, Qt::Key_F12);
         },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F3);
             downAndUp(w, "ComboBoxKVCMEM05");
             EXPECT_EQ(control<TxEdit>(w, "xEditKVCMEM01")->text(), ManagementNumber("1"));
         }},
        {"employee not registered: 개인등록 등록, 미등록", members,
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             auto* choice = control<QComboBox>(w, "ComboBoxKVCMEM05");
             choice->setFocus();
             keyTo(choice, Qt::Key_Down);
             typeInto(w, "xEditKVCMEM04", "KIMB");
             typeInto(w, "xEditKVCMEM03", "대리");
             pressKey(w, Qt::Key_F12);
         },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F3);
             auto* choice = control<QComboBox>(w, "ComboBoxKVCMEM05");
             choice->setFocus();
             keyTo(choice, Qt::Key_Up);
             keyTo(choice, Qt::Key_Down);
             EXPECT_EQ(control<TxEdit>(w, "xEditKVCMEM01")->text().trimmed(), "");
         }},
        {"business details: 발행구분 사업, 개인", details,
         [](QDialog* w) {
             typeInto(w, "xEditJHDOC12", "6028153049");
             pressKey(w, Qt::Key_F12);
         },
         [](QDialog* w) { downAndUp(w, "ComboBoxJHDOC31"); }},
        {"family: mark 음, 양", family,
         [](QDialog* w) {
             typeInto(w, "xEditName1", "홍길순");
             typeInto(w, "xEditRel1", "자녀");
             typeInto(w, "xEditBirth1", "19900315");
             typeInto(w, "xEditMark1", "양");
             pressKey(w, Qt::Key_F12);
         },
         [](QDialog* w) {
             typeInto(w, "xEditMark1", "음");
             typeInto(w, "xEditMark1", "양");
         }},
        {"anniversary: 일회행사, 연중행사", days,
         newDay,
         [](QDialog* w) {
             pressKey(w, Qt::Key_F3);
             auto* yearly = control<QRadioButton>(w, "연중행사 (매년시행)");
             auto* oneOff = control<QRadioButton>(w, "일회행사 (해당년도)");
             QTest::mouseClick(oneOff, Qt::LeftButton);
             EXPECT_TRUE(oneOff->isChecked());
             QTest::mouseClick(yearly, Qt::LeftButton);
             EXPECT_TRUE(yearly->isChecked());
         }},
        {"anniversary: mark 음, 양", days,
         newDay,
         [](QDialog* w) {
             pressKey(w, Qt::Key_F3);
             typeInto(w, "xEditKVMS03", "음");
             typeInto(w, "xEditKVMS03", "양");
         }},
    };
    return all;
}

class ChoicesToggledBack : public DataFolderTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createRegisteredTables(dataDir());
        addRecord("NQM.DBF", {{"KVM05", kCustomer.paddedNumber()}, {"KVM01", "홍길동"}, {"KVM12", "010-1111-2222"}});
        // The company the employees and business details belong to: they are saved only for a stored owner.
        addRecord("KVC.DBF", {{"KVM05", ManagementNumber("5")}, {"KVM01", "한국무역"}});
    }

    ScopedFixedClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
    MessageRecorder messages;
};

} // namespace

TEST_P(ChoicesToggledBack, TheLinkedRecordsStayAsTheyWere)
{
    const ToggleCase& c = cases()[GetParam()];
    {
        std::unique_ptr<QDialog> w = c.open();
        showActive(w.get());
        c.make(w.get());
        ASSERT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
    }
    const Snapshot before = snapshot(dataDir());
    std::unique_ptr<QDialog> w = c.open();
    showActive(w.get());
    c.toggle(w.get());
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
    w.reset();
    const Snapshot after = snapshot(dataDir());
    for (const auto& [file, records] : before) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(after.at(file), records);
    }
    EXPECT_EQ(after.size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(Windows, ChoicesToggledBack, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return caseTestName(cases()[info.param].name);
                         });
