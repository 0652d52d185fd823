// The planner's day rows without a screen: yearly events copied into a year (solar,
// lunar, late lunar twice, dates that are no days, twice over, beside a customer's
// line), the monthly event's days, the pairs' order, the memo saved beside another
// seat's lines, and a day added twice.
#include "books/planner_days.h"
#include "books/yearly_events.h"
#include "owners/planner_line.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "support/table_fixture.h"

using namespace nq;
using namespace nq::test;

namespace {

class PlannerDays : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createTable(dataFile("KVMS.DBF"), findTable("KVMS.DBF")->fields);
        ASSERT_TRUE(OpenTableKVMS(dataDir(), events, false, false).ok());
    }

    void openYear(int y)
    {
        year.close();
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), year, false, false, y).ok());
        ASSERT_TRUE(year.setOrder("DATE").ok());
    }

    void addEvent(const QString& monthDay, const QString& mark, const QString& text, const QString& remark = {},
                  const QString& note = {}, const QString& owner = {})
    {
        ASSERT_TRUE(events.append().ok());
        for (const auto& [field, value] : {std::pair<const char*, QString>{"KVMS02M", monthDay}, {"KVMS03", mark},
                                           {"KVMS04", text}, {"KVMS05", "Y"}, {"KVMS06", remark}, {"KVMS08", note},
                                           {"KVMS01", owner}})
            ASSERT_TRUE(events.setText(field, value).ok());
        ASSERT_TRUE(events.unlockRecord().ok());
        ASSERT_TRUE(events.commit().ok());
    }

    YearlyCopyCount copy(int y)
    {
        openYear(y);
        YearlyCopyCount count;
        xb::Status s;
        for (s = events.goTop(); s && !events.eof(); s = events.skip()) {
            const xb::Status copied = CopyYearlyEvent(events, year, y, count);
            EXPECT_TRUE(copied.ok()) << copied.message();
        }
        EXPECT_TRUE(s.ok());
        return count;
    }

    // The memo of a day ("-" without a row) and the number of rows the year holds.
    QString memo(const QString& date)
    {
        const auto hit = year.seek(date);
        return hit.ok() && *hit && year.trimmed("DATE") == date ? year.memo("MEMO1") : QString("-");
    }
    int rows()
    {
        int n = 0;
        for (xb::Status s = year.goTop(); s && !year.eof(); s = year.skip())
            ++n;
        return n;
    }

    QtTable events;
    QtTable year;
};

} // namespace

TEST(YearlyEventLines, FormsAndMonthDays)
{
    EXPECT_EQ(EventLineText("삼일절", "", "참고"), "삼일절");   // no remark: the text alone, note or not
    EXPECT_EQ(EventLineText("창립일", "본사", ""), "(창립일)본사");
    EXPECT_EQ(EventLineText("창립일", "본사", "10주년"), "(창립일/10주년)본사");
    for (const char* good : {"01.01", "12.31", "02.30"})
        EXPECT_TRUE(IsMonthDay(good)) << good;
    for (const char* bad : {"", "  .  ", "13.01", "00.10", "01.00", "01.32", "1.1", "0a.01", "01-01", "01.011"})
        EXPECT_FALSE(IsMonthDay(bad)) << bad;
}

TEST_F(PlannerDays, YearlyEventsLandOnTheirDaysOnceAndBadDaysAreCounted)
{
    addEvent("03.01", "양", "삼일절", "", "국경일");
    addEvent("01.01", "음", "설날");                    // early lunar: once
    addEvent("12.20", "  ", "제사", "큰집");             // blank mark: lunar
    addEvent("12.01", "음", "연말");                     // late lunar: twice in 2024, not at all in 2025
    addEvent("02.29", "양", "윤일");                     // on the 28th in 2025
    addEvent("  .  ", "양", "빈날짜");
    addEvent("13.40", "음", "잘못");
    addEvent("08.15", "양", "광복절");
    ASSERT_TRUE(events.append().ok());                   // not a yearly event: left alone
    ASSERT_TRUE(events.setText("KVMS02M", "05.05").ok());
    ASSERT_TRUE(events.setText("KVMS04", "일회").ok());
    ASSERT_TRUE(events.setText("KVMS05", "N").ok());
    ASSERT_TRUE(events.unlockRecord().ok());

    // A line that only contains an event's text, and a customer's line, stay as they are.
    openYear(2025);
    ASSERT_TRUE(WritePlannerLine(PlannerAction::Put, year, "2025.08.15", "광복절 행사 준비 회의").ok());
    ASSERT_TRUE(WritePlannerLine(PlannerAction::Put, year, "2025.08.15", "(생일)홍길동").ok());

    YearlyCopyCount count = copy(2025);
    EXPECT_EQ(count.placed, 5);
    EXPECT_EQ(YearlyCopyMessage(count, false), "연중행사에 등록된 행사를 가져왔습니다.\r\r날짜가 올바르지 않아 가져오지 "
                                               "못한 행사: 2건\r    .   빈날짜\r  13.40 잘못");
    EXPECT_EQ(memo("2025.02.28"), "윤일");
    EXPECT_EQ(year.text("LUNAR"), "2025.02.01");
    EXPECT_EQ(memo("2025.03.01"), "삼일절");
    EXPECT_EQ(year.text("LUNAR"), "2025.02.02");
    EXPECT_EQ(memo("2025.01.29"), "설날");            // lunar 2025.01.01
    EXPECT_EQ(memo("2025.01.19"), "(제사)큰집");      // lunar 2024.12.20
    EXPECT_EQ(year.text("LUNAR"), "2024.12.20");
    EXPECT_EQ(memo("2024.12.31"), "-");              // lunar 2024.12.01: not this year's
    EXPECT_EQ(memo("2025.08.15"), "광복절 행사 준비 회의\r\n(생일)홍길동\r\n광복절");
    const int days = rows();
    EXPECT_EQ(days, 5);

    // Again: each line once, moved to the end of its day; nothing else changes.
    ASSERT_TRUE(WritePlannerLine(PlannerAction::Put, year, "2025.03.01", "메모").ok());
    count = copy(2025);
    EXPECT_EQ(count.placed, 5);
    EXPECT_EQ(memo("2025.03.01"), "메모\r\n삼일절");
    EXPECT_EQ(memo("2025.08.15"), "광복절 행사 준비 회의\r\n(생일)홍길동\r\n광복절");
    EXPECT_EQ(memo("2025.01.19"), "(제사)큰집");
    EXPECT_EQ(rows(), days);

    // A leap year takes 02.29; a lunar date of this year that falls in the next solar
    // year goes on the previous lunar year's day (2023: lunar 12.20 is 2024.01.30).
    count = copy(2024);
    EXPECT_EQ(count.placed, 6);
    EXPECT_EQ(count.skipped.size(), 2);
    EXPECT_EQ(memo("2024.02.29"), "윤일");
    EXPECT_EQ(memo("2024.02.28"), "-");
    EXPECT_EQ(memo("2024.01.30"), "(제사)큰집");
    EXPECT_EQ(memo("2024.01.11"), "연말");   // lunar 2023.12.01
    EXPECT_EQ(memo("2024.12.31"), "연말");   // lunar 2024.12.01
}

// The closing message names what was skipped; a long list is cut after ten names.
TEST(YearlyEventLines, TheClosingMessageNamesTheSkippedEvents)
{
    const QString done = "연중행사에 등록된 행사를 가져왔습니다.";
    const QString stopped = "연중행사 가져오기를 중단하였습니다.";
    QStringList eleven, twelve;
    for (int i = 1; i <= 12; ++i)
        (i <= 11 ? eleven : twelve) << QStringLiteral("04.31 행사%1").arg(i);
    twelve = eleven + twelve;
    QString firstTen;
    for (int i = 0; i < 10; ++i)
        firstTen += "\r  " + eleven[i];
    struct Case {
        QStringList skipped;
        bool stopped;
        QString message;
    } cases[] = {
        {{}, false, done},
        {{}, true, stopped},
        {{"04.31 창립일"}, true, stopped + "\r\r날짜가 올바르지 않아 가져오지 못한 행사: 1건\r  04.31 창립일"},
        {eleven, false, done + "\r\r날짜가 올바르지 않아 가져오지 못한 행사: 11건" + firstTen + "\r  04.31 행사11"},
        {twelve, false, done + "\r\r날짜가 올바르지 않아 가져오지 못한 행사: 12건" + firstTen + "\r  외 2건"},
    };
    for (const Case& c : cases) {
        YearlyCopyCount count;
        count.skipped = c.skipped;
        EXPECT_EQ(YearlyCopyMessage(count, c.stopped), c.message) << c.skipped.size();
    }
}

TEST_F(PlannerDays, ACustomersLineWrittenThenCopiedIsThereOnce)
{
    addEvent("05.05", "양", "생일기념", "홍길동", "", "M         7");
    ASSERT_TRUE(WritePlannerLine(PlannerAction::Add, "2025.05.05", "생일기념", "", "홍길동", "양").ok());
    copy(2025);
    EXPECT_EQ(memo("2025.05.05"), "(생일기념)홍길동");
    // Removing it in the customer's window takes the day's only line, and the row.
    ASSERT_TRUE(WritePlannerLine(PlannerAction::Remove, "2025.05.05", "생일기념", "", "홍길동", "양").ok());
    EXPECT_EQ(memo("2025.05.05"), "-");
}

TEST_F(PlannerDays, MonthlyEventDays)
{
    struct Case {
        int year;
        const char* day;
        const char* february;   // the day it lands on in February, or the refusal
        const char* april;
    } cases[] = {
        {2025, "1", "2025.02.01", "2025.04.01"},  {2025, "5", "2025.02.05", "2025.04.05"},
        {2025, "5 ", "2025.02.05", "2025.04.05"}, {2025, "31", "2025.02.28", "2025.04.30"},
        {2024, "32", "2024.02.29", "2024.04.30"}, {2025, "32", "2025.02.28", "2025.04.30"},
        {2100, "32", "2100.02.28", "2100.04.30"},
    };
    for (const Case& c : cases) {
        openYear(c.year);
        const xb::Status s = PutMonthlyEvent(year, c.year, c.day, QStringLiteral(" 회의%1 ").arg(c.day).trimmed());
        ASSERT_TRUE(s.ok()) << s.message();
        const QString line = QStringLiteral("회의%1").arg(c.day).trimmed();
        // Several cases share a year: the line is the day's last.
        EXPECT_TRUE(memo(c.february).endsWith(line)) << c.year << c.day;
        EXPECT_TRUE(memo(c.april).endsWith(line)) << c.year << c.day;
    }
    openYear(2026);
    for (const char* bad : {"0", "33", "", "  ", "a"}) {
        const xb::Status s = PutMonthlyEvent(year, 2026, bad, "회의");
        EXPECT_EQ(s.message(), kMonthlyDayRange) << bad;
    }
    EXPECT_EQ(PutMonthlyEvent(year, 2026, "3", " ").kind(), xb::ErrorKind::BadInput);
    EXPECT_EQ(rows(), 0);

    // The text is taken out as whole lines only.
    ASSERT_TRUE(WritePlannerLine(PlannerAction::Put, year, "2026.01.10", "팀 회의록 정리").ok());
    ASSERT_TRUE(PutMonthlyEvent(year, 2026, "10", "회의").ok());
    ASSERT_TRUE(PutMonthlyEvent(year, 2026, "10", "회의").ok());
    EXPECT_EQ(memo("2026.01.10"), "팀 회의록 정리\r\n회의");
    EXPECT_EQ(rows(), 12);
}

TEST(PlannerSlots, TimesArePaddedAndSorted)
{
    EXPECT_EQ(SlotTime("9 :30"), "09:30");
    EXPECT_EQ(SlotTime(" 9:5 "), "09:05");
    EXPECT_EQ(SlotTime("  :  "), "  :  ");
    EXPECT_EQ(SlotTime(""), "  :  ");
    EXPECT_EQ(SlotTime("10:00"), "10:00");

    PlannerSlots pairs;
    for (PlannerSlot& s : pairs)
        s.time = "  :  ";
    pairs[0] = {"10:00", "회의"};
    pairs[2] = {"09:00", "출근"};
    pairs[5] = {"13:00", "점심"};
    SortSlots(pairs);
    EXPECT_EQ(pairs[0].time, "09:00");
    EXPECT_EQ(pairs[0].text, "출근");
    EXPECT_EQ(pairs[1].time, "10:00");
    EXPECT_EQ(pairs[2].time, "13:00");
    EXPECT_EQ(pairs[3].time, "  :  ");
    EXPECT_EQ(pairs[29].time, "  :  ");
}

TEST_F(PlannerDays, SlotsAndMemoWriteOnlyThisSeatsChange)
{
    openYear(2025);
    ASSERT_TRUE(AddPlannerDay(year, "2025.03.04").ok());
    ASSERT_TRUE(AddPlannerDay(year, "2025.03.04").ok());   // shown, not added twice
    EXPECT_EQ(rows(), 1);
    ASSERT_TRUE(year.goTop().ok());
    EXPECT_EQ(year.text("LUNAR"), "2025.02.05");

    // What this seat shows, then another seat writes slot 5 and a memo line.
    const QStringList shown = MemoLinesOf(year);
    {
        QtTable other;
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), other, false, false, 2025).ok());
        ASSERT_TRUE(other.setOrder("DATE").ok());
        ASSERT_TRUE(other.goTop().ok());
        ASSERT_TRUE(SaveSlotText(other, 4, {}, "다른자리").ok());
        ASSERT_TRUE(WritePlannerLine(PlannerAction::Add, other, "2025.03.04", "(생일)홍길동").ok());
    }
    const auto sorted = SaveSlotTime(year, 2, {}, "9 :30", "병원");
    ASSERT_TRUE(sorted.ok()) << sorted.message();
    EXPECT_EQ((*sorted)[0].time, "09:30");
    EXPECT_EQ(year.text("H01"), "09:30");
    EXPECT_EQ(year.trimmed("T01"), "병원");
    EXPECT_EQ(year.trimmed("T05"), "다른자리");   // not overwritten

    ASSERT_TRUE(SaveDayMemo(year, shown, "장보기\n은행").ok());
    EXPECT_EQ(year.memo("MEMO1"), "(생일)홍길동\r\n장보기\r\n은행");
    EXPECT_EQ(year.trimmed("STR1"), "(생일)홍길동,장보기,은행");
    // Unchanged meanwhile: the box as typed, in its order; a removed line goes.
    ASSERT_TRUE(SaveDayMemo(year, MemoLinesOf(year), "은행\n(생일)홍길동").ok());
    EXPECT_EQ(year.memo("MEMO1"), "은행\r\n(생일)홍길동");
}

TEST_F(PlannerDays, LunarDatesAreComputedAgainFromTheSolarDay)
{
    openYear(2025);
    ASSERT_TRUE(AddPlannerDay(year, "2025.01.29").ok());
    ASSERT_TRUE(year.lockRecord().ok());
    ASSERT_TRUE(year.setText("LUNAR", "0000.00.00").ok());
    ASSERT_TRUE(year.unlockRecord().ok());
    ASSERT_TRUE(RecomputeLunar(year).ok());
    EXPECT_EQ(year.text("LUNAR"), "2025.01.01");
}
