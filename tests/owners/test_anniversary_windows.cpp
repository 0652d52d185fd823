// The anniversary and family windows of one customer, driven by keys: what is typed
// lands in the rows, the planner and the contact copy; choices open on Enter in an
// empty box; Esc cancels an entry before it closes the window.
#include "customers/customer_summary.h"
#include "owners/family.h"
#include "owners/form_kv_days.h"
#include "owners/form_kv_fam.h"
#include "owners/form_kv_stat_yang.h"

#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "common/data/period_tables.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>

using namespace nq;
using nq::test::showActive;
using nq::test::click;
using nq::test::control;
using nq::test::keyTo;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

class AnniversaryWindows : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        for (const char* file : {"KVMS.DBF", "KVFAM.DBF", "NQM.DBF"})
            nq::test::createTable(dataFile(file), findTable(file)->fields);
        QtTable customers;
        ASSERT_TRUE(OpenTableNQM(QString(), customers, true, false).ok());
        ASSERT_TRUE(customers.append().ok());
        ASSERT_TRUE(customers.setText("KVM05", owner.paddedNumber()).ok());
        ASSERT_TRUE(customers.setText("KVM01", "홍길동").ok());
        ASSERT_TRUE(customers.setText("KVM12", "010-1111-2222").ok());
        ASSERT_TRUE(customers.unlockRecord().ok());
    }

    // The planner memo of a day; "-" when the day has no row.
    QString planner(const QString& date)
    {
        QtTable t;
        if (!OpenTableScheduleYear(dataDir(), t, false, false, date.left(4).toInt()).ok() || !t.setOrder("DATE").ok())
            return "-";
        const auto hit = t.seek(date);
        return hit.ok() && *hit ? t.memo("MEMO1") : QString("-");
    }


    ScopedFixedClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
    Owner owner{OwnerKind::Customer, "7"};
    MessageRecorder messages;
};

TEST_F(AnniversaryWindows, DaysAreEnteredChangedAndDeletedByKeys)
{
    FormKVDays days;
    days.OwnerKey = owner;
    days.OwnerName = "홍길동";
    days.OpenMasterTable = OpenTableNQM;
    days.MasterKeyField = "KVM05";
    days.FillDMRecord = FillCustomerDMRecord;
    int marksAsked = 0;
    days.onChooseMark = [&](QString& mark) {
        ++marksAsked;
        mark = "양";
        return true;
    };
    showActive(&days);
    auto* box = days.findChild<QGroupBox*>();
    EXPECT_EQ(box->title(), "자료조회");

    pressKey(&days, Qt::Key_F2);
    EXPECT_EQ(box->title(), "신규입력");
    typeInto(&days, "xEditKVMS02", "19700505");
    keyTo(control<TxEdit>(&days, "xEditKVMS03"), Qt::Key_Return);   // empty: asks
    EXPECT_EQ(marksAsked, 1);
    typeInto(&days, "xEditKVMS04", "생일");
    pressKey(&days, Qt::Key_F12);
    EXPECT_EQ(box->title(), "자료조회");
    EXPECT_EQ(planner("1970.05.05"), "(생일)홍길동");
    EXPECT_EQ(planner("2024.05.05"), "(생일)홍길동");
    EXPECT_EQ(days.table().trimmed("KVDM11"), "010-1111-2222");   // the contact copy
    EXPECT_EQ(days.table().text("KVDM05"), "2024.05.05");

    pressKey(&days, Qt::Key_F3);
    typeInto(&days, "xEditKVMS08", "본인");
    pressKey(&days, Qt::Key_Escape);   // cancels the change only
    EXPECT_TRUE(days.isVisible());
    EXPECT_EQ(control<TxEdit>(&days, "xEditKVMS08")->text(), "");
    pressKey(&days, Qt::Key_F3);
    typeInto(&days, "xEditKVMS08", "본인");
    pressKey(&days, Qt::Key_F12);
    EXPECT_EQ(planner("2024.05.05"), "(생일/본인)홍길동");

    messages.queueAnswer(true);
    pressKey(&days, Qt::Key_F4);
    EXPECT_EQ(planner("1970.05.05"), "-");
    EXPECT_EQ(planner("2024.05.05"), "-");
    EXPECT_TRUE(days.table().eof());
    pressKey(&days, Qt::Key_F4);   // nothing left
    EXPECT_EQ(messages.lastText(), "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    pressKey(&days, Qt::Key_Escape);
    EXPECT_FALSE(days.isVisible());
}

TEST_F(AnniversaryWindows, FamilyRowsAreSavedOnlyWhenChanged)
{
    {
        FormKVFam family;
        family.OwnerKey = owner;
        family.OwnerName = "홍길동";
        family.onChooseRelation = [](QString& relation) {
            relation = "자녀";
            return true;
        };
        showActive(&family);
        typeInto(&family, "xEditName1", "홍길순");
        keyTo(control<TxEdit>(&family, "xEditRel1"), Qt::Key_Return);
        EXPECT_EQ(control<TxEdit>(&family, "xEditRel1")->text(), "자녀");
        typeInto(&family, "xEditBirth1", "19900315");
        typeInto(&family, "xEditMark1", "양");
        typeInto(&family, "xEditName2", "홍아무");   // a name and no birthday
        pressKey(&family, Qt::Key_F12);
        EXPECT_EQ(family.result(), QDialog::Accepted);
    }
    const auto loaded = LoadFamily(owner);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ((*loaded)[0].relation, "자녀");
    EXPECT_EQ((*loaded)[1].name, "홍아무");
    EXPECT_TRUE((*loaded)[1].birthday.trimmed().isEmpty());   // stored blank, not as the empty mask
    EXPECT_EQ(planner("2024.03.15"), "(생일기념/자녀)홍길동");

    FormKVFam family;
    family.OwnerKey = owner;
    family.OwnerName = "홍길동";
    showActive(&family);
    EXPECT_EQ(control<TxEdit>(&family, "xEditName1")->text(), "홍길순");
    typeInto(&family, "xEditBirth1", "00000000");
    pressKey(&family, Qt::Key_F12);
    EXPECT_EQ(planner("2024.03.15"), "-");
    const auto after = LoadFamily(owner);
    ASSERT_TRUE(after.ok());
    EXPECT_TRUE((*after)[0].name.isEmpty());
    EXPECT_EQ((*after)[1].name, "홍아무");
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();
}

// A birthday that is no day (with no mark yet, a day of either calendar will do)
// keeps the window open with the row named and nothing saved.
TEST_F(AnniversaryWindows, AFamilyBirthdayThatIsNoDayIsNotSaved)
{
    FormKVFam family;
    family.OwnerKey = owner;
    family.OwnerName = "홍길동";
    showActive(&family);
    typeInto(&family, "xEditName1", "홍길순");
    typeInto(&family, "xEditBirth1", "19900230");   // lunar 1990/2: 30 days
    typeInto(&family, "xEditName2", "홍아무");
    typeInto(&family, "xEditBirth2", "19901301");
    pressKey(&family, Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{"2번째 줄의 생년월일 \"1990.13.01\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r"
                                            "연도 네 자리를 포함한, 양력이나 음력 달력에 있는 날짜(예: 2026.01.05)로 "
                                            "입력하거나 비워 두십시오."});
    EXPECT_TRUE(family.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&family, "xEditBirth2"));
    const auto loaded = LoadFamily(owner);
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE((*loaded)[0].name.isEmpty());
}

// A birthday is a day of the calendar its row's mark names ("양" solar, "음" lunar,
// blank either), when the family is saved as when its birthday anniversary is
// written: refused, the row is named and nothing is written; a lunar 30th of a
// 30-day month is saved with its anniversary and this year's planner line.
TEST_F(AnniversaryWindows, AFamilyBirthdayIsADayOfTheCalendarItsMarkNames)
{
    const auto refusal = [](const char* shown, const char* calendar) {
        return QStringLiteral("1번째 줄의 생년월일 \"%1\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r연도 네 자리를 포함%2 "
                              "날짜(예: 2026.01.05)로 입력하거나 비워 두십시오.")
            .arg(QString::fromLatin1(shown), QString::fromUtf8(calendar));
    };
    struct Case {
        const char* birthday;
        const char* mark;
        QString refusal;   // empty: saved
    } cases[] = {
        {"20230230", "양", refusal("2023.02.30", "한 실제")},
        {"20230130", "음", refusal("2023.01.30", "한, 그 해 음력 달력에 있는")},   // lunar 2023/1: 29 days
        {"20230231", "", refusal("2023.02.31", "한, 양력이나 음력 달력에 있는")},
        {"20230230", "음", {}},   // lunar 2023/2: 30 days
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.birthday) + " " + c.mark);
        messages.clear();
        FormKVFam family;
        family.OwnerKey = owner;
        family.OwnerName = "홍길동";
        showActive(&family);
        typeInto(&family, "xEditName1", "홍길순");
        typeInto(&family, "xEditMark1", QString::fromUtf8(c.mark));
        typeInto(&family, "xEditBirth1", QString::fromLatin1(c.birthday));
        pressKey(&family, Qt::Key_F12);
        QtTable anniversaries;
        ASSERT_TRUE(OpenTableKVMS(dataDir(), anniversaries, false, false).ok());
        const auto loaded = LoadFamily(owner);
        ASSERT_TRUE(loaded.ok());
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(messages.texts(), QStringList{c.refusal});
            EXPECT_TRUE(family.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&family, "xEditBirth1"));
            EXPECT_TRUE((*loaded)[0].name.isEmpty());
            EXPECT_EQ(anniversaries.liveRecordCount(), 0u);
            continue;
        }
        EXPECT_EQ(family.result(), QDialog::Accepted) << messages.texts().join('\n').toStdString();
        EXPECT_EQ((*loaded)[0].birthday, "2023.02.30");
        ASSERT_TRUE(anniversaries.goTop().ok());
        EXPECT_EQ(anniversaries.text("KVMS02"), "2023.02.30");
        EXPECT_EQ(anniversaries.text("KVMS03"), "음");
        EXPECT_EQ(planner("2024.04.08"), "(생일기념)홍길동");   // lunar 2024.02.30
    }
}

// The anniversary window checks its date by the mark too, when the entry is saved.
TEST_F(AnniversaryWindows, AnAnniversaryIsADayOfTheCalendarItsMarkNames)
{
    FormKVDays days;
    days.OwnerKey = owner;
    days.OwnerName = "홍길동";
    showActive(&days);
    auto* box = days.findChild<QGroupBox*>();
    pressKey(&days, Qt::Key_F2);
    typeInto(&days, "xEditKVMS04", "개업");
    typeInto(&days, "xEditKVMS03", "양");
    typeInto(&days, "xEditKVMS02", "20230230");
    pressKey(&days, Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{"기념일자 \"2023.02.30\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r연도 네 자리를 "
                                            "포함한 실제 날짜(예: 2026.01.05)로 입력하거나 비워 두십시오."});
    EXPECT_EQ(box->title(), "신규입력");
    EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&days, "xEditKVMS02"));
    EXPECT_TRUE(days.table().eof());

    messages.clear();
    typeInto(&days, "xEditKVMS03", "음");
    pressKey(&days, Qt::Key_F12);
    EXPECT_EQ(box->title(), "자료조회") << messages.texts().join('\n').toStdString();
    EXPECT_EQ(days.table().text("KVMS02"), "2023.02.30");
    EXPECT_EQ(days.table().text("KVMS03"), "음");
}

TEST(SolarLunarChoice, ResultsOfTheThreeChoices)
{
    struct Case {
        const char* choice;   // empty: the preselected one
        const char* result;
    } cases[] = {{"", "양"}, {"음력", "음"}, {"모름", "  "}};
    for (const Case& c : cases) {
        FormKVStatYang d;
        showActive(&d);
        if (*c.choice) {
            ASSERT_TRUE(click(&d, c.choice));
        }
        pressKey(&d, Qt::Key_F12);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.Result, QString::fromUtf8(c.result));
    }
    FormKVStatYang d;
    showActive(&d);
    pressKey(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.Result.isEmpty());
}

} // namespace
