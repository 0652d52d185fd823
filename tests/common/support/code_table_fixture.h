// A data folder with the pick-list table KVWITH.DBF in its installed layout, and
// short ways to fill it and to read a column back.
#pragma once

#include "support/table_fixture.h"

#include <QString>
#include <QStringList>

#include <map>

namespace nq::test {

class CodeTableTest : public DataFolderTest {
protected:
    void SetUp() override;

    // Appends one record per row; each row names the values of some columns.
    void addRecords(const std::vector<std::map<QString, QString>>& rows);
    // Appends one record per value into one column.
    void addColumn(const QString& field, const QStringList& values);
    // The column's trimmed values in record order, read by a data set of its own.
    QStringList column(const QString& field);
    unsigned recordCount();
};

} // namespace nq::test
