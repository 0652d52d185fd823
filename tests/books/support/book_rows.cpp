#include "support/book_rows.h"

#include "common/data/qt_table.h"

#include <gtest/gtest.h>

#include <QString>

#include <utility>

namespace nq::test {

void addBookRows(QtTable& table, std::initializer_list<BookRow> rows)
{
    for (const BookRow& r : rows) {
        ASSERT_TRUE(table.append().ok());
        for (const auto& [field, text] : {std::pair{"KVB01", r.date}, {"KVB02", r.summary}, {"KVB03", r.master}})
            ASSERT_TRUE(table.setText(field, QString::fromUtf8(text)).ok());
        ASSERT_TRUE(table.setInteger("KVB11", r.in).ok());
        ASSERT_TRUE(table.setInteger("KVB12", r.out).ok());
        ASSERT_TRUE(table.unlockRecord().ok());
    }
    ASSERT_TRUE(table.commit().ok());
}

} // namespace nq::test
