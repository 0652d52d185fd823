/*
 * Sets up a throw-away installation for each test and builds table layouts for it. DataFolderTest
 * creates the program and data folders under its temporary root and makes that the program folder
 * from its constructor to its destructor, so members built before SetUp already see it. SetUp
 * makes the folders again under assertions and writes the data folder's path as ServerName into
 * the per-PC settings. The free functions derive a field list from a table's tags when its layout
 * lives elsewhere, describe tags for comparisons, and map each opener's name to its function.
 */
#include "support/table_fixture.h"

#include "common/settings/app_folders.h"
#include "common/data/customer_tables.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "platform/ini_file.h"
#include "xbase/table.h"

#include <QDir>

#include <set>

namespace nq::test {

DataFolderTest::DataFolderTest()
{
    // A constructor cannot use ASSERT, so the results are not checked here; SetUp makes the same
    // folders again under ASSERT_TRUE.
    QDir().mkpath(programDir() + QStringLiteral("/LOG"));
    QDir().mkpath(dataDir());
    setProgramFolder(programDir());
}

DataFolderTest::~DataFolderTest()
{
    // The program folder is cleared here, and root_ is removed only afterwards, since members are
    // destroyed after the destructor body.
    setProgramFolder(QString());
}

void DataFolderTest::SetUp()
{
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir().mkpath(programDir() + QStringLiteral("/LOG")));
    ASSERT_TRUE(QDir().mkpath(dataDir()));
    setProgramFolder(programDir());
    // This entry points the program folder's settings at the DATA folder beside it.
    ASSERT_TRUE(programUserIni().writeString(kServerSection, QStringLiteral("ServerName"), dataDir()));
}

// The program folder stays until the fixture's members are gone (the destructor).
void DataFolderTest::TearDown() {}

void DataFolderTest::setAutoSave(bool on)
{
    ASSERT_TRUE(programUserIni().writeString(kServerSection, QStringLiteral("AutoSaveMode"),
                                             on ? QStringLiteral("1") : QStringLiteral("0")));
}

void createTable(const QString& path, const xb::FieldList& fields)
{
    auto created = xb::Table::create(path.toStdString(), fields);
    ASSERT_TRUE(created.ok()) << created.message();
}

xb::FieldList fieldsNamedByTags(const xb::TagList& tags)
{
    std::set<std::string> names;
    for (const xb::TagDef& t : tags) {
        // An expression such as "name+ phone" splits at '+' into trimmed, upper-cased field names.
        // The set drops duplicates and sorts them, so the tags "NAME" and "name+PHONE" give the
        // fields NAME and PHONE.
        const QStringList parts = QString::fromStdString(t.expression).split(QLatin1Char('+'));
        for (const QString& part : parts)
            names.insert(part.trimmed().toUpper().toStdString());
    }
    xb::FieldList fields;
    for (const std::string& name : names)
        fields.push_back({name, xb::FieldType::Character, 10, 0});
    return fields;
}

std::vector<std::string> describeTags(const xb::TagList& tags)
{
    std::vector<std::string> out;
    for (const xb::TagDef& t : tags)
        out.push_back(QString::fromStdString(t.name).toUpper().toStdString() + "=" + t.expression +
                      (t.descending ? " desc" : ""));
    return out;
}

xb::FieldList layoutFor(const TableDef& def)
{
    if (!def.fields.empty())
        return def.fields;
    xb::FieldList fields = fieldsNamedByTags(def.tags);
    // With no tags the list would be empty, so a single character field NOTE of width 10 is given.
    if (fields.empty())
        fields.push_back({"NOTE", xb::FieldType::Character, 10, 0});
    return fields;
}

const std::map<std::string, Opener>& namedOpeners()
{
    // Built once, on the first call; each key is the opener function's own name.
    static const std::map<std::string, Opener> openers = {
        {"OpenTableJHDOC", OpenTableJHDOC},     {"OpenTableJHDOCLST", OpenTableJHDOCLST},
        {"OpenTableKVBACK", OpenTableKVBACK},   {"OpenTableKVBANK", OpenTableKVBANK},
        {"OpenTableKVCARD", OpenTableKVCARD},   {"OpenTableKVC", OpenTableKVC},
        {"OpenTableKVCCM", OpenTableKVCCM},     {"OpenTableKVCID", OpenTableKVCID},
        {"OpenTableKVCIDT", OpenTableKVCIDT},   {"OpenTableKVCMEM", OpenTableKVCMEM},
        {"OpenTableKVCMS", OpenTableKVCMS},     {"OpenTableKVCMSH", OpenTableKVCMSH},
        {"OpenTableKVCMSB", OpenTableKVCMSB},   {"OpenTableKVCMSP", OpenTableKVCMSP},
        {"OpenTableKVCMSD", OpenTableKVCMSD},   {"OpenTableKVCMSBK", OpenTableKVCMSBK},
        {"OpenTableKVCOM", OpenTableKVCOM},     {"OpenTableKVCOMT", OpenTableKVCOMT},
        {"OpenTableKVD", OpenTableKVD},         {"OpenTableKVDOC", OpenTableKVDOC},
        {"OpenTableKVECASH", OpenTableKVECASH}, {"OpenTableKVFAM", OpenTableKVFAM},
        {"OpenTableKVFRONT", OpenTableKVFRONT}, {"OpenTableKVG", OpenTableKVG},
        {"OpenTableKVGJ", OpenTableKVGJ},       {"OpenTableKVGJS", OpenTableKVGJS},
        {"OpenTableKVL", OpenTableKVL},         {"OpenTableKVLENT", OpenTableKVLENT},
        {"OpenTableKVLST", OpenTableKVLST},     {"OpenTableKVM", OpenTableKVM},
        {"OpenTableKVMAIL", OpenTableKVMAIL},   {"OpenTableKVMODEL", OpenTableKVMODEL},
        {"OpenTableKVMS", OpenTableKVMS},       {"OpenTableKVREL", OpenTableKVREL},
        {"OpenTableKVRASA", OpenTableKVRASA},   {"OpenTableKVSMS", OpenTableKVSMS},
        {"OpenTableKVSONG", OpenTableKVSONG},   {"OpenTableKVTAX", OpenTableKVTAX},
        {"OpenTableKVTAXB", OpenTableKVTAXB},   {"OpenTableKVTRANS", OpenTableKVTRANS},
        {"OpenTableKVSYNC", OpenTableKVSYNC},   {"OpenTableNQG", OpenTableNQG},
        {"OpenTableNQM", OpenTableNQM},         {"OpenTableNQS", OpenTableNQS},
    };
    return openers;
}

} // namespace nq::test
