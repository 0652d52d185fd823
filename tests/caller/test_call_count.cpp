// The yearly call count: which calls of a sequence count, the archive and the live
// log read as one sequence in date and time order, and the names of the report's
// placeholders.
#include "caller/call_count.h"
#include "caller/kv_prt32.h"

#include "common/settings/data_folder.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

struct Call {
    const char* date;
    const char* phone;
};

struct CountCase {
    const char* name;
    std::vector<Call> calls;
    int month, day;
    std::int64_t expected;     // the day's count
    std::int64_t monthTotal;
};

const CountCase kCases[] = {
    {"three in a row count once", {{"2024.03.05", "010-1"}, {"2024.03.05", "010-1"}, {"2024.03.05", "010-1"}}, 3, 5, 1, 1},
    {"the number again after another caller counts again",
     {{"2024.03.05", "010-1"}, {"2024.03.05", "010-2"}, {"2024.03.05", "010-1"}}, 3, 5, 3, 3},
    {"a run crossing midnight counts on the first day only",
     {{"2024.03.05", "010-1"}, {"2024.03.06", "010-1"}}, 3, 6, 0, 1},
    {"month 13 is passed over", {{"2024.13.01", "010-1"}, {"2024.01.01", "010-2"}}, 1, 1, 1, 1},
    {"day 00 is passed over", {{"2024.02.00", "010-1"}, {"2024.02.01", "010-2"}}, 2, 1, 1, 1},
    {"day 32 and letters are passed over", {{"2024.02.32", "010-1"}, {"2024.02.x1", "010-2"}}, 2, 1, 0, 0},
    {"blank padding makes no new number", {{"2024.04.01", "02-555-1234"}, {"2024.04.01", "02-555-1234   "}}, 4, 1, 1, 1},
    {"calls without a number count once in a row",
     {{"2024.05.01", "발신자표시제한"}, {"2024.05.01", "발신자표시제한"}, {"2024.05.02", "010-3"}}, 5, 1, 1, 2},
};

TEST(CallCounter, CountsTheSequenceCaseByCase)
{
    for (const CountCase& c : kCases) {
        CallCounter counter;
        for (const Call& call : c.calls)
            counter.add(QString::fromUtf8(call.date), QString::fromUtf8(call.phone));
        EXPECT_EQ(counter.counts().at(c.month, c.day), c.expected) << c.name;
        EXPECT_EQ(counter.counts().monthTotal(c.month), c.monthTotal) << c.name;
    }
}

TEST(CallSummaryTokens, MonthsAndDaysAreOneCharacter)
{
    const std::pair<int, const char*> digits[] = {{1, "1"}, {9, "9"}, {10, "A"}, {12, "C"}, {31, "V"}, {32, "W"}};
    for (const auto& [n, text] : digits)
        EXPECT_EQ(KVPrt32::TokenDigit(n), text) << n;
    KVPrt32 report;
    report.Title = "2024년도 통화량 집계";
    report.Counts.n[12][31] = 1234;
    report.Counts.n[12][32] = 1234;
    report.Counts.n[1][32] = 1000000;
    QString cell, total, head, sum;
    for (const TemplateItem& item : report.SummaryItems()) {
        if (item.name == "CELLCV")
            cell = item.value;
        if (item.name == "CELLCW")
            total = item.value;
        if (item.name == ".HEAD")
            head = item.value;
        if (item.name == ".SUM")
            sum = item.value;
    }
    EXPECT_EQ(cell, "  1,234");
    EXPECT_EQ(total, "  1,234");
    EXPECT_EQ(head, "2024년도 통화량 집계");
    EXPECT_EQ(sum, "1,001,234");
    EXPECT_EQ(report.SummaryItems().size(), 12 * 32 + 2);
}

class YearCount : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
    }
    static void call(const char* table, const char* date, const char* time, const char* phone)
    {
        addRecord(table, {{"CIDDATE", date}, {"CIDTIME", time}, {"CIDTELE", QString::fromUtf8(phone)}});
    }
};

TEST_F(YearCount, BothTablesAreOneSequenceInDateAndTimeOrder)
{
    // The live log alone: the count was always zero while only the archive was read.
    call("KVCIDT.DBF", "2024.03.01", "10:00", "010-1111");
    // The same caller, archived a minute later: the second of a run, not counted.
    call("KVCID.DBF", "2024.03.01", "10:01", "010-1111");
    // Another caller in between, in the other table: the run is broken.
    call("KVCID.DBF", "2024.03.01", "11:00", "010-2222");
    call("KVCIDT.DBF", "2024.03.01", "11:30", "010-1111");
    call("KVCIDT.DBF", "2024.12.31", "23:59", "010-3333");
    // Other years and malformed dates stay out.
    call("KVCIDT.DBF", "2023.12.31", "23:59", "010-4444");
    call("KVCID.DBF", "2025.01.01", "00:00", "010-4444");
    call("KVCIDT.DBF", "2024.13.01", "00:00", "010-5555");
    call("KVCIDT.DBF", "2024.02.00", "00:00", "010-6666");

    std::vector<int> days;
    const xb::Result<CallCounts> counted = CountYearCalls(GetDataFolder(), 2024, [&](int day) {
        days.push_back(day);
        return true;
    });
    ASSERT_TRUE(counted.ok()) << counted.status().message();
    EXPECT_EQ(counted->at(3, 1), 3);
    EXPECT_EQ(counted->at(12, 31), 1);
    EXPECT_EQ(counted->monthTotal(3), 3);
    EXPECT_EQ(counted->monthTotal(2), 0);
    EXPECT_EQ(counted->yearTotal(), 4);
    EXPECT_FALSE(days.empty());
    EXPECT_EQ(days.back(), 366);

    // Stopped at the first day reached: what was counted so far comes back.
    const xb::Result<CallCounts> stopped = CountYearCalls(GetDataFolder(), 2024, [](int) { return false; });
    ASSERT_TRUE(stopped.ok());
    EXPECT_EQ(stopped->yearTotal(), 0);
}

TEST_F(YearCount, AMissingArchiveIsTheFailure)
{
    QFile::remove(dataFile("KVCID.DBF"));
    const xb::Result<CallCounts> counted = CountYearCalls(GetDataFolder(), 2024);
    EXPECT_FALSE(counted.ok());
}

} // namespace
