// The customer table in use: new management numbers follow the last one, and a
// deleted customer is found neither by a seek nor by a containment filter.
#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "support/table_fixture.h"

using namespace nq;

using CustomerTable = nq::test::DataFolderTest;

namespace {

// Each customer gets a padded number, a name and a mobile, then a KVM65 built from the fields just
// set in the pending record, so the search key holds the mobile's digits before the commit.
void addCustomer(QtTable& nqm, const QString& number, const QString& name, const QString& mobile)
{
    ASSERT_TRUE(nqm.append().ok());
    ASSERT_TRUE(nqm.setText("KVM05", ManagementNumber(number)).ok());
    ASSERT_TRUE(nqm.setText("KVM01", name).ok());
    ASSERT_TRUE(nqm.setText("KVM12", mobile).ok());
    const FieldValues values = [&](const char* field) { return nqm.text(QString::fromLatin1(field)); };
    ASSERT_TRUE(nqm.setText("KVM65", CustomerKVM65(values)).ok());
    ASSERT_TRUE(nqm.commit().ok());
}

} // namespace

TEST_F(CustomerTable, ADeletedCustomerIsFoundNeitherBySeekNorByFilter)
{
    nq::test::createTable(dataFile("NQM.DBF"), nqmFields());
    QtTable nqm;
    ASSERT_TRUE(OpenTableNQM(QString(), nqm, true, false).ok());
    addCustomer(nqm, "1", "홍길동", "010-2468-0135");
    addCustomer(nqm, "2", "임꺽정", "010-1357-0246");
    ASSERT_TRUE(nqm.setOrder(QStringLiteral("KVM05")).ok());
    // The seek uses the KVM05 order and the same ten-character padding the numbers were stored
    // with.
    ASSERT_TRUE(*nqm.seek(ManagementNumber("1")));
    ASSERT_TRUE(nqm.deleteRecord().ok());
    ASSERT_TRUE(nqm.commit().ok());

    // After the delete is committed the seek misses; the containment filters then show that the
    // deleted customer's mobile digits find no record, while the other customer's digits still
    // land on him.
    EXPECT_FALSE(*nqm.seek(ManagementNumber("1")));
    ASSERT_TRUE(nqm.setFilter(QStringLiteral("\"24680135\" $ KVM65")).ok());
    ASSERT_TRUE(nqm.goTop().ok());
    EXPECT_TRUE(nqm.eof());
    ASSERT_TRUE(nqm.setFilter(QStringLiteral("\"13570246\" $ KVM65")).ok());
    ASSERT_TRUE(nqm.goTop().ok());
    EXPECT_EQ(nqm.trimmed("KVM01"), "임꺽정");
}
