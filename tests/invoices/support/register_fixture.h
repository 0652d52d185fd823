// A data folder with the register's two tables, open, and a quick way to store a
// document with the fields a test cares about (through the document service).
//
//     class MyTest : public test::RegisterFixture {};
//     document({"1", "2024.02.01"}).state = ...;   // see RegisterDoc
#pragma once

#include "common/data/qt_table.h"
#include "support/table_fixture.h"

#include <QString>
#include <QVector>

namespace nq::test {

struct RegisterDoc {
    QString number;
    QString date = QStringLiteral("2024.05.01");
    QString company = QStringLiteral("가나상사");
    QString bizNo = QStringLiteral("123-45-67890");
    QString kind = QStringLiteral("영수");   // KVTAX21
    QString state;                         // KVTAX29
    QString result;                        // KVTAX27
    QString key;                           // KVTAX28
    long long supply = 1000, vat = 100;
    int lines = 0;                         // item lines "품목1" ... of supply 1000 and VAT 100
    bool vatIncluded = false;
};

class RegisterFixture : public DataFolderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the document; fails the test when it cannot.
    void document(const RegisterDoc& doc);
    // The live documents' numbers in the first order (by number).
    QStringList numbers();
    // Live item lines of the table.
    int lineCount();
    // Copies the templates as NQSetup installs them into sys.
    void installTemplates();

    QtTable headers;
    QtTable lines;
};

} // namespace nq::test
