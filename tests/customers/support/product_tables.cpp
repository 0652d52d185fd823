/*
 * Creates empty NQG and NQS tables in a fresh data folder, opens them as products and ledger, and
 * keeps products in NQG01 order. addProduct appends and commits one product. renameProduct locks
 * the current product, writes through WriteProduct and releases it.
 */
#include "support/product_tables.h"

#include "common/data/customer_tables.h"
#include "customers/products.h"

namespace nq::test {

void ProductTables::SetUp()
{
    DataFolderTest::SetUp();
    createTable(dataFile("NQG.DBF"), nqgFields());
    createTable(dataFile("NQS.DBF"), nqsFields());
    ASSERT_TRUE(OpenTableNQG(QString(), products, false, false).ok());
    ASSERT_TRUE(OpenTableNQS(QString(), ledger, false, false).ok());
    ASSERT_TRUE(products.setOrder(QStringLiteral("NQG01")).ok());
}

void ProductTables::addProduct(const QString& name, std::int64_t accrual, std::int64_t deduction, std::int64_t stock)
{
    ASSERT_TRUE(products.append().ok());
    ASSERT_TRUE(products.setText(QStringLiteral("NQG01"), name).ok());
    ASSERT_TRUE(products.setInteger(QStringLiteral("NQG02"), accrual).ok());
    ASSERT_TRUE(products.setInteger(QStringLiteral("NQG03"), deduction).ok());
    ASSERT_TRUE(products.setInteger(QStringLiteral("NQG04"), stock).ok());
    ASSERT_TRUE(products.unlockRecord().ok());
    ASSERT_TRUE(products.commit().ok());
}

xb::Status ProductTables::renameProduct(const QString& from, const QString& to)
{
    // EXPECT, not ASSERT, because gtest's ASSERT macros return void and this method returns a
    // Status.
    EXPECT_TRUE(products.setOrder(QStringLiteral("NQG01")).ok());
    EXPECT_TRUE(*products.seek(from));
    if (xb::Status locked = products.lockRecord(); !locked)
        return locked;
    const xb::Status written =
        WriteProduct(products, [&](QtTable& t) { return t.setText(QStringLiteral("NQG01"), to); });
    // The lock is released only if it is still held. A release error is returned only when the
    // write succeeded, so a write error is never replaced.
    if (products.engine().recordLocked())
        if (xb::Status released = products.unlockRecord(); written && !released)
            return released;
    return written;
}

} // namespace nq::test
