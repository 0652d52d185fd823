/*
 * Exercises the side-record steps, each named after the key field it works on, through their has,
 * move and remove calls for one owner. The fixture creates the company side tables that the
 * installed set lacks, using the registered layouts with widened key fields. The first test puts a
 * company-7 row and a row of another owner into each step's table, then checks that the step sees
 * only company 7, moves it to company 9 and removes only that row. The second test deletes the
 * tables and expects each step to report nothing found and to succeed at removing and moving.
 */
#include "owners/side_records.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::addRecord;
using test::liveRows;

// Searches sideRecordSteps() by name. When no step matches, it records a test failure and still
// returns the first step, so the caller gets a real reference and the loop goes on.
const SideRecordStep& step(const QString& name)
{
    for (const SideRecordStep& s : sideRecordSteps())
        if (s.name == name)
            return s;
    ADD_FAILURE() << "no step " << name.toStdString();
    return sideRecordSteps().front();
}

// The company's own side tables, which other modules lay out: made here with the
// fields the steps and their tags need.
xb::FieldList layout(const char* file)
{
    // KVLST01 and KVCOM01 are widened to 11 so that a management number followed by its "C" tag,
    // as used in the cases below, fits the key field.
    xb::FieldList fields = test::layoutFor(*findTable(file));
    for (xb::FieldDef& f : fields)
        if (f.name == "KVLST01" || f.name == "KVCOM01")
            f.width = 11;
    return fields;
}

// One row per step. It names the table and key field to fill, the key written for company 7, the
// key expected after moving to company 9, and the key of the row that must never be touched.
struct StepCase {
    const char* step;
    const char* file;
    const char* field;
    QString companyKey;      // company 7's key
    QString movedKey;        // company 9's key
    QString customerKey;     // a customer 7's row of the same table (or another owner's)
    const char* kindField;   // JHDOC35, or nullptr
};

class CompanySideSteps : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createInstalledTables(dataDir());
        // Only files still missing after the installed set are created; JHDOC.DBF is not in this
        // list, so it comes from createInstalledTables.
        for (const char* file : {"KVLST.DBF", "KVCOM.DBF", "KVCMEM.DBF", "KVMODEL.DBF"})
            if (!QFile::exists(dataFile(file)))
                test::createTable(dataFile(file), layout(file));
    }
    MessageRecorder messages;
};

TEST_F(CompanySideSteps, EachStepFindsRemovesAndMovesOnlyTheCompanysRows)
{
    const QString n7 = ManagementNumber("7");
    const QString n9 = ManagementNumber("9");
    const QString n17 = ManagementNumber("17");
    // KVLST and KVCOM mark a company's key with a trailing "C". The KVCOM other row is the bare
    // number 7, so the tag alone must keep it apart. JHDOC keeps the same number 7 in both rows
    // and tells them apart by "C" or "M" in JHDOC35.
    const StepCase cases[] = {
        {"KVLST01", "KVLST.DBF", "KVLST01", n7 + "C", n9 + "C", n17 + "C", nullptr},
        {"KVCOM01", "KVCOM.DBF", "KVCOM01", n7 + "C", n9 + "C", n7, nullptr},
        {"KVCMEM06", "KVCMEM.DBF", "KVCMEM06", n7, n9, n17, nullptr},
        {"KVMODEL07", "KVMODEL.DBF", "KVMODEL07", n7, n9, n17, nullptr},
        {"JHDOC01", "JHDOC.DBF", "JHDOC01", n7, n9, n7, "JHDOC35"},
    };
    const Owner company{OwnerKind::Company, "7"};
    const Owner customer{OwnerKind::Customer, "7"};
    // Each case fills a different file, so rows from one case never reach another.
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.step);
        const SideRecordStep& s = step(c.step);
        if (c.kindField) {
            addRecord(c.file, {{c.field, c.companyKey}, {c.kindField, "C"}});
            addRecord(c.file, {{c.field, c.customerKey}, {c.kindField, "M"}});
        } else {
            addRecord(c.file, {{c.field, c.companyKey}});
            addRecord(c.file, {{c.field, c.customerKey}});
        }
        // The step must find the company row and must not find customer 7 or the not yet used
        // company 9.
        EXPECT_TRUE(*s.has(company));
        EXPECT_FALSE(*s.has(customer));
        EXPECT_FALSE(*s.has(Owner{OwnerKind::Company, "9"}));
        ASSERT_TRUE(s.move(company, "9").ok());
        EXPECT_FALSE(*s.has(company));
        EXPECT_TRUE(*s.has(Owner{OwnerKind::Company, "9"}));
        ASSERT_TRUE(s.remove(Owner{OwnerKind::Company, "9"}).ok());
        EXPECT_FALSE(*s.has(Owner{OwnerKind::Company, "9"}));
        // After moving to 9 and removing 9, only the other owner's row is left. Removing customer
        // 7 must also leave it, so it stays at one row in every case.
        EXPECT_EQ(liveRows(c.file), 1);   // the other owner's row stays
        ASSERT_TRUE(s.remove(customer).ok());
        EXPECT_EQ(liveRows(c.file), 1);
    }
}

// With the table files deleted, has answers false, and remove and move return ok without anything
// to act on.
TEST_F(CompanySideSteps, ATableNotInstalledFindsNothing)
{
    for (const char* file : {"KVLST.DBF", "KVCOM.DBF", "KVCMEM.DBF", "KVMODEL.DBF", "JHDOC.DBF"})
        QFile::remove(dataFile(file));
    const Owner company{OwnerKind::Company, "7"};
    for (const char* name : {"KVLST01", "KVCOM01", "KVCMEM06", "KVMODEL07", "JHDOC01"}) {
        SCOPED_TRACE(name);
        const SideRecordStep& s = step(name);
        EXPECT_FALSE(*s.has(company));
        EXPECT_TRUE(s.remove(company).ok());
        EXPECT_TRUE(s.move(company, "9").ok());
    }
}

} // namespace
} // namespace nq
