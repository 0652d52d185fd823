// A throw-away installation for table tests: a program folder whose LOG/KVUSER.INI
// points at a data folder next to it, both under a temporary folder.
#pragma once

#include "common/data/table_registry.h"
#include "xbase/result.h"
#include "xbase/schema.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace nq {
class QtTable;
}

namespace nq::test {

class DataFolderTest : public ::testing::Test {
protected:
    // The program folder is this test's from construction to destruction: a window
    // a fixture holds as a member is built before SetUp and destroyed after TearDown,
    // and what it finds or writes beside the program (its LOG: settings, a call
    // spool) must be this test's, never the test binary's folder that every test
    // process running at the same time shares.
    DataFolderTest();
    ~DataFolderTest() override;
    void SetUp() override;
    void TearDown() override;

    // Sets AutoSaveMode of the per-PC settings ("0" off, "1" on).
    void setAutoSave(bool on);

    QString programDir() const { return root_.path() + QStringLiteral("/prog"); }
    QString dataDir() const { return root_.path() + QStringLiteral("/DATA"); }
    QString dataFile(const QString& name) const { return dataDir() + QLatin1Char('/') + name; }

private:
    QTemporaryDir root_;
};

// Creates an empty table; fails the test when it cannot.
void createTable(const QString& path, const xb::FieldList& fields);

// A layout that holds every field the tags name (character fields of width 10), for
// tables whose own layout belongs to another module.
xb::FieldList fieldsNamedByTags(const xb::TagList& tags);

// "NAME=EXPR" or "NAME=EXPR desc" per tag (names upper-case, as they match without
// regard to case), for readable comparisons.
std::vector<std::string> describeTags(const xb::TagList& tags);

// A table's own layout, or for tables laid out elsewhere the fields its tags name.
xb::FieldList layoutFor(const TableDef& def);

// Every standard opener by its name, as the windows call them.
using Opener = xb::Status (*)(const QString&, QtTable&, bool, bool);
const std::map<std::string, Opener>& namedOpeners();

} // namespace nq::test
