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

// The refusal of a day of one calendar only (solar or lunar) under a blank mark.
QString markRefusal(const char* caption, const char* shown, const char* calendar)
{
    return QStringLiteral("%1 \"%2\"은(는) %3에만 있는 날짜여서 저장하지 않았습니다.\r양/음 구분이 비어 있으면(모름) 양력과 "
                          "음력 달력에 모두 있는 날짜만 받습니다: 양/음 구분에서 양(양력)이나 음(음력)을 고르십시오.")
        .arg(QString::fromUtf8(caption), QString::fromLatin1(shown), QString::fromUtf8(calendar));
}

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
    // The lunar date the planner's row of a day keeps; "-" when the day has no row.
    QString plannerLunar(const QString& date)
    {
        QtTable t;
        if (!OpenTableScheduleYear(dataDir(), t, false, false, date.left(4).toInt()).ok() || !t.setOrder("DATE").ok())
            return "-";
        const auto hit = t.seek(date);
        return hit.ok() && *hit ? t.text("LUNAR") : QString("-");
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

// 2026 has no 29 February: a yearly 2024.02.29 양 typed and saved is this year on the
// 28th, in the row's copy and in the planner, without a word.
TEST_F(AnniversaryWindows, A29FebruaryIsSavedOnThe28thOfAYearWithoutIt)
{
    clock.set(QDateTime(QDate(2026, 2, 1), QTime(9, 0)));
    FormKVDays days;
    days.OwnerKey = owner;
    days.OwnerName = "홍길동";
    showActive(&days);
    pressKey(&days, Qt::Key_F2);
    typeInto(&days, "xEditKVMS02", "20240229");
    typeInto(&days, "xEditKVMS03", "양");
    typeInto(&days, "xEditKVMS04", "결혼");
    pressKey(&days, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(days.table().text("KVMS02"), "2024.02.29");
    EXPECT_EQ(days.table().text("KVDM05"), "2026.02.28");
    EXPECT_EQ(days.table().text("KVDM06"), "2026.01.12");
    EXPECT_EQ(planner("2024.02.29"), "(결혼)홍길동");
    EXPECT_EQ(planner("2026.02.28"), "(결혼)홍길동");
    EXPECT_EQ(plannerLunar("2026.02.28"), "2026.01.12");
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

// A birthday typed half ("1980.5.3", shown 1980.05.3_) and saved at once, by F12 or a
// click on the save button, is stored as the box finishes it (1980.05.03) in the
// family row and in its anniversary; one that is no day yet is refused by the row's
// box, and nothing is written. Read back from the tables, never the typing.
TEST_F(AnniversaryWindows, AFamilyBirthdaySavedWhileTypedIsStoredFinished)
{
    struct Case {
        const char* typed;
        bool click;             // the save button clicked instead of F12
        const char* stored;     // nullptr: refused
    } cases[] = {
        {"1980.5.3", false, "1980.05.03"},
        {"1980.5.3", true, "1980.05.03"},
        {"1980.5.13", false, "1980.05.13"},
        {"1980.5", false, nullptr},
        {"1980.13.3", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.click ? " click" : " F12"));
        messages.clear();
        {
            FormKVFam family;
            family.OwnerKey = owner;
            family.OwnerName = "홍길동";
            showActive(&family);
            typeInto(&family, "xEditName1", "KIDA");
            typeInto(&family, "xEditRel1", "SON");
            auto* birthday = control<TxEdit>(&family, "xEditBirth1");
            birthday->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(birthday, QString::fromLatin1(c.typed));
            if (c.click)
                ASSERT_TRUE(click(&family, "자료저장[F12]"));
            else
                pressKey(&family, Qt::Key_F12);
            if (!c.stored) {
                ASSERT_EQ(messages.count(), 1);
                EXPECT_TRUE(messages.lastText().startsWith("1번째 줄의 생년월일")) << messages.lastText().toStdString();
                EXPECT_TRUE(family.isVisible());
                EXPECT_EQ(QApplication::focusWidget(), birthday);
            } else {
                EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();
                EXPECT_EQ(family.result(), QDialog::Accepted);
            }
        }
        const auto loaded = LoadFamily(owner);
        ASSERT_TRUE(loaded.ok());
        QtTable anniversaries;
        ASSERT_TRUE(OpenTableKVMS(dataDir(), anniversaries, false, false).ok());
        if (!c.stored) {
            EXPECT_TRUE((*loaded)[0].name.isEmpty());
            EXPECT_EQ(anniversaries.liveRecordCount(), 0u);
            continue;
        }
        EXPECT_EQ((*loaded)[0].name, "KIDA");
        EXPECT_EQ((*loaded)[0].birthday, c.stored);
        ASSERT_EQ(anniversaries.liveRecordCount(), 1u);
        ASSERT_TRUE(anniversaries.goTop().ok());
        EXPECT_EQ(anniversaries.text("KVMS02"), c.stored);
        EXPECT_EQ(anniversaries.text("KVMS02M"), QString::fromLatin1(c.stored).mid(5));
        ASSERT_TRUE(DeleteOwnerData(owner).ok());   // the next case begins with no family
    }
}

// A birthday that is no day keeps the window open with the row named and nothing
// saved; the rows before it (no mark yet: a day of both calendars) pass.
TEST_F(AnniversaryWindows, AFamilyBirthdayThatIsNoDayIsNotSaved)
{
    FormKVFam family;
    family.OwnerKey = owner;
    family.OwnerName = "홍길동";
    showActive(&family);
    typeInto(&family, "xEditName1", "홍길순");
    typeInto(&family, "xEditBirth1", "19900215");
    typeInto(&family, "xEditName2", "홍아무");
    typeInto(&family, "xEditBirth2", "19901301");
    pressKey(&family, Qt::Key_F12);
    EXPECT_EQ(messages.texts(), QStringList{"2번째 줄의 생년월일 \"1990.13.01\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r"
                                            "연도 네 자리를 포함한, 양력과 음력 달력에 모두 있는 날짜(예: 2026.01.05)로 "
                                            "입력하거나 비워 두십시오."});
    EXPECT_TRUE(family.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&family, "xEditBirth2"));
    const auto loaded = LoadFamily(owner);
    ASSERT_TRUE(loaded.ok());
    EXPECT_TRUE((*loaded)[0].name.isEmpty());
}

// A birthday is a day of the calendar its row's mark names ("양" solar, "음" lunar,
// blank both, as readers take a blank mark for either), when the family is saved as
// when its birthday anniversary is written: refused, the row is named, the caret goes
// to the box to mend (the mark, for a day of one calendar under a blank mark) and
// nothing is written; a lunar 30th of a 30-day month is saved with its anniversary
// and this year's planner line.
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
        const char* mend = "xEditBirth1";
    } cases[] = {
        {"20230230", "양", refusal("2023.02.30", "한 실제")},
        {"20230130", "음", refusal("2023.01.30", "한, 그 해 음력 달력에 있는")},   // lunar 2023/1: 29 days
        {"20230231", "", refusal("2023.02.31", "한, 양력과 음력 달력에 모두 있는")},
        {"20230130", "", markRefusal("1번째 줄의 생년월일", "2023.01.30", "양력"), "xEditMark1"},
        {"20230230", "", markRefusal("1번째 줄의 생년월일", "2023.02.30", "음력"), "xEditMark1"},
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
            EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&family, c.mend));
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

// The anniversary window checks its date by the mark too, when the entry is saved. A
// blank mark is read as solar by the planner line and as lunar by this year's copy,
// so the date must be a day of both: a day of one calendar only is refused naming the
// mark, with the caret on it, and nothing is written. A lunar 30th that this lunar
// year's month lacks runs on to the next day, and this year's lunar date (KVDM06) is
// that day's, as the planner's row has it.
TEST_F(AnniversaryWindows, AnAnniversaryIsADayOfTheCalendarItsMarkNames)
{
    FormKVDays days;
    days.OwnerKey = owner;
    days.OwnerName = "홍길동";
    showActive(&days);
    auto* box = days.findChild<QGroupBox*>();
    const auto refusal = [](const char* shown, const char* calendar) {
        return QStringLiteral("기념일자 \"%1\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r연도 네 자리를 포함%2 날짜(예: "
                              "2026.01.05)로 입력하거나 비워 두십시오.")
            .arg(QString::fromLatin1(shown), QString::fromUtf8(calendar));
    };
    struct Case {
        const char* typed;
        const char* mark;
        QString refusal;              // empty: saved
        const char* mend = "";        // the box the caret goes to
        const char* solar = "";       // saved: this year's day (KVDM05) and its lunar date
        const char* lunar = "";
        const char* plannerDay = "";  // ... and the day of this year's planner line
    } cases[] = {
        {"20230230", "양", refusal("2023.02.30", "한 실제"), "xEditKVMS02"},
        {"19900131", "", markRefusal("기념일자", "1990.01.31", "양력"), "xEditKVMS03"},   // lunar 1990/1: 29 days
        {"20230230", "", markRefusal("기념일자", "2023.02.30", "음력"), "xEditKVMS03"},
        {"20230231", "", refusal("2023.02.31", "한, 양력과 음력 달력에 모두 있는"), "xEditKVMS02"},
        {"20230230", "음", {}, "", "2024.04.08", "2024.02.30", "2024.04.08"},   // lunar 2024/2: 30 days
        {"20000130", "음", {}, "", "2024.03.10", "2024.02.01", "2024.03.10"},   // lunar 2024/1: 29 days
        {"20000130", "", {}, "", "2024.03.10", "2024.02.01", "2024.01.30"},     // its planner line: solar
    };
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.mark);
        messages.clear();
        pressKey(&days, Qt::Key_F2);
        typeInto(&days, "xEditKVMS04", QStringLiteral("개업%1").arg(saved));
        typeInto(&days, "xEditKVMS03", QString::fromUtf8(c.mark));
        typeInto(&days, "xEditKVMS02", QString::fromLatin1(c.typed));
        pressKey(&days, Qt::Key_F12);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(messages.texts(), QStringList{c.refusal});
            EXPECT_EQ(box->title(), "신규입력");
            EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&days, c.mend));
            EXPECT_EQ(days.table().liveRecordCount(), std::uint32_t(saved));
            for (int i = 0; i < 2 && box->title() != "자료조회"; ++i)
                pressKey(&days, Qt::Key_Escape);
            continue;
        }
        EXPECT_EQ(box->title(), "자료조회") << messages.texts().join('\n').toStdString();
        const QString line = QStringLiteral("(개업%1)홍길동").arg(saved++);
        EXPECT_EQ(days.table().text("KVMS02"), QString::fromLatin1(c.typed).insert(6, '.').insert(4, '.'));
        EXPECT_EQ(days.table().trimmed("KVMS03"), QString::fromUtf8(c.mark));
        EXPECT_EQ(days.table().text("KVDM05"), c.solar);
        EXPECT_EQ(days.table().text("KVDM06"), c.lunar);
        EXPECT_EQ(planner(c.plannerDay), line);
        if (QLatin1String(c.plannerDay) == QLatin1String(c.solar)) {
            EXPECT_EQ(plannerLunar(c.solar), c.lunar);   // the planner's day, the same lunar date
        }
    }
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
