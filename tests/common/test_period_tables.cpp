// Period tables: created with their exact layout by the first open of a period,
// also when several processes open the same new period at the same moment.
#include "common/settings/app_folders.h"
#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "support/seats.h"
#include "support/table_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace nq;
using nq::test::describeTags;
using nq::test::waitForFile;

namespace {

// Renders each field as "NAME Twidth.decimals", e.g. a 12-wide character field KVB02 with no
// decimals gives "KVB02 C12.0". Comparing two such lists shows the first field that differs and
// where it sits.
std::vector<std::string> fieldNames(const xb::FieldList& fields)
{
    std::vector<std::string> out;
    for (const xb::FieldDef& f : fields)
        out.push_back(f.name + " " + char(f.type) + std::to_string(f.width) + "." + std::to_string(f.decimals));
    return out;
}

using PeriodOpener = xb::Status (*)(const QString&, QtTable&, bool, bool, const QString&);

// Adapts the year opener, which takes an int, to the PeriodOpener shape so it fits the case table.
// "2014" becomes 2014 through QString::toInt.
xb::Status openScheduleYear(const QString& folder, QtTable& table, bool full, bool rebuild, const QString& year)
{
    return OpenTableScheduleYear(folder, table, full, rebuild, year.toInt());
}

} // namespace

using PeriodTables = nq::test::DataFolderTest;

TEST_F(PeriodTables, TheFirstOpenOfAPeriodCreatesFolderTableAndTags)
{
    // One row per period kind: the opener, the period text it is given, the file it must create
    // and the field count expected. The count is checked apart from the registry layout.
    struct Case {
        PeriodOpener open;
        const char* period;
        const char* file;        // under the data folder
        std::size_t fieldCount;
    };
    const Case cases[] = {
        {OpenTableCoinMonth, "201403", "COIN/DB201403.DBF", 10},
        {openScheduleYear, "2014", "TIME/KV2014.DBF", 65},
        {OpenTableBillMonth, "201403", "BILL/M201403.DBF", 24},
        {OpenTableDocPay, "20140301", "DOCPAY/p20140301.DBF", 11},
        {OpenTableDocMem, "20140301", "DOCMEM/m20140301.DBF", 13},
        {OpenTableDocAut, "201403", "DOCAUT/a201403.DBF", 12},
    };
    for (const Case& c : cases) {
        QtTable table;
        // The same two flags (first set, second clear) for every kind, so the only differences
        // between rows are the opener and the period.
        const xb::Status opened = c.open(dataDir(), table, true, false, c.period);
        ASSERT_TRUE(opened.ok()) << c.file << ": " << opened.message();
        EXPECT_TRUE(QFileInfo::exists(dataFile(c.file))) << c.file;
        // The registry entry is found by the folder part of the path, e.g. "COIN/DB201403.DBF"
        // gives "COIN".
        const PeriodTableDef& kind = *findPeriodTable(QString(c.file).section('/', 0, 0).toStdString());
        // The created file must match the registry definition field for field, and its index tags
        // must match too.
        EXPECT_EQ(fieldNames(table.engine().fields()), fieldNames(kind.fields)) << c.file;
        EXPECT_EQ(table.engine().fields().size(), c.fieldCount) << c.file;
        EXPECT_EQ(describeTags(table.engine().tags()), describeTags(kind.tags)) << c.file;
        // A freshly created table is expected to be open with order 1 and no records.
        EXPECT_EQ(table.order(), 1);
        EXPECT_EQ(table.recordCount(), 0u);
    }
}

TEST_F(PeriodTables, CashBookMonthAndPlannerYearLayouts)
{
    // Written out literally rather than taken from the registry, so a change to the registry's
    // layout fails here too.
    const std::vector<std::string> coin = {"KVB01 C2.0",  "KVB02 C12.0", "KVB03 C26.0", "KVB04 C26.0", "KVB05 C3.0",
                                           "KVB09 M10.0", "KVB11 N9.0",  "KVB12 N9.0",  "KVB13 N12.0", "KVB14 N8.0"};
    EXPECT_EQ(fieldNames(coinMonthFields()), coin);
    const std::vector<std::string> planner = fieldNames(scheduleYearFields());
    // 65 = DATE and the following fields up to MEMO1 (indexes 0 to 4), H01..H30 (5 to 34) and
    // T01..T30 (35 to 64). Each run is checked at both ends.
    ASSERT_EQ(planner.size(), 65u);
    EXPECT_EQ(planner[0], "DATE C10.0");
    EXPECT_EQ(planner[4], "MEMO1 M10.0");
    EXPECT_EQ(planner[5], "H01 C5.0");
    EXPECT_EQ(planner[34], "H30 C5.0");
    EXPECT_EQ(planner[35], "T01 C40.0");
    EXPECT_EQ(planner[64], "T30 C40.0");
}

TEST_F(PeriodTables, AnExistingPeriodIsOpenedAsItIsInAFolderOfAnyCase)
{
    // The opener must reuse this lower-case folder rather than make a second "COIN" one, which
    // would be a separate folder wherever names are case-sensitive.
    ASSERT_TRUE(QDir().mkpath(dataDir() + "/coin"));
    QtTable table;
    ASSERT_TRUE(OpenTableCoinMonth(dataDir(), table, false, false, "201404").ok());
    ASSERT_TRUE(table.append().ok());
    ASSERT_TRUE(table.setText("KVB02", "월세").ok());
    ASSERT_TRUE(table.commit().ok());
    table.close();

    // The second open must find the committed record, which shows the existing file is opened
    // rather than created again.
    ASSERT_TRUE(OpenTableCoinMonth(dataDir(), table, false, false, "201404").ok());
    EXPECT_EQ(table.recordCount(), 1u);
    EXPECT_FALSE(QFileInfo::exists(dataDir() + "/COIN"));
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "/coin/DB201404.DBF"));
}

TEST_F(PeriodTables, ATableThatCannotBeCreatedIsAnError)
{
    // A plain file named TIME stands where the period folder must go, so neither the folder nor
    // the table can be made.
    QFile blocker(dataDir() + "/TIME");   // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QtTable table;
    EXPECT_FALSE(OpenTableScheduleYear(dataDir(), table, false, false, 2015).ok());
    // Creating the table directly at that path reports the failure as false.
    EXPECT_FALSE(CreateScheduleYearTable(table, dataDir() + "/TIME/KV2015.DBF"));
}

// One seat of the race below: runs only inside a child process started by it.
TEST(PeriodTableSeat, OpensTheMonthAndAddsItsRecord)
{
    // The seat acts only when the racing parent has set NQ_SEAT_DIR; in an ordinary run it is
    // skipped.
    const QByteArray dir = qgetenv("NQ_SEAT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "started by SeatsCreatingTheSameMonthAtOnceGetOneTable";
    const QString root = QString::fromLocal8Bit(dir);
    const QString seat = QString::fromLocal8Bit(qgetenv("NQ_SEAT_ID"));
    const QString month = QString::fromLocal8Bit(qgetenv("NQ_SEAT_MONTH"));
    setProgramFolder(root + "/prog");
    // Each seat signals it is ready for this month and then waits up to 20 s for the parent's go
    // file. This barrier lines up all four opens as closely as the file polling allows.
    QFile ready(root + "/ready-" + seat + "-" + month);
    ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    ready.close();
    ASSERT_TRUE(waitForFile(root + "/go-" + month, 20000));

    QtTable table;
    const xb::Status opened = OpenTableCoinMonth(root + "/DATA", table, true, false, month);
    ASSERT_TRUE(opened.ok()) << opened.message();
    ASSERT_TRUE(table.append().ok());
    // Each seat stores its own ID, so the parent can tell which seats' records survived.
    ASSERT_TRUE(table.setText("KVB02", seat).ok());
    ASSERT_TRUE(table.commit().ok());
}

TEST_F(PeriodTables, SeatsCreatingTheSameMonthAtOnceGetOneTable)
{
    const QStringList kSeats = {"A", "B", "C", "D"};
    // The children open root + "/DATA", so this relies on the data folder being DATA directly
    // under root.
    const QString root = QFileInfo(dataDir()).path();
    // Three separate months, each a new table, so each run races the same creation three times.
    for (const QString& month : {QStringLiteral("201501"), QStringLiteral("201502"), QStringLiteral("201503")}) {
        std::vector<std::unique_ptr<QProcess>> seats;
        for (const QString& seat : kSeats) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("NQ_SEAT_DIR", root);
            env.insert("NQ_SEAT_ID", seat);
            env.insert("NQ_SEAT_MONTH", month);
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::MergedChannels);
            // Runs this same test program again, with the filter choosing only the seat test.
            p->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_filter=PeriodTableSeat.OpensTheMonthAndAddsItsRecord"});
            ASSERT_TRUE(p->waitForStarted());
            seats.push_back(std::move(p));
        }
        // The go file is made only after every seat's ready file exists, so no seat opens early.
        for (const QString& seat : kSeats)
            ASSERT_TRUE(waitForFile(root + "/ready-" + seat + "-" + month, 20000));
        QFile go(root + "/go-" + month);
        ASSERT_TRUE(go.open(QIODevice::WriteOnly));
        go.close();
        for (auto& p : seats) {
            ASSERT_TRUE(p->waitForFinished(30000));
            // Exit code 0 means every assertion in that seat passed; the merged output is shown
            // otherwise.
            EXPECT_EQ(p->exitCode(), 0) << p->readAll().toStdString();
        }

        // Exactly three files with the month's name may exist: DBF, NSX and SMT. Any extra file
        // from a second creation fails the comparison.
        const QStringList tables = QDir(dataDir() + "/COIN").entryList({"DB" + month + ".*"}, QDir::Files);
        EXPECT_EQ(tables, (QStringList{"DB" + month + ".DBF", "DB" + month + ".NSX", "DB" + month + ".SMT"}));
        QtTable table;
        ASSERT_TRUE(OpenTableCoinMonth(dataDir(), table, false, false, month).ok());
        // One record per seat: a seat that created the table again after another seat had appended
        // would have lost that seat's record.
        EXPECT_EQ(table.recordCount(), std::uint32_t(kSeats.size())) << month.toStdString();
        QStringList seatsSeen;
        xb::Status s;
        // The loop stops on eof or on a failed status; s is checked afterwards so an error is not
        // taken for the end of the data.
        for (s = table.goTop(); s && !table.eof(); s = table.skip())
            seatsSeen << table.trimmed("KVB02");
        EXPECT_TRUE(s.ok()) << s.message();
        // The seats append in no fixed order, so the IDs are sorted before the comparison.
        seatsSeen.sort();
        EXPECT_EQ(seatsSeen, kSeats);
    }
}
