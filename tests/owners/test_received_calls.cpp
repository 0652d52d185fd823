// The received calls of a customer or company: archive first, then the live log,
// the latest 3,000 of them oldest first, told apart by kind.
#include "owners/received_calls.h"

#include "common/data/qt_table.h"
#include "common/data/side_record_tables.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "support/table_fixture.h"
#include "xbase/table.h"

#include <QFile>

using namespace nq;
using namespace nq::test;

namespace {

class ReceivedCalls : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createTable(dataFile("KVCID.DBF"), callLogFields(false));
        createTable(dataFile("KVCIDT.DBF"), callLogFields(true));
    }

    // Written straight into the table file (no index yet): the first opening builds it.
    void addCalls(const char* file, const char* mode, const QString& number, int count, const QString& label)
    {
        auto t = xb::Table::open(dataFile(file).toStdString(), xb::ShareMode::Exclusive);
        ASSERT_TRUE(t.ok()) << t.message();
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE((*t)->append().ok());
            ASSERT_TRUE((*t)->putString("CIDDATE", std::string(file) == "KVCID.DBF" ? "2023.01.01" : "2024.01.01").ok());
            ASSERT_TRUE((*t)->putString("CIDTIME", QString::asprintf("%02d:%02d", i / 60, i % 60).toStdString()).ok());
            ASSERT_TRUE((*t)->putString("CIDSERI", number.toStdString()).ok());
            ASSERT_TRUE((*t)->putString("CIDMODE", mode).ok());
            ASSERT_TRUE((*t)->putString("CIDLINE", (label + QString::number(i + 1)).toStdString()).ok());
            ASSERT_TRUE((*t)->putString("CIDBUFF", i == 0 ? "B" : "").ok());
        }
        ASSERT_TRUE((*t)->commit().ok());
    }
};

} // namespace

TEST_F(ReceivedCalls, TheLatestThreeThousandOldestFirst)
{
    const Owner customer{OwnerKind::Customer, "7"};
    const Owner company{OwnerKind::Company, "7"};
    addCalls("KVCID.DBF", "P", customer.paddedNumber(), 2500, "A");
    addCalls("KVCIDT.DBF", "P", customer.paddedNumber(), 800, "L");
    addCalls("KVCIDT.DBF", "C", company.paddedNumber(), 3, "C");
    addCalls("KVCIDT.DBF", "P", ManagementNumber("70"), 2, "X");

    const auto calls = LoadReceivedCalls(customer);
    ASSERT_TRUE(calls.ok()) << calls.message();
    ASSERT_EQ(calls->size(), 3000u);
    EXPECT_EQ(calls->front().line, "A301");
    EXPECT_EQ((*calls)[2199].line, "A2500");
    EXPECT_EQ((*calls)[2200].line, "L1");
    EXPECT_TRUE((*calls)[2200].buffered);
    EXPECT_FALSE((*calls)[2201].buffered);
    EXPECT_EQ(calls->back().line, "L800");

    const auto theirs = LoadReceivedCalls(company);
    ASSERT_TRUE(theirs.ok());
    ASSERT_EQ(theirs->size(), 3u);
    EXPECT_EQ(theirs->front().line, "C1");
}

TEST_F(ReceivedCalls, NoCallsAndNoTables)
{
    EXPECT_TRUE(LoadReceivedCalls({OwnerKind::Customer, "7"})->empty());
    ASSERT_TRUE(QFile::remove(dataFile("KVCID.DBF")));
    EXPECT_TRUE(LoadReceivedCalls({OwnerKind::Customer, "7"})->empty());
}

// A program that keeps no index of ours appended a call: the index read as it stands
// is out of step, so the list is read again through the opener that rebuilds it.
TEST_F(ReceivedCalls, CallsAddedBesideTheIndexAreShown)
{
    const Owner customer{OwnerKind::Customer, "7"};
    addCalls("KVCID.DBF", "P", customer.paddedNumber(), 2, "A");
    ASSERT_EQ(LoadReceivedCalls(customer)->size(), 2u);   // builds the index
    ASSERT_TRUE(QFile::rename(dataFile("KVCID.NSX"), dataFile("KVCID.NSX.away")));
    addCalls("KVCID.DBF", "P", customer.paddedNumber(), 1, "B");
    ASSERT_TRUE(QFile::rename(dataFile("KVCID.NSX.away"), dataFile("KVCID.NSX")));

    const auto calls = LoadReceivedCalls(customer);
    ASSERT_TRUE(calls.ok()) << calls.message();
    ASSERT_EQ(calls->size(), 3u);
    EXPECT_EQ((*calls)[1].line, "B1");   // at 00:00, between A1 and A2
}
