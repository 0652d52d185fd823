// Planner lines of anniversaries and the family members behind them: shared days,
// lines that begin alike, twins, lunar dates whose solar day is in the next year,
// removals that must not create anything, dates that are no day; family members
// saved, cleared and removed, and everything of an owner deleted.
#include "owners/anniversaries.h"
#include "owners/family.h"
#include "owners/planner_line.h"

#include "common/data/anniversary_tables.h"
#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/text/lunar.h"
#include "platform/clock.h"
#include "support/table_fixture.h"

#include <QFileInfo>

#include <tuple>

using namespace nq;
using namespace nq::test;

namespace {

class Planner : public DataFolderTest {
protected:
    bool hasYear(int year) const { return QFileInfo::exists(dataFile(QStringLiteral("TIME/KV%1.DBF").arg(year))); }

    // The memo and STR1 of the day's row; "-" when the day has no row.
    std::pair<QString, QString> day(const QString& date)
    {
        const int year = date.left(4).toInt();
        if (!hasYear(year))
            return {"-", "-"};
        QtTable t;
        EXPECT_TRUE(OpenTableScheduleYear(dataDir(), t, false, false, year).ok());
        EXPECT_TRUE(t.setOrder("DATE").ok());
        const auto hit = t.seek(date);
        if (!hit.ok() || !*hit)
            return {"-", "-"};
        return {t.memo("MEMO1"), t.trimmed("STR1")};
    }

    void add(const QString& date, const QString& text, const QString& note, const QString& name,
             const QString& mark = QStringLiteral("양"))
    {
        const xb::Status s = WritePlannerLine(PlannerAction::Add, date, text, note, name, mark);
        ASSERT_TRUE(s.ok()) << s.message();
    }
    void remove(const QString& date, const QString& text, const QString& note, const QString& name,
                const QString& mark = QStringLiteral("양"))
    {
        const xb::Status s = WritePlannerLine(PlannerAction::Remove, date, text, note, name, mark);
        ASSERT_TRUE(s.ok()) << s.message();
    }
};

} // namespace

TEST(PlannerEntry, TextAndDay)
{
    EXPECT_EQ(PlannerEntryText(" 결혼기념 ", "10주년", "N"), "(결혼기념/10주년)N");
    EXPECT_EQ(PlannerEntryText("생일기념", "  ", "홍길동 "), "(생일기념)홍길동");
    struct Case {
        const char* date;
        const char* mark;
        const char* day;
    } cases[] = {
        {"1970.05.05", "양", "1970.05.05"}, {"1970.05.05", "  ", "1970.05.05"},   // unspecified: its own day
        {"2023.12.20", "음", "2024.01.30"},                                       // lunar 12th month: next year
        {"2024.01.01", "음", "2024.02.10"},   {"2024.02.30", "양", ""},           // no such day
        // this year's day of a solar 29 February: the 28th in a year without one
        {"2026.02.29", "양", "2026.02.28"},   {"2026.02.29", "  ", "2026.02.28"},
        {"2100.02.29", "양", "2100.02.28"},   {"2024.02.29", "양", "2024.02.29"},
        {"2025.02.29", "음", "2025.03.28"},   // a lunar 29th is a lunar day
        {"2024.13.01", "음", ""},             {"", "양", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlannerDay(c.date, QString::fromUtf8(c.mark)), c.day) << c.date << c.mark;
}

TEST_F(Planner, LinesShareADayAndARemovalTakesOutOneWholeLine)
{
    add("2024.05.05", "생일기념", "자녀", "홍길동");
    add("2024.05.05", "생일기념", "자녀", "홍길");
    add("2024.05.05", "생일기념", "자녀", "홍길");   // twins of one name
    add("2024.05.05", "결혼기념", "", "임꺽정");
    EXPECT_EQ(day("2024.05.05").first,
              "(생일기념/자녀)홍길동\r\n(생일기념/자녀)홍길\r\n(생일기념/자녀)홍길\r\n(결혼기념)임꺽정");
    // STR1 holds the lines joined, as far as its width allows.
    EXPECT_TRUE(day("2024.05.05").second.startsWith("(생일기념/자녀)홍길동,(생일기념/자녀)홍길,"));

    remove("2024.05.05", "생일기념", "자녀", "홍길");
    EXPECT_EQ(day("2024.05.05").first, "(생일기념/자녀)홍길동\r\n(생일기념/자녀)홍길\r\n(결혼기념)임꺽정");
    remove("2024.05.05", "생일기념", "자녀", "홍길");
    remove("2024.05.05", "결혼기념", "", "임꺽정");
    // An entry that is not there changes nothing; letters compare without case.
    remove("2024.05.05", "없는기념", "", "아무개");
    EXPECT_EQ(day("2024.05.05").second, "(생일기념/자녀)홍길동");
    add("2024.05.06", "birthday", "", "Kim");
    remove("2024.05.06", "BIRTHDAY", "", "kim");
    EXPECT_EQ(day("2024.05.06").first, "-");
    remove("2024.05.05", "생일기념", "자녀", "홍길동");
    EXPECT_EQ(day("2024.05.05").first, "-");
}

// A day whose last line goes keeps its row while a time slot holds anything: the
// slots are the shop's own schedule of that day, not part of the memo.
TEST_F(Planner, ADayEmptiedOfItsLinesKeepsItsTimeSlots)
{
    struct Case {
        const char* time;
        const char* text;
        bool kept;
    } cases[] = {{"10:00", "회의", true}, {"  :  ", "전화하기", true}, {"09:30", "", true}, {"  :  ", "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time) + "|" + c.text);
        add("2024.05.05", "생일기념", "", "홍길동");
        {
            QtTable t;
            ASSERT_TRUE(OpenTableScheduleYear(dataDir(), t, false, false, 2024).ok());
            ASSERT_TRUE(t.setOrder("DATE").ok());
            ASSERT_TRUE(*t.seek("2024.05.05"));
            ASSERT_TRUE(t.lockRecord().ok());
            ASSERT_TRUE(t.setText("H07", QString::fromUtf8(c.time)).ok());
            ASSERT_TRUE(t.setText("T07", QString::fromUtf8(c.text)).ok());
            ASSERT_TRUE(t.unlockRecord().ok());
            ASSERT_TRUE(t.commit().ok());
        }
        remove("2024.05.05", "생일기념", "", "홍길동");
        QtTable t;
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), t, false, false, 2024).ok());
        ASSERT_TRUE(t.setOrder("DATE").ok());
        const auto hit = t.seek("2024.05.05");
        ASSERT_TRUE(hit.ok());
        ASSERT_EQ(*hit, c.kept);
        if (!c.kept)
            continue;
        EXPECT_EQ(t.memo("MEMO1"), "");
        EXPECT_EQ(t.trimmed("STR1"), "");
        EXPECT_EQ(t.text("H07"), QString::fromUtf8(c.time));
        EXPECT_EQ(t.trimmed("T07"), QString::fromUtf8(c.text));
        ASSERT_TRUE(t.lockRecord().ok());   // the next case starts from no row
        ASSERT_TRUE(t.deleteRecord().ok());
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }
}

TEST_F(Planner, ALunarDateGoesToItsSolarYearAndRemovalsCreateNothing)
{
    add("2023.12.20", "제사", "", "홍길동", "음");
    EXPECT_FALSE(hasYear(2023));
    EXPECT_EQ(day("2024.01.30").second, "(제사)홍길동");
    remove("2023.12.20", "제사", "", "홍길동", "음");
    EXPECT_EQ(day("2024.01.30").first, "-");

    remove("2031.01.01", "제사", "", "홍길동");
    EXPECT_FALSE(hasYear(2031));
    for (const char* date : {"2031.02.30", "0000.00.00", "2031-1-1"}) {
        const xb::Status s = WritePlannerLine(PlannerAction::Add, date, "제사", "", "홍길동", "양");
        EXPECT_EQ(s.kind(), xb::ErrorKind::BadInput) << date;
        EXPECT_FALSE(s.message().empty());
    }
    EXPECT_FALSE(hasYear(2031));
    EXPECT_FALSE(hasYear(0));
}

namespace {

class Family : public Planner {
protected:
    void SetUp() override
    {
        Planner::SetUp();
        for (const char* file : {"KVMS.DBF", "KVFAM.DBF"})
            createTable(dataFile(file), findTable(file)->fields);
    }

    int rows(const char* file)
    {
        QtTable t;
        EXPECT_TRUE((std::string(file) == "KVMS.DBF" ? OpenTableKVMS : OpenTableKVFAM)(dataDir(), t, false, false).ok());
        int n = 0;
        xb::Status s;
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            ++n;
        EXPECT_TRUE(s.ok());
        return n;
    }

    void save(const FamilySlots& edited)
    {
        const auto loaded = LoadFamily(owner);
        ASSERT_TRUE(loaded.ok()) << loaded.message();
        const xb::Status s = SaveFamily(owner, "홍길동", *loaded, edited);
        ASSERT_TRUE(s.ok()) << s.message();
    }

    ScopedFixedClock clock{QDateTime(QDate(2024, 6, 1), QTime(9, 0))};
    Owner owner{OwnerKind::Customer, "7"};
};

} // namespace

TEST_F(Family, BirthdaysBecomeAnniversariesAndPlannerLines)
{
    FamilySlots members;
    members[0] = {"홍길순", "자녀", "1990.03.15", "양", "막내"};
    members[1] = {"홍아무", "", "", "", ""};   // a name but no birthday
    members[2] = {"", "", "0000.00.00", "", ""};   // nothing to remove, nothing made
    members[10] = {"홍길자", "모", "1950.01.20", "음", ""};
    save(members);
    EXPECT_EQ(rows("KVFAM.DBF"), 3);
    EXPECT_EQ(rows("KVMS.DBF"), 2);
    EXPECT_EQ(day("2024.03.15").second, "(생일기념/자녀)홍길동");
    EXPECT_EQ(day("2024.02.29").second, "(생일기념/모)홍길동");   // lunar 2024.01.20
    EXPECT_EQ(day("1990.03.15").first, "-");
    const auto loaded = LoadFamily(owner);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ((*loaded)[0], members[0]);
    EXPECT_EQ((*loaded)[10].birthday, "1950.01.20");

    // A changed relation replaces the line; a cleared birthday removes the
    // anniversary and its line but keeps the member; 0000.00.00 removes all.
    FamilySlots edited = *loaded;
    edited[0].relation = "장녀";
    edited[10].birthday = "";
    save(edited);
    EXPECT_EQ(day("2024.03.15").second, "(생일기념/장녀)홍길동");
    EXPECT_EQ(day("2024.02.29").first, "-");
    EXPECT_EQ(rows("KVMS.DBF"), 1);
    EXPECT_EQ(rows("KVFAM.DBF"), 3);

    edited[0].birthday = "0000.00.00";
    save(edited);
    EXPECT_EQ(day("2024.03.15").first, "-");
    EXPECT_EQ(rows("KVMS.DBF"), 0);
    EXPECT_EQ(rows("KVFAM.DBF"), 2);
}

TEST_F(Family, DeletingAnOwnerRemovesItsRowsAndThisYearsLinesOnly)
{
    FamilySlots members;
    members[0] = {"홍길순", "자녀", "1990.03.15", "양", ""};
    members[1] = {"홍아무", "처", "", "", ""};
    save(members);
    // Two anniversaries of the owner's own, with lines in their own year and this one.
    QtTable kvms;
    ASSERT_TRUE(OpenTableKVMS(dataDir(), kvms, false, false).ok());
    for (auto [date, text] : {std::pair{"2000.10.10", "결혼기념"}, {"2010.12.01", "개업"}}) {
        ASSERT_TRUE(kvms.append().ok());
        for (auto [field, value] : {std::pair{"KVMS01", owner.key()}, {"KVMS02", QString(date)},
                                    {"KVMS04", QString(text)}, {"KVMS06", QString("홍길동")}, {"KVMS03", QString("양")}})
            ASSERT_TRUE(kvms.setText(field, value).ok());
        ASSERT_TRUE(kvms.unlockRecord().ok());
        add(date, text, "", "홍길동");
        add(QString("2024") + QString(date).mid(4), text, "", "홍길동");
    }
    // Another owner's rows stay.
    const Owner other{OwnerKind::Customer, "8"};
    FamilySlots others;
    others[0] = {"임아무", "자녀", "1991.03.15", "양", ""};
    ASSERT_TRUE(SaveFamily(other, "임꺽정", {}, others).ok());
    kvms.close();

    ASSERT_TRUE(DeleteOwnerData(owner).ok());
    EXPECT_EQ(rows("KVMS.DBF"), 1);
    EXPECT_EQ(rows("KVFAM.DBF"), 1);
    EXPECT_EQ(day("2024.03.15").second, "(생일기념/자녀)임꺽정");
    EXPECT_EQ(day("2024.10.10").first, "-");
    EXPECT_EQ(day("2024.12.01").first, "-");
    EXPECT_EQ(day("2000.10.10").second, "(결혼기념)홍길동");
}

TEST(AnniversaryDates, ThisYearsDayAgeAndLunarDate)
{
    struct Case {
        const char* date;
        const char* mark;
        const char* solar;
        const char* lunar;
    } cases[] = {
        {"1970.05.05", "양", "2024.05.05", "2024.03.27"},
        {"1950.01.20", "음", "2024.02.29", "2024.01.20"},
        // lunar 12.20 of 2024 falls in 2025: the previous lunar year keeps it in 2024
        {"1960.12.20", "음", "2024.01.30", "2023.12.20"},
        {"1960.12.20", "  ", "2024.01.30", "2023.12.20"},   // unspecified counts as lunar here
        // lunar 2024/1 has 29 days: its 30th is the next day, the 1st of the 2nd month
        {"2000.01.30", "음", "2024.03.10", "2024.02.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        const AnniversaryDates d = AnniversaryThisYear(c.date, QString::fromUtf8(c.mark), 2024);
        EXPECT_EQ(d.solar, c.solar);
        EXPECT_EQ(d.lunar, c.lunar);
    }
    EXPECT_EQ(AnniversaryAge("1970.05.05", 2024), " 55");

    // A solar 29 February in a year without one: the 28th and that day's lunar date.
    for (const auto& [year, solar, lunar] : {std::tuple{2024, "2024.02.29", "2024.01.20"},
                                              std::tuple{2026, "2026.02.28", "2026.01.12"},
                                              std::tuple{2100, "2100.02.28", ""}}) {
        const AnniversaryDates d = AnniversaryThisYear("2024.02.29", "양", year);
        bool leap = false;
        EXPECT_EQ(d.solar, solar) << year;
        EXPECT_EQ(d.lunar, *lunar ? QString(lunar) : ConvertLunarDate(solar, leap, "N")) << year;
    }
}

namespace {

class AnniversaryRows : public Family {
protected:
    void SetUp() override
    {
        Family::SetUp();
        ASSERT_TRUE(OpenTableKVMS(dataDir(), kvms, true, false).ok());
        ASSERT_TRUE(kvms.setOrder("KVMS01").ok());
        summary.name = "홍길동";
        summary.mobile = "010-1234-5678";
        summary.labelChoice = "2";
        summary.smsPermission = "1";
    }
    void saveRow(bool isNew, const Anniversary& a)
    {
        QString notes;
        const xb::Status s = SaveAnniversary(kvms, owner, "홍길동", summary, isNew, a, &notes);
        ASSERT_TRUE(s.ok()) << s.message();
        EXPECT_TRUE(notes.isEmpty()) << notes.toStdString();
    }
    QtTable kvms;
    aDMRecord summary;
};

} // namespace

TEST_F(AnniversaryRows, AYearlyDayOfAnotherYearIsPlacedTwiceAndMovesWhenChanged)
{
    saveRow(true, {"1970.05.05", "양", "생일", "", true});
    EXPECT_EQ(day("1970.05.05").second, "(생일)홍길동");
    EXPECT_EQ(day("2024.05.05").second, "(생일)홍길동");
    ASSERT_TRUE(kvms.seek(owner.key()).value());
    EXPECT_EQ(kvms.text("KVMS00"), owner.paddedNumber());
    EXPECT_EQ(kvms.text("KVMS02M"), "05.05");
    EXPECT_EQ(kvms.text("KVDM04"), " 55");
    EXPECT_EQ(kvms.text("KVDM05"), "2024.05.05");
    EXPECT_EQ(kvms.text("KVDM13"), "M");
    EXPECT_EQ(kvms.trimmed("KVDM11"), "010-1234-5678");
    EXPECT_EQ(kvms.text("KVDM39"), "2");

    saveRow(false, {"1970.06.10", "양", "생일", "음력으로", true});
    EXPECT_EQ(day("1970.05.05").first, "-");
    EXPECT_EQ(day("2024.05.05").first, "-");
    EXPECT_EQ(day("1970.06.10").second, "(생일/음력으로)홍길동");
    EXPECT_EQ(day("2024.06.10").second, "(생일/음력으로)홍길동");

    // A one-off day of another year gets no line this year.
    saveRow(true, {"2020.03.01", "양", "개업", "", false});
    EXPECT_EQ(day("2020.03.01").second, "(개업)홍길동");
    EXPECT_EQ(day("2024.03.01").first, "-");

    ASSERT_TRUE(kvms.seek(owner.key()).value());
    ASSERT_EQ(kvms.trimmed("KVMS04"), "개업");
    ASSERT_TRUE(DeleteAnniversary(kvms, "홍길동").ok());
    EXPECT_EQ(day("2020.03.01").first, "-");
    ASSERT_TRUE(kvms.seek(owner.key()).value());
    ASSERT_TRUE(DeleteAnniversary(kvms, "홍길동").ok());
    EXPECT_EQ(day("1970.06.10").first, "-");
    EXPECT_EQ(day("2024.06.10").first, "-");
    EXPECT_EQ(rows("KVMS.DBF"), 0);
}

// In a year without 29 February a solar 02.29 is kept on the 28th: the row's copy, its
// planner line (placed, moved and removed there) and a family birthday's line alike.
TEST_F(AnniversaryRows, ASolar29FebruaryIsOnThe28thInAYearWithoutIt)
{
    ScopedFixedClock year2026{QDateTime(QDate(2026, 2, 1), QTime(9, 0))};
    saveRow(true, {"2024.02.29", "양", "결혼", "", true});   // no note
    EXPECT_EQ(day("2024.02.29").second, "(결혼)홍길동");
    EXPECT_EQ(day("2026.02.28").second, "(결혼)홍길동");
    ASSERT_TRUE(kvms.seek(owner.key()).value());
    EXPECT_EQ(kvms.text("KVDM05"), "2026.02.28");
    EXPECT_EQ(kvms.text("KVDM06"), "2026.01.12");

    saveRow(false, {"2024.02.29", "양", "결혼", "3주년", true});
    EXPECT_EQ(day("2026.02.28").first, "(결혼/3주년)홍길동");
    ASSERT_TRUE(kvms.seek(owner.key()).value());
    ASSERT_TRUE(DeleteAnniversary(kvms, "홍길동").ok());
    EXPECT_EQ(day("2024.02.29").first, "-");
    EXPECT_EQ(day("2026.02.28").first, "-");

    FamilySlots members;
    members[0] = {"홍길순", "자녀", "2024.02.29", "양", ""};
    save(members);
    EXPECT_EQ(day("2026.02.28").second, "(생일기념/자녀)홍길동");
    members[0].birthday = "0000.00.00";
    save(members);
    EXPECT_EQ(day("2026.02.28").first, "-");
}

TEST_F(AnniversaryRows, ADateThatIsNoDayIsStoredWithANote)
{
    QString notes;
    const xb::Status s = SaveAnniversary(kvms, owner, "홍길동", summary, true, {"2023.02.30", "양", "기념", "", true}, &notes);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_FALSE(notes.isEmpty());
    EXPECT_EQ(rows("KVMS.DBF"), 1);
    EXPECT_FALSE(hasYear(2023));
}
