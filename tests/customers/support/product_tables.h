// The products and the ledger of a fresh data folder, open, for the tests of the
// product, stock and point windows and reports: products are added with their points
// per unit and stock, and the product data set stays open in name order.
#pragma once

#include "common/data/qt_table.h"
#include "support/table_fixture.h"
#include "xbase/result.h"

#include <cstdint>

namespace nq::test {

class ProductTables : public DataFolderTest {
protected:
    void SetUp() override;

    void addProduct(const QString& name, std::int64_t accrual = 0, std::int64_t deduction = 0, std::int64_t stock = 0);
    // Renames a product the way the window's save does: locked, written, let go.
    xb::Status renameProduct(const QString& from, const QString& to);

    QtTable products;   // NQG.DBF, in NQG01 order after SetUp
    QtTable ledger;     // NQS.DBF
};

} // namespace nq::test
